// Whole runs at the terminal from the fixed start: every file the run
// writes, byte for byte, and nothing else left in the folder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/dialogue_steps.h"
#include "e2e/pty_harness.h"
#include "support/known_files.h"

namespace {

// Five elements and four queries, then "I" and a merged file, or "N".
TEST(WholeRun, FilesFromTheFixedStart) {
  const struct {
    const char* MergeKey;
    std::vector<std::string> Files;
  } kCases[] = {
      {"I", {"alap.dat", "egyben.dat", "kereso.dat"}},
      {"N", {"alap.dat", "kereso.dat"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string("merge answer ") + c.MergeKey);
    TPtyRun run;
    TRunAnswers answers;
    answers.Elements = 5;
    answers.Queries = 4;
    ASSERT_TRUE(PassIntroduction(run));
    ASSERT_TRUE(AnswerBaseParameters(run, answers));
    ASSERT_TRUE(PassBaseDataWait(run));
    EXPECT_NE(run.ScreenText().find(std::string(kAnswerLine) + "FALSE"), std::string::npos)
        << run.ScreenText();
    ASSERT_TRUE(PassAnswerWait(run));
    ASSERT_TRUE(AnswerQueryParameters(run, answers));
    ASSERT_TRUE(PassQueryWait(run));
    run.Type(c.MergeKey);
    if (c.Files.size() == 3) {
      ASSERT_TRUE(run.WaitForText(kFileNamePrompt)) << run.ScreenText();
      run.Type("egyben\r");
    }
    ASSERT_TRUE(run.WaitForExit()) << run.ScreenText();
    EXPECT_EQ(run.ExitCode(), 0);
    EXPECT_EQ(run.Files(), c.Files);  // no scratch file among them
    EXPECT_EQ(run.ReadFile("alap.dat"), BaseOfFive());
    EXPECT_EQ(run.ReadFile("kereso.dat"), FourQueries());
    if (c.Files.size() == 3) {
      EXPECT_EQ(run.ReadFile("egyben.dat"), MergedOfFiveAndFour());
    }
  }
}

}  // namespace
