#include "phases/merge.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/process/io_result.h"
#include "platform/process/signals.h"
#include "platform/run/run.h"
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
    for (int r = 0; r < ::Run.Screen.Rows; ++r) n += Row(r) == std::string(cp852::kMergeQuestion);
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
  EXPECT_EQ(::Run.BaseFile.Mode, TFileMode::Closed);
  EXPECT_EQ(::Run.QueryFile.Mode, TFileMode::Closed);
}

// Lines are copied as texts of up to 255 bytes each, whatever the files hold
// (a hand-made base file with lines longer than any field): a longer line
// keeps its first 255 bytes.
TEST_F(MergeTest, LinesUpTo255BytesAreCopiedWholeLongerOnesCut) {
  std::string base, merged;
  for (size_t length : {0, 1, 40, 41, 100, 254, 255, 256, 300}) {
    std::string line;
    for (size_t k = 0; k < length; ++k) line += static_cast<char>('a' + (k + length) % 26);
    base += line + "\r\n";
    merged += line.substr(0, 255) + "\r\n";
  }
  WriteFileBytes("alap.dat", base);
  Keys.Type("iegyben\r");
  MergeFiles();
  EXPECT_EQ(ReadFile("egyben.dat"), merged + ReadFile("kereso.dat"));
}

// A termination signal that has come ends the merge at the first pass of
// its copy: the merged file is created and stays empty.
TEST_F(MergeTest, TerminationEndsTheCopyAtItsNextPass) {
  Keys.Type("iegyben\r");
  TerminationSignal = SIGTERM;
  TProgramExit end = ExpectExit([] { MergeFiles(); });
  EXPECT_EQ(end.Code, 128 + SIGTERM);
  EXPECT_EQ(ReadFile("egyben.dat"), "");
  EXPECT_TRUE(std::filesystem::exists("egyben.dat"));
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
    Close(::Run.BaseFile);
    Close(::Run.QueryFile);
    InOutRes = 0;
  }
  EXPECT_NE(reports[0], reports[1]);
}

// The tests inside one copy report locations of their own, although they
// share the copy's call site: the base file missing (its open), unreadable
// (the end test's read ahead) and the merged file at the file size limit
// (a line write) stop the base data's copy at three locations.
TEST_F(MergeTest, EachTestOfACopyStopsAtItsOwnLocation) {
  const struct {
    const char* What;
    int Code;
  } kCases[] = {
      {"the base file missing", kErrFileNotFound},
      {"the base file unreadable", kErrAccessDenied},
      {"the merged file at the size limit", kErrDiskWrite},
  };
  std::set<std::string> locations;
  int merged = 0;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.What);
    std::filesystem::rename("alap.dat", "felre.dat");
    if (c.Code == kErrAccessDenied) std::filesystem::create_symlink("/proc/self/mem", "alap.dat");
    if (c.Code == kErrDiskWrite) std::filesystem::rename("felre.dat", "alap.dat");
    Keys.Type("iegyben" + std::to_string(++merged) + "\r");
    rlimit before{};
    getrlimit(RLIMIT_FSIZE, &before);
    rlimit small = before;
    small.rlim_cur = 64;  // the first 128-byte block comes short
    if (c.Code == kErrDiskWrite) setrlimit(RLIMIT_FSIZE, &small);
    TProgramExit end = ExpectExit([] { MergeFiles(); });
    setrlimit(RLIMIT_FSIZE, &before);
    EXPECT_EQ(end.Code, c.Code);
    EXPECT_TRUE(IsRunErrorReport(end.Report, c.Code)) << end.Report;
    locations.insert(end.Report.substr(end.Report.find(" at ")));
    std::filesystem::remove("alap.dat");
    if (std::filesystem::exists("felre.dat")) std::filesystem::rename("felre.dat", "alap.dat");
    Close(::Run.BaseFile);
    Close(::Run.QueryFile);
    InOutRes = 0;
  }
  EXPECT_EQ(locations.size(), std::size(kCases));
}

}  // namespace
