#include "platform/files/block_writer.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#if !defined(__EMSCRIPTEN__)
#include <linux/magic.h>
#include <sys/vfs.h>
#endif

#include <cerrno>
#include <cstring>
#include <limits>

#include "platform/process/signals.h"

namespace {

constexpr TFileOffset kNoLimit = std::numeric_limits<TFileOffset>::max();

// The file size limit of this process, or kNoLimit.
TFileOffset FileSizeLimit() {
  rlimit r{};
  if (getrlimit(RLIMIT_FSIZE, &r) != 0 || r.rlim_cur == RLIM_INFINITY ||
      r.rlim_cur > static_cast<rlim_t>(kNoLimit))
    return kNoLimit;
  return static_cast<TFileOffset>(r.rlim_cur);
}

// Writes n bytes, call after call, until all are out or a call fails. A
// call may take fewer bytes than asked (a signal, the last bytes before a
// full disk or the size limit, a file system that takes a part at a time):
// the next call goes on from there, and the one that fails tells why.
int WriteBytes(TBlockWriter& w, const void* bytes, size_t n) {
  const unsigned char* at = static_cast<const unsigned char*>(bytes);
  while (n > 0) {
    ssize_t k = write(w.Fd, at, n);
    if (k < 0 && RetryAfterSignal()) continue;
    if (k < 0) return errno;
    if (k == 0) return kShortWrite;
    w.Written += k;
    at += k;
    n -= static_cast<size_t>(k);
  }
  return 0;
}

// Writes what is held; a failure drops it all the same.
int WriteHeld(TBlockWriter& w) {
  if (w.HeldLen == 0) return 0;
  size_t n = w.HeldLen;
  w.HeldLen = 0;
  return WriteBytes(w, w.Held.get(), n);
}

// Truncating the file to the size it has frees the space reserved past it.
void TruncateToOwnSize(int fd) {
  struct stat st {};
  if (fstat(fd, &st) == 0) {
    int r;
    do {
      r = ftruncate(fd, st.st_size);
    } while (r != 0 && RetryAfterSignal());
  }
}

void GiveBack(TBlockWriter& w) {
  if (w.ReservedEnd > w.Written) TruncateToOwnSize(w.Fd);
  w.ReservedEnd = w.Written;
  if (w.SafeEnd != kNoLimit) w.SafeEnd = w.Written;
}

// Reserves [from, to) ahead, the file's size kept; 0 or the host's errno.
// Files in a page's memory have nothing to reserve, and no fallocate: they
// hold their blocks as Large (StartBlocks), and never come here.
int ReserveAhead(int fd, TFileOffset from, TFileOffset to) {
#if defined(__EMSCRIPTEN__)
  (void)fd;
  (void)from;
  (void)to;
  return EOPNOTSUPP;
#else
  int r;
  do {
    r = fallocate(fd, FALLOC_FL_KEEP_SIZE, from, to - from);
  } while (r != 0 && RetryAfterSignal());
  return r == 0 ? 0 : errno;
#endif
}

// Reserves the space ahead, one large block from the end of what is
// reserved, but not past the size limit, so that the blocks held may reach
// end. False when that cannot be done: the limit is in the way, the disk is
// full, or the file system reserves nothing.
bool Reserve(TBlockWriter& w, TFileOffset end) {
  TFileOffset from = w.ReservedEnd;
  TFileOffset to = from + static_cast<TFileOffset>(TBlockWriter::kLargeBlock);
  TFileOffset limit = FileSizeLimit();  // as it is now: it may have changed since the open
  if (to > limit) to = limit;
  if (to < end) return false;
  // A reservation that fails may still have taken part of the space (ext4
  // keeps what it found before the disk was full): it counts as reserved,
  // to be given back, though not as sure to be taken.
  w.ReservedEnd = to;
  if (ReserveAhead(w.Fd, from, to) != 0) return false;
  w.SafeEnd = to;
  return true;
}

// Whether space reserved ahead meets a full disk where 128-byte writes meet
// it. Not on btrfs, whose copy-on-write allocation counts the two apart:
// there large blocks stop short of what 128-byte writes leave (by up to a
// large block and more, or a phase sooner, already in the first file), and
// space given back is not all there at once for the next write. There a
// file is written a block at a time.
bool ReservationsForeseeAFullDisk(int fd) {
#if defined(__EMSCRIPTEN__)
  (void)fd;
  return true;
#else
  struct statfs fs {};
  return fstatfs(fd, &fs) != 0 || fs.f_type != BTRFS_SUPER_MAGIC;
#endif
}

}  // namespace

TBlockWriter::~TBlockWriter() {
  DropBlocks(*this);
}

void StartBlocks(TBlockWriter& w, int fd, TWriteBlocks blocks) {
  w.Fd = fd;
  w.HeldLen = 0;
  TFileOffset at = lseek(fd, 0, SEEK_CUR);
  w.Written = w.ReservedEnd = at > 0 ? at : 0;
  w.Immediate = blocks == TWriteBlocks::Small ||
                (blocks == TWriteBlocks::LargeReserved && !ReservationsForeseeAFullDisk(fd));
  if (w.Immediate) return;
#if defined(__EMSCRIPTEN__)
  blocks = TWriteBlocks::Large;  // the files live in memory: nothing to reserve
#endif
  if (!w.Held) w.Held = std::make_unique<unsigned char[]>(TBlockWriter::kLargeBlock);
  w.SafeEnd = blocks == TWriteBlocks::Large ? kNoLimit : w.Written;
}

int PutBlock(TBlockWriter& w, const void* bytes, size_t n) {
  if (w.Immediate) return WriteBytes(w, bytes, n);
  if (w.HeldLen + n > TBlockWriter::kLargeBlock)
    if (int code = WriteHeld(w)) return code;
  TFileOffset end = w.Written + static_cast<TFileOffset>(w.HeldLen + n);
  if (end > w.SafeEnd && !Reserve(w, end)) {
    // From this block on, one write a block: the held blocks fit in the space
    // reserved so far; then the file holds, and takes up, what it would hold
    // had every block been written at once.
    int code = WriteHeld(w);
    GiveBack(w);
    w.Immediate = true;
    return code != 0 ? code : WriteBytes(w, bytes, n);
  }
  std::memcpy(w.Held.get() + w.HeldLen, bytes, n);
  w.HeldLen += n;
  return 0;
}

int FinishBlocks(TBlockWriter& w) {
  int code = WriteHeld(w);
  GiveBack(w);
  w.Fd = -1;
  return code;
}

void DropBlocks(TBlockWriter& w) {
  w.HeldLen = 0;
  if (w.Fd >= 0) GiveBack(w);
  w.Fd = -1;
}

void WriteOutHeldBlocks(TBlockWriter& w) {
  if (w.Fd < 0 || w.Immediate) return;
  WriteHeld(w);
  GiveBack(w);
}

void GiveBackReservedSpace(const TBlockWriter& w) {
  if (w.Fd >= 0 && w.ReservedEnd > w.Written) TruncateToOwnSize(w.Fd);
}
