#include "platform/files/text_file.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <charconv>
#include <cstring>
#include <memory>

#include "platform/files/host_file.h"
#include "platform/process/io_result.h"
#include "platform/text/cp852.h"
#include "platform/text/number_syntax.h"
#include "platform/text/short_copy.h"

namespace {

constexpr unsigned char kCR = 13;
constexpr unsigned char kLF = 10;
constexpr unsigned char kCtrlZ = 26;
constexpr size_t kTokenMax = 32;

// Nothing buffered, nothing read ahead.
void EmptyBuffer(TTextFile& f) {
  f.BufPos = 0;
  f.BufEnd = 0;
  f.AtEnd = false;
}

bool IsOpen(const TTextFile& f) {
  return f.Mode != TFileMode::Closed;
}

// Opens the bound name as asked; on failure the code becomes pending and the
// object stays closed.
void OpenFile(TTextFile& f, THostOpen how, TFileMode mode) {
  if (IsOpen(f)) Close(f);
  EmptyBuffer(f);
  f.Findings = {};
  f.LineEnds = 0;
  f.LastReadWasCR = false;
  f.CarriedLen = 0;
  if (mode == TFileMode::Input && f.Refill != nullptr) {  // a device has no name to open
    f.Mode = mode;
    return;
  }
  TIOOperation operation = IsHostRead(how) ? TIOOperation::Opening : TIOOperation::Creating;
  std::string host = HostFileName(f);
  if (!HostCanName(host)) {
    FailOn(f.Name, kErrPathNotFound, operation);
    return;
  }
  int fd = OpenHostFile(host, how);
  if (fd < 0) {
    int err = LastHostError();
    FailOn(f.Name, OpenFailureCode(host, err, how), operation, err);
    return;
  }
  f.Fd = fd;
  f.Mode = mode;
  if (mode == TFileMode::Output) StartBlocks(f.Blocks, fd, f.WriteBlocks);
}

bool IsForeign(const TTextFile& f) {
  return f.ReadAs != TReadAs::OwnFile;
}

// The byte that ends each line of the file, for counting its lines: CR (of
// a CR LF, or alone) or, where lines end in LF, LF.
unsigned char LineEndByte(const TTextFile& f) {
  return f.ReadAs == TReadAs::ForeignLfLines ? kLF : kCR;
}

// The number of the line that the byte at bytes + at of the block just read
// lies in: every byte before the block has been taken by the line reads.
int64_t LineInBlock(const TTextFile& f, const unsigned char* bytes, size_t at) {
  int64_t ends = 0;
  for (size_t k = 0; k < at; ++k) ends += bytes[k] == LineEndByte(f);
  return f.LineEnds + ends + 1;
}

// Notes the first line of a finding, where none was noted before.
void Note(const TTextFile& f, int64_t& finding, const unsigned char* bytes, size_t at) {
  if (finding == 0) finding = LineInBlock(f, bytes, at);
}

// The UTF-8 bytes of the block, bytes[0..n) (what was carried over from the
// block before comes first), as code page 852 bytes, in place; returns how
// many. A character cut by the end of the block is carried over to the next
// one, unless the input has ended; a byte that does not begin a character of
// the code page is kept as it is, and so are the bytes of a character the
// code page lacks. In a foreign file both are noted. Only the bytes a read
// can reach are noted: those before the first Ctrl-Z of a ForeignFile.
size_t DecodeUtf8Block(TTextFile& f, unsigned char* bytes, size_t n, bool inputEnded) {
  std::string_view in(reinterpret_cast<const char*>(bytes), n);
  size_t out = 0;
  bool noting = IsForeign(f);
  while (!in.empty()) {
    TUtf8Char c = DecodeUtf8Char(in);
    if (c.Length > 0) {
      if (c.Byte == kCtrlZ && f.ReadAs == TReadAs::ForeignFile) noting = false;
      bytes[out++] = c.Byte;
      in.remove_prefix(static_cast<size_t>(c.Length));
      continue;
    }
    int length = Utf8CharLength(in);
    if (length == 0 && !inputEnded) {  // cut by the end of the block
      std::memcpy(f.Carried, in.data(), in.size());
      f.CarriedLen = static_cast<uint8_t>(in.size());
      break;
    }
    if (noting) Note(f, length > 0 ? f.Findings.LacksCp852 : f.Findings.NotUtf8, bytes, out);
    size_t kept = length > 0 ? static_cast<size_t>(length) : 1;
    for (size_t k = 0; k < kept; ++k) bytes[out++] = static_cast<unsigned char>(in[k]);
    in.remove_prefix(kept);
  }
  return out;
}

// The pending error of what a write of blocks gave back (block_writer.h):
// fewer bytes written is a full disk.
void FailOnWriteResult(const TTextFile& f, int result) {
  if (result == kShortWrite)
    FailOn(f.Name, kErrDiskWrite, TIOOperation::Writing);
  else if (result != 0)
    FailOn(f.Name, IOErrorFromHostError(result), TIOOperation::Writing, result);
}

// Hands the buffered bytes to the disk as one block.
void WriteBuffer(TTextFile& f) {
  if (f.BufPos == 0) return;
  size_t want = static_cast<size_t>(f.BufPos);
  f.BufPos = 0;
  if (f.Fd < 0) return;
  const void* bytes = f.Buf;
  char utf8[3 * TTextFile::kBufSize];
  if (f.Encoding == TFileEncoding::Utf8) {
    want = Cp852ToUtf8({reinterpret_cast<const char*>(f.Buf), want}, utf8);
    bytes = utf8;
  }
  FailOnWriteResult(f, PutBlock(f.Blocks, bytes, want));
}

// The bytes a read takes from: the read block of a disk file, the 128-byte
// buffer of device input.
const unsigned char* InputBytes(const TTextFile& f) {
  return f.Refill != nullptr ? f.Buf : f.ReadBlock.get();
}

// Bytes past the end of the read block that a scan may load, so that a
// wide scan never needs a slow tail.
constexpr size_t kScanSlack = 16;

// The n bytes just read from a foreign file, up to what a read can reach
// (of a ForeignFile, the first Ctrl-Z: no read goes past it, so no later
// block is read): a NUL byte makes it a file that is not text, and ends the
// read there; in a ForeignFile the first TAB or backslash and the first line
// feed not after a carriage return are noted. False for a file that is not
// text.
bool LookAtForeignBlock(TTextFile& f, const unsigned char* bytes, size_t n) {
  const unsigned char* end = bytes + n;
  if (f.ReadAs == TReadAs::ForeignFile)
    if (const void* ctrlZ = std::memchr(bytes, kCtrlZ, n))
      end = static_cast<const unsigned char*>(ctrlZ);
  if (const void* nul = std::memchr(bytes, 0, static_cast<size_t>(end - bytes))) {
    Note(f, f.Findings.NotText, bytes,
         static_cast<size_t>(static_cast<const unsigned char*>(nul) - bytes));
    FailOn(f.Name, kErrNotText, TIOOperation::Reading);
    return false;
  }
  if (f.ReadAs != TReadAs::ForeignFile) return true;
  const size_t reach = static_cast<size_t>(end - bytes);
  if (f.Findings.TabOrBackslash == 0) {
    const void* tab = std::memchr(bytes, '\t', reach);
    const void* backslash = std::memchr(bytes, '\\', reach);
    const void* first =
        tab == nullptr || (backslash != nullptr && backslash < tab) ? backslash : tab;
    if (first != nullptr)
      Note(f, f.Findings.TabOrBackslash, bytes,
           static_cast<size_t>(static_cast<const unsigned char*>(first) - bytes));
  }
  if (f.Findings.LoneLineFeed != 0) return true;
  for (const unsigned char* at = bytes; (at = static_cast<const unsigned char*>(
                                             std::memchr(at, kLF, static_cast<size_t>(end - at))));
       ++at) {
    bool afterCR = at == bytes ? f.LastReadWasCR : at[-1] == kCR;
    if (!afterCR) {
      Note(f, f.Findings.LoneLineFeed, bytes, static_cast<size_t>(at - bytes));
      return true;
    }
  }
  f.LastReadWasCR = end > bytes && end[-1] == kCR;
  return true;
}

// The buffer is used up: refills it. False at the end of the input.
bool RefillBuffer(TTextFile& f) {
  f.BufPos = f.BufEnd = 0;
  if (f.Refill != nullptr) {
    while (f.BufPos >= f.BufEnd) {
      if (!f.Refill(f)) {
        f.BufPos = f.BufEnd = 0;
        return false;
      }
    }
    return true;
  }
  if (f.Fd < 0 || f.AtEnd) return false;
  if (!f.ReadBlock)
    f.ReadBlock = std::make_unique<unsigned char[]>(TTextFile::kReadBlockSize + kScanSlack);
  unsigned char* block = f.ReadBlock.get();
  size_t n = 0;
  // A read may give fewer bytes than asked (a pipe, a signal, a file system
  // that hands over a part at a time): what it gives is the block. Only a
  // UTF-8 character cut by its end, carried over, makes the reads go on.
  while (n == 0) {
    size_t carried = f.CarriedLen;
    std::memcpy(block, f.Carried, carried);
    f.CarriedLen = 0;
    int64_t got = ReadHostFile(f.Fd, block + carried, TTextFile::kReadBlockSize - carried);
    if (got < 0) {
      FailOnHostError(f.Name, TIOOperation::Reading);
      return false;
    }
    // A pipe or a device may still give more after an empty read; a regular
    // file is at its end.
    if (got == 0) f.AtEnd = IsRegularHostFile(f.Fd);
    n = carried + static_cast<size_t>(got);
    if (n == 0) break;
    if (f.Encoding == TFileEncoding::Utf8) n = DecodeUtf8Block(f, block, n, got == 0);
  }
  if (n > 0 && IsForeign(f) && !LookAtForeignBlock(f, block, n)) return false;
  f.BufEnd = static_cast<int>(n);
  return n > 0;
}

// Makes at least one unread byte available; false at the end of the input.
inline bool FillBuffer(TTextFile& f) {
  return f.BufPos < f.BufEnd || RefillBuffer(f);
}

// The byte at the read position, or -1 at the end of the input.
int PeekByte(TTextFile& f) {
  return FillBuffer(f) ? InputBytes(f)[f.BufPos] : -1;
}

// How many of the first n bytes come before the first CR or Ctrl-Z: eight
// bytes at a time, where a word holds the byte b exactly when
// (y - 0x01..01) & ~y & 0x80..80, y = x ^ b * 0x01..01, is not zero.
size_t LineRunInWords(const unsigned char* bytes, size_t n) {
  constexpr uint64_t kOnes = 0x0101010101010101ull;
  constexpr uint64_t kHigh = kOnes * 0x80;
  size_t run = 0;
  while (run + 8 <= n) {
    uint64_t x;
    std::memcpy(&x, bytes + run, 8);
    uint64_t cr = x ^ (kOnes * kCR);
    uint64_t ctrlZ = x ^ (kOnes * kCtrlZ);
    if ((((cr - kOnes) & ~cr) | ((ctrlZ - kOnes) & ~ctrlZ)) & kHigh) break;
    run += 8;
  }
  while (run < n && bytes[run] != kCR && bytes[run] != kCtrlZ) ++run;
  return run;
}

// The same for the n bytes at the read position of f. In the read block,
// sixteen bytes at a time: a load may reach into the slack past the bytes
// read, and what it finds there is not counted.
[[gnu::always_inline]] inline size_t LineRun(const TTextFile& f, const unsigned char* bytes,
                                             size_t n) {
#if defined(__SSE2__)
  if (f.Refill == nullptr) {
    const __m128i cr = _mm_set1_epi8(static_cast<char>(kCR));
    const __m128i ctrlZ = _mm_set1_epi8(static_cast<char>(kCtrlZ));
    for (size_t at = 0; at < n; at += 16) {
      __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at));
      unsigned hits = static_cast<unsigned>(
          _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(x, cr), _mm_cmpeq_epi8(x, ctrlZ))));
      if (hits != 0) {
        size_t run = at + static_cast<size_t>(__builtin_ctz(hits));
        return run < n ? run : n;
      }
    }
    return n;
  }
