// Faults of the process around a run: two runs in one folder whose key
// checks overlap, memory that runs out in the key check, no descriptor left
// at start.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <string>
#include <vector>

#include "e2e/dialogue_steps.h"
#include "e2e/pty_harness.h"
#include "e2e/run_checks.h"
#include "support/sanitizer.h"

namespace {

constexpr char kScratch[] = "_munka_.dat";

// The inode of the scratch file in folder, 0 when there is none.
ino_t ScratchInode(const TPtyRun& run) {
  struct stat st {};
  return stat((run.Folder() / kScratch).c_str(), &st) == 0 ? st.st_ino : 0;
}

// Lingers until ready() holds, reading the program's output meanwhile.
bool WaitBriefly(TPtyRun& run, const std::function<bool()>& ready) {
  for (auto deadline = std::chrono::steady_clock::now() + kPatience;
       std::chrono::steady_clock::now() < deadline;) {
    if (ready()) return true;
    run.Linger(1ms);
  }
  return ready();
}

// The base data written and listed to its end, the program at the key wait.
::testing::AssertionResult ToKeyCheckWait(TPtyRun& run, const TRunAnswers& answers) {
  if (auto r = PassIntroduction(run); !r) return r;
  if (auto r = AnswerBaseParameters(run, answers); !r) return r;
  std::string lastRow = "\n";
  lastRow.append(std::to_string(answers.Elements)).append(" ");
  if (run.WaitUntil([&] { return CountOnScreen(run, lastRow) == 1; }))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the listing did not end:\n" << run.ScreenText();
}

::testing::AssertionResult AnswerShown(TPtyRun& run, const char* answer) {
  if (run.WaitForText(std::string(kAnswerLine) + answer)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "no answer " << answer << ":\n" << run.ScreenText();
}

// From the answer to the end of the run, without merging.
::testing::AssertionResult FinishRun(TPtyRun& run, const TRunAnswers& answers) {
  if (auto r = PassAnswerWait(run); !r) return r;
  if (auto r = AnswerQueryParameters(run, answers); !r) return r;
  if (auto r = PassQueryWait(run); !r) return r;
  return AnswerMergeQuestion(run, answers);
}

// Two runs in one folder, their key checks forced to overlap the way that
// loses a file: the first creates its scratch file and is stopped; the
// second replaces the name with its own and is stopped; the first ends its
// check, then the second. The first must leave the second's file alone, and
// both runs must answer, end normally and leave no scratch file.
TEST(ProcessFaultsE2e, TwoRunsInOneFolderWithOverlappingKeyChecks) {
  TRunAnswers first, second;
  first.Elements = second.Elements = 300'000;  // the key check lasts long enough to stop it
  first.BaseName = "elso", first.QueryName = "k1";
  second.BaseName = "masodik", second.QueryName = "k2";
  TPtyRun one;
  TPtyOptions sharing;
  sharing.SharedFolder = one.Folder();
  TPtyRun two(sharing);
  ASSERT_TRUE(ToKeyCheckWait(one, first));
  ASSERT_TRUE(ToKeyCheckWait(two, second));

  one.Type(" ");
  ASSERT_TRUE(WaitBriefly(one, [&] { return ScratchInode(one) != 0; }));
  one.Signal(SIGSTOP);
  ino_t firstFile = ScratchInode(one);
  ASSERT_NE(firstFile, 0u) << "the first key check ended before it could be stopped";

  two.Type(" ");
  ASSERT_TRUE(WaitBriefly(two, [&] {
    ino_t now = ScratchInode(two);
    return now != 0 && now != firstFile;
  }));
  two.Signal(SIGSTOP);
  ino_t secondFile = ScratchInode(two);
  ASSERT_NE(secondFile, firstFile) << "the second key check ended before it could be stopped";
  ASSERT_NE(secondFile, 0u) << "the second key check ended before it could be stopped";

  one.Signal(SIGCONT);
  ASSERT_TRUE(AnswerShown(one, "TRUE"));
  EXPECT_EQ(ScratchInode(one), secondFile) << "the first run removed the second one's file";
  two.Signal(SIGCONT);
  ASSERT_TRUE(AnswerShown(two, "TRUE"));

  for (auto [run, answers] : {std::pair{&one, &first}, std::pair{&two, &second}}) {
    ASSERT_TRUE(FinishRun(*run, *answers));
    ASSERT_TRUE(run->WaitForExit()) << run->ScreenText();
    EXPECT_EQ(run->ExitCode(), 0) << run->ScreenText();
  }
  EXPECT_EQ(one.Files(), (std::vector<std::string>{"elso.dat", "k1.dat", "k2.dat", "masodik.dat"}));
}

// The address space of the running program limited to a quarter megabyte
// more than it uses at the key wait: the key check's table of keys (some
// 750 KiB for these keys) cannot grow. The
// run stops with error 8 as any run-time error does, and the scratch file
// goes with it.
TEST(ProcessFaultsE2e, OutOfMemoryIsARunTimeErrorThatRemovesTheScratchFile) {
  if (kAddressSanitizer) GTEST_SKIP() << "the sanitizer's shadow memory needs no address limit";
  TRunAnswers answers;
  answers.Elements = 100'000;
  TPtyRun run;
  ASSERT_TRUE(ToKeyCheckWait(run, answers));
  ASSERT_TRUE(LimitAddressSpace(run, 256));

  run.Type(" ");
  ASSERT_TRUE(run.WaitForExit()) << run.ScreenText();
  EXPECT_EQ(run.KilledBy(), 0);
  EXPECT_EQ(run.ExitCode(), 8);
  TReportOnScreen report = FindReport(run);
  EXPECT_TRUE(IsRunErrorReportLine(report.Text, 8)) << run.ScreenText();
  EXPECT_TRUE(SameModes(run.ModesNow(), run.ModesBefore()));
  EXPECT_EQ(run.Files(), (std::vector<std::string>{"alap.dat"}));
}

// No descriptor left for the terminal's description: the start-up message
// says so, rather than blaming the terminal type.
TEST(ProcessFaultsE2e, TooFewDescriptorsAtStartAreNamed) {
  TPtyOptions options;
  options.Limits = {{RLIMIT_NOFILE, 4}};
  TPtyRun run(options);
  ASSERT_TRUE(run.WaitForExit()) << run.ScreenText();
  EXPECT_EQ(run.ExitCode(), 1);
  std::string screen = run.ScreenText();
  EXPECT_NE(screen.find("tablagen: "), std::string::npos) << screen;
  EXPECT_NE(screen.find("too many open files"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("unknown terminal type"), std::string::npos) << screen;
  EXPECT_EQ(run.Files(), std::vector<std::string>{});
}

}  // namespace
