#include "platform/files/text_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/process/io_result.h"
#include "platform/text/cp852.h"
#include "support/console_fixture.h"
#include "support/merge_copy.h"

namespace {

struct TReadCase;  // bytes of a file, reads of it and what they give

class TextFileTest : public ConsoleTest {
 protected:
  // Each case's bytes as a file, read from its start by the case's operations.
  template <size_t N>
  static void ExpectReadCases(const TReadCase (&cases)[N]);
  static std::string CopiedLines(const std::string& name, size_t maxLen, bool wholeLines);
};

// A read of a text of at most 40 bytes, as a field of an element is read.
std::string ReadText40(TTextFile& f) {
  char text[String40::kMax];
  return std::string(text, ReadText(f, text, sizeof text));
}

long long FileSize(const std::string& name) {
  struct stat st {};
  return stat(name.c_str(), &st) == 0 ? static_cast<long long>(st.st_size) : -1;
}

// ---- Writing ----

// The 128-byte writer: each block goes to the disk as it fills.
TEST_F(TextFileTest, DiskReceivesWholeBlocksThenTheRestAtClose) {
  struct TCase {
    int Bytes;
    long long OnDiskBeforeClose;
  };
  const TCase cases[] = {{0, 0},     {126, 0},   {128, 128}, {130, 128},
                         {254, 128}, {256, 256}, {300, 256}};
  for (const TCase& c : cases) {
    const std::string name = "blocks" + std::to_string(c.Bytes) + ".dat";
    TTextFile f;
    f.WriteBlocks = TWriteBlocks::Small;
    Assign(f, name);
    CreateNew(f);
    // Lines of five letters, seven bytes with their CR LF, so that blocks
    // fill in the middle of a write; the last line makes up the rest.
    std::string bytes;
    for (int left = c.Bytes; left > 0;) {
      int letters = left > 8 ? 5 : left - 2;
      std::string line;
      for (int i = 0; i < letters; ++i) line += static_cast<char>('a' + (bytes.size() + i) % 26);
      WriteLine(f, line);
      bytes += line + "\r\n";
      left -= letters + 2;
    }
    ASSERT_EQ(bytes.size(), static_cast<size_t>(c.Bytes));
    EXPECT_EQ(FileSize(name), c.OnDiskBeforeClose) << c.Bytes << " bytes";
    Close(f);
    EXPECT_EQ(IOResult(), 0);
    EXPECT_EQ(ReadFile(name), bytes) << c.Bytes << " bytes";
  }
}

TEST_F(TextFileTest, LinesOfEveryLengthAtEveryBufferPosition) {
  // Lines of 0 to 300 bytes, each a different pattern, so that each length
  // is copied, and the buffer filled, at many places in the buffer.
  for (int step : {1, 3, 7}) {
    TTextFile f;
    f.WriteBlocks = TWriteBlocks::Small;
    Assign(f, "lengths.dat");
    CreateNew(f);
    std::string bytes;
    for (int length = 0; length <= 300; length += step) {
      std::string line;
      for (int i = 0; i < length; ++i) line += static_cast<char>('A' + (length + i) % 58);
      WriteLine(f, line);
      bytes += line + "\r\n";
      ASSERT_EQ(FileSize("lengths.dat"), static_cast<long long>(bytes.size() / 128 * 128))
          << "step " << step << ", after a line of " << length;
    }
    Close(f);
    EXPECT_EQ(IOResult(), 0);
    EXPECT_EQ(ReadFile("lengths.dat"), bytes) << "step " << step;
    std::filesystem::remove("lengths.dat");
  }
}

TEST_F(TextFileTest, LinesAndNumbers) {
  TTextFile f;
  Assign(f, "lines.dat");
  CreateNew(f);
  WriteLine(f, "abc");
  WriteLine(f, -2147483648LL);
  WriteLine(f, 0);
  WriteLine(f, 2147483647);
  WriteLine(f, "");
  Close(f);
  EXPECT_EQ(IOResult(), 0);
  EXPECT_EQ(ReadFile("lines.dat"), "abc\r\n-2147483648\r\n0\r\n2147483647\r\n\r\n");
}

TEST_F(TextFileTest, CloseAppendsNothing) {
  TTextFile f;
  Assign(f, "new.dat");
  CreateNew(f);
  WriteLine(f, "new");
  Close(f);
  EXPECT_EQ(ReadFile("new.dat"), "new\r\n");
}

TEST_F(TextFileTest, OpeningAnOpenFileClosesItFirst) {
  TTextFile f;
  Assign(f, "first.dat");
  CreateNew(f);
  WriteLine(f, "buffered");
  Assign(f, "second.dat");
  CreateNew(f);  // the first file is written out and closed
  EXPECT_EQ(IOResult(), 0);
  EXPECT_EQ(ReadFile("first.dat"), "buffered\r\n");
  WriteLine(f, "two");
  Reset(f);  // now reading the second file
  EXPECT_EQ(ReadLongText(f), "two");
  Close(f);
  EXPECT_EQ(IOResult(), 0);
}

// ---- Names ----

TEST_F(TextFileTest, NameKeeps79BytesAndIsCreatedInUtf8) {
  TTextFile f;
  Assign(f, std::string(100, 'n'));
  EXPECT_EQ(f.Name.Len, 79);
  CreateNew(f);
  Close(f);
  EXPECT_EQ(IOResult(), 0);
  EXPECT_TRUE(std::filesystem::exists(std::string(79, 'n')));

  Assign(f, Cp852("árvíztűrő tükörfúrógép.dat"));
  CreateNew(f);
  WriteLine(f, "x");
  Close(f);
  EXPECT_EQ(IOResult(), 0);
  EXPECT_EQ(ReadFile("árvíztűrő tükörfúrógép.dat"), "x\r\n");
}

// ---- Opening failures and wrong modes ----

TEST_F(TextFileTest, OpenFailuresLeaveTheOsCodeAndTheFileClosed) {
  std::filesystem::create_directory("folder.dat");
  WriteFileBytes("plain.dat", "x");
  struct TCase {
    const char* What;
    const char* Name;
    void (*Open)(TTextFile&);
    int Code;
  };
  const TCase cases[] = {
      {"reading a missing file", "missing.dat", Reset, kErrFileNotFound},
      {"reading in a missing folder", "nofolder/x.dat", Reset, kErrPathNotFound},
      {"creating new in a missing folder", "nofolder/x.dat", CreateNew, kErrPathNotFound},
      {"reading below a plain file", "plain.dat/x.dat", Reset, kErrPathNotFound},
      {"reading a folder", "folder.dat", Reset, kErrAccessDenied},
      {"creating over a folder", "folder.dat", CreateNew, kErrAccessDenied},
      {"creating new over a file", "plain.dat", CreateNew, kErrAccessDenied},
  };
  for (const TCase& c : cases) {
    TTextFile f;
    Assign(f, c.Name);
    c.Open(f);
    EXPECT_EQ(IOResult(), c.Code) << c.What;
    EXPECT_EQ(f.Mode, TFileMode::Closed) << c.What;
    EXPECT_EQ(f.Fd, -1) << c.What;
  }
  EXPECT_EQ(ReadFile("plain.dat"), "x");
}

TEST_F(TextFileTest, CreateNewNeverReplacesAnythingOfThatName) {
  TTextFile f;
  Assign(f, "fresh.dat");
  CreateNew(f);
  ASSERT_EQ(IOResult(), 0);
  WriteLine(f, "made");
  Close(f);
  EXPECT_EQ(ReadFile("fresh.dat"), "made\r\n");

  // A dangling link counts as existing: its target is not created.
  ASSERT_EQ(symlink("target.dat", "link.dat"), 0);
  Assign(f, "link.dat");
  CreateNew(f);
  EXPECT_NE(IOResult(), 0);
  EXPECT_EQ(f.Mode, TFileMode::Closed);
  EXPECT_FALSE(std::filesystem::exists("target.dat"));
}

TEST_F(TextFileTest, OperationsInTheWrongModeOrClosed) {
  WriteFileBytes("in.dat", "abc\r\n");
  TTextFile reading, writing, closed;
  Assign(reading, "in.dat");
  Reset(reading);
  Assign(writing, "out.dat");
  CreateNew(writing);
  Assign(closed, "in.dat");
  struct TCase {
    const char* What;
    TTextFile* File;
    void (*Op)(TTextFile&);
    int Code;
  };
  const TCase cases[] = {
      {"write to a file open for reading", &reading, [](TTextFile& f) { WriteLine(f, "x"); },
       kErrNotOpenForOutput},
      {"number to a file open for reading", &reading, [](TTextFile& f) { WriteLine(f, 7); },
       kErrNotOpenForOutput},
      {"write to a closed file", &closed, [](TTextFile& f) { WriteLine(f, 5); }, kErrFileNotOpen},
      {"read from a closed file", &closed, [](TTextFile& f) { ReadText40(f); }, kErrFileNotOpen},
      {"skip line in a closed file", &closed, ReadLn, kErrFileNotOpen},
      {"end test of a closed file", &closed, [](TTextFile& f) { Eof(f); }, kErrFileNotOpen},
      {"read from a file open for writing", &writing, [](TTextFile& f) { ReadLongText(f); },
       kErrNotOpenForInput},
      {"number from a file open for writing", &writing, [](TTextFile& f) { ReadInteger(f); },
       kErrNotOpenForInput},
      {"close of a closed file", &closed, Close, kErrFileNotOpen},
  };
  for (const TCase& c : cases) {
    c.Op(*c.File);
    EXPECT_EQ(IOResult(), c.Code) << c.What;
  }
  // Neither open file was disturbed by the refused operations.
  EXPECT_EQ(ReadLongText(reading), "abc");
  Close(writing);
  EXPECT_EQ(IOResult(), 0);
  EXPECT_EQ(ReadFile("out.dat"), "");
}

// ---- A pending error ----

TEST_F(TextFileTest, PendingErrorMakesReadsAndWritesDoNothing) {
  WriteFileBytes("in.dat", "12 first\r\nsecond\r\n");
  TTextFile in, out;
  Assign(in, "in.dat");
  Reset(in);
  Assign(out, "out.dat");
  CreateNew(out);
  WriteLine(out, "kept");

  SetIOFailure(kErrNumberSyntax, {}, TIOOperation::None);
  EXPECT_EQ(ReadText40(in), "");
  EXPECT_EQ(ReadLongText(in), "");
  EXPECT_EQ(ReadInteger(in), 0);
  ReadLn(in);
  EXPECT_TRUE(Eof(in));
  WriteLine(out, "lost");
  WriteLine(out, 7);
  EXPECT_EQ(InOutRes, kErrNumberSyntax);  // no operation replaced the code
  EXPECT_EQ(IOResult(), kErrNumberSyntax);

  // Nothing was consumed or written meanwhile.
  EXPECT_EQ(ReadInteger(in), 12);
  EXPECT_EQ(ReadLongText(in), " first");
  WriteLine(out, "!");
  Close(out);
  EXPECT_EQ(ReadFile("out.dat"), "kept\r\n!\r\n");
}

TEST_F(TextFileTest, OpeningAndClosingStillActWhileAnErrorIsPending) {
  WriteFileBytes("in.dat", "data");
  SetIOFailure(kErrNumberSyntax, {}, TIOOperation::None);
  TTextFile f;
  Assign(f, "out.dat");
  CreateNew(f);
  EXPECT_EQ(f.Mode, TFileMode::Output);
  EXPECT_TRUE(std::filesystem::exists("out.dat"));
  Assign(f, "in.dat");
  Reset(f);
  EXPECT_EQ(f.Mode, TFileMode::Input);
  Close(f);
  EXPECT_EQ(f.Mode, TFileMode::Closed);
  EXPECT_EQ(IOResult(), kErrNumberSyntax);
}

// ---- Reading ----

// Operations: 'a' a text of 40 bytes, 'b' ReadLongText, 'l' ReadLn, 'e' Eof. Every
// 'a', 'b' and 'e' yields one result (Eof as "T" or "F").
struct TReadCase {
  const char* What;
  std::string Bytes;
  std::string Ops;
  std::vector<std::string> Results;
};

std::vector<std::string> RunReads(TTextFile& f, const std::string& ops) {
  std::vector<std::string> results;
  for (char op : ops) {
    switch (op) {
      case 'a':
        results.emplace_back(ReadText40(f));
        break;
      case 'b':
        results.push_back(ReadLongText(f));
        break;
      case 'l':
        ReadLn(f);
        break;
      case 'e':
        results.push_back(Eof(f) ? "T" : "F");
        break;
    }
  }
  return results;
}

std::string Letters(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += static_cast<char>('a' + i % 26);
  return s;
}

const TReadCase kReadCases[] = {
    {"lines with CR LF", "abc\r\ndef\r\n", "ealeale", {"F", "abc", "F", "def", "T"}},
    {"last line without a line end", "abc\r\nxy", "alae", {"abc", "xy", "T"}},
    {"empty file", "", "ealeb", {"T", "", "T", ""}},
    {"empty lines", "\r\n\r\nz", "alalae", {"", "", "z", "T"}},
    {"a read stops at CR and does not consume it", "ab\r\ncd", "aala", {"ab", "", "cd"}},
    {"LF is an ordinary byte", "ab\ncd\r\n\nx", "alb", {"ab\ncd", "\nx"}},
    {"CR without LF: the skip takes the CR alone", "ab\rcd\r\n", "alale", {"ab", "cd", "T"}},
    {"CR CR LF: the skip takes one CR", "ab\r\r\nz", "alalae", {"ab", "", "z", "T"}},
    {"Ctrl-Z ends the text",
     "ab\x1a"
     "cd",
     "eaeb",
     {"F", "ab", "T", ""}},
    {"a skip stops before Ctrl-Z", "ab\x1a\r\ncd", "laeb", {"", "T", ""}},
    {"Ctrl-Z at the start", "\x1a", "ealae", {"T", "", "", "T"}},
    {"bytes after a line of Ctrl-Z stay unread",
     "x\r\n\x1ay\r\n",
     "alaaee",
     {"x", "", "", "T", "T"}},
    {"40 bytes at most, the rest of the line stays",
     Letters(45) + "\r\nz",
     "aalae",
     {Letters(40), Letters(45).substr(40), "z", "T"}},
    {"exactly 40 bytes", Letters(40) + "\r\nz", "aala", {Letters(40), "", "z"}},
    {"255 bytes at most",
     Letters(300) + "\r\n",
     "bble",
     {Letters(300).substr(0, 255), Letters(300).substr(255), "T"}},
    {"a skip crosses buffer refills", Letters(400) + "\r\nend", "ala", {Letters(40), "end"}},
    {"CR ends one block and LF starts the next", Letters(127) + "\r\nz", "lae", {"z", "T"}},
    {"a text read crosses a block boundary", Letters(200) + "\r\n", "ble", {Letters(200), "T"}},
    {"code page 852 bytes pass unchanged", "\xa0\x8b\xb1\xff\r\n", "a", {"\xa0\x8b\xb1\xff"}},
    {"the skip at the end does nothing", "a", "llbe", {"", "T"}},
};

template <size_t N>
void TextFileTest::ExpectReadCases(const TReadCase (&cases)[N]) {
  for (const TReadCase& c : cases) {
    WriteFileBytes("read.dat", c.Bytes);
    TTextFile f;
    Assign(f, "read.dat");
    Reset(f);
    ASSERT_EQ(IOResult(), 0) << c.What;
    EXPECT_EQ(RunReads(f, c.Ops), c.Results) << c.What;
    EXPECT_EQ(IOResult(), 0) << c.What;
    Close(f);
  }
}

TEST_F(TextFileTest, ReadCases) {
  ExpectReadCases(kReadCases);
}

TEST_F(TextFileTest, EofOfAFileOfWholeBlocks) {
  // The end is only known after a read that gets nothing.
  WriteFileBytes("blocks.dat", Letters(256));
  TTextFile f;
  Assign(f, "blocks.dat");
  Reset(f);
  std::string all;
  while (!Eof(f)) all += ReadLongText(f);
  EXPECT_EQ(all, Letters(256));
  EXPECT_EQ(IOResult(), 0);
}

// Disk files are read in blocks: a filler line puts the bytes under test at
// a chosen distance before the end of the first block, so that a line, a
// CR LF pair or a Ctrl-Z lies across the boundary.
std::string Filler(int bytesBeforeBoundary) {
  return std::string(TTextFile::kReadBlockSize - bytesBeforeBoundary - 2, 'x') + "\r\n";
}

const TReadCase kBlockBoundaryCases[] = {
    {"a line across the boundary",
     Filler(5) + "abcdefghij\r\nz",
     "lalae",
     {"abcdefghij", "z", "T"}},
    {"CR last in a block, LF first in the next",
     Filler(4) + "abc\r\nz",
     "lalae",
     {"abc", "z", "T"}},
    {"a skip over a whole block ends on its last byte",
     std::string(TTextFile::kReadBlockSize - 1, 'x') + "\r\nz",
     "lae",
     {"z", "T"}},
    {"CR last in a block, no LF after it", Filler(3) + "ab\rcd\r\n", "lalale", {"ab", "cd", "T"}},
    {"Ctrl-Z first in the next block",
     Filler(2) + "ab\x1a"
                 "cd",
     "laeb",
     {"ab", "T", ""}},
    {"Ctrl-Z first in the next block, after a line end",
     Filler(0) + "\x1a"
                 "more",
     "lelb",
     {"T", ""}},
    {"a 40-byte read across the boundary",
     Filler(20) + Letters(45) + "\r\nz",
     "laalae",
     {Letters(40), Letters(45).substr(40), "z", "T"}},
    {"a 255-byte read across the boundary",
     Filler(100) + Letters(300) + "\r\n",
     "lbble",
     {Letters(300).substr(0, 255), Letters(300).substr(255), "T"}},
    {"the end test at the boundary reads the next block", Filler(0) + "z", "leae", {"F", "z", "T"}},
    {"a file of exactly one block", Filler(0), "lele", {"T", "T"}},
    {"a skip across three blocks",
     std::string(3 * TTextFile::kReadBlockSize, 'y') + "\r\nend\r\n",
     "alale",
     {std::string(40, 'y'), "end", "T"}},
};

TEST_F(TextFileTest, ReadsAcrossBlockBoundaries) {
  ExpectReadCases(kBlockBoundaryCases);
}

// A foreign file notes what its reads found, each at the first line it is
// found in, in the bytes a read can reach (of a ForeignFile, those before the
// first Ctrl-Z), across block boundaries; a NUL byte ends the read at once.
// One of the program's own files notes nothing.
TEST_F(TextFileTest, ForeignFilesNoteWhatTheReadsFind) {
  struct TCase {
    const char* What;
    std::string Bytes;
    TForeignFindings Found;  // LoneLineFeed, NotUtf8, LacksCp852, NotText, TabOrBackslash
    TFileEncoding Encoding = TFileEncoding::Cp852;
    TReadAs ReadAs = TReadAs::ForeignFile;
  };
  using namespace std::string_literals;  // texts that hold a NUL byte
  const TFileEncoding kUtf8 = TFileEncoding::Utf8;
  const TCase kCases[] = {
      {"CR LF and CR line ends", "a\r\nb\rc\r\r\n", {}},
      {"LF line ends: one line", "a\nb\n", {1, 0, 0, 0}},
      {"an LF first in the file", "\nab\r\n", {1, 0, 0, 0}},
      {"an LF inside the third line, lines ended by CR and CR LF",
       "ab\r\nc\rd\ne\r\n",
       {3, 0, 0, 0}},
      {"an LF after the Ctrl-Z", "ab\r\n\x1a\n", {}},
      {"CR last in a block, LF first in the next", Filler(1) + "\r\nz", {}},
      {"CR last in a block, LF later in the next", Filler(1) + "\rz\n", {3, 0, 0, 0}},
      {"a letter last in a block, LF first in the next", Filler(1) + "y\n", {2, 0, 0, 0}},
      {"a TAB in the second line, a backslash in the third",
       "a\r\nb\tc\r\n\\\r\n",
       {0, 0, 0, 0, 2}},
      {"a backslash in the second line, a TAB in the third",
       "a\r\n\\\r\nb\tc\r\n",
       {0, 0, 0, 0, 2}},
      {"a TAB in the next block", Filler(0) + "a\r\n\t", {0, 0, 0, 0, 3}},
      {"a TAB after the Ctrl-Z", "a\x1a\t", {}},
      {"a NUL byte in the second line", "ab\r\nc\0d\r\ne\r\n"s, {0, 0, 0, 2}},
      {"a NUL byte first", std::string(1, '\0'), {0, 0, 0, 1}},
      {"a NUL byte after the Ctrl-Z", "ab\r\n\x1a\0"s, {}},
      {"a NUL byte in the next block", Filler(0) + "a\r\n\0"s, {0, 0, 0, 3}},
      {"LF lines: a NUL byte in the third",
       "a\nb\r\n\0\n"s,
       {0, 0, 0, 3},
       TFileEncoding::Cp852,
       TReadAs::ForeignLfLines},
      {"LF lines: a Ctrl-Z is a byte, a NUL after it is seen, a TAB is not noted",
       "a\x1a\tb\nb\0"s,
       {0, 0, 0, 2},
       TFileEncoding::Cp852,
       TReadAs::ForeignLfLines},
      {"LF lines: LF is no lone line feed",
       "a\nb\n",
       {},
       TFileEncoding::Cp852,
       TReadAs::ForeignLfLines},
      {"UTF-8: letters of the code page", "K\xC3\xA1l\r\n\xE2\x96\x92\r\n", {}, kUtf8},
      {"UTF-8: a character the code page lacks in the second line",
       "a\r\nb\xE2\x82\xAC\r\n\xFF\r\n",
       {0, 3, 2, 0},
       kUtf8},
      {"UTF-8: a four-byte character", "\xF0\x9F\x98\x80\r\n", {0, 0, 1, 0}, kUtf8},
      {"UTF-8: a stray continuation byte", "a\r\n\xA1\r\n", {0, 2, 0, 0}, kUtf8},
      {"UTF-8: an overlong form", "\xC0\xAF\r\n", {0, 1, 0, 0}, kUtf8},
      {"UTF-8: cut by the end of the file", "a\r\nb\xC3", {0, 2, 0, 0}, kUtf8},
      {"UTF-8: a character across the block boundary",
       Filler(1) + "\xE2\x82\xAC",
       {0, 0, 2, 0},
       kUtf8},
      {"UTF-8: bytes after the Ctrl-Z", "a\x1a\xFF", {}, kUtf8},
      {"an own file notes nothing", "a\nb\0\xFF\t\r\n"s, {}, kUtf8, TReadAs::OwnFile},
  };
  TTextFile f;
  for (const TCase& c : kCases) {
    SCOPED_TRACE(c.What);
    WriteFileBytes("found.dat", c.Bytes);
    f.Encoding = c.Encoding;
    f.ReadAs = c.ReadAs;
    Assign(f, "found.dat");
    Reset(f);
    ASSERT_EQ(IOResult(), 0);
    if (c.ReadAs == TReadAs::ForeignLfLines) {
      char line[8];
      while (ReadLfLine(f, line, sizeof line) >= 0) {
      }
    } else {
      while (!Eof(f)) ReadLn(f);
    }
    int code = IOResult();
    EXPECT_EQ(code, c.Found.NotText != 0 ? kErrNotText : 0);
    Close(f);
    IOResult();
    // The findings outlast the close.
    EXPECT_EQ(f.Findings.LoneLineFeed, c.Found.LoneLineFeed);
    EXPECT_EQ(f.Findings.NotUtf8, c.Found.NotUtf8);
    EXPECT_EQ(f.Findings.LacksCp852, c.Found.LacksCp852);
    EXPECT_EQ(f.Findings.NotText, c.Found.NotText);
    EXPECT_EQ(f.Findings.TabOrBackslash, c.Found.TabOrBackslash);
  }
}

// A file that is not text ends its read at once, however long it is.
TEST_F(TextFileTest, ANulByteEndsTheReadAtOnce) {
  TTextFile f;
  f.ReadAs = TReadAs::ForeignFile;
  AssignHost(f, "/dev/zero");
  Reset(f);
  ASSERT_EQ(IOResult(), 0);
  EXPECT_TRUE(Eof(f));
  EXPECT_EQ(IOResult(), kErrNotText);
  EXPECT_EQ(f.Findings.NotText, 1);
  Close(f);
}

// Lines ended by LF or CR LF: every other byte is the line's, a line longer
// than the room is kept in part and counted whole.
TEST_F(TextFileTest, LfLinesAreReadWithTheirWholeLength) {
  struct TCase {
    const char* What;
    std::string Bytes;
    std::vector<std::string> Lines;  // each line kept, then "/" and its whole length
  };
  const std::string kLong(5000, 'h');
  const TCase kCases[] = {
      {"LF and CR LF, the last line without its end", "a\nbc\r\nd", {"a/1", "bc/2", "d/1"}},
      {"empty lines", "\n\r\n\n", {"/0", "/0", "/0"}},
      {"no line at all", "", {}},
      {"a CR not before the LF stays", "a\rb\r\r\n", {"a\rb\r/4"}},
      {"a Ctrl-Z is a byte of its line", "a\x1a\nb\n", {"a\x1a/2", "b/1"}},
      {"a line longer than the room", kLong + "\r\nz\n", {"hhhhhhhh/5000", "z/1"}},
      {"a line as long as the room, its CR past it", "12345678\r\n", {"12345678/8"}},
      {"CR LF across the block boundary",
       std::string(TTextFile::kReadBlockSize - 1, 'k') + "\r\nz",
       {"kkkkkkkk/65535", "z/1"}},
  };
  for (const TCase& c : kCases) {
    SCOPED_TRACE(c.What);
    WriteFileBytes("lf.dat", c.Bytes);
    TTextFile f;
    f.ReadAs = TReadAs::ForeignLfLines;
    Assign(f, "lf.dat");
    Reset(f);
    std::vector<std::string> lines;
    char line[8];
    for (int64_t n; (n = ReadLfLine(f, line, sizeof line)) >= 0;)
      lines.push_back(std::string(line, n < 8 ? static_cast<size_t>(n) : 8) + "/" +
                      std::to_string(n));
    EXPECT_EQ(lines, c.Lines);
    EXPECT_EQ(f.LineEnds, static_cast<int64_t>(std::count(c.Bytes.begin(), c.Bytes.end(), '\n')));
    EXPECT_EQ(IOResult(), 0);
    Close(f);
  }
}

// Every line of the file as the end test, a read of at most maxLen bytes
// and the skip give them, one after another; with joined set, the read and
// the skip are the one call ReadLine. "|" marks the end, then what is left.
std::vector<std::string> LinesOf(const std::string& name, size_t maxLen, bool joined,
                                 TFileEncoding encoding = TFileEncoding::Cp852) {
  TTextFile f;
  f.Encoding = encoding;
  Assign(f, name);
  Reset(f);
  std::vector<std::string> lines;
  while (!Eof(f)) {
    char text[255];
    size_t n;
    if (joined) {
      n = ReadLine(f, text, maxLen);
    } else {
      n = ReadText(f, text, maxLen);
      ReadLn(f);
    }
    lines.emplace_back(text, n);
  }
  lines.push_back(std::string("|").append(ReadLongText(f)));
  Close(f);
  return lines;
}

TEST_F(TextFileTest, ReadLineIsTheReadAndTheSkip) {
  std::vector<std::string> inputs;
  for (const TReadCase& c : kReadCases) inputs.push_back(c.Bytes);
  for (const TReadCase& c : kBlockBoundaryCases) inputs.push_back(c.Bytes);
  // Lines of every kind in one block, and the same across its end.
  std::string mixed = "a\r\n\r\nb\rc\n\r\n\nd\r\r\n" + Letters(254) + "\r\n" + Letters(255) +
                      "\r\n" + Letters(256) + "\r\n";
  for (int length = 0; length <= 40; ++length) mixed += Letters(length) + "\r\n";
  mixed += "last";
  inputs.push_back(mixed);
  inputs.push_back(mixed + "\r");
  inputs.push_back(mixed + "\x1a\r\nafter");
  inputs.push_back("ab\r\ncd\x1a\r\nef");
  for (int before = 0; before < 24; ++before) inputs.push_back(Filler(before) + mixed);
  for (const std::string& bytes : inputs) {
    WriteFileBytes("lines.dat", bytes);
    for (size_t maxLen : {size_t{40}, size_t{255}}) {
      std::string what = bytes.substr(0, 20) + "... (" + std::to_string(bytes.size()) +
                         " bytes), at most " + std::to_string(maxLen);
      EXPECT_EQ(LinesOf("lines.dat", maxLen, true), LinesOf("lines.dat", maxLen, false)) << what;
    }
    EXPECT_EQ(IOResult(), 0);
  }
}

// The merge's copy of the file, into copy.dat.
std::string TextFileTest::CopiedLines(const std::string& name, size_t maxLen, bool wholeLines) {
  TTextFile from, to;
  Assign(from, name);
  Reset(from);
  std::filesystem::remove("copy.dat");
  Assign(to, "copy.dat");
  CreateNew(to);
  CopyAsTheMergeDoes(from, to, maxLen, wholeLines);
  Close(from);
  Close(to);
  return ReadFile("copy.dat");
}

TEST_F(TextFileTest, CopyingWholeLinesIsTheLineByLineCopy) {
  // The whole lines are found 64 bytes at a time: line ends in the last
  // place of a 64 and across it, a Ctrl-Z or a lone CR in any place, lines
  // of 255 and 256 bytes across several 64s; then the same across the end
  // of the read block, and files of random lines of every kind.
  std::vector<std::string> inputs;
  for (const TReadCase& c : kReadCases) inputs.push_back(c.Bytes);
  for (const TReadCase& c : kBlockBoundaryCases) inputs.push_back(c.Bytes);
  std::string lines;
  for (int length = 0; length <= 70; ++length) lines += Letters(length) + "\r\n";
  lines += Letters(255) + "\r\n" + Letters(256) + "\r\n" + Letters(20) + "\r\n";
  for (size_t at = 0; at < 200; at += 7) {
    for (char byte : {'\x1a', '\r', '\n'}) {
      std::string cut = lines.substr(0, at);
      cut.push_back(byte);
      inputs.push_back(cut.append(lines, at));
    }
  }
  inputs.push_back(lines + "last");
  inputs.push_back(lines + "\r");
  for (int before = 0; before < 80; before += 3) inputs.push_back(Filler(before) + lines);
  uint32_t state = 12345;
  auto draw = [&](uint32_t below) {
    state = state * 1103515245u + 12345u;
    return (state >> 8) % below;
  };
  const char kKinds[] = "\r\n\x1a";
  for (int file = 0; file < 40; ++file) {
    std::string bytes;
    size_t size = draw(3 * TTextFile::kReadBlockSize);
    while (bytes.size() < size) {
      bytes += Letters(static_cast<int>(draw(60))) + "\r\n";
      if (draw(500) == 0) bytes += kKinds[draw(3)];  // now and then something else
    }
    inputs.push_back(bytes);
  }
  for (const std::string& bytes : inputs) {
    WriteFileBytes("lines.dat", bytes);
    for (size_t maxLen : {size_t{40}, size_t{255}}) {
      std::string what = bytes.substr(0, 20) + "... (" + std::to_string(bytes.size()) +
                         " bytes), at most " + std::to_string(maxLen);
      EXPECT_EQ(CopiedLines("lines.dat", maxLen, true), CopiedLines("lines.dat", maxLen, false))
          << what;
    }
    EXPECT_EQ(IOResult(), 0);
  }
}

TEST_F(TextFileTest, ARegularFileStaysAtItsEndOnceReached) {
  // Bytes added by someone else after the end was found are not seen: the
  // end test does not ask the system again. Opening the file anew sees them.
  WriteFileBytes("grow.dat", "abc\r\n");
  TTextFile f;
  Assign(f, "grow.dat");
  Reset(f);
  EXPECT_EQ(ReadLongText(f), "abc");
  ReadLn(f);
  EXPECT_TRUE(Eof(f));
  int fd = open("grow.dat", O_WRONLY | O_APPEND);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, "more\r\n", 6), 6);
  close(fd);
  EXPECT_TRUE(Eof(f));
  EXPECT_EQ(ReadLongText(f), "");
  ReadLn(f);
  EXPECT_TRUE(Eof(f));
  Reset(f);
  EXPECT_EQ(RunReads(f, "lale"), (std::vector<std::string>{"more", "T"}));
  EXPECT_EQ(IOResult(), 0);
  Close(f);
}

