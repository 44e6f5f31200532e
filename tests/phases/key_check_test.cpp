#include "phases/key_check.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <map>

#include "platform/process/io_result.h"
#include "platform/process/signals.h"
#include "platform/run/run.h"
#include "platform/text/cp852.h"
#include "support/phase_fixture.h"
#include "support/report_check.h"

namespace {

class KeyCheckTest : public PhaseTest {
 protected:
  // A base file of the given names, each with a made-up address and phone.
  void MakeBaseFile(const std::vector<std::string>& names) {
    std::string bytes = std::to_string(names.size()) + "\r\n";
    for (const std::string& n : names) bytes += n + "\r\nCim utca 1\r\n1234567\r\n";
    WriteFileBytes("kezi.dat", bytes);
    Assign(::Run.BaseFile, "kezi.dat");
  }
  // The listing: rows 1.. up to the first empty row.
  std::vector<std::string> Listing() {
    std::vector<std::string> rows;
    for (int r = 1; r < ::Run.Screen.Rows && !Row(r).empty(); ++r) rows.push_back(Row(r));
    return rows;
  }
  static std::string Line(const std::string& key, int count) {
    return std::string(40 - key.size(), ' ') + key + ": " + std::to_string(count);
  }
};

TEST_F(KeyCheckTest, FiveGeneratedElementsAreAllDistinct) {
  RunBaseData("alap", 5);
  EXPECT_FALSE(CheckKeyRepetition());
  // Each name of the file once, in the file's order.
  std::vector<std::string> lines = Lines("alap.dat");
  std::vector<std::string> expected;
  for (size_t i = 1; i < lines.size(); i += 3) expected.push_back(Line(lines[i], 1));
  EXPECT_EQ(expected.size(), 5u);
  EXPECT_EQ(Listing(), expected);
  EXPECT_EQ(Row(1), std::string(29, ' ') + std::string(Cp852("Nagy László")) + ": 1");
  EXPECT_FALSE(std::filesystem::exists("_munka_.dat"));
  EXPECT_EQ(::Run.BaseFile.Mode, TFileMode::Closed);
}

TEST_F(KeyCheckTest, RepeatedKeyListedOnceAtItsFirstOccurrence) {
  MakeBaseFile({"A", "Ismetelt", "B", "C", "Ismetelt", "D", "E", "F", "Ismetelt", "G"});
  EXPECT_TRUE(CheckKeyRepetition());
  EXPECT_EQ(Listing(),
            (std::vector<std::string>{Line("A", 1), Line("Ismetelt", 3), Line("B", 1), Line("C", 1),
                                      Line("D", 1), Line("E", 1), Line("F", 1), Line("G", 1)}));
  EXPECT_FALSE(std::filesystem::exists("_munka_.dat"));
}

TEST_F(KeyCheckTest, TrailingPartialElementStillCounts) {
  // Two whole elements, then a group of one line and of two lines.
  for (const char* tail : {"X\r\n", "X\r\nCim\r\n"}) {
    WriteFileBytes("kezi.dat", std::string("2\r\nX\r\nc\r\n1\r\nY\r\nc\r\n1\r\n") + tail);
    Assign(::Run.BaseFile, "kezi.dat");
    EXPECT_TRUE(CheckKeyRepetition()) << tail;
    EXPECT_EQ(Row(1), Line("X", 2)) << tail;
    EXPECT_EQ(Row(2), Line("Y", 1)) << tail;
    EXPECT_EQ(Row(3), "") << tail;
  }
}

TEST_F(KeyCheckTest, KeysAreComparedAsWholeTextsOfFortyBytes) {
  std::string longA = std::string(40, 'k') + "a";
  std::string longB = std::string(40, 'k') + "b";
  MakeBaseFile({"Kis", "kis", "Kis ", longA, longB});
  EXPECT_TRUE(CheckKeyRepetition());
  EXPECT_EQ(Listing(), (std::vector<std::string>{Line("Kis", 1), Line("kis", 1), Line("Kis ", 1),
                                                 std::string(40, 'k') + ": 2"}));
}

TEST_F(KeyCheckTest, EmptyKeysAreNotListed) {
  MakeBaseFile({"", "A", ""});
  EXPECT_FALSE(CheckKeyRepetition());
  EXPECT_EQ(Listing(), (std::vector<std::string>{Line("A", 1)}));
}

TEST_F(KeyCheckTest, ThousandGeneratedElements) {
  RunBaseData("alap", 1000);
  std::vector<std::string> lines = Lines("alap.dat");
  ASSERT_EQ(lines.size(), 3001u);
  EXPECT_TRUE(CheckKeyRepetition());
  // The counts on screen are those of the file's names; the screen keeps
  // only the last rows, so count on the file and compare them all.
  std::map<std::string, int> counts;
  std::vector<std::string> order;
  for (size_t i = 1; i < lines.size(); i += 3)
    if (counts[lines[i]]++ == 0) order.push_back(lines[i]);
  int highest = 0;
  for (const auto& [key, n] : counts) highest = std::max(highest, n);
  EXPECT_EQ(order.size(), 818u);
  EXPECT_EQ(highest, 4);
  // The screen holds the listing's last rows, the cursor below them.
  ASSERT_EQ(::Run.Screen.CursorRow, ::Run.Screen.Rows - 1);
  for (int r = 0; r < ::Run.Screen.Rows - 1; ++r) {
    const std::string& key = order[order.size() - static_cast<size_t>(::Run.Screen.Rows - 1 - r)];
    EXPECT_EQ(Row(r), Line(key, counts[key])) << "row " << r;
  }
}

// A termination signal that has come ends the check at the first pass of
// its fill: no record reaches the scratch file (the count, which would
// look next, starts only once the file holds every record), nothing is
// listed, and the scratch file stays, as a break leaves it.
TEST_F(KeyCheckTest, TerminationEndsTheFillAtItsNextPass) {
  RunBaseData("alap", 1000);
  TerminationSignal = SIGHUP;
  TProgramExit end = ExpectExit([] { CheckKeyRepetition(); });
  EXPECT_EQ(end.Code, 128 + SIGHUP);
  EXPECT_EQ(Listing(), std::vector<std::string>{});
  ASSERT_TRUE(std::filesystem::exists("_munka_.dat"));
  EXPECT_EQ(std::filesystem::file_size("_munka_.dat"), 0u);
}

TEST_F(KeyCheckTest, ScratchFileOfThatNameIsReplaced) {
  WriteFileBytes("_munka_.dat", std::string(1000, 'z'));
  MakeBaseFile({"A", "A"});
  EXPECT_TRUE(CheckKeyRepetition());
  EXPECT_EQ(Listing(), (std::vector<std::string>{Line("A", 2)}));
  EXPECT_FALSE(std::filesystem::exists("_munka_.dat"));
}

TEST_F(KeyCheckTest, ScratchFileNeverWritesThroughALinkOfItsName) {
  WriteFileBytes("masik.dat", "keep me\r\n");
  std::filesystem::create_symlink("masik.dat", "_munka_.dat");
  MakeBaseFile({"A", "B", "A"});
  EXPECT_TRUE(CheckKeyRepetition());
  EXPECT_EQ(ReadFile("masik.dat"), "keep me\r\n");
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status("_munka_.dat")));
}

