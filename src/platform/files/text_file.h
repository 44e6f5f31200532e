// Text files: bound to a name, lines ended by CR LF. A disk file is written
// through a 128-byte buffer (it receives its bytes in 128-byte blocks and at
// close, and each block goes on to the disk as block_writer.h says) and read
// in blocks of 64 KiB; device input comes through the 128-byte buffer as its
// refill hands it over. Every failure becomes the pending error of
// io_result.h, and while an error is pending text reads and writes do
// nothing (a read gives the empty text or 0, the end test gives true).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/files/block_writer.h"
#include "platform/files/bound_name.h"
#include "platform/text/string40.h"

enum class TFileMode : uint8_t { Closed, Input, Output };

// The encoding of the texts in disk files: the code page 852 bytes as they
// are (the default), or the same texts in UTF-8, translated on their way to
// and from the disk. Line ends and digits are the same bytes in both. The
// keyboard is not a disk file.
enum class TFileEncoding : uint8_t { Cp852, Utf8 };

// The longest text a line read takes (a merge copies lines of up to this
// many bytes; a typed file name is read as such a text).
inline constexpr size_t kLongTextMax = 255;

struct TTextFile {
  static constexpr int kBufSize = 128;
  static constexpr int kReadBlockSize = 65536;

  TBoundName Name;
  TFileMode Mode = TFileMode::Closed;
  // How the texts are stored, and how the blocks written reach the disk
  // (block_writer.h), from the next open on; a run sets both for its files.
  TFileEncoding Encoding = TFileEncoding::Cp852;
  TWriteBlocks WriteBlocks = TWriteBlocks::LargeReserved;
  int Fd = -1;
  unsigned char Buf[kBufSize] = {};  // output, and device input
  // Disk input, allocated at the first read and kept for the next opens.
  std::unique_ptr<unsigned char[]> ReadBlock;
  int BufPos = 0;  // next byte to read, or bytes waiting to be written
  int BufEnd = 0;  // bytes in the input buffer when reading
  // A read of this regular file found its end: it stays there, so the end
  // test asks the system no more.
  bool AtEnd = false;
  // Device input (the keyboard): refills Buf when it is used up and returns
  // false when no more input can come. Disk files leave it null.
  bool (*Refill)(TTextFile&) = nullptr;
  // Set to have the reads of a disk file note a line feed that does not
  // follow a carriage return: an ordinary byte here, where a hand-made file
  // may have meant it as a line end. Only the bytes before the first Ctrl-Z
  // count, as no read goes past it. Each open starts afresh; the finding
  // stays after the close.
  bool WatchLoneLineFeeds = false;
  bool LoneLineFeedSeen = false;
  bool LastReadWasCR = false;  // of the block before, for a CR LF split by the blocks
  TBlockWriter Blocks;         // where the written blocks go, while open for writing

  TTextFile() = default;
  TTextFile(const TTextFile&) = delete;
  TTextFile& operator=(const TTextFile&) = delete;
  // Releases the descriptor without writing out the buffer or the blocks held.
  ~TTextFile();
};

// Binds the file to the first 79 bytes of name.
void Assign(TTextFile& f, std::string_view name);
// Binds the file to a host name as it is (UTF-8, any length).
void AssignHost(TTextFile& f, std::string_view hostName);
// The host's name of the bound file: its UTF-8 form.
std::string HostFileName(const TTextFile& f);

// Opens an existing file for reading from its start.
void Reset(TTextFile& f);
// Creates the file empty for writing; fails if any file of that name exists
// (exclusive create, so a file that appears meanwhile is never truncated).
void CreateNew(TTextFile& f);
// Writes out what is buffered, then closes; nothing is appended.
void Close(TTextFile& f);
// Back to a fresh object, for a new run: released without writing out what
// is buffered or held (its reserved space given back), unbound, its
// encoding, write blocks and findings the defaults. Its read block is kept.
void ResetTextFile(TTextFile& f);

// ---- Writing ----
// One write statement of a line: the text, then CR LF.
void WriteLine(TTextFile& f, std::string_view text);
void WriteLine(TTextFile& f, long long n);

// ---- Reading ----
// Takes bytes up to a CR or a Ctrl-Z (neither consumed) or until maxLen bytes
// are taken; returns how many.
size_t ReadText(TTextFile& f, char* out, size_t maxLen);
// A read of a text of at most maxLen bytes and the skip to the next line
// after it, as one statement: ReadText, then ReadLn.
size_t ReadLine(TTextFile& f, char* out, size_t maxLen);
// Copies to `to` the lines that from's read block holds whole, exactly as
// repeating the statements "the end test, ReadLine(maxLen), WriteLine" would:
// each line of at most maxLen bytes ended by CR LF, up to the first that is
// not (the last one cut by the block's end, a longer one, a Ctrl-Z, a CR
// without its LF), where the copy stops for those statements to go on. For
// those lines the end test is false and the read takes from the block, so
// the only failure there can be is a write's, as the line write would meet
// it. Does nothing while an error is pending, or for device input.
void CopyWholeLines(TTextFile& from, TTextFile& to, size_t maxLen);
// A text of at most kLongTextMax bytes, as ReadText takes it.
std::string ReadLongText(TTextFile& f);
// Consumes everything up to and including the next CR and an LF right after
// it; stops before a Ctrl-Z; does nothing at the end.
void ReadLn(TTextFile& f);
// True at the physical end or when the next byte is Ctrl-Z; consumes nothing.
bool Eof(TTextFile& f);
// Reads a signed 32-bit integer: skips bytes of code 32 or below (but not
// Ctrl-Z), takes a token of at most 32 bytes up to the next such byte, and
// parses it; a token that is not a number leaves error 106 and gives 0.
int32_t ReadInteger(TTextFile& f);
