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

#include "platform/process/program_exit.h"

namespace {

constexpr off_t kNoLimit = std::numeric_limits<off_t>::max();

TBlockWriter* gOpenWriters = nullptr;

void List(TBlockWriter& w) {
  if (w.Listed) return;
  w.Prev = nullptr;
  w.Next = gOpenWriters;
  if (gOpenWriters != nullptr) gOpenWriters->Prev = &w;
  gOpenWriters = &w;  // last, so that a signal handler sees a whole list
  w.Listed = true;
}

void Unlist(TBlockWriter& w) {
  if (!w.Listed) return;
  if (w.Prev != nullptr)
    w.Prev->Next = w.Next;
  else
    gOpenWriters = w.Next;
  if (w.Next != nullptr) w.Next->Prev = w.Prev;
  w.Prev = w.Next = nullptr;
  w.Listed = false;
}

// The file size limit of this process, or kNoLimit.
[[maybe_unused]] off_t FileSizeLimit() {
  rlimit r{};
  if (getrlimit(RLIMIT_FSIZE, &r) != 0 || r.rlim_cur == RLIM_INFINITY ||
      r.rlim_cur > static_cast<rlim_t>(kNoLimit))
    return kNoLimit;
  return static_cast<off_t>(r.rlim_cur);
}

// One write of n bytes; fewer bytes written is a full disk (or the size limit).
int WriteBytes(TBlockWriter& w, const void* bytes, size_t n) {
  ssize_t k;
  do {
    k = write(w.Fd, bytes, n);
  } while (k < 0 && errno == EINTR);
  if (k < 0) return errno;
  w.Written += k;
  return static_cast<size_t>(k) < n ? kShortWrite : 0;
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
    } while (r != 0 && errno == EINTR);
  }
}

void GiveBack(TBlockWriter& w) {
  if (w.ReservedEnd > w.Written) TruncateToOwnSize(w.Fd);
  w.ReservedEnd = w.Written;
  if (w.SafeEnd != kNoLimit) w.SafeEnd = w.Written;
}

// Reserves the space ahead, one large block from the end of what is
// reserved, but not past the size limit, so that the blocks held may reach
// end. False when that cannot be done: the limit is in the way, the disk is
// full, or the file system reserves nothing.
bool Reserve(TBlockWriter& w, off_t end) {
#if defined(__EMSCRIPTEN__)
  (void)w;
  (void)end;
  return false;  // not reached: nothing is reserved in memory
#else
  off_t from = w.ReservedEnd;
  off_t to = from + static_cast<off_t>(TBlockWriter::kLargeBlock);
  off_t limit = FileSizeLimit();  // as it is now: it may have changed since the open
  if (to > limit) to = limit;
  if (to < end) return false;
  // A reservation that fails may still have taken part of the space (ext4
  // keeps what it found before the disk was full): it counts as reserved,
  // to be given back, though not as sure to be taken.
  w.ReservedEnd = to;
  int r;
  do {
    r = fallocate(w.Fd, FALLOC_FL_KEEP_SIZE, from, to - from);
  } while (r != 0 && errno == EINTR);
  if (r != 0) return false;
  w.SafeEnd = to;
  return true;
#endif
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
  Unlist(w);
  w.Fd = fd;
  w.HeldLen = 0;
  off_t at = lseek(fd, 0, SEEK_CUR);
  w.Written = w.ReservedEnd = at > 0 ? at : 0;
  w.Immediate = blocks == TWriteBlocks::Small ||
                (blocks == TWriteBlocks::LargeReserved && !ReservationsForeseeAFullDisk(fd));
  if (w.Immediate) return;
#if defined(__EMSCRIPTEN__)
  blocks = TWriteBlocks::Large;
#endif
  if (!w.Held) w.Held = std::make_unique<unsigned char[]>(TBlockWriter::kLargeBlock);
  w.SafeEnd = blocks == TWriteBlocks::Large ? kNoLimit : w.Written;
  SetStopWork(WriteOutAtStop);
  List(w);
}

int PutBlock(TBlockWriter& w, const void* bytes, size_t n) {
  if (w.Immediate) return WriteBytes(w, bytes, n);
  if (w.HeldLen + n > TBlockWriter::kLargeBlock)
    if (int code = WriteHeld(w)) return code;
  off_t end = w.Written + static_cast<off_t>(w.HeldLen + n);
  if (end > w.SafeEnd && !Reserve(w, end)) {
    // From this block on, one write a block: the held blocks fit in the space
    // reserved so far; then the file holds, and takes up, what it would hold
    // had every block been written at once.
    int code = WriteHeld(w);
    GiveBack(w);
    w.Immediate = true;
    Unlist(w);
    return code != 0 ? code : WriteBytes(w, bytes, n);
  }
  std::memcpy(w.Held.get() + w.HeldLen, bytes, n);
  w.HeldLen += n;
  return 0;
}

int FinishBlocks(TBlockWriter& w) {
  if (w.Fd < 0) return 0;
  int code = WriteHeld(w);
  GiveBack(w);
  Unlist(w);
  w.Fd = -1;
  return code;
}

void DropBlocks(TBlockWriter& w) {
  w.HeldLen = 0;
  if (w.Fd >= 0) GiveBack(w);
  Unlist(w);
  w.Fd = -1;
}

void WriteOutAtStop() {
  for (TBlockWriter* w = gOpenWriters; w != nullptr; w = w->Next) {
    WriteHeld(*w);
    GiveBack(*w);
  }
}

void GiveBackReservedSpace() {
  for (TBlockWriter* w = gOpenWriters; w != nullptr; w = w->Next)
    if (w->ReservedEnd > w->Written) TruncateToOwnSize(w->Fd);
}
