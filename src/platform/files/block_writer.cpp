#include "platform/files/block_writer.h"

#include <cstring>
#include <limits>

#include "platform/files/host_file.h"

namespace {

constexpr TFileOffset kNoLimit = std::numeric_limits<TFileOffset>::max();

// Writes n bytes, call after call, until all are out or a call fails. A
// call may take fewer bytes than asked (a signal, the last bytes before a
// full disk or the size limit, a file system that takes a part at a time):
// the next call goes on from there, and the one that fails tells why. The
// loop stands above the host's calls, so that every system keeps it.
int WriteBytes(TBlockWriter& w, const void* bytes, size_t n) {
  const unsigned char* at = static_cast<const unsigned char*>(bytes);
  while (n > 0) {
    int64_t k = WriteHostFile(w.Fd, at, n);
    if (k < 0) return LastHostError();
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

void GiveBack(TBlockWriter& w) {
  if (w.ReservedEnd > w.Written) GiveBackRoomAhead(w.Fd);
  w.ReservedEnd = w.Written;
  if (w.SafeEnd != kNoLimit) w.SafeEnd = w.Written;
}

// Reserves the space ahead, one large block from the end of what is
// reserved, but not past the size limit, so that the blocks held may reach
// end. False when that cannot be done: the limit is in the way, the disk is
// full, or the file system reserves nothing.
bool Reserve(TBlockWriter& w, TFileOffset end) {
  TFileOffset from = w.ReservedEnd;
  TFileOffset to = from + static_cast<TFileOffset>(TBlockWriter::kLargeBlock);
  TFileOffset limit = HostFileSizeLimit();  // as it is now: it may have changed since the open
  if (to > limit) to = limit;
  if (to < end) return false;
  // A reservation that fails may still have taken part of the space (ext4
  // keeps what it found before the disk was full): it counts as reserved,
  // to be given back, though not as sure to be taken.
  w.ReservedEnd = to;
  if (!MakeRoomAhead(w.Fd, from, to - from)) return false;
  w.SafeEnd = to;
  return true;
}

}  // namespace

TBlockWriter::~TBlockWriter() {
  DropBlocks(*this);
}

void StartBlocks(TBlockWriter& w, int fd, TWriteBlocks blocks) {
  w.Fd = fd;
  w.HeldLen = 0;
  TFileOffset at = HostFileOffset(fd);
  w.Written = w.ReservedEnd = at > 0 ? at : 0;
  w.Immediate = blocks == TWriteBlocks::Small ||
                (blocks == TWriteBlocks::LargeReserved && !RoomAheadForeseesAFullDisk(fd));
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
  if (w.Fd >= 0 && w.ReservedEnd > w.Written) GiveBackRoomAhead(w.Fd);
}
