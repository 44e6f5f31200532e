// The file-name and count prompts at the real terminal: an existing file
// refused in the colours of each phase and left untouched, a count that is
// not a number stopping the run with its report where the cursor stood, and
// names with accented letters and blanks naming the host files in UTF-8.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "e2e/dialogue_steps.h"
#include "e2e/pty_harness.h"
#include "e2e/run_checks.h"
#include "support/known_files.h"

namespace fs = std::filesystem;

namespace {

// Columns of a row's text as the terminal shows it (UTF-8 counts once per
// character).
int Width(std::string_view utf8) {
  int n = 0;
  for (unsigned char c : utf8) n += (c & 0xC0) != 0x80;
  return n;
}

// Every cell of the text at the start of the row in the given colours.
void ExpectColours(const TPtyRun& run, int row, std::string_view text, int fg, int bg, bool blink) {
  ASSERT_EQ(run.Row(row), text) << run.ScreenText();
  for (int col = 0; col < Width(text); ++col) {
    TCellView cell = run.Cell(row, col);
    bool blank = cell.Text == " ";
    if (cell.Bg != bg || (!blank && (cell.Fg != fg || cell.Blink != blink))) {
      ADD_FAILURE() << "row " << row << " column " << col << " '" << cell.Text << "': fg "
                    << cell.Fg << " bg " << cell.Bg << " blink " << cell.Blink;
      return;
    }
  }
}

std::string Prompted(std::string_view prompt, std::string_view typed) {
  return std::string(prompt) + std::string(typed);
}

// At a file-name prompt: an existing name typed, refused in blinking red on
// the background bg, then a new name taken in black, and the count prompt.
void ExpectRefused(TPtyRun& run, std::string_view existing, std::string_view fresh,
                   std::string_view countPrompt, int bg) {
  run.Type(std::string(existing) + "\r");
  ASSERT_TRUE(run.WaitForText(kFileExists)) << run.ScreenText();
  run.Type(std::string(fresh) + "\r");
  ASSERT_TRUE(run.WaitForText(countPrompt)) << run.ScreenText();
  ExpectEventually(run, [&] {
    EXPECT_EQ(run.Row(1), Prompted(kFileNamePrompt, existing));
    ExpectColours(run, 2, kCannotOpen, 4, bg, true);
    ExpectColours(run, 3, kFileExists, 4, bg, true);
    ExpectColours(run, 4, Prompted(kFileNamePrompt, fresh), 0, bg, false);
    ExpectColours(run, 5, countPrompt, 0, bg, false);
  });
}

// An existing file typed at the base prompt and the base file typed at the
// query prompt: both refused, the prompt asked again below. In phase 1 the
// reason blinks red on light grey and the text after it is black on light
// grey; from phase 3 on the background is the start-up black, so the reason
// blinks red on black and the text after it is black on black. Neither file
// is touched.
TEST(PromptsE2e, ExistingFileIsRefusedAndLeftUnchanged) {
  TPtyRun run;
  const fs::path old = run.Folder() / "alap.dat";
  { std::ofstream(old, std::ios::binary) << "r\x82gi\r\n"; }
  const auto stamp = fs::last_write_time(old) - std::chrono::hours(24 * 400);
  fs::last_write_time(old, stamp);

  ASSERT_TRUE(PassIntroduction(run));
  ASSERT_NO_FATAL_FAILURE(ExpectRefused(run, "alap", "uj", kElementCountPrompt, 7));

  run.Type("5\r");
  ASSERT_TRUE(run.WaitForText(Shown(kRandomQuestion))) << run.ScreenText();
  run.Type("n");
  ASSERT_TRUE(PassBaseDataWait(run));
  ASSERT_TRUE(PassAnswerWait(run));
  ASSERT_NO_FATAL_FAILURE(ExpectRefused(run, "uj", "kereso", kQueryCountPrompt, 0));

  run.Type("4\r");
  ASSERT_TRUE(PassQueryWait(run));
  ASSERT_TRUE(AnswerMergeQuestion(run, {}));
  ASSERT_TRUE(run.WaitForExit()) << run.ScreenText();
  EXPECT_EQ(run.ExitCode(), 0);
  EXPECT_EQ(run.Files(), (std::vector<std::string>{"alap.dat", "kereso.dat", "uj.dat"}));
  EXPECT_EQ(run.ReadFile("alap.dat"), "r\x82gi\r\n");
  EXPECT_EQ(fs::last_write_time(old), stamp);
  EXPECT_EQ(run.ReadFile("uj.dat"), BaseOfFive());
  EXPECT_EQ(run.ReadFile("kereso.dat"), FourQueries());
}

// A query count that is not a number: the run stops at once with error 106.
// The report stands on the row where the cursor was after the answer, the
// prompt is not asked again, the terminal modes are as before the run, and
// the query file stays as the prompt created it, empty.
TEST(PromptsE2e, QueryCountThatIsNotANumber) {
  TPtyRun run;
  ASSERT_TRUE(PassIntroduction(run));
  ASSERT_TRUE(AnswerBaseParameters(run, {}));
  ASSERT_TRUE(PassBaseDataWait(run));
  ASSERT_TRUE(PassAnswerWait(run));
  run.Type("kereso\r");
  ASSERT_TRUE(run.WaitForText(kQueryCountPrompt)) << run.ScreenText();
  run.Type("12abc\r");
  ASSERT_TRUE(run.WaitForExit()) << run.ScreenText();
  EXPECT_EQ(run.ExitCode(), 106);
  EXPECT_EQ(run.Row(2), Prompted(kQueryCountPrompt, "12abc"));
  TReportOnScreen report = FindReport(run);
  EXPECT_EQ(report.Row, 3) << run.ScreenText();
  EXPECT_EQ(report.Col, 0);
  EXPECT_TRUE(IsRunErrorReportLine(report.Text, 106)) << report.Text;
  EXPECT_TRUE(report.Last) << run.ScreenText();
  EXPECT_EQ(run.Cursor().row, 4);
  EXPECT_EQ(run.Cursor().col, 0);
  EXPECT_EQ(CountOnScreen(run, kQueryCountPrompt), 1) << run.ScreenText();
  EXPECT_TRUE(SameModes(run.ModesNow(), run.ModesBefore()));
  EXPECT_EQ(run.Files(), (std::vector<std::string>{"alap.dat", "kereso.dat"}));
  EXPECT_EQ(run.ReadFile("alap.dat").substr(0, 3), "3\r\n");
  EXPECT_EQ(run.ReadFile("kereso.dat"), "");
}

// Names with accented letters and blanks, leading and trailing ones
// included, at all three prompts: echoed as typed, and each host file is
// named in UTF-8 and holds its own data.
TEST(PromptsE2e, AccentedNamesWithBlanks) {
  TRunAnswers answers;
  answers.BaseName = "tükör fúró";
  answers.Elements = 5;
  answers.QueryName = " ű Ő ";
  answers.Queries = 4;
  answers.Merge = true;
  answers.MergedName = "Ünnep és ő";
  TPtyRun run;
  ASSERT_TRUE(PassIntroduction(run));
  ASSERT_TRUE(AnswerBaseParameters(run, answers));
  EXPECT_EQ(run.Row(1), Prompted(kFileNamePrompt, answers.BaseName));
  ASSERT_TRUE(PassBaseDataWait(run));
  ASSERT_TRUE(PassAnswerWait(run));
  ASSERT_TRUE(AnswerQueryParameters(run, answers));
  EXPECT_EQ(run.Row(1), Prompted(kFileNamePrompt, " ű Ő"));  // the last blank is not shown
  ASSERT_TRUE(PassQueryWait(run));
  ASSERT_TRUE(AnswerMergeQuestion(run, answers));
  ASSERT_TRUE(run.WaitForExit()) << run.ScreenText();
  EXPECT_EQ(run.ExitCode(), 0);
  std::vector<std::string> files = {"tükör fúró.dat", " ű Ő .dat", "Ünnep és ő.dat"};
  std::sort(files.begin(), files.end());
  EXPECT_EQ(run.Files(), files);
  EXPECT_EQ(run.ReadFile("tükör fúró.dat"), BaseOfFive());
  EXPECT_EQ(run.ReadFile(" ű Ő .dat"), FourQueries());
  EXPECT_EQ(run.ReadFile("Ünnep és ő.dat"), MergedOfFiveAndFour());
}

}  // namespace