TEST_F(TextFileTest, APipeIsAskedAgainAfterAnEmptyRead) {
  // Only a regular file is known to stay at its end: a named pipe with no
  // writer reads as its end, and gives what a writer sends later.
  ASSERT_EQ(mkfifo("pipe.dat", 0600), 0);
  TTextFile f;
  Assign(f, "pipe.dat");
  Reset(f);
  ASSERT_EQ(IOResult(), 0);
  EXPECT_TRUE(Eof(f));
  int fd = open("pipe.dat", O_WRONLY | O_NONBLOCK);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, "late\r\n", 6), 6);
  EXPECT_FALSE(Eof(f));
  EXPECT_EQ(ReadLongText(f), "late");
  close(fd);
  ReadLn(f);
  EXPECT_TRUE(Eof(f));
  EXPECT_EQ(IOResult(), 0);
  Close(f);
}

// ---- Numbers ----

TEST_F(TextFileTest, ReadIntegerCases) {
  struct TCase {
    const char* What;
    std::string Bytes;
    int32_t Value;
    int Code;
    std::string Rest;  // what a text read gives afterwards
  };
  const TCase cases[] = {
      {"plain", "42\r\n", 42, 0, ""},
      {"blanks, tabs and line ends are skipped", " \t\r\n\r\n  +12 rest\r\n", 12, 0, " rest"},
      {"the token ends at a control byte", "7\x01x", 7, 0, "\x01x"},
      {"the token ends at Ctrl-Z", "-8\x1a", -8, 0, ""},
      {"hex", "$1f", 31, 0, ""},
      {"digits followed by letters", "12abc\r\n", 0, kErrNumberSyntax, ""},
      {"end of the file: no number, no error", "  \r\n ", 0, 0, ""},
      {"Ctrl-Z is not skipped", " \x1a 5", 0, 0, ""},
      {"33 zeros then 7: judged on 32 zeros", std::string(32, '0') + "7\r\n", 0, 0, "7"},
      {"33 ones: out of range on 32", std::string(33, '1'), 0, kErrNumberSyntax, "1"},
  };
  for (const TCase& c : cases) {
    WriteFileBytes("n.dat", c.Bytes);
    TTextFile f;
    Assign(f, "n.dat");
    Reset(f);
    EXPECT_EQ(ReadInteger(f), c.Value) << c.What;
    EXPECT_EQ(IOResult(), c.Code) << c.What;
    EXPECT_EQ(ReadLongText(f), c.Rest) << c.What;
    Close(f);
  }
}