#endif
  (void)f;
  return LineRunInWords(bytes, n);
}

// How many of the n bytes at `at` are whole lines of at most maxLen bytes,
// each ended by CR LF, with no Ctrl-Z among them: found 64 bytes at a time,
// the CR, LF and Ctrl-Z of each 64 as bit masks, up to the first 64 bytes
// where something is not so (the caller looks at the rest a line at a time).
// Each 64 is followed by at least one byte read, for the LF after a CR in
// its last place.
size_t WholeLinesInChunks(const unsigned char* at, size_t n, size_t maxLen) {
#if defined(__SSE2__)
  if (maxLen < 64) return 0;  // two line ends in one 64 may then be too far apart
  const __m128i cr = _mm_set1_epi8(static_cast<char>(kCR));
  const __m128i lf = _mm_set1_epi8(static_cast<char>(kLF));
  const __m128i ctrlZ = _mm_set1_epi8(static_cast<char>(kCtrlZ));
  size_t whole = 0;  // where the line after the last whole one starts
  for (size_t p = 0; p + 64 < n; p += 64) {
    uint64_t crs = 0, lfs = 0, ctrlZs = 0;
    for (int k = 0; k < 4; ++k) {
      __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + p + 16 * k));
      auto mask = [&](__m128i byte) {
        return static_cast<uint64_t>(
                   static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, byte))))
               << (16 * k);
      };
      crs |= mask(cr);
      lfs |= mask(lf);
      ctrlZs |= mask(ctrlZ);
    }
    bool lastCrHasLf = (crs >> 63) == 0 || at[p + 64] == kLF;
    // Every CR but one in the last place has its LF in the next place.
    bool crlf = ((crs << 1) & ~lfs) == 0 && lastCrHasLf;
    if (ctrlZs != 0 || !crlf) break;
    if (crs == 0) continue;
    // The first line ending here may be too long to be read whole; the
    // others are shorter than 64 bytes.
    if (p + static_cast<size_t>(__builtin_ctzll(crs)) - whole > maxLen) break;
    whole = p + 63 - static_cast<size_t>(__builtin_clzll(crs)) + 2;
  }
  return whole;
