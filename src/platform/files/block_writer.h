// Where the blocks of a text file open for writing go on their way to the
// disk. The text file hands over each block as its 128-byte buffer fills (and
// the rest at close), as the bytes the disk is to receive; how they reach the
// disk is the file's TWriteBlocks, chosen when it was opened:
//   Small:         each block written at once, one write a block.
//   LargeReserved: blocks held and written together in large blocks, but only
//                  while the disk is sure to take them: their space is
//                  reserved ahead (fallocate, the file's size kept) and lies
//                  under the file size limit (as it is at each reservation:
//                  a limit lowered from outside between two reservations is
//                  met at the large write). Every stop of the run writes out
//                  what is held (WriteOutHeldBlocks), so at a stop the file holds
//                  exactly what Small would have written; where a reservation
//                  fails, or cannot be made, the file goes over to Small from
//                  that block on, so a full disk or the size limit fails the
//                  same block as with Small. On btrfs, where reserved space
//                  does not foresee where a full disk stops Small, it is
//                  Small.
//   Large:         blocks held and written in large blocks, nothing reserved;
//                  a full disk fails the large write that meets it.
// Reserved space is given back (the file truncated to its own size) when the
// file goes over to Small, when it is finished or dropped, and at every stop
// (the run's give-back of a data file, platform/run/stop.h).
// Where files live in memory (the browser edition), nothing is reserved:
// LargeReserved is Large there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/files/file_identity.h"

enum class TWriteBlocks : uint8_t { Small, LargeReserved, Large };

struct TBlockWriter {
  static constexpr size_t kLargeBlock = 64 * 1024;

  int Fd = -1;
  bool Immediate = true;  // each block is written as it comes (Small)
  // Blocks held, allocated at the first large-block open and kept.
  std::unique_ptr<unsigned char[]> Held;
  size_t HeldLen = 0;
  TFileOffset Written = 0;      // the file's offset after the bytes written so far
  TFileOffset SafeEnd = 0;      // blocks held up to this offset are sure to be taken
  TFileOffset ReservedEnd = 0;  // space may be reserved up to here (Written when none)

  TBlockWriter() = default;
  TBlockWriter(const TBlockWriter&) = delete;
  TBlockWriter& operator=(const TBlockWriter&) = delete;
  ~TBlockWriter();  // drops the blocks held
};

// What a write of blocks gives back: 0 when the disk took every byte, the
// host's error of the write call that failed (the calls go on while each
// takes some of the bytes: at a full disk the one after the last bytes taken
// fails with ENOSPC, or Windows' 112, at the size limit with EFBIG), or
// kShortWrite when a call took nothing and named no reason.
inline constexpr int kShortWrite = -1;

// The writer of fd, just opened for writing at its current offset.
void StartBlocks(TBlockWriter& w, int fd, TWriteBlocks blocks);
// One block: n bytes as the disk is to receive them.
int PutBlock(TBlockWriter& w, const void* bytes, size_t n);
// Writes out what is held and gives back the reserved space; the descriptor
// stays open, for the caller to close.
int FinishBlocks(TBlockWriter& w);
// Gives back the reserved space without writing out what is held.
void DropBlocks(TBlockWriter& w);

// A stop: the writer writes out what it holds and gives back its reserved
// space; nothing for a writer not open. Failures are not reported (the run
// is ending).
void WriteOutHeldBlocks(TBlockWriter& w);
// Gives back the writer's reserved space and nothing else; safe in a signal
// handler at any point (a crash, a signal that ends the process).
void GiveBackReservedSpace(const TBlockWriter& w);
