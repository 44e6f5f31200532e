/*
 * Types scripted answers into a fake console and checks how the dialogue's questions treat them,
 * through the screen rows, the Run record and the files left on disk. Two tables hold the accepted
 * and refused answers, for counts and for data file names; a case goes through StartCase, which
 * queues its keys, before the prompt is called and the rows are read back. Answers that stop the
 * run are tested apart, since they end in a program exit instead of a return value. The last tests
 * go through a whole parameter screen, where a title, a file name and a count follow each other.
 */
#include "dialogue/prompts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "dialogue/keyboard_input.h"
#include "platform/console/console.h"
#include "platform/process/io_result.h"
#include "platform/run/run.h"
#include "platform/text/cp852.h"
#include "support/console_fixture.h"
#include "support/report_check.h"
#include "support/screen_texts.h"

namespace fs = std::filesystem;

namespace {

using cp852::kBadFileName;
using cp852::kCannotOpen;
using cp852::kFileExists;
using cp852::kFileNamePrompt;
// This is the code page 852 text, the form handed to AskCount. The unqualified kElementCountPrompt
// used for kCountRow is the UTF-8 form, so the two must not be swapped.
constexpr auto& kBaseCountPrompt = cp852::kElementCountPrompt;

std::string Prompted(std::string_view prompt, std::string_view typed) {
  return std::string(prompt) + std::string(typed);
}

class PromptTest : public ConsoleTest {
 protected:
  // The parameter screens leave their files open in Run, so they are closed here before the base
  // fixture's own clean-up. Keyboard input is reopened so that no half-read line reaches the next
  // test.
  void TearDown() override {
    Close(::Run.BaseFile);
    Close(::Run.QueryFile);
    OpenKeyboardInput();
    ConsoleTest::TearDown();
  }
  // A fresh screen and keyboard for the next case of a table.
  void StartCase(const std::string& keys) {
    ClearScreen();
    OpenKeyboardInput();
    // Keys that an earlier case left unread are dropped before the new ones are queued; otherwise
    // they would answer this case's prompts.
    Keys.Keys.clear();
    Keys.Type(keys);
  }
};

// ---- Counts ----

struct TCountCase {
  const char* What;
  // Holds the answers to every prompt of the case in order, refused ones included, each ended by
  // \r.
  std::string Keys;
  int32_t Count;                  // the result, when the prompt returns
  std::vector<std::string> Rows;  // the screen from its top, in UTF-8; "" is a blank row
};

// Exactly as long as a token may be. With "7" behind it the token is 32 zeros, so the count is 0
// and is asked again; with one zero fewer, the 7 is the 32nd byte and the count is 7.
const std::string kZeros32(32, '0');
const std::string kCountRow = kElementCountPrompt;  // UTF-8, as the rows are compared

// Must stay below kZeros32 and kCountRow, which are initialised in order of definition. A closing
// "" in Rows proves that no further prompt was written after the accepted answer.
const TCountCase kCountCases[] = {
    {"zero and negative counts ask again",
     "0\r-5\r3\r",
     3,
     {kCountRow + "0", kCountRow + "-5", kCountRow + "3", ""}},
    {"an empty line waits for the next without a new prompt",
     "\r  +12\r",
     12,
     {kCountRow, "  +12", ""}},
    {"hexadecimal", "$1f\r", 31, {kCountRow + "$1f", ""}},
    {"hexadecimal is a 32-bit pattern: $FFFFFFFF is -1",
     "$FFFFFFFF\r$7fffffff\r",
     2147483647,
     {kCountRow + "$FFFFFFFF", kCountRow + "$7fffffff", ""}},
    {"a minus before hexadecimal negates it", "-$FFFFFFFF\r", 1, {kCountRow + "-$FFFFFFFF", ""}},
    {"the rest of the line is discarded", "12 abc\r", 12, {kCountRow + "12 abc", ""}},
    {"a token ends after 32 bytes: 32 zeros then 7 is 0",
     kZeros32 + "7\r5\r",
     5,
     {kCountRow + kZeros32 + "7", kCountRow + "5", ""}},
    {"the 33rd byte after a number of 32 bytes is left to the rest of the line",
     kZeros32.substr(1) + "7x\r",
     7,
     {kCountRow + kZeros32.substr(1) + "7x", ""}},
};

TEST_F(PromptTest, CountAnswers) {
  for (const TCountCase& c : kCountCases) {
    StartCase(c.Keys);
    EXPECT_EQ(AskCount(kBaseCountPrompt), c.Count) << c.What;
    for (size_t r = 0; r < c.Rows.size(); ++r)
      EXPECT_EQ(Cp852ToUtf8(Row(static_cast<int>(r))), c.Rows[r]) << c.What << ", row " << r;
    EXPECT_TRUE(Keys.Keys.empty()) << c.What << ": keys left over";
  }
}

// Answers that are not numbers: the next prompt's write is tested and stops
// the run with error 106, so the prompt is not shown again.
TEST_F(PromptTest, CountThatIsNotANumberEndsTheRun) {
  // 2147483648 and -2147483649 lie one step outside the signed 32-bit range, and $100000000 needs
  // a 33rd bit.
  const char* kAnswers[] = {"12abc", "2147483648", "-2147483649", "abc", "+",
                            "$",     "1e3",        "$100000000",  "3.5", "--1"};
  for (const char* answer : kAnswers) {
    StartCase(std::string(answer) + "\r4\r");
    // Each answer starts with no I/O error pending, so that the 106 can only come from the answer
    // itself.
    InOutRes = 0;
    TProgramExit exit = ExpectExit([] { AskCount(kBaseCountPrompt); });
    EXPECT_EQ(exit.Code, 106) << answer;
    EXPECT_EQ(exit.Report.rfind("Runtime error 106 at ", 0), 0u) << answer << ": " << exit.Report;
    EXPECT_EQ(Row(0), Prompted(kBaseCountPrompt, answer)) << answer;
    EXPECT_EQ(Row(1), "") << answer;
  }
  // Clears the last answer's error before TearDown closes files.
  InOutRes = 0;
}

// The count prompt serves both parameter screens: its test reports where
// each screen asks, so the two stops can be told apart.
TEST_F(PromptTest, CountErrorsOfTheTwoScreensHaveTheirOwnLocations) {
  // The first answer is a good file name, so that "abc" reaches the count prompt of the same
  // screen.
  StartCase("alap\rabc\r");
  std::string base = ExpectExit([] { AskBaseParameters(); }).Report;
  InOutRes = 0;
  StartCase("kereso\rabc\r");
  std::string query = ExpectExit([] { AskQueryParameters(); }).Report;
  InOutRes = 0;
  EXPECT_TRUE(IsRunErrorReport(base, 106)) << base;
  EXPECT_TRUE(IsRunErrorReport(query, 106)) << query;
  EXPECT_NE(base, query);
}

// -2147483648 still fits in 32 bits, so it is a number and merely refused, while -2147483649 ends
// the run.
TEST_F(PromptTest, LowestDecimalCountIsNegativeAndAskedAgain) {
  StartCase("-2147483648\r1\r");
  EXPECT_EQ(AskCount(kBaseCountPrompt), 1);
  EXPECT_EQ(Cp852ToUtf8(Row(1)), kCountRow + "1");
}

// ---- Data file names ----

TEST_F(PromptTest, ExistingFileIsRefusedAndLeftUnchanged) {
  WriteFileBytes("old.dat", "old data\r\n");
  // With a stamp 400 days old, even rewriting the same bytes would show as a newer time, however
  // coarse the file system's clock.
  fs::last_write_time("old.dat", fs::file_time_type::clock::now() - std::chrono::hours(24 * 400));
  auto stamp = fs::last_write_time("old.dat");  // as precise as the file system keeps it
  StartCase("old\rnew\r");
  std::string name;
  TTextFile file;
  AskDataFileName(name, file);

  EXPECT_EQ(name, "new");
  EXPECT_EQ(ReadFile("old.dat"), "old data\r\n");
  EXPECT_EQ(fs::last_write_time("old.dat"), stamp);
  EXPECT_EQ(Row(0), Prompted(kFileNamePrompt, "old"));
  EXPECT_EQ(Row(1), std::string(kCannotOpen));
  EXPECT_EQ(Row(2), std::string(kFileExists));
  EXPECT_EQ(Row(3), Prompted(kFileNamePrompt, "new"));
  // The new file is created empty and left open for writing.
  EXPECT_TRUE(fs::exists("new.dat"));
  EXPECT_EQ(fs::file_size("new.dat"), 0u);
  // The line gets a CR LF end, so the file holds three bytes after Close.
  WriteLine(file, "x");
  Close(file);
  EXPECT_EQ(IOResult(), 0);
  EXPECT_EQ(ReadFile("new.dat"), "x\r\n");
}

struct TNameCase {
  const char* What;
  std::string Typed;         // the first name typed
  // Also selects the branch in DataFileNames: empty means the name must be taken.
  std::string_view Refusal;  // the reason shown for it, empty when it is taken
  const char* HostFile;      // the file it creates when taken
};

// 34 times "./" is 68 bytes and "_munka_.dat" 11, which makes 79. The extension appended to the
// typed name falls beyond that limit, so the bound path is the scratch file itself.
const std::string kLongScratchName = [] {
  std::string s;
  for (int i = 0; i < 34; ++i) s += "./";
  return s + "_munka_.dat";  // bound to its first 79 bytes: the path of _munka_.dat
}();

// The capital and mixed-case names must be refused even where the file system would keep them
// apart from _munka_.dat.
const TNameCase kNameCases[] = {
    {"the extension is always appended", "x.dat", {}, "x.dat.dat"},
    {"an empty name is the file .dat", "", {}, ".dat"},
    {"blanks are part of the name", " a b ", {}, " a b .dat"},
    {"code page 852 names are host names in UTF-8", "n\x82v", {}, "n\xc3\xa9v.dat"},
    {"a file in an existing folder", "sub/y", {}, "sub/y.dat"},
    {"a folder that does not exist", "nincs/x", kBadFileName, nullptr},
    {"a folder where the file would be", "mappa", kBadFileName, nullptr},
    {"the key check's scratch file", "_munka_", kBadFileName, nullptr},
    {"the scratch file through ./", "./_munka_", kBadFileName, nullptr},
    {"the scratch file through .//", ".//_munka_", kBadFileName, nullptr},
    {"the scratch file through a folder and ..", "sub/../_munka_", kBadFileName, nullptr},
    {"the scratch file in capitals", "_MUNKA_", kBadFileName, nullptr},
    {"the scratch file in mixed case through ./", "./_Munka_", kBadFileName, nullptr},
    {"a name that only contains the scratch name", "_MUNKA_x", {}, "_MUNKA_x.dat"},
    {"a name whose bound form is the scratch file", kLongScratchName, kBadFileName, nullptr},
};

TEST_F(PromptTest, DataFileNames) {
  fs::create_directory("sub");
  // A folder that already bears the name "mappa" gets once its extension is appended.
  fs::create_directory("mappa.dat");
  for (const TNameCase& c : kNameCases) {
    // "ok" is the way out for a refused name. When the first name is taken it stays unread, and
    // the next StartCase drops it.
    StartCase(c.Typed + "\rok\r");
    std::string name;
    TTextFile file;
    AskDataFileName(name, file);
    Close(file);
    EXPECT_EQ(IOResult(), 0) << c.What;
    // A screen row holds 80 columns, so only the first 80 bytes of prompt and name can stand in
    // row 0.
    std::string firstRow = Prompted(kFileNamePrompt, c.Typed).substr(0, 80);
    firstRow.erase(firstRow.find_last_not_of(' ') + 1);  // Row() drops trailing blanks
    EXPECT_EQ(Row(0), firstRow) << c.What;
    if (!c.Refusal.empty()) {
      // A prompt and name longer than 80 bytes run on into row 1 and push the refusal down by one
      // row.
      int row = c.Typed.size() + kFileNamePrompt.View().size() > 80 ? 2 : 1;
      EXPECT_EQ(Row(row), std::string(kCannotOpen)) << c.What;
      EXPECT_EQ(Row(row + 1), std::string(c.Refusal)) << c.What;
      EXPECT_EQ(Row(row + 2), Prompted(kFileNamePrompt, "ok")) << c.What;
      EXPECT_EQ(name, "ok") << c.What;
      EXPECT_TRUE(fs::exists("ok.dat")) << c.What;
      // Were it left behind, the next refused case would find "ok" taken as well.
      fs::remove("ok.dat");
    } else {
      EXPECT_EQ(name, c.Typed) << c.What;
      EXPECT_EQ(Row(1), "") << c.What;
      EXPECT_TRUE(fs::exists(HostPath(c.HostFile))) << c.What;
      EXPECT_EQ(fs::file_size(HostPath(c.HostFile)), 0u) << c.What;
      EXPECT_FALSE(fs::exists("ok.dat")) << c.What;
      fs::remove(HostPath(c.HostFile));
    }
    EXPECT_FALSE(fs::exists("_munka_.dat")) << c.What;
  }
}

TEST_F(PromptTest, ErrorLinesBlinkRedOnLightGreyThenTextIsBlackAgain) {
  SetForeground(0);
  // Background 15 is expected to end up as 7, light grey, with the blink bit clear: black on it is
  // 0x70, not 0xF0.
  SetBackground(15);
  WriteFileBytes("old.dat", "");
  StartCase("old\rnew\r");
  std::string name;
  TTextFile file;
  AskDataFileName(name, file);
  Close(file);

  constexpr uint8_t kBlackOnGrey = 0x70;
  // Bit 7 blinks, bits 4 to 6 are the background and the low four bits the foreground, which gives
  // 0xF4.
  constexpr uint8_t kBlinkingRedOnGrey = 0x80 | 0x70 | 0x04;
  EXPECT_EQ(::Run.Screen.At(0, 0).Attr, kBlackOnGrey);
  for (int col : {0, 23}) EXPECT_EQ(::Run.Screen.At(1, col).Attr, kBlinkingRedOnGrey) << col;
  for (int col : {2, 20}) EXPECT_EQ(::Run.Screen.At(2, col).Attr, kBlinkingRedOnGrey) << col;
  EXPECT_EQ(::Run.Screen.At(3, 0).Attr, kBlackOnGrey);
  EXPECT_EQ(::Run.Screen.At(3, 23).Attr, kBlackOnGrey);  // the typed name
  EXPECT_EQ(::Run.TextAttribute, kBlackOnGrey);
}

// ---- Parameter screens ----

TEST_F(PromptTest, BaseParameters) {
  ConWrite("left over");
  StartCase("alap\r5\r");
  AskBaseParameters();
  EXPECT_EQ(Row(0), std::string(19, ' ') + std::string(cp852::kBaseParametersTitle));
  EXPECT_EQ(Row(1), Prompted(kFileNamePrompt, "alap"));
  EXPECT_EQ(Cp852ToUtf8(Row(2)), kCountRow + "5");
  EXPECT_EQ(::Run.BaseFileName, "alap");
  // The file stays open for writing after the screen returns, and TearDown closes it.
  EXPECT_EQ(::Run.BaseFile.Mode, TFileMode::Output);
  EXPECT_TRUE(fs::exists("alap.dat"));
  EXPECT_EQ(::Run.ElementCount, 5);
  EXPECT_TRUE(Keys.Keys.empty());
}

TEST_F(PromptTest, QueryParameters) {
  // The 0 is refused and asked again under the query prompt, so the accepted 8 stands one row
  // lower.
  StartCase("keres\r0\r8\r");
  AskQueryParameters();
  EXPECT_EQ(Row(0), std::string(18, ' ') + std::string(cp852::kQueryTitle));
  EXPECT_EQ(Row(1), Prompted(kFileNamePrompt, "keres"));
  EXPECT_EQ(Row(2), Prompted(cp852::kQueryCountPrompt, "0"));
  EXPECT_EQ(Row(3), Prompted(cp852::kQueryCountPrompt, "8"));
  EXPECT_EQ(::Run.QueryFileName, "keres");
  EXPECT_EQ(::Run.QueryFile.Mode, TFileMode::Output);
  EXPECT_TRUE(fs::exists("keres.dat"));
  EXPECT_EQ(::Run.QueryCount, 8);
  EXPECT_TRUE(Keys.Keys.empty());
}

}  // namespace