#else
  (void)at;
  (void)n;
  (void)maxLen;
  return 0;
#endif
}

// True when a read may go on; sets 103 or 104 otherwise.
bool ReadyForInput(TTextFile& f) {
  if (InOutRes != 0) return false;
  if (f.Mode == TFileMode::Input) return true;
  FailOn(f.Name, f.Mode == TFileMode::Closed ? kErrFileNotOpen : kErrNotOpenForInput,
         TIOOperation::Reading);
  return false;
}

bool ReadyForOutput(TTextFile& f) {
  if (InOutRes != 0) return false;
  if (f.Mode == TFileMode::Output) return true;
  FailOn(f.Name, f.Mode == TFileMode::Closed ? kErrFileNotOpen : kErrNotOpenForOutput,
         TIOOperation::Writing);
  return false;
}

void PutBytes(TTextFile& f, const char* bytes, size_t n) {
  while (n > 0 && InOutRes == 0) {
    size_t room = static_cast<size_t>(TTextFile::kBufSize - f.BufPos);
    size_t take = n < room ? n : room;
    std::memcpy(f.Buf + f.BufPos, bytes, take);
    f.BufPos += static_cast<int>(take);
    bytes += take;
    n -= take;
    if (f.BufPos == TTextFile::kBufSize) WriteBuffer(f);
  }
}