// The scratch name leading to the base file (as on a file system that
// ignores letter case, where a base file "_MUNKA_" is the scratch file):
// the check stops with a run-time error before it replaces anything.
TEST_F(KeyCheckTest, ScratchNameLeadingToTheBaseFileStopsTheCheck) {
  const std::string kBase = "2\r\nA\r\nCim\r\n1\r\nB\r\nCim\r\n2\r\n";
  for (bool hardLink : {true, false}) {
    SCOPED_TRACE(hardLink ? "a second name of the base file" : "a link to the base file");
    WriteFileBytes("kezi.dat", kBase);
    Assign(::Run.BaseFile, "kezi.dat");
    if (hardLink)
      std::filesystem::create_hard_link("kezi.dat", "_munka_.dat");
    else
      std::filesystem::create_symlink("kezi.dat", "_munka_.dat");
    TProgramExit end = ExpectExit([] { CheckKeyRepetition(); });
    EXPECT_EQ(end.Code, kErrAccessDenied);
    EXPECT_EQ(ReadFile("kezi.dat"), kBase);
    EXPECT_EQ(ReadFile("_munka_.dat"), kBase);  // the other name still leads to the base data
    EXPECT_EQ(Listing(), std::vector<std::string>{});
    Close(::Run.BaseFile);
    std::filesystem::remove("_munka_.dat");
    InOutRes = 0;
  }
}

// Standard output or error going into the file of the scratch name: the
// check stops with a run-time error before it replaces it, so the report
// written to that stream is not lost with a file nobody can reach.
TEST_F(KeyCheckTest, ScratchNameLeadingToAStandardStreamStopsTheCheck) {
  for (int stream : {1, 2}) {
    SCOPED_TRACE(stream == 1 ? "standard output" : "standard error");
    MakeBaseFile({"A", "B"});
    WriteFileBytes("_munka_.dat", "the stream so far\n");
    std::fflush(nullptr);
    int saved = dup(stream);
    int scratch = open("_munka_.dat", O_WRONLY | O_APPEND);
    dup2(scratch, stream);
    close(scratch);
    TProgramExit end = ExpectExit([] { CheckKeyRepetition(); });
    dup2(saved, stream);
    close(saved);
    EXPECT_EQ(end.Code, kErrAccessDenied);
    EXPECT_TRUE(IsRunErrorReport(end.Report, kErrAccessDenied)) << end.Report;
    EXPECT_EQ(ReadFile("_munka_.dat"), "the stream so far\n");
    EXPECT_EQ(Listing(), std::vector<std::string>{});
    Close(::Run.BaseFile);
    InOutRes = 0;
  }
}

}  // namespace
