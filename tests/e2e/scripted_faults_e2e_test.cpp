// Scripted runs under conditions a user meets without trying: a folder that
// takes no scratch file, a disk without room for the last file, two runs
// with crossed names, too little memory, standard output closed, a reader
// that goes away, a signal in the key check. Whatever stops a run, it says
// why on standard error and leaves no file it made but those its phases had
// begun to write.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "e2e/pty_harness.h"
#include "e2e/run_checks.h"
#include "e2e/shell_run.h"
#include "e2e/wrapped_run.h"
#include "support/known_files.h"
#include "support/sanitizer.h"
#include "support/scripted_args.h"

namespace fs = std::filesystem;

namespace {

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> Names(const fs::path& folder) {
  std::vector<std::string> names;
  for (const fs::directory_entry& e : fs::directory_iterator(folder))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The number of CR LF line ends of a file.
size_t LineCount(const std::string& bytes) {
  size_t n = 0;
  for (size_t at = 0; (at = bytes.find("\r\n", at)) != std::string::npos; at += 2) ++n;
  return n;
}

// ---- The scratch name ----

// The current folder read-only (here a read-only disk, since root writes
// into a folder without write permission): the scratch file could not be
// made, so the run is refused before the base file elsewhere is written.
TEST(ScriptedFaultsE2e, AFolderThatTakesNoScratchFileIsRefusedBeforeAnythingIsWritten) {
  TFolder elsewhere;
  std::string base = (elsewhere.Path / "a").string();
  TSmallDisk disk(1 << 20);
  if (!disk.Ready()) GTEST_SKIP() << "no small disk on this machine: " << disk.Why();
  TDetachedRun run = RunWithoutTerminal(
      {"--base", base, "--elements", "20000", "--queries", base + "q", "--query-count", "4"},
      [&](const fs::path&) { ASSERT_TRUE(disk.MakeReadOnly()); });
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_EQ(run.Stdout, "");
  EXPECT_EQ(run.Stderr,
            "tablagen: _munka_.dat: the key check's scratch file cannot be created: Read-only file "
            "system\n");
  EXPECT_EQ(Names(elsewhere.Path), std::vector<std::string>{});
}

// ---- Making the files ----

// A disk with inodes for the folder and two files only: the merged file
// cannot be made. Every data file is made before the first is written, so
// the run is refused with the system's reason and removes the two it made.
TEST(ScriptedFaultsE2e, NoRoomForTheLastFileIsRefusedWithTheRealReason) {
  TSmallDisk disk(1 << 20, "nr_inodes=4");  // the disk's root, the run's folder, two files
  if (!disk.Ready()) GTEST_SKIP() << "no small disk on this machine: " << disk.Why();
  TDetachedRun run = RunWithoutTerminal(With({"--merged", "m"}));
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_EQ(run.Stdout, "");
  EXPECT_EQ(run.Stderr, "tablagen: m.dat: cannot be created: No space left on device\n");
  EXPECT_EQ(run.Files, std::vector<std::string>{});
}

// Two runs at once whose names cross (one's base file is the other's query
// file), many times over: at most one of them runs, and a refused one
// leaves nothing of its own; the files left are the whole files of the one
// that ran.
TEST(ScriptedFaultsE2e, TwoRunsWithCrossedNamesLeaveOnlyTheFilesOfOne) {
  constexpr int kTries = 30;
  constexpr int kElements = 20000;
  const std::string run =
      "\"$T\" --elements " + std::to_string(kElements) + " --query-count 10 --quiet";
  int refusedBoth = 0, ranOne = 0;
  for (int i = 0; i < kTries; ++i) {
    SCOPED_TRACE("try " + std::to_string(i));
    TFolder folder;
    fs::create_directory(folder.Path / "d");
    std::string codes = RunInShell(
        folder.Path, "cd d; " + run + " --base x --queries y >../o1 2>../e1 & p1=$!; " + run +
                         " --base y --queries x >../o2 2>../e2 & p2=$!; "
                         "wait $p1; r1=$?; wait $p2; echo $r1 $?");
    std::vector<std::string> left = Names(folder.Path / "d");
    std::string errors = ReadBytes(folder.Path / "e1") + ReadBytes(folder.Path / "e2");
    if (codes == "1 1\n") {
      ++refusedBoth;
      EXPECT_EQ(left, std::vector<std::string>{}) << errors;
    } else {
      ASSERT_TRUE(codes == "0 1\n" || codes == "1 0\n") << codes << errors;
      ++ranOne;
      ASSERT_EQ(left, (std::vector<std::string>{"x.dat", "y.dat"})) << errors;
      bool firstRan = codes == "0 1\n";
      std::string base = ReadBytes(folder.Path / "d" / (firstRan ? "x.dat" : "y.dat"));
      std::string queries = ReadBytes(folder.Path / "d" / (firstRan ? "y.dat" : "x.dat"));
      EXPECT_EQ(LineCount(base), 3u * kElements + 1);
      EXPECT_EQ(LineCount(queries), 11u);
    }
    // A refused run says why in one line.
    for (const char* e : {"e1", "e2"}) {
      std::string err = ReadBytes(folder.Path / e);
      if (err.empty()) continue;
      EXPECT_EQ(err.rfind("tablagen: ", 0), 0u) << err;
      EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    }
  }
  // How often each way came about, in the test's XML record.
  ::testing::Test::RecordProperty("refused_both", refusedBoth);
  ::testing::Test::RecordProperty("ran_one", ranOne);
}

// ---- Memory ----

// Address space limits from too small to load the program up to enough for
// a whole run: wherever memory runs out (while the arguments are parsed, in
// the checks, in a phase), the run-time error is reported on standard error
// in the scripted run's own form, and standard output gets nothing.
TEST(ScriptedFaultsE2e, OutOfMemoryIsReportedOnStandardError) {
  if (kAddressSanitizer) GTEST_SKIP() << "the sanitizer's shadow memory needs no address limit";
  TFolder folder;
  int stopped = 0;
  bool ran = false;
  for (int kb = 3000; kb < 40000 && !ran; kb += 32) {
    std::string code = RunInShell(
        folder.Path, "rm -f *.dat; (ulimit -v " + std::to_string(kb) +
                         "; \"$T\" --base a --elements 5 --queries q --query-count 4 >o 2>e; "
                         "echo $?)");
    if (code == "127\n") continue;  // the loader could not map the program
    std::string out = ReadBytes(folder.Path / "o"), err = ReadBytes(folder.Path / "e");
    if (code == "0\n") {
      ran = true;
      break;
    }
    SCOPED_TRACE(std::to_string(kb) + " KiB");
    ASSERT_EQ(code, "8\n") << err;
    ++stopped;
    EXPECT_EQ(out, "");
    EXPECT_EQ(err.rfind("tablagen: ", 0), 0u) << err;
    EXPECT_NE(err.find("Runtime error 008 at "), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_FALSE(fs::exists(folder.Path / "_munka_.dat"));
  }
  EXPECT_TRUE(ran) << "no limit was enough for a whole run";
  EXPECT_GT(stopped, 0) << "no limit stopped the run: the steps are too coarse";
}

// --answers-of and --grade with too little memory, at limits that stop them
// anywhere from their start to the end of their reading: memory running out
// is the run-time error 8 told as a command tells it, never a file that
// "cannot be read" (nor, for --grade, the 1 of an output that differs).
TEST(ScriptedFaultsE2e, OutOfMemoryInAnswersOfAndGradeIsTheRunTimeError) {
  if (kAddressSanitizer) GTEST_SKIP() << "the sanitizer's shadow memory needs no address limit";
  TFolder folder;
  ASSERT_EQ(
      RunInShell(folder.Path,
                 "\"$T\" --base a --elements 200000 --queries q --query-count 100000 "
                 "--quiet >/dev/null && \"$T\" --answers-of a.dat q.dat >answers 2>/dev/null; "
                 "echo $?"),
      "0\n");
  for (const char* command : {"--answers-of a.dat q.dat", "--grade a.dat q.dat answers"}) {
    SCOPED_TRACE(command);
    int stopped = 0;
    bool ran = false;
    for (int kb = 3000; kb < 60000 && !ran; kb += 256) {
      std::string code = RunInShell(folder.Path, "(ulimit -v " + std::to_string(kb) + "; \"$T\" " +
                                                     command + " >o 2>e; echo $?)");
      if (code == "127\n") continue;  // the loader could not map the program
      if (code == "0\n") {
        ran = true;
        break;
      }
      SCOPED_TRACE(std::to_string(kb) + " KiB");
      std::string err = ReadBytes(folder.Path / "e");
      ASSERT_EQ(code, "8\n") << err;
      ++stopped;
      EXPECT_EQ(err.find("cannot be read"), std::string::npos) << err;
      EXPECT_NE(err.find("Runtime error 008 at "), std::string::npos) << err;
    }
    EXPECT_TRUE(ran) << "no limit was enough for the whole run";
    EXPECT_GT(stopped, 0) << "no limit stopped the run: the steps are too coarse";
  }
}

// Memory taken away while the base data is written: the key check cannot
// count. The message says what failed; the base data stays whole, the
// scratch file and the query file (made, not yet written) go.
TEST(ScriptedFaultsE2e, OutOfMemoryInTheKeyCheckRemovesWhatIsNotWritten) {
  if (kAddressSanitizer) GTEST_SKIP() << "the sanitizer's shadow memory needs no address limit";
  constexpr int kElements = 1'000'000;
  TPtyOptions options;
  options.Args = {"--base",    "alap", "--elements",    std::to_string(kElements),
                  "--queries", "k",    "--query-count", "10"};
  options.StdinFrom = "/dev/null";
  options.StdoutTo = "report.txt";
  TPtyRun run(options);
  ASSERT_TRUE(WaitForFileSize(run, "alap.dat", 64 * 1024));
  ASSERT_TRUE(LimitAddressSpace(run, 256));
  ASSERT_TRUE(run.WaitForExit(60s)) << run.ScreenText();
  EXPECT_EQ(run.KilledBy(), 0);
  EXPECT_EQ(run.ExitCode(), 8);
  EXPECT_NE(run.FlowingText().find("tablagen: allocating memory: Runtime error 008 at "),
            std::string::npos)
      << run.ScreenText();
  EXPECT_EQ(run.ReadFile("report.txt"), "");
  EXPECT_EQ(run.Files(), (std::vector<std::string>{"alap.dat", "report.txt"}));
  EXPECT_EQ(LineCount(run.ReadFile("alap.dat")), 3u * kElements + 1);
}

// ---- Standard output ----

// Standard output closed: the report cannot be written, which is an error
// as a full disk is (/dev/full); the files are whole.
TEST(ScriptedFaultsE2e, StandardOutputClosedIsAFailedWrite) {
  for (const char* redirect : {">&-", ">/dev/full"}) {
    SCOPED_TRACE(redirect);
    TFolder folder;
    std::string script = "\"$T\"";
    for (const std::string& arg : kScriptedRun) script += " " + arg;
    std::string code = RunInShell(folder.Path, script + " " + redirect + " 2>e; echo $?");
    EXPECT_EQ(code, "101\n");
    EXPECT_EQ(ReadBytes(folder.Path / "e"), "tablagen: standard output: writing failed\n");
    EXPECT_EQ(ReadBytes(folder.Path / "alap.dat"), BaseOfFive());
    EXPECT_EQ(ReadBytes(folder.Path / "kereso.dat"), FourQueries());
  }
}

// ---- Signals ----

// A scripted run ended by a signal ends by it, like any command, after it
// removed its scratch file and the files not yet written: here the reader of
// its report goes away in the key check (SIGPIPE), and a SIGTERM comes
// while the key check fills its scratch file. The base data stays whole.
TEST(ScriptedFaultsE2e, ASignalRemovesTheScratchFileAndTheFilesNotYetWritten) {
  constexpr int kElements = 100'000;
  {
    SCOPED_TRACE("the reader goes away");
    TFolder folder;
    std::string code =
        RunInShell(folder.Path, "( \"$T\" --base a --elements " + std::to_string(kElements) +
                                    " --queries q --query-count 10; echo $? >../code-$$ ) | "
                                    "head -c 1 >/dev/null; cat ../code-$$; rm ../code-$$");
    EXPECT_EQ(code, std::to_string(128 + SIGPIPE) + "\n");
    EXPECT_EQ(Names(folder.Path), std::vector<std::string>{"a.dat"});
    EXPECT_EQ(LineCount(ReadBytes(folder.Path / "a.dat")), 3u * kElements + 1);
  }
  {
    SCOPED_TRACE("SIGTERM in the key check");
    TPtyOptions options;
    options.Args = {"--base",    "alap", "--elements",    std::to_string(5 * kElements),
                    "--queries", "k",    "--query-count", "1"};
    options.StdinFrom = "/dev/null";
    TPtyRun run(options);
    ASSERT_TRUE(run.WaitUntil([&] { return fs::exists(run.Folder() / "_munka_.dat"); }))
        << run.ScreenText();
    run.Signal(SIGTERM);
    ASSERT_TRUE(run.WaitForExit());
    EXPECT_EQ(run.KilledBy(), SIGTERM);
    EXPECT_EQ(run.Files(), std::vector<std::string>{"alap.dat"});
    EXPECT_EQ(LineCount(run.ReadFile("alap.dat")), 15u * kElements + 1);
  }
}

}  // namespace