void PutInt(TTextFile& f, long long n) {
  char digits[24];
  auto [end, ec] = std::to_chars(digits, digits + sizeof digits, n);
  (void)ec;
  PutBytes(f, digits, static_cast<size_t>(end - digits));
}

}  // namespace

TTextFile::~TTextFile() {
  DropBlocks(Blocks);
  if (Fd >= 0) CloseHostFile(Fd);
}

void Assign(TTextFile& f, std::string_view name) {
  BindName(f.Name, name);
}

void AssignHost(TTextFile& f, std::string_view hostName) {
  BindHostName(f.Name, hostName);
}

std::string HostFileName(const TTextFile& f) {
  return HostName(f.Name);
}

void Reset(TTextFile& f) {
  // A foreign file that is a named pipe waits for its writer, as cat does.
  OpenFile(f, f.ReadAs == TReadAs::OwnFile ? THostOpen::Read : THostOpen::ReadWaiting,
           TFileMode::Input);
}

void CreateNew(TTextFile& f) {
  OpenFile(f, THostOpen::CreateNew, TFileMode::Output);
}

void Close(TTextFile& f) {
  if (!IsOpen(f)) {
    FailOn(f.Name, kErrFileNotOpen, TIOOperation::Closing);
    return;
  }
  if (f.Mode == TFileMode::Output) {
    WriteBuffer(f);
    FailOnWriteResult(f, FinishBlocks(f.Blocks));
  }
  if (f.Fd >= 0 && !CloseHostFile(f.Fd)) FailOnHostError(f.Name, TIOOperation::Closing);
  f.Fd = -1;
  f.Mode = TFileMode::Closed;
  EmptyBuffer(f);
}

