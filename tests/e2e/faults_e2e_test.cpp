// Faults during a run of the real program: a full disk and a file size
// limit stop it with the run-time error report and code 101; Ctrl-C in each
// phase ends it with "^C" and code 255; SIGTERM and SIGHUP end it at once,
// also inside the phases' long loops. Either way the terminal is given back
// as it was and the data file being written holds the beginning of what an
// uninterrupted run writes.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "e2e/dialogue_steps.h"
#include "e2e/pty_harness.h"
#include "e2e/run_checks.h"
#include "e2e/wrapped_run.h"

namespace {

using TSteps = ::testing::AssertionResult (*)(TPtyRun&, const TRunAnswers&);

// Up to the base data listing (of a long one, its start).
::testing::AssertionResult ToBaseListing(TPtyRun& run, const TRunAnswers& answers) {
  if (auto r = PassIntroduction(run); !r) return r;
  return AnswerBaseParameters(run, answers);
}

// Up to the query listing (of a long one, its start).
::testing::AssertionResult ToQueryListing(TPtyRun& run, const TRunAnswers& answers) {
  if (auto r = ToBaseListing(run, answers); !r) return r;
  if (auto r = PassBaseDataWait(run); !r) return r;
  if (auto r = PassAnswerWait(run); !r) return r;
  return AnswerQueryParameters(run, answers);
}

// The files of another run with the same answers, taken through steps and
// read once the file name holds at least size bytes. A file is written from
// its start on, so what it holds then is the beginning of the whole file.
std::map<std::string, std::string> FilesOfSameRun(const TRunAnswers& answers, TSteps steps,
                                                  const std::string& name, size_t size) {
  TPtyRun run;
  std::map<std::string, std::string> files;
  if (auto r = steps(run, answers); !r) {
    ADD_FAILURE() << "the run to compare with: " << r.message();
    return files;
  }
  if (!WaitForFileSize(run, name, size)) {
    ADD_FAILURE() << "the run to compare with wrote fewer than " << size << " bytes of " << name;
    return files;
  }
  for (const std::string& file : run.Files()) files[file] = run.ReadFile(file);
  return files;
}

// A run broken off by Ctrl-C: "^C" on the screen, exit code 255 (no signal
// death), the terminal modes as before the run.
void ExpectBrokenOff(TPtyRun& run) {
  ASSERT_TRUE(run.WaitForExit()) << run.ScreenText();
  EXPECT_EQ(run.KilledBy(), 0);
  EXPECT_EQ(run.ExitCode(), 255);
  EXPECT_NE(run.FlowingText().find("^C"), std::string::npos) << run.ScreenText();
  EXPECT_TRUE(SameModes(run.ModesNow(), run.ModesBefore()));
}

// A run stopped by a short write: the report on the terminal right after
// the program's last text, then a line end; exit code 101 (no signal death);
// the terminal modes as before the run.
void ExpectStoppedByAShortWrite(TPtyRun& run) {
  ASSERT_TRUE(run.WaitForExit()) << run.ScreenText();
  EXPECT_EQ(run.KilledBy(), 0);
  EXPECT_EQ(run.ExitCode(), 101);
  TReportOnScreen report = FindReport(run);
  ASSERT_GE(report.Row, 0) << run.ScreenText();
  EXPECT_TRUE(IsRunErrorReportLine(report.Text, 101)) << report.Text;
  EXPECT_TRUE(report.Last) << run.ScreenText();
  EXPECT_TRUE(report.FollowsText) << run.ScreenText();
  EXPECT_EQ(run.Cursor().col, 0);
  EXPECT_TRUE(SameModes(run.ModesNow(), run.ModesBefore()));
}

// An element of the base data takes at least 28 bytes (a name of 7
// characters, an address of 8, a telephone number of 7, three CR LF); a
// generated key at least 9.
constexpr size_t kLeastElementBytes = 28;
constexpr size_t kLeastKeyBytes = 9;

// ---- Short writes ----

// The base data on a disk of 256 KiB: the phase fills it and stops.
TEST(FaultsE2e, FullDiskStopsTheBaseDataWith101) {
  constexpr size_t kDisk = 256 * 1024;
  TRunAnswers answers;
  answers.Elements = 20000;  // three times the disk
  std::string left;
  {
    TSmallDisk disk(kDisk);
    if (!disk.Ready()) GTEST_SKIP() << "no small disk on this machine: " << disk.Why();
    TPtyRun run;
    ASSERT_TRUE(ToBaseListing(run, answers));
    ASSERT_NO_FATAL_FAILURE(ExpectStoppedByAShortWrite(run));
    EXPECT_EQ(run.Files(), std::vector<std::string>{"alap.dat"});
    left = run.ReadFile("alap.dat");
  }
  EXPECT_GT(left.size(), kDisk / 2);  // the disk was full, not refused early
  EXPECT_LE(left.size(), kDisk);
  std::string whole = FilesOfSameRun(answers, ToBaseListing, "alap.dat", left.size())["alap.dat"];
  EXPECT_TRUE(IsPrefixOf(left, whole));
}

// A file size limit the base data reaches: at a block boundary the next
// write raises SIGXFSZ, inside a block the write comes short; both stop the
// run with 101, and the file holds every block up to the limit.
TEST(FaultsE2e, FileSizeLimitStopsTheBaseDataWith101) {
  TRunAnswers answers;
  answers.Elements = 20000;
  const std::string whole = FilesOfSameRun(answers, ToBaseListing, "alap.dat", 100'000)["alap.dat"];
  for (rlim_t limit : {rlim_t{64 * 1024}, rlim_t{100'000}}) {
    SCOPED_TRACE("limit " + std::to_string(limit));
    std::unique_ptr<TPtyRun> run;
    {
      TFileSizeLimit fileSize(limit);
      run = std::make_unique<TPtyRun>();
    }
    ASSERT_TRUE(ToBaseListing(*run, answers));
    ASSERT_NO_FATAL_FAILURE(ExpectStoppedByAShortWrite(*run));
    std::string left = run->ReadFile("alap.dat");
    EXPECT_LE(left.size(), limit);
    EXPECT_GT(left.size(), limit - 128);
    EXPECT_TRUE(IsPrefixOf(left, whole));
  }
}

// ---- Ctrl-C ----

// In the middle of the base data listing: the base file holds its beginning.
TEST(FaultsE2e, BreakInTheBaseDataListing) {
  TRunAnswers answers;
  answers.Elements = 2'000'000;
  TPtyRun run;
  ASSERT_TRUE(ToBaseListing(run, answers));
  run.Ctrl('c');
  ASSERT_NO_FATAL_FAILURE(ExpectBrokenOff(run));
  EXPECT_EQ(run.Files(), std::vector<std::string>{"alap.dat"});
  std::string left = run.ReadFile("alap.dat");
  EXPECT_LT(left.size(), kLeastElementBytes * answers.Elements);  // cut short
  std::string whole = FilesOfSameRun(answers, ToBaseListing, "alap.dat", left.size())["alap.dat"];
  EXPECT_TRUE(IsPrefixOf(left, whole));
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t from = 0, to; (to = text.find("\r\n", from)) != std::string::npos; from = to + 2)
    lines.push_back(text.substr(from, to - from));
  return lines;
}

// In the key check, while it reads the base data into the scratch file,
// before it lists anything: the break is seen at the listing's first screen
// write, so the first key is followed by "^C" and the answer never comes. The base file stays
// whole, and the scratch file stays behind with one record per element: its name (length byte, then
// the characters), or, for a name already counted, the empty key.
TEST(FaultsE2e, BreakInTheKeyCheck) {
  TRunAnswers answers;
  answers.Elements = 500'000;  // the reading takes a while; the listing is quick
  TPtyRun run;
  ASSERT_TRUE(ToKeyCheckWait(run, answers));
  // The key check's title is shown as soon as it is written (then the base
  // data is read for a while): the break comes after it, while the base data
  // is read.
  run.Type(" ");
  ASSERT_TRUE(run.WaitUntil([&] {
    return run.Row(0) == std::string(17, ' ') + std::string(kKeyCheckTitle);
  })) << run.ScreenText();
  run.Ctrl('c');
  ASSERT_NO_FATAL_FAILURE(ExpectBrokenOff(run));
  EXPECT_EQ(run.Row(0), std::string(17, ' ') + std::string(kKeyCheckTitle)) << run.ScreenText();
  EXPECT_EQ(run.Row(1), std::string(29, ' ') + "Nagy László^C") << run.ScreenText();
  EXPECT_EQ(run.Row(2), "");
  EXPECT_EQ(run.Files(), (std::vector<std::string>{"_munka_.dat", "alap.dat"}));

  std::vector<std::string> base = Lines(run.ReadFile("alap.dat"));
  ASSERT_EQ(base.size(), 3u * answers.Elements + 1);
  EXPECT_EQ(base[0], std::to_string(answers.Elements));
  std::string scratch = run.ReadFile("_munka_.dat");
  ASSERT_EQ(scratch.size(), 41u * answers.Elements);
  std::set<std::string> seen;
  int wrong = 0;
  for (int i = 0; i < answers.Elements; ++i) {
    const std::string& name = base[1 + 3 * static_cast<size_t>(i)];
    size_t length = static_cast<unsigned char>(scratch[41 * static_cast<size_t>(i)]);
    std::string key = scratch.substr(41 * static_cast<size_t>(i) + 1, length);
    bool right = key == name || (key.empty() && seen.count(name) != 0);
    if (!right && wrong++ < 3)
      ADD_FAILURE() << "record " << i << " holds \"" << key << "\" for \"" << name << "\"";
    seen.insert(name);
  }
  EXPECT_EQ(wrong, 0);
}

// In the middle of the query listing: the base file is whole, the query
// file holds its beginning.
TEST(FaultsE2e, BreakInTheQueryListing) {
  TRunAnswers answers;
  answers.Elements = 20;
  answers.Queries = 5'000'000;
  TPtyRun run;
  ASSERT_TRUE(ToQueryListing(run, answers));
  run.Ctrl('c');
  ASSERT_NO_FATAL_FAILURE(ExpectBrokenOff(run));
  EXPECT_EQ(run.Files(), (std::vector<std::string>{"alap.dat", "kereso.dat"}));
  std::string left = run.ReadFile("kereso.dat");
  EXPECT_LT(left.size(), kLeastKeyBytes * answers.Queries);  // cut short
  auto same = FilesOfSameRun(answers, ToQueryListing, "kereso.dat", left.size());
  EXPECT_TRUE(IsPrefixOf(left, same["kereso.dat"]));
  EXPECT_EQ(run.ReadFile("alap.dat"), same["alap.dat"]);
}

// ---- SIGTERM and SIGHUP inside the long loops ----

// The size of a file of the run's folder, 0 when there is none.
size_t SizeOf(const TPtyRun& run, const std::string& name) {
  std::error_code ec;
  auto size = std::filesystem::file_size(run.Folder() / name, ec);
  return ec ? 0 : static_cast<size_t>(size);
}

// Reads output until ready() holds, then stops the program (SIGSTOP) at once.
::testing::AssertionResult StopWhen(TPtyRun& run, const std::function<bool()>& ready) {
  auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (!ready()) {
    if (std::chrono::steady_clock::now() > deadline || run.Exited())
      return ::testing::AssertionFailure() << "the moment to stop never came:\n"
                                           << run.ScreenText();
    run.Linger(1ms);
  }
  run.Signal(SIGSTOP);
  if (run.WaitUntil([&] { return run.Stopped(); })) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the program did not stop";
}

constexpr int kLongElements = 1'000'000;
constexpr size_t kRecordBytes = 41;      // a scratch file record
constexpr long long kMiB = 1024 * 1024;  // what one pass of a loop and the end may take

// The program stopped inside a long loop, a termination signal sent, the
// program let go on: the run ends at once, as at a key wait (the signal's
// exit code, the terminal given back), having read and written next to
// nothing more, where the rest of the loop's work at this N is tens of
// megabytes (the fill: reading the base data and writing 41 bytes a record;
// the count: reading every record; the copy: the merged file).
TEST(FaultsE2e, TerminationEndsTheLongLoopsAtOnce) {
  TRunAnswers answers;
  answers.Elements = kLongElements;
  answers.Queries = 10;
  answers.Merge = true;
  const size_t kScratchBytes = kRecordBytes * kLongElements;
  enum TLoop { kFill, kCount, kCopy };
  const struct {
    const char* What;
    TLoop Loop;
    int Signal;
  } kCases[] = {
      {"the key check filling its scratch file", kFill, SIGTERM},
      {"the key check counting the keys", kCount, SIGHUP},
      {"the merge copying the base data", kCopy, SIGTERM},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.What);
    TPtyRun run;
    size_t copied = 0;  // of the merged file when the program was stopped
    if (c.Loop == kCopy) {
      ASSERT_TRUE(RunWholeDialogue(run, answers));  // up to the merged file's name
      ASSERT_TRUE(StopWhen(run, [&] { return SizeOf(run, "egyben.dat") > 0; }));
      copied = SizeOf(run, "egyben.dat");
    } else {
      ASSERT_TRUE(ToKeyCheckWait(run, answers));
      run.Type(" ");
      // The fill writes the scratch file window by window; the count begins
      // once it is whole.
      size_t from = c.Loop == kFill ? 1 : kScratchBytes;
      ASSERT_TRUE(StopWhen(run, [&] { return SizeOf(run, "_munka_.dat") >= from; }));
      if (c.Loop == kFill) {
        ASSERT_LT(SizeOf(run, "_munka_.dat"), kScratchBytes);
      }
    }
    long long before = run.IoBytes();
    ASSERT_GT(before, 0);
    run.Signal(c.Signal);
    run.Signal(SIGCONT);
    ASSERT_TRUE(run.WaitForExit()) << run.ScreenText();
    EXPECT_EQ(run.KilledBy(), 0);
    EXPECT_EQ(run.ExitCode(), 128 + c.Signal);
    EXPECT_TRUE(SameModes(run.ModesNow(), run.ModesBefore()));
    EXPECT_LT(run.IoBytes() - before, kMiB);
    if (c.Loop == kCopy) {
      // The copy is fast: where it was stopped depends on the moment, but
      // after the signal it copied next to nothing, and it was cut short.
      EXPECT_LT(SizeOf(run, "egyben.dat") - copied, 2 * kMiB);
      EXPECT_LT(SizeOf(run, "egyben.dat"), SizeOf(run, "alap.dat") + SizeOf(run, "kereso.dat"));
    }
  }
}

// A break during the merge's copy keeps the points the break has, after
// key reads and screen writes: none comes until the copy ends, and then the
// run ends as it would have, the merged file whole and exit code 0.
TEST(FaultsE2e, BreakDuringTheMergeCopyLetsItEnd) {
  TRunAnswers answers;
  answers.Elements = kLongElements;  // a copy long enough to be caught in it
  answers.Queries = 10;
  answers.Merge = true;
  TPtyRun run;
  ASSERT_TRUE(RunWholeDialogue(run, answers));  // up to the merged file's name
  ASSERT_TRUE(StopWhen(run, [&] { return SizeOf(run, "egyben.dat") > 0; }));
  size_t stoppedAt = SizeOf(run, "egyben.dat");
  run.Ctrl('c');
  run.Signal(SIGCONT);
  ASSERT_TRUE(run.WaitForExit()) << run.ScreenText();
  EXPECT_EQ(run.ExitCode(), 0);
  EXPECT_EQ(run.FlowingText().find("^C"), std::string::npos) << run.ScreenText();
  std::string merged = run.ReadFile("egyben.dat");
  EXPECT_GT(merged.size(), stoppedAt);
  EXPECT_EQ(merged, run.ReadFile("alap.dat") + run.ReadFile("kereso.dat"));
}

}  // namespace
