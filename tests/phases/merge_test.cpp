#include "phases/merge.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "dialogue/run_state.h"
#include "platform/process/io_result.h"
#include "platform/text/cp852.h"
#include "support/phase_fixture.h"
#include "support/report_check.h"
#include "support/screen_texts.h"

namespace {

class MergeTest : public PhaseTest {
 protected:
  void SetUp() override {
    PhaseTest::SetUp();
    RunBaseData("alap", 2);
    RunQueries("kereso", 3);
  }
  int QuestionRows() {
    int n = 0;
    for (int r = 0; r < Screen.Rows; ++r) n += Row(r) == std::string(cp852::kMergeQuestion);
    return n;
  }
};

TEST_F(MergeTest, MergedFileIsBaseThenQueries) {
  Keys.Type("Iegyben\r");
  MergeFiles();
  std::vector<std::string> lines = Lines("egyben.dat");
  EXPECT_EQ(lines.size(), 11u);
  EXPECT_EQ(lines[0], "2");
  EXPECT_EQ(lines[7], "3");
  EXPECT_EQ(ReadFile("egyben.dat"), ReadFile("alap.dat") + ReadFile("kereso.dat"));
  EXPECT_EQ(BaseFile.Mode, TFileMode::Closed);
  EXPECT_EQ(QueryFile.Mode, TFileMode::Closed);
}

TEST_F(MergeTest, AnswerNWritesNothing) {
  auto before = std::distance(std::filesystem::directory_iterator("."), {});
  Keys.Type("n");
  MergeFiles();
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), {}), before);
  EXPECT_EQ(QuestionRows(), 1);
  EXPECT_TRUE(Keys.Keys.empty());
}

TEST_F(MergeTest, OtherKeysRepeatTheQuestion) {
  Keys.Type("xiegyben\r");
  MergeFiles();
  EXPECT_EQ(QuestionRows(), 2);
  EXPECT_TRUE(std::filesystem::exists("egyben.dat"));
}

TEST_F(MergeTest, PgUpAnswersYesWithItsSecondHalf) {
  Keys.Extended(73).Type("egyben\r");  // scan code 73 is "I"
  MergeFiles();
  EXPECT_EQ(QuestionRows(), 2);
  EXPECT_EQ(Lines("egyben.dat").size(), 11u);
}

TEST_F(MergeTest, BaseFileNameIsRefusedAsMergedName) {
  Keys.Type("ialap\regyben\r");
  MergeFiles();
  EXPECT_EQ(ReadFile("egyben.dat"), ReadFile("alap.dat") + ReadFile("kereso.dat"));
  EXPECT_EQ(Lines("alap.dat").size(), 7u);
}

// Each copy tests its own statements: a missing base file and a missing
// query file stop the merge with code 2 at different locations.
TEST_F(MergeTest, EachFileOfTheMergeStopsAtItsOwnLocation) {
  std::vector<std::string> reports;
  int merged = 0;
  for (const char* missing : {"alap.dat", "kereso.dat"}) {
    std::filesystem::rename(missing, "felre.dat");
    Keys.Type("iegyben" + std::to_string(++merged) + "\r");
    TProgramExit end = ExpectExit([] { MergeFiles(); });
    EXPECT_EQ(end.Code, 2) << missing;
    EXPECT_TRUE(IsRunErrorReport(end.Report, 2)) << end.Report;
    reports.push_back(end.Report);
    std::filesystem::rename("felre.dat", missing);
    Close(BaseFile);
    Close(QueryFile);
    InOutRes = 0;
  }
  EXPECT_NE(reports[0], reports[1]);
}

}  // namespace
