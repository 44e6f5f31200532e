#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#if !defined(__EMSCRIPTEN__)
#include <linux/magic.h>
#include <sys/vfs.h>
#endif

#include <cerrno>
#include <limits>

#include "platform/files/file_names.h"
#include "platform/files/host_file.h"
#include "platform/process/io_result.h"
#include "platform/process/signals.h"

// ---- Errors ----

int LastHostError() {
  return errno;
}

bool IsExistsError(int err) {
  return err == EEXIST;
}

// ---- Opening and closing ----

int OpenHostFile(const std::string& host, THostOpen how) {
  int flags = O_CLOEXEC;
  switch (how) {
    case THostOpen::Read:
      // Without waiting: a named pipe would wait for a writer.
      flags |= O_RDONLY | O_NONBLOCK;
      break;
    case THostOpen::ReadWaiting:
      flags |= O_RDONLY;
      break;
    case THostOpen::CreateNew:
      flags |= O_WRONLY | O_CREAT | O_EXCL;
      break;
    case THostOpen::CreateRecord:
      flags |= O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW;
      break;
  }
  if (!IsHostRead(how)) IgnoreFileSizeSignal();
  int fd;
  do {
    fd = open(host.c_str(), flags, 0666);
  } while (fd < 0 && RetryAfterSignal());
  if (fd < 0 || !IsHostRead(how)) return fd;
  // A folder opens for reading on the host, but it is not a file.
  struct stat st {};
  if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    int err = S_ISDIR(st.st_mode) ? EISDIR : errno;
    close(fd);
    errno = err;
    return -1;
  }
  // Reads block as usual from here on.
  if (how == THostOpen::Read) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

int OpenFailureCode(const std::string& host, int err, THostOpen how) {
  if (err != ENOENT) return IOErrorFromHostError(err);
  // ENOENT means a missing file only when the folder part of the name
  // exists; otherwise, and always for a create, the path is not found.
  if (!IsHostRead(how)) return kErrPathNotFound;
  std::string folder, base;
  SplitHostName(host, folder, base);
  struct stat st {};
  if (stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return kErrFileNotFound;
  return kErrPathNotFound;
}

bool CloseHostFile(int fd) {
  // After EINTR the descriptor is closed all the same, and nothing failed.
  return close(fd) == 0 || errno == EINTR;
}

// ---- Reading and writing ----

int64_t ReadHostFile(int fd, void* bytes, size_t n) {
  ssize_t k;
  do {
    k = read(fd, bytes, n);
  } while (k < 0 && RetryAfterSignal());
  return k;
}

int64_t WriteHostFile(int fd, const void* bytes, size_t n) {
  ssize_t k;
  do {
    k = write(fd, bytes, n);
  } while (k < 0 && RetryAfterSignal());
  return k;
}

int64_t ReadHostFileAt(int fd, void* bytes, size_t n, TFileOffset at) {
  ssize_t k;
  do {
    k = pread(fd, bytes, n, static_cast<off_t>(at));
  } while (k < 0 && RetryAfterSignal());
  return k;
}

int64_t WriteHostFileAt(int fd, const void* bytes, size_t n, TFileOffset at) {
  ssize_t k;
  do {
    k = pwrite(fd, bytes, n, static_cast<off_t>(at));
  } while (k < 0 && RetryAfterSignal());
  return k;
}

TFileOffset HostFileOffset(int fd) {
  return lseek(fd, 0, SEEK_CUR);
}

// ---- What the file is ----

bool IsRegularHostFile(int fd) {
  struct stat st {};
  return fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

TFileOffset HostFileSize(int fd) {
  struct stat st {};
  return fstat(fd, &st) == 0 ? static_cast<TFileOffset>(st.st_size) : -1;
}

// ---- Room on the disk ----

TFileOffset HostFileSizeLimit() {
  constexpr TFileOffset kNoLimit = std::numeric_limits<TFileOffset>::max();
  rlimit r{};
  if (getrlimit(RLIMIT_FSIZE, &r) != 0 || r.rlim_cur == RLIM_INFINITY ||
      r.rlim_cur > static_cast<rlim_t>(kNoLimit))
    return kNoLimit;
  return static_cast<TFileOffset>(r.rlim_cur);
}

// Files in a page's memory have nothing to reserve, and no fallocate: they
// hold their blocks as Large (StartBlocks), and never come here.
bool MakeRoomAhead(int fd, TFileOffset from, TFileOffset length) {
#if defined(__EMSCRIPTEN__)
  (void)fd;
  (void)from;
  (void)length;
  return false;
#else
  int r;
  do {
    r = fallocate(fd, FALLOC_FL_KEEP_SIZE, static_cast<off_t>(from), static_cast<off_t>(length));
  } while (r != 0 && RetryAfterSignal());
  return r == 0;
#endif
}

void GiveBackRoomAhead(int fd) {
  // Truncating the file to the size it has frees the space reserved past it.
  struct stat st {};
  if (fstat(fd, &st) == 0) {
    int r;
    do {
      r = ftruncate(fd, st.st_size);
    } while (r != 0 && RetryAfterSignal());
  }
}

// Not on btrfs, whose copy-on-write allocation counts the two apart: there
// large blocks stop short of what 128-byte writes leave (by up to a large
// block and more, or a phase sooner, already in the first file), and space
// given back is not all there at once for the next write.
bool RoomAheadForeseesAFullDisk(int fd) {
#if defined(__EMSCRIPTEN__)
  (void)fd;
  return true;
#else
  struct statfs fs {};
  return fstatfs(fd, &fs) != 0 || fs.f_type != BTRFS_SUPER_MAGIC;
#endif
}

// ---- Names ----

bool RemoveHostFile(const char* host) {
  return unlink(host) == 0 || errno == ENOENT;
}