TEST_F(TextFileTest, NumbersOneAfterAnother) {
  WriteFileBytes("n.dat", "5 -6\r\n$FFFFFFFF\r\n\r\n   2147483647");
  TTextFile f;
  Assign(f, "n.dat");
  Reset(f);
  EXPECT_EQ(ReadInteger(f), 5);
  EXPECT_EQ(ReadInteger(f), -6);
  EXPECT_EQ(ReadInteger(f), -1);
  EXPECT_EQ(ReadInteger(f), 2147483647);
  EXPECT_TRUE(Eof(f));
  EXPECT_EQ(IOResult(), 0);
}

// ---- Device input ----

// Stands in for the keyboard: each refill hands over one typed line.
std::deque<std::string> gTypedLines;
int gRefills = 0;

bool RefillFromTypedLines(TTextFile& f) {
  if (gTypedLines.empty()) return false;
  std::string line = gTypedLines.front() + "\r\n";
  gTypedLines.pop_front();
  ++gRefills;
  std::copy(line.begin(), line.end(), f.Buf);
  f.BufPos = 0;
  f.BufEnd = static_cast<int>(line.size());
  return true;
}

class DeviceFileTest : public ConsoleTest {
 protected:
  void Open(std::deque<std::string> lines) {
    gTypedLines = std::move(lines);
    gRefills = 0;
    Keyboard.Refill = RefillFromTypedLines;
    Reset(Keyboard);
    ASSERT_EQ(IOResult(), 0);
    ASSERT_EQ(Keyboard.Mode, TFileMode::Input);
    ASSERT_EQ(Keyboard.Fd, -1);
  }
  TTextFile Keyboard;
};

