/*
 * Checks how TTextFile writes and reads: the bytes that reach the disk and when, the names, the
 * error codes, and what a read takes from the input and what it leaves. A test assigns a name,
 * opens the file with Rewrite, Reset or CreateNew, works on it and compares the bytes on disk or
 * the text read. Errors wait in one shared code, which IOResult hands over and clears; while a
 * code is pending, reads and writes do nothing, so it has to be collected before the next step.
 * The device tests at the end put a Refill function in place of the disk.
 */
#include "platform/text_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/cp852.h"
#include "platform/io_result.h"
#include "support/console_fixture.h"

namespace {

class TextFileTest : public ConsoleTest {};

// Asks the system for the size by name, so bytes still in a TTextFile's buffer are not counted. A
// file that cannot be examined gives -1, which no real size equals.
long long FileSize(const std::string& name) {
  struct stat st {};
  return stat(name.c_str(), &st) == 0 ? static_cast<long long>(st.st_size) : -1;
}

// ---- Writing ----

TEST_F(TextFileTest, DiskReceivesWholeBlocksThenTheRestAtClose) {
  struct TCase {
    int Bytes;
    // The size expected while the file is still open: Bytes rounded down to a multiple of 128.
    long long OnDiskBeforeClose;
  };
  // The sizes sit on both sides of a block's edge. A block goes out as soon as it is full, so 128
  // bytes are on disk without a 129th; of 300 bytes, 256 are there and 44 wait for Close.
  const TCase cases[] = {{0, 0},     {127, 0},   {128, 128}, {129, 128},
                         {255, 128}, {256, 256}, {300, 256}};
  for (const TCase& c : cases) {
    std::string bytes;
    for (int i = 0; i < c.Bytes; ++i) bytes += static_cast<char>('a' + i % 26);
    TTextFile f;
    Assign(f, "blocks.dat");
    Rewrite(f);
    // Written in pieces of 7 so that blocks fill in the middle of a write.
    for (int i = 0; i < c.Bytes; i += 7) WriteText(f, std::string_view(bytes).substr(i, 7));
    // Has to come before Close, which writes out the part block and would hide when the blocks
    // went out.
    EXPECT_EQ(FileSize("blocks.dat"), c.OnDiskBeforeClose) << c.Bytes << " bytes";
    Close(f);
    EXPECT_EQ(IOResult(), 0);
    EXPECT_EQ(ReadFile("blocks.dat"), bytes) << c.Bytes << " bytes";
  }
}

TEST_F(TextFileTest, LinesAndNumbers) {
  TTextFile f;
  Assign(f, "lines.dat");
  Rewrite(f);
  WriteLine(f, "abc");
  WriteLine(f, -2147483648LL);
  WriteLine(f, 0);
  WriteText(f, "x");
  // WriteInt adds no line end, so the x, the 42 and the WriteLn after them make the single line
  // x42.
  WriteInt(f, 42);
  WriteLn(f);
  WriteLine(f, "");
  Close(f);
  EXPECT_EQ(IOResult(), 0);
  EXPECT_EQ(ReadFile("lines.dat"), "abc\r\n-2147483648\r\n0\r\nx42\r\n\r\n");
}

TEST_F(TextFileTest, RewriteTruncatesAndCloseAppendsNothing) {
  WriteFileBytes("old.dat", "a long old content\r\n");
  TTextFile f;
  Assign(f, "old.dat");
  Rewrite(f);
  // Three bytes over an old content of 20: a longer result would mean that old bytes survived, or
  // that Close added a line end or an end mark.
  WriteText(f, "new");
  Close(f);
  EXPECT_EQ(ReadFile("old.dat"), "new");
}

TEST_F(TextFileTest, OpeningAnOpenFileClosesItFirst) {
  TTextFile f;
  Assign(f, "first.dat");
  Rewrite(f);
  WriteText(f, "buffered");
  // The name changes while the first file is still open with 8 bytes in its buffer. They must land
  // in first.dat, not under the new name.
  Assign(f, "second.dat");
  Rewrite(f);  // the first file is written out and closed
  EXPECT_EQ(IOResult(), 0);
  EXPECT_EQ(ReadFile("first.dat"), "buffered");
  WriteText(f, "two");
  // The 3 bytes of "two" are less than a block, so they are on disk for this read only if Reset
  // writes the buffer out before it opens the file again.
  Reset(f);  // now reading the second file
  EXPECT_EQ(ReadText255(f), "two");
  Close(f);
  EXPECT_EQ(IOResult(), 0);
}

// ---- Names ----

TEST_F(TextFileTest, NameKeeps79BytesAndIsCreatedInUtf8) {
  TTextFile f;
  Assign(f, std::string(100, 'n'));
  // The cut is made by Assign, without an error, so the file is later created under the short
  // name.
  EXPECT_EQ(f.Name.Len, 79);
  Rewrite(f);
  Close(f);
  EXPECT_EQ(IOResult(), 0);
  EXPECT_TRUE(std::filesystem::exists(std::string(79, 'n')));

  // Assign takes the name in code page 852, while the file is looked up on disk by the UTF-8
  // literal, so opening has to convert it.
  Assign(f, Cp852("árvíztűrő tükörfúrógép.dat"));
  Rewrite(f);
  WriteText(f, "x");
  Close(f);
  EXPECT_EQ(IOResult(), 0);
  EXPECT_EQ(ReadFile("árvíztűrő tükörfúrógép.dat"), "x");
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
  // A missing last part of the name is "file not found" when reading; a missing folder, or a plain
  // file used as one, is "path not found". Folders need care when reading, since the system itself
  // lets a folder be opened read-only.
  const TCase cases[] = {
      {"reading a missing file", "missing.dat", Reset, kErrFileNotFound},
      {"reading in a missing folder", "nofolder/x.dat", Reset, kErrPathNotFound},
      {"creating in a missing folder", "nofolder/x.dat", Rewrite, kErrPathNotFound},
      {"creating new in a missing folder", "nofolder/x.dat", CreateNew, kErrPathNotFound},
      {"reading below a plain file", "plain.dat/x.dat", Reset, kErrPathNotFound},
      {"reading a folder", "folder.dat", Reset, kErrAccessDenied},
      {"creating over a folder", "folder.dat", Rewrite, kErrAccessDenied},
      {"creating new over a file", "plain.dat", CreateNew, kErrAccessDenied},
  };
  for (const TCase& c : cases) {
    TTextFile f;
    Assign(f, c.Name);
    c.Open(f);
    // Collecting the code also clears it, so one case's error is not taken for the next one's.
    EXPECT_EQ(IOResult(), c.Code) << c.What;
    EXPECT_EQ(f.Mode, TFileMode::Closed) << c.What;
    EXPECT_EQ(f.Fd, -1) << c.What;
  }
  // Two of the cases name plain.dat, one as a folder and one for CreateNew; neither may touch its
  // content.
  EXPECT_EQ(ReadFile("plain.dat"), "x");
}

TEST_F(TextFileTest, CreateNewNeverReplacesAnythingOfThatName) {
  TTextFile f;
  Assign(f, "fresh.dat");
  CreateNew(f);
  ASSERT_EQ(IOResult(), 0);
  WriteText(f, "made");
  Close(f);
  EXPECT_EQ(ReadFile("fresh.dat"), "made");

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
  Rewrite(writing);
  Assign(closed, "in.dat");
  struct TCase {
    const char* What;
    TTextFile* File;
    // A plain function pointer: the lambdas below capture nothing, so they convert to it, and they
    // fix the extra arguments or drop the result.
    void (*Op)(TTextFile&);
    int Code;
  };
  const TCase cases[] = {
      {"write to a file open for reading", &reading, [](TTextFile& f) { WriteText(f, "x"); },
       kErrNotOpenForOutput},
      {"line end to a file open for reading", &reading, WriteLn, kErrNotOpenForOutput},
      {"write to a closed file", &closed, [](TTextFile& f) { WriteLine(f, 5); }, kErrFileNotOpen},
      {"read from a closed file", &closed, [](TTextFile& f) { ReadString40(f); }, kErrFileNotOpen},
      {"skip line in a closed file", &closed, ReadLn, kErrFileNotOpen},
      {"end test of a closed file", &closed, [](TTextFile& f) { Eof(f); }, kErrFileNotOpen},
      {"read from a file open for writing", &writing, [](TTextFile& f) { ReadText255(f); },
       kErrNotOpenForInput},
      {"number from a file open for writing", &writing, [](TTextFile& f) { ReadInteger(f); },
       kErrNotOpenForInput},
      {"close of a closed file", &closed, Close, kErrFileNotOpen},
  };
  // The three files are shared by the cases, and the code must be cleared after each: with one
  // still pending, the next read or write would do nothing and report the old error.
  for (const TCase& c : cases) {
    c.Op(*c.File);
    EXPECT_EQ(IOResult(), c.Code) << c.What;
  }
  // Neither open file was disturbed by the refused operations.
  EXPECT_EQ(ReadText255(reading), "abc");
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
  Rewrite(out);
  // These 4 bytes stay in the buffer while the error is pending, so the last check shows that the
  // refused writes neither lost them nor added to them.
  WriteText(out, "kept");

  SetIOError(kErrNumberSyntax);
  EXPECT_EQ(ReadString40(in).Len, 0);
  EXPECT_EQ(ReadText255(in), "");
  EXPECT_EQ(ReadInteger(in), 0);
  ReadLn(in);
  // Under a pending error the end test answers true, so a loop that reads until Eof stops instead
  // of turning forever on reads that take nothing.
  EXPECT_TRUE(Eof(in));
  WriteLine(out, "lost");
  WriteInt(out, 7);
  WriteLn(out);
  EXPECT_EQ(InOutRes, kErrNumberSyntax);  // no operation replaced the code
  EXPECT_EQ(IOResult(), kErrNumberSyntax);

  // Nothing was consumed or written meanwhile.
  EXPECT_EQ(ReadInteger(in), 12);
  // The number's token ends before the blank and leaves it unread, hence the space in front.
  EXPECT_EQ(ReadText255(in), " first");
  WriteText(out, "!");
  Close(out);
  EXPECT_EQ(ReadFile("out.dat"), "kept!");
}

// Opening and closing differ from reads and writes: they do their work under a pending error and,
// when they succeed, leave its code in place. The single IOResult at the end relies on that.
TEST_F(TextFileTest, OpeningAndClosingStillActWhileAnErrorIsPending) {
  WriteFileBytes("in.dat", "data");
  SetIOError(kErrNumberSyntax);
  TTextFile f;
  Assign(f, "out.dat");
  Rewrite(f);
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

// Operations: 'a' ReadString40, 'b' ReadText255, 'l' ReadLn, 'e' Eof. Every
// 'a', 'b' and 'e' yields one result (Eof as "T" or "F").
struct TReadCase {
  const char* What;
  std::string Bytes;
  std::string Ops;
  std::vector<std::string> Results;
};

// Plays the operations in order on one open file, so a result depends on what the earlier ones
// consumed. ReadLn adds nothing to the list, and a letter outside the four is passed over.
std::vector<std::string> RunReads(TTextFile& f, const std::string& ops) {
  std::vector<std::string> results;
  for (char op : ops) {
    switch (op) {
      case 'a':
        results.emplace_back(ReadString40(f).View());
        break;
      case 'b':
        results.push_back(ReadText255(f));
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

// The letters run in order, so a lost or doubled byte shows up in a comparison.
// Letters(45).substr(40), for one, is "opqrs", as 40 % 26 is 14.
std::string Letters(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += static_cast<char>('a' + i % 26);
  return s;
}

// Reads stop before a CR, and only ReadLn moves past it; that is why "aa" on one short line gives
// the text and then an empty string. Ctrl-Z is not passed by reads or skips, so what follows it is
// never reached. In the block-edge case, 127 letters and the CR fill 128 bytes, and the skip must
// refill the buffer to find the LF.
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

TEST_F(TextFileTest, ReadCases) {
  for (const TReadCase& c : kReadCases) {
    WriteFileBytes("read.dat", c.Bytes);
    TTextFile f;
    Assign(f, "read.dat");
    Reset(f);
    ASSERT_EQ(IOResult(), 0) << c.What;
    EXPECT_EQ(RunReads(f, c.Ops), c.Results) << c.What;
    // Reading or skipping at the end gives empty results and is no error.
    EXPECT_EQ(IOResult(), 0) << c.What;
    Close(f);
  }
}

TEST_F(TextFileTest, EofOfAFileOfWholeBlocks) {
  // The end is only known after a read that gets nothing.
  WriteFileBytes("blocks.dat", Letters(256));
  TTextFile f;
  Assign(f, "blocks.dat");
  Reset(f);
  // The loop ends without ReadLn only because the file holds no CR, which a text read would never
  // pass. The 256 bytes take two turns, 255 and then 1.
  std::string all;
  while (!Eof(f)) all += ReadText255(f);
  EXPECT_EQ(all, Letters(256));
  EXPECT_EQ(IOResult(), 0);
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
  // A token is cut at 32 bytes and the rest stays in the file: 32 zeros followed by 7 give 0 and
  // leave the 7, and 33 ones give an error and leave one. A refused token is consumed all the
  // same, so nothing of 12abc is left before the CR.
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
    // Must come before the text read: a pending syntax error would make that read return an empty
    // string whatever was left.
    EXPECT_EQ(IOResult(), c.Code) << c.What;
    EXPECT_EQ(ReadText255(f), c.Rest) << c.What;
    Close(f);
  }
}

// No ReadLn is needed between the numbers, since ReadInteger skips the blanks and line ends in
// front of a token. The last number ends with the file's last byte, so the end test is true
// straight after it.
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
// Shows how many lines were asked for, and so whether an operation read further ahead than it had
// to.
int gRefills = 0;

// Follows the contract of Refill: false means that no more input will come; otherwise the new
// bytes lie in Buf from BufPos up to BufEnd. A line and its CR LF must fit in Buf; the longest
// here takes 52 bytes.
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
  // The queue and the counter are globals that outlive a test, so they are set anew here. Refill
  // is in place before Reset, which then opens the file for input with no descriptor behind it.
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
  // The empty line and the blank one hold no token, so the number comes with the third refill.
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
  EXPECT_EQ(ReadText255(Keyboard), "first line");
  ReadLn(Keyboard);
  EXPECT_EQ(gRefills, 1);
  // The buffer was used up by the ReadLn before, so this read fetches the second line. It takes 40
  // of the 50 bytes, and the next ReadLn drops the other 10.
  EXPECT_EQ(ReadString40(Keyboard).View(), std::string(40, 'k'));
  ReadLn(Keyboard);
  EXPECT_EQ(ReadText255(Keyboard), "");  // the empty typed line
  // Takes the line end of the empty line; with that still unread, the end test would be false.
  ReadLn(Keyboard);
  EXPECT_TRUE(Eof(Keyboard));  // no more input can come
  EXPECT_EQ(ReadInteger(Keyboard), 0);
  EXPECT_EQ(IOResult(), 0);
}

TEST_F(DeviceFileTest, WritingToTheKeyboardIsRefused) {
  Open({"x"});
  WriteText(Keyboard, "y");
  EXPECT_EQ(IOResult(), kErrNotOpenForOutput);
  // The refused write must leave the waiting input as it was.
  EXPECT_EQ(ReadText255(Keyboard), "x");
}

}  // namespace
