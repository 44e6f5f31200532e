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

// Who wrote a file that is read, and so how it is read (from its next open
// on).
enum class TReadAs : uint8_t {
  // One of the program's own data files: opened without waiting, so that a
  // named pipe put under its name meanwhile is read as what a writer has
  // sent it (nothing, when it has none) instead of holding the run.
  OwnFile,
  // A file the program did not write (--answers-of, --grade), its lines as
  // the program reads its own: ended by CR or CR LF, up to a Ctrl-Z. The
  // open waits for a named pipe's writer, as cat does; a NUL byte ends the
  // read at once, as a file that is not text (kErrNotText); the reads note
  // in Findings what its reader is to be told.
  ForeignFile,
  // Likewise, a file whose lines end in LF or CR LF, read by ReadLfLine (a
  // solution's output); a Ctrl-Z there is an ordinary byte.
  ForeignLfLines,
};

// What the reads of a foreign file found, each as the number of the line it
// was first found in (0: not found). Lines are counted as the file's lines
// end, from 1.
struct TForeignFindings {
  int64_t LoneLineFeed = 0;  // an LF not after a CR (ForeignFile): part of its line
  int64_t NotUtf8 = 0;       // in a UTF-8 file, bytes that are not UTF-8: kept as they are
  int64_t LacksCp852 = 0;    // in a UTF-8 file, a character code page 852 lacks: kept as its bytes
  int64_t NotText = 0;       // a NUL byte, where the read ended
  int64_t TabOrBackslash = 0;  // a TAB or a backslash (ForeignFile)
};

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
  // The line ends the line reads (ReadLn, ReadLine, ReadLfLine) have taken
  // since the open. A foreign file is read by them alone, so the line the
  // read position is in is this plus one.
  int64_t LineEnds = 0;
  // Device input (the keyboard): refills Buf when it is used up and returns
  // false when no more input can come. Disk files leave it null.
  bool (*Refill)(TTextFile&) = nullptr;
  // How the file is read from the next open on; a run sets it for its files.
  TReadAs ReadAs = TReadAs::OwnFile;
  // What the reads of a foreign file found since its open: only the bytes a
  // read can reach count (of a ForeignFile, those before the first Ctrl-Z).
  // The findings stay after the close.
  TForeignFindings Findings;
  bool LastReadWasCR = false;  // of the block before, for a CR LF split by the blocks
  // A UTF-8 character cut by the end of the block read last: its first
  // bytes, carried over to the front of the next block.
  unsigned char Carried[3] = {};
  uint8_t CarriedLen = 0;
  TBlockWriter Blocks;  // where the written blocks go, while open for writing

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
// encoding, write blocks, way of reading and findings the defaults. Its read
// block is kept.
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
// A line of a file whose lines end in LF (ForeignLfLines): the bytes up to
// the next LF, which is consumed, and without the CR of a CR LF; the first
// maxLen of them go to out. Returns the whole line's length (more than
// maxLen for a longer line, whose rest is skipped), or -1 at the end of the
// input (or while an error is pending). A last line without its LF ends at
// the end of the input. Every byte but the line end is the line's.
int64_t ReadLfLine(TTextFile& f, char* out, size_t maxLen);
// True at the physical end or when the next byte is Ctrl-Z; consumes nothing.
bool Eof(TTextFile& f);
// Reads a signed 32-bit integer: skips bytes of code 32 or below (but not
// Ctrl-Z), takes a token of at most 32 bytes up to the next such byte, and
// parses it; a token that is not a number leaves error 106 and gives 0.
int32_t ReadInteger(TTextFile& f);