TEST_F(DeviceFileTest, ReadIntegerWaitsForALineWithAToken) {
  Open({"", "   ", "+12 and more", "99"});
  EXPECT_EQ(ReadInteger(Keyboard), 12);
  EXPECT_EQ(gRefills, 3);
  ReadLn(Keyboard);  // the rest of the line is dropped, the next is not asked for
  EXPECT_EQ(gRefills, 3);
  EXPECT_EQ(ReadInteger(Keyboard), 99);
  EXPECT_EQ(IOResult(), 0);
}

TEST_F(DeviceFileTest, ReadIntegerSyntaxError) {
  Open({"12abc"});
  EXPECT_EQ(ReadInteger(Keyboard), 0);
  EXPECT_EQ(IOResult(), kErrNumberSyntax);
}

TEST_F(DeviceFileTest, TextReadsSkipsAndEndTest) {
  Open({"first line", std::string(50, 'k'), ""});
  EXPECT_FALSE(Eof(Keyboard));
  EXPECT_EQ(gRefills, 1);  // the end test read ahead one line
  EXPECT_EQ(ReadLongText(Keyboard), "first line");
  ReadLn(Keyboard);
  EXPECT_EQ(gRefills, 1);
  EXPECT_EQ(ReadText40(Keyboard), std::string(40, 'k'));
  ReadLn(Keyboard);
  EXPECT_EQ(ReadLongText(Keyboard), "");  // the empty typed line
  ReadLn(Keyboard);
  EXPECT_TRUE(Eof(Keyboard));  // no more input can come
  EXPECT_EQ(ReadInteger(Keyboard), 0);
  EXPECT_EQ(IOResult(), 0);
}

