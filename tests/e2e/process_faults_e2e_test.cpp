// Faults of the process around a run: two runs in one folder whose key
// checks overlap, many runs at once in one folder, memory that runs out in
// the key check, no descriptor left at start.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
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

// A scripted run of its own names (aI, qI) in folder, with no terminal,
// its standard error into errI.txt beside the folder.
pid_t StartScriptedRun(const std::filesystem::path& folder, int i) {
  std::string n = std::to_string(i);
  std::vector<std::string> args = {
      TABLAGEN_BINARY, "--base", "a" + n,         "--elements", "50",
      "--queries",     "q" + n,  "--query-count", "10",         "--quiet"};
  std::string err = folder.string() + "-err" + n + ".txt";
  pid_t pid = fork();
  if (pid != 0) return pid;
  setsid();
  int in = open("/dev/null", O_RDONLY);
  int out = open("/dev/null", O_WRONLY);
  int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (in < 0 || out < 0 || errFd < 0 || chdir(folder.c_str()) != 0) _exit(120);
  dup2(in, 0), dup2(out, 1), dup2(errFd, 2);
  close_range(3, ~0U, 0);
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::string home = "HOME=" + folder.string();
  char* envp[] = {const_cast<char*>("PATH=/usr/bin:/bin"), home.data(), nullptr};
  execve(argv[0], argv.data(), envp);
  _exit(127);
}

std::string FileText(const std::string& name) {
  std::ifstream in(name);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Many scripted runs in one folder, sixty at a time, each with names of its
// own: key checks start together all the time, so the scratch name is often
// taken by another run's new file at the moment of a run's exclusive
// create. Every run must complete, and none may leave a scratch file.
TEST(ProcessFaultsE2e, ManyRunsAtOnceInOneFolderAllComplete) {
  constexpr int kRuns = 600;
  constexpr int kAtOnce = 60;
  char pattern[] = "/tmp/tablagen-many-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::filesystem::path folder = pattern;
  std::map<pid_t, int> running;  // pid: run number
  std::map<int, int> failed;     // run number: exit status
  int next = 0;
  auto deadline = std::chrono::steady_clock::now() + 4 * kPatience;
  while (next < kRuns || !running.empty()) {
    while (next < kRuns && running.size() < kAtOnce) {
      pid_t pid = StartScriptedRun(folder, next);
      ASSERT_GT(pid, 0) << "fork failed";
      running[pid] = next++;
    }
    int status = 0;
    pid_t ended = waitpid(-1, &status, WNOHANG);
    if (ended <= 0) {
      if (std::chrono::steady_clock::now() > deadline) break;
      usleep(500);
      continue;
    }
    auto run = running.find(ended);
    if (run == running.end()) continue;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) failed[run->second] = status;
    running.erase(run);
  }
  for (const auto& [pid, i] : running) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    ADD_FAILURE() << "run " << i << " had not ended in time";
  }
  EXPECT_EQ(failed.size(), 0u) << "of " << kRuns << " runs";
  int shown = 0;
  for (const auto& [i, status] : failed)
    if (shown++ < 3)
      ADD_FAILURE() << "run " << i << ": status " << status << ", "
                    << FileText(folder.string() + "-err" + std::to_string(i) + ".txt");
  size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    EXPECT_NE(entry.path().filename(), kScratch);
    ++files;
  }
  EXPECT_EQ(files, 2u * kRuns);
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  for (int i = 0; i < kRuns; ++i)
    std::filesystem::remove(folder.string() + "-err" + std::to_string(i) + ".txt", ignored);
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