void ResetTextFile(TTextFile& f) {
  DropBlocks(f.Blocks);
  if (f.Fd >= 0) CloseHostFile(f.Fd);
  f.Fd = -1;
  f.Mode = TFileMode::Closed;
  EmptyBuffer(f);
  std::memset(f.Buf, 0, sizeof f.Buf);
  BindName(f.Name, "");
  f.Encoding = TFileEncoding::Cp852;
  f.WriteBlocks = TWriteBlocks::LargeReserved;
  f.Refill = nullptr;
  f.ReadAs = TReadAs::OwnFile;
  f.Findings = {};
  f.LineEnds = 0;
  f.LastReadWasCR = false;
  f.CarriedLen = 0;
}

// ---- Writing ----

void WriteLine(TTextFile& f, std::string_view text) {
  if (!ReadyForOutput(f)) return;
  size_t n = text.size();
  if (n + 2 < static_cast<size_t>(TTextFile::kBufSize - f.BufPos)) {
    // The line and its end fit with room to spare: the buffer does not fill,
    // so nothing is written out yet.
    unsigned char* at = f.Buf + f.BufPos;
    CopyShort(at, text.data(), n);
    at[n] = kCR;
    at[n + 1] = kLF;
    f.BufPos += static_cast<int>(n + 2);
    return;
  }
  PutBytes(f, text.data(), n);
  PutBytes(f, "\r\n", 2);
}

void WriteLine(TTextFile& f, long long n) {
  if (!ReadyForOutput(f)) return;
  PutInt(f, n);
  PutBytes(f, "\r\n", 2);
}

// ---- Reading ----

size_t ReadText(TTextFile& f, char* out, size_t maxLen) {
  if (!ReadyForInput(f)) return 0;
  size_t taken = 0;
  while (taken < maxLen && FillBuffer(f)) {
    const unsigned char* at = InputBytes(f) + f.BufPos;
    size_t have = static_cast<size_t>(f.BufEnd - f.BufPos);
    if (have > maxLen - taken) have = maxLen - taken;
    size_t run = LineRun(f, at, have);
    std::memcpy(out + taken, at, run);
    taken += run;
    f.BufPos += static_cast<int>(run);
    if (run < have) break;  // at a CR or a Ctrl-Z
  }
  return taken;
}

size_t ReadLine(TTextFile& f, char* out, size_t maxLen) {
  if (!ReadyForInput(f)) return 0;
  size_t have = static_cast<size_t>(f.BufEnd - f.BufPos);
  if (have > 0) {
    // The whole line, its CR and the byte after it in the buffer: one scan
    // and one copy.
    const unsigned char* at = InputBytes(f) + f.BufPos;
    size_t limit = have - 1 < maxLen ? have - 1 : maxLen;
    size_t run = LineRun(f, at, limit);
    if (run < limit && at[run] == kCR) {
      CopyShort(out, at, run);
      f.BufPos += static_cast<int>(run + 1 + (at[run + 1] == kLF));
      ++f.LineEnds;
      return run;
    }
  }
  size_t taken = ReadText(f, out, maxLen);
  ReadLn(f);
  return taken;
}