TEST_F(DeviceFileTest, WritingToTheKeyboardIsRefused) {
  Open({"x"});
  WriteLine(Keyboard, "y");
  EXPECT_EQ(IOResult(), kErrNotOpenForOutput);
  EXPECT_EQ(ReadLongText(Keyboard), "x");
}

}  // namespace

namespace {

// The UTF-8 setting translates on the way to and from the disk; a character
// cut by a 128-byte block boundary is read whole.
TEST_F(TextFileTest, Utf8FilesHoldTheSameTextsInUtf8) {
  // 'x' then two-byte letters: one of them lies across the first block
  // boundary; the ▒ lines put three-byte characters across later ones.
  const std::string lines[] = {
      std::string("x").append(70, '\xA0'),  // á
      std::string(40, '\xB1'),              // ▒
      std::string(Cp852("Nagy László")),
      "",
      std::string(39, 'y') + std::string(60, '\xB1'),
  };
  TTextFile f;
  f.Encoding = TFileEncoding::Utf8;
  Assign(f, "utf8.dat");
  CreateNew(f);
  std::string cp852;
  for (const std::string& line : lines) {
    WriteLine(f, line);
    cp852 += line + "\r\n";
  }
  Close(f);
  ASSERT_EQ(IOResult(), 0);
  EXPECT_EQ(ReadFile("utf8.dat"), Cp852ToUtf8(cp852));

  Reset(f);
  for (const std::string& line : lines) {
    EXPECT_EQ(ReadLongText(f), line);
    ReadLn(f);
  }
  EXPECT_TRUE(Eof(f));
  Close(f);
  EXPECT_EQ(IOResult(), 0);
}

}  // namespace

