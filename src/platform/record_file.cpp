/*
 * Stores fixed-size records in a file held by a TRecordFile. AssignRecord sets the name,
 * RewriteRecord creates and opens the file, and the record calls then work on Fd and Position
 * until CloseRecord sets Fd back to -1. Position moves on only after a whole record, so a failed
 * read or write leaves it where it was.
 */
#include "platform/record_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include "platform/cp852.h"
#include "platform/io_result.h"

namespace {

// A file that grows past the size limit must give a short write (EFBIG), not
// end the process: SIGXFSZ is ignored unless someone installed a handler.
void IgnoreFileSizeSignal() {
  struct sigaction old {};
  if (sigaction(SIGXFSZ, nullptr, &old) == 0 && old.sa_handler == SIG_DFL) signal(SIGXFSZ, SIG_IGN);
}

std::string HostRecordFileName(const TRecordFile& f) {
  return Cp852ToUtf8(std::string_view(f.Name, static_cast<size_t>(f.NameLen)));
}

bool ReadyForAccess(const TRecordFile& f) {
  if (f.Fd >= 0) return true;
  SetIOError(kErrFileNotOpen);
  return false;
}

off_t RecordOffset(const TRecordFile& f) {
  // Records count from 0: with 128-byte records, position 3 starts at byte 384.
  return static_cast<off_t>(f.Position) * static_cast<off_t>(f.RecordSize);
}

}  // namespace

TRecordFile::~TRecordFile() {
  if (Fd >= 0) close(Fd);
}

void AssignRecord(TRecordFile& f, std::string_view name) {
  // One byte is kept for the NUL, so a longer name is cut to 79 bytes without an error.
  constexpr size_t kNameMax = sizeof f.Name - 1;
  size_t n = name.size() < kNameMax ? name.size() : kNameMax;
  std::memcpy(f.Name, name.data(), n);
  f.Name[n] = '\0';
  f.NameLen = static_cast<int>(n);
}

void RewriteRecord(TRecordFile& f, int recordSize) {
  if (f.Fd >= 0) CloseRecord(f);
  f.RecordSize = recordSize;
  f.Position = 0;
  std::string host = HostRecordFileName(f);
  // c_str() would end at an embedded NUL, and unlink and open would then act on a shorter,
  // different name.
  if (host.find('\0') != std::string::npos) {
    SetIOError(kErrPathNotFound);
    return;
  }
  // Removing the name first means a symbolic link is dropped, never followed;
  // the exclusive create then refuses anything that appeared in between.
  if (unlink(host.c_str()) != 0 && errno != ENOENT) {
    SetIOError(IOErrorFromErrno(errno));
    return;
  }
  IgnoreFileSizeSignal();
  int fd;
  do {
    fd = open(host.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    // With O_CREAT a missing file is no error, so ENOENT here means a directory on the path is
    // missing.
    SetIOError(errno == ENOENT ? kErrPathNotFound : IOErrorFromErrno(errno));
    return;
  }
  f.Fd = fd;
}

void SeekRecord(TRecordFile& f, int64_t n) {
  if (ReadyForAccess(f)) f.Position = n;
}

void ReadRecord(TRecordFile& f, void* record) {
  if (!ReadyForAccess(f)) return;
  auto* bytes = static_cast<unsigned char*>(record);
  size_t want = static_cast<size_t>(f.RecordSize);
  size_t got = 0;
  off_t at = RecordOffset(f);
  while (got < want) {
    // Resumes after a partial read: with 50 of 128 bytes in, it asks for 78 at offset at + 50.
    ssize_t n = pread(f.Fd, bytes + got, want - got, at + static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      SetIOError(IOErrorFromErrno(errno));
      return;
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  if (got < want) {
    // The part not read is zeroed, so the caller's buffer keeps no old bytes there.
    std::memset(bytes + got, 0, want - got);
    SetIOError(kErrReadPastEnd);
    return;
  }
  ++f.Position;
}

void WriteRecord(TRecordFile& f, const void* record) {
  if (!ReadyForAccess(f)) return;
  size_t want = static_cast<size_t>(f.RecordSize);
  ssize_t n;
  do {
    n = pwrite(f.Fd, record, want, RecordOffset(f));
  } while (n < 0 && errno == EINTR);
  if (n < 0) {
    SetIOError(IOErrorFromErrno(errno));
    return;
  }
  // The bytes that did fit stay in the file; writing again at the unchanged position covers them.
  if (static_cast<size_t>(n) < want) {
    SetIOError(kErrDiskWrite);
    return;
  }
  ++f.Position;
}

int64_t RecordCount(TRecordFile& f) {
  if (!ReadyForAccess(f)) return 0;
  struct stat st {};
  if (fstat(f.Fd, &st) != 0) {
    SetIOError(IOErrorFromErrno(errno));
    return 0;
  }
  if (f.RecordSize <= 0) return 0;
  // A partial record at the end is not counted: 300 bytes of 128-byte records give 2.
  return static_cast<int64_t>(st.st_size) / f.RecordSize;
}

void CloseRecord(TRecordFile& f) {
  if (!ReadyForAccess(f)) return;
  // On Linux the descriptor is released even when close reports EINTR, so that is neither retried
  // nor an error.
  if (close(f.Fd) != 0 && errno != EINTR) SetIOError(IOErrorFromErrno(errno));
  f.Fd = -1;
}

void EraseRecordFile(TRecordFile& f) {
  std::string host = HostRecordFileName(f);
  if (unlink(host.c_str()) != 0) SetIOError(IOErrorFromErrno(errno));
}