void CopyWholeLines(TTextFile& from, TTextFile& to, size_t maxLen) {
  if (InOutRes != 0 || from.Mode != TFileMode::Input || from.Refill != nullptr ||
      to.Mode != TFileMode::Output)
    return;
  const unsigned char* at = InputBytes(from) + from.BufPos;
  size_t have = static_cast<size_t>(from.BufEnd - from.BufPos);
  size_t whole = WholeLinesInChunks(at, have, maxLen);  // bytes of the whole lines found so far
  for (;;) {
    size_t cr = whole + LineRun(from, at + whole, have - whole);
    if (cr + 1 >= have || at[cr] != kCR || at[cr + 1] != kLF || cr - whole > maxLen) break;
    whole = cr + 2;
  }
  PutBytes(to, reinterpret_cast<const char*>(at), whole);
  from.BufPos += static_cast<int>(whole);
}

std::string ReadLongText(TTextFile& f) {
  char text[kLongTextMax];
  size_t n = ReadText(f, text, sizeof text);
  return std::string(text, n);
}

void ReadLn(TTextFile& f) {
  if (!ReadyForInput(f)) return;
  for (;;) {
    if (!FillBuffer(f)) return;
    const unsigned char* at = InputBytes(f) + f.BufPos;
    size_t have = static_cast<size_t>(f.BufEnd - f.BufPos);
    size_t run = LineRun(f, at, have);
    f.BufPos += static_cast<int>(run);
    if (run < have) {
      if (at[run] == kCtrlZ) return;
      ++f.BufPos;  // the CR
      ++f.LineEnds;
      break;
    }
  }
  if (FillBuffer(f) && InputBytes(f)[f.BufPos] == kLF) ++f.BufPos;
}

int64_t ReadLfLine(TTextFile& f, char* out, size_t maxLen) {
  if (!ReadyForInput(f) || !FillBuffer(f)) return -1;
  size_t length = 0;  // of the line so far
  bool lastWasCR = false;
  for (;;) {
    const unsigned char* at = InputBytes(f) + f.BufPos;
    size_t have = static_cast<size_t>(f.BufEnd - f.BufPos);
    const void* lf = std::memchr(at, kLF, have);
    size_t run =
        lf != nullptr ? static_cast<size_t>(static_cast<const unsigned char*>(lf) - at) : have;
    if (length < maxLen)
      std::memcpy(out + length, at, run < maxLen - length ? run : maxLen - length);
    if (run > 0) lastWasCR = at[run - 1] == kCR;
    length += run;
    f.BufPos += static_cast<int>(run);
    if (lf != nullptr) {
      ++f.BufPos;
      ++f.LineEnds;
      return static_cast<int64_t>(length - (lastWasCR ? 1 : 0));  // a CR LF's CR is its end's
    }
    if (!FillBuffer(f)) return static_cast<int64_t>(length);
  }
}

bool Eof(TTextFile& f) {
  if (!ReadyForInput(f)) return true;
  if (f.BufPos < f.BufEnd) return InputBytes(f)[f.BufPos] == kCtrlZ;
  int c = PeekByte(f);
  return c < 0 || c == kCtrlZ;
}

int32_t ReadInteger(TTextFile& f) {
  if (!ReadyForInput(f)) return 0;
  int c;
  while ((c = PeekByte(f)) >= 0 && c <= 32 && c != kCtrlZ) ++f.BufPos;
  // A token longer than 32 bytes is cut there; the rest stays in the input.
  char token[kTokenMax];
  size_t n = 0;
  while (n < kTokenMax && (c = PeekByte(f)) > 32) {
    token[n++] = static_cast<char>(c);
    ++f.BufPos;
  }
  if (n == 0) return 0;  // the end of the input: no number, no error
  std::optional<int32_t> value = ParseIntegerToken(std::string_view(token, n));
  if (!value) {
    FailOn(f.Name, kErrNumberSyntax, TIOOperation::Reading);
    return 0;
  }
  return *value;
}