namespace {

// A UTF-8 character that the end of a 64 KiB read block cuts after one or
// two of its bytes is read whole, from the next block, by the read and the
// skip as by ReadLine.
TEST_F(TextFileTest, Utf8CharacterCutByTheReadBlockIsReadWhole) {
  const struct {
    const char* What;
    char Cp852;     // the character across the boundary
    size_t Before;  // of its UTF-8 bytes, how many lie in the first block
  } kCases[] = {
      {"a two-byte letter cut after its first byte", '\xA0', 1},       // á
      {"a three-byte character cut after its first byte", '\xB1', 1},  // ▒
      {"a three-byte character cut after its second byte", '\xB1', 2},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.What);
    // 655 lines of 100 bytes, then a line whose character starts c.Before
    // bytes before the end of the first block.
    std::vector<std::string> lines(655, std::string(98, 'x'));
    std::string utf8;
    for (const std::string& line : lines) utf8 += line + "\r\n";
    std::string head(static_cast<size_t>(TTextFile::kReadBlockSize) - utf8.size() - c.Before, 'y');
    std::string cut = head + std::string(1, c.Cp852) + "z";
    utf8 += Cp852ToUtf8(cut) + "\r\nend\r\n";
    ASSERT_EQ(utf8.find(Cp852ToUtf8(std::string(1, c.Cp852))),
              TTextFile::kReadBlockSize - c.Before);
    WriteFileBytes("cut.dat", utf8);
    lines.push_back(cut);
    lines.push_back("end");
    lines.push_back("|");
    EXPECT_EQ(LinesOf("cut.dat", 255, false, TFileEncoding::Utf8), lines);
    EXPECT_EQ(LinesOf("cut.dat", 255, true, TFileEncoding::Utf8), lines);
  }
  EXPECT_EQ(IOResult(), 0);
}

}  // namespace
