#include "program/scripted_run.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "dialogue/keyboard_input.h"
#include "generator/random_source.h"
#include "phases/base_data.h"
#include "phases/key_check.h"
#include "platform/console/console.h"
#include "platform/files/file_names.h"
#include "platform/process/io_result.h"
#include "platform/run/run.h"
#include "platform/text/cp852.h"
#include "program/main_sequence.h"
#include "support/captured_streams.h"
#include "support/descriptors.h"
#include "support/iconv_cp852.h"
#include "support/known_files.h"
#include "support/phase_fixture.h"

namespace fs = std::filesystem;

namespace {

using TScriptedResult = TCapturedRun;

class ScriptedRunTest : public PhaseTest {
 protected:
  TScriptedResult RunScriptedCapturing(const TScriptedOptions& options) {
    TScriptedResult result;
    TCapturedStreams captured;
    TScriptedStreams streams;
    streams.Out = captured.Out();
    streams.Err = captured.Err();
    streams.End = ThrowingEnd;
    try {
      RunScripted(options, streams);
    } catch (const TProgramExit& e) {
      result.Code = e.Code;
    }
    captured.Finish(result.Out, result.Err);
    return result;
  }

  // The dialogue itself, answered through scripted keys: the whole main
  // sequence from start state seed with the answer "n" at the random-data
  // question. The files are named d_*.
  void RunDialogue(int n, int m, bool merged, uint32_t seed) {
    BeginPhaseRun();  // a scripted run before leaves a run of its own
    ::Run.RandomState = seed;
    Keys.Type(" ");  // introduction
    Keys.Type("d_alap\r" + std::to_string(n) + "\rn");
    Keys.Type("  ");  // after the base data, after the answer line
    Keys.Type("d_kereso\r" + std::to_string(m) + "\r");
    Keys.Type(" ");
    Keys.Type(merged ? "Id_egyben\r" : "N");
    TProgramExit end = ExpectExit(RunMainSequence);
    EXPECT_EQ(end.Code, 0);
    EXPECT_TRUE(Keys.Keys.empty());
  }

  static TScriptedOptions Options(int n, int m) {
    TScriptedOptions o;
    o.BaseName = "alap";
    o.ElementCount = n;
    o.QueryName = "kereso";
    o.QueryCount = m;
    return o;
  }

  static std::vector<std::string> OutLines(const std::string& out) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = out.find('\n', start)) != std::string::npos; start = end + 1)
      lines.push_back(out.substr(start, end - start));
    EXPECT_EQ(start, out.size()) << "the report ends with a line end";
    return lines;
  }

  // No file grows past bytes while it lives: a write beyond them comes
  // short, as on a full disk.
  struct TFileSizeLimit {
    rlimit Old{};
    explicit TFileSizeLimit(rlim_t bytes) {
      getrlimit(RLIMIT_FSIZE, &Old);
      rlimit r{bytes, Old.rlim_max};
      setrlimit(RLIMIT_FSIZE, &r);
    }
    ~TFileSizeLimit() { setrlimit(RLIMIT_FSIZE, &Old); }
  };

  static size_t Utf8Length(const std::string& s) {
    size_t n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
  }
};

struct TRunCase {
  int N;
  int M;
  bool Merged;
  uint32_t Seed;
  TFileEncoding Encoding;
};

// Small and large counts (the query spacing changes at N = 10), merged or
// not, the fixed start and other seeds, both encodings; a file of a few
// thousand elements has accented letters on every 128-byte block boundary.
const TRunCase kRunCases[] = {
    {5, 4, true, 0, TFileEncoding::Cp852},         {1, 1, false, 0, TFileEncoding::Cp852},
    {20, 8, true, 0, TFileEncoding::Cp852},        {1000, 100, true, 0, TFileEncoding::Cp852},
    {300, 50, false, 12345, TFileEncoding::Cp852}, {9, 30, true, 4294967295u, TFileEncoding::Cp852},
    {5, 4, true, 0, TFileEncoding::Utf8},          {3000, 400, true, 7, TFileEncoding::Utf8},
    {11, 2, false, 1, TFileEncoding::Utf8},
};

TEST_F(ScriptedRunTest, FilesAreTheDialoguesByteForByte) {
  for (const TRunCase& c : kRunCases) {
    bool utf8 = c.Encoding == TFileEncoding::Utf8;
    SCOPED_TRACE("N=" + std::to_string(c.N) + " M=" + std::to_string(c.M) +
                 (c.Merged ? " merged" : "") + " seed=" + std::to_string(c.Seed) +
                 (utf8 ? " utf-8" : " cp852"));
    for (const fs::directory_entry& e : fs::directory_iterator(".")) fs::remove(e.path());

    RunDialogue(c.N, c.M, c.Merged, c.Seed);
    bool dialogueAnswer = ::Run.KeysRepeat;
    TScriptedOptions o = Options(c.N, c.M);
    o.Merged = c.Merged;
    o.MergedName = "egyben";
    o.Seed = c.Seed;
    o.Encoding = c.Encoding;
    TScriptedResult run = RunScriptedCapturing(o);
    ASSERT_EQ(run.Code, 0) << run.Err;
    EXPECT_EQ(run.Err, "");

    auto expected = [&](const std::string& name) {
      std::string bytes = ReadFile(name);
      return utf8 ? IconvFromCp852("UTF-8", bytes).value_or("(iconv refused)") : bytes;
    };
    EXPECT_EQ(ReadFile("alap.dat"), expected("d_alap.dat"));
    EXPECT_EQ(ReadFile("kereso.dat"), expected("d_kereso.dat"));
    EXPECT_EQ(fs::exists("egyben.dat"), c.Merged);
    if (c.Merged) {
      EXPECT_EQ(ReadFile("egyben.dat"), expected("d_egyben.dat"));
    }
    EXPECT_FALSE(fs::exists(kWorkFileName));

    std::vector<std::string> lines = OutLines(run.Out);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), std::string("Van-e kulcsismétlôdés a file-ban?: ") +
                                (dialogueAnswer ? "TRUE" : "FALSE"));
  }
}

// The report is what the dialogue's key check screen shows, in UTF-8.
TEST_F(ScriptedRunTest, ReportIsTheKeyCheckScreen) {
  Keys.Type("d_alap\r20\rn");
  GenerateBaseData();
  bool answer = CheckKeyRepetition();
  ShowKeyCheckAnswer(answer);
  std::vector<std::string> screen;
  for (int r = 1; r < ::Run.Screen.Rows && !Row(r).empty(); ++r)
    screen.push_back(Cp852ToUtf8(Row(r)));

  TScriptedResult run = RunScriptedCapturing(Options(20, 1));
  ASSERT_EQ(run.Code, 0) << run.Err;
  EXPECT_EQ(OutLines(run.Out), screen);
  EXPECT_EQ(screen.size(), 21u);  // 20 distinct names, then the answer
}

TEST_F(ScriptedRunTest, ReportOfKnownRuns) {
  TScriptedResult five = RunScriptedCapturing(Options(5, 4));
  ASSERT_EQ(five.Code, 0) << five.Err;
  EXPECT_EQ(five.Out, std::string(29, ' ') + "Nagy László: 1\n" + std::string(31, ' ') +
                          "Major Éva: 1\n" + std::string(24, ' ') + "Bukovszky Sándor: 1\n" +
                          std::string(28, ' ') + "Malgot Ágnes: 1\n" + std::string(27, ' ') +
                          "Altai Antalné: 1\n" + "Van-e kulcsismétlôdés a file-ban?: FALSE\n");

  // 818 distinct names, the highest count 4; padding counted in characters.
  TScriptedOptions o = Options(1000, 1);
  o.BaseName = "nagy";
  o.QueryName = "nagyk";
  TScriptedResult big = RunScriptedCapturing(o);
  ASSERT_EQ(big.Code, 0) << big.Err;
  std::vector<std::string> lines = OutLines(big.Out);
  ASSERT_EQ(lines.size(), 819u);
  EXPECT_EQ(lines.back(), "Van-e kulcsismétlôdés a file-ban?: TRUE");
  int highest = 0;
  long total = 0;
  for (size_t i = 0; i + 1 < lines.size(); ++i) {
    size_t colon = lines[i].rfind(": ");
    ASSERT_NE(colon, std::string::npos) << lines[i];
    std::string keyField = lines[i].substr(0, colon);
    EXPECT_EQ(Utf8Length(keyField), 40u) << lines[i];
    EXPECT_NE(lines[i].back(), ' ') << "no trailing blanks";
    int count = std::stoi(lines[i].substr(colon + 2));
    highest = std::max(highest, count);
    total += count;
  }
  EXPECT_EQ(highest, 4);
  EXPECT_EQ(total, 1000);
}

TEST_F(ScriptedRunTest, QuietWritesTheAnswerLineOnly) {
  TScriptedOptions o = Options(1000, 3);
  o.Quiet = true;
  TScriptedResult run = RunScriptedCapturing(o);
  ASSERT_EQ(run.Code, 0) << run.Err;
  EXPECT_EQ(run.Out, "Van-e kulcsismétlôdés a file-ban?: TRUE\n");
  EXPECT_EQ(run.Err, "");
}

TEST_F(ScriptedRunTest, ClockSeedRepeatsWithSeed) {
  TScriptedOptions clock = Options(200, 30);
  clock.Clock = true;
  clock.Merged = true;
  clock.MergedName = "egyben";
  TScriptedResult first = RunScriptedCapturing(clock);
  ASSERT_EQ(first.Code, 0) << first.Err;
  ASSERT_EQ(first.Err.rfind("seed: ", 0), 0u) << first.Err;
  ASSERT_EQ(first.Err.back(), '\n');
  std::string digits = first.Err.substr(6, first.Err.size() - 7);
  ASSERT_FALSE(digits.empty());
  ASSERT_EQ(digits.find_first_not_of("0123456789"), std::string::npos) << first.Err;

  TScriptedOptions seeded = Options(200, 30);
  seeded.BaseName = "alap2";
  seeded.QueryName = "kereso2";
  seeded.Merged = true;
  seeded.MergedName = "egyben2";
  seeded.Seed = static_cast<uint32_t>(std::stoul(digits));
  TScriptedResult second = RunScriptedCapturing(seeded);
  ASSERT_EQ(second.Code, 0) << second.Err;
  EXPECT_EQ(second.Err, "");
  EXPECT_EQ(second.Out, first.Out);
  EXPECT_EQ(ReadFile("alap2.dat"), ReadFile("alap.dat"));
  EXPECT_EQ(ReadFile("kereso2.dat"), ReadFile("kereso.dat"));
  EXPECT_EQ(ReadFile("egyben2.dat"), ReadFile("egyben.dat"));
}

// The seed of --clock is what repeats the run: a seed line the error stream
// cannot take (a full disk) makes the run end with 101 once its work is
// done, the files whole.
TEST_F(ScriptedRunTest, ASeedLineNotWrittenIsAFailedWrite) {
  TScriptedOptions clock = Options(20, 3);
  clock.Clock = true;
  TCapturedStreams captured;
  TScriptedStreams streams;
  streams.Out = captured.Out();
  streams.Err = std::fopen("/dev/full", "w");
  ASSERT_NE(streams.Err, nullptr);
  streams.End = ThrowingEnd;
  TProgramExit end = ExpectExit([&] { RunScripted(clock, streams); });
  std::fclose(streams.Err);
  std::string out, err;
  captured.Finish(out, err);
  EXPECT_EQ(end.Code, kErrDiskWrite);
  EXPECT_EQ(Lines("alap.dat").size(), 61u);
  EXPECT_EQ(Lines("kereso.dat").size(), 4u);
  EXPECT_NE(out.find("Van-e"), std::string::npos) << "the report is whole";
}

// The progress a follower gets, under a clock that moves 100 ms each time it
// is read: each step's count and rate as its work begins, then after every
// 1024 units of work once 100 ms have passed since the last line (the key
// check counts each element twice, as it is written and as it is counted).
TEST_F(ScriptedRunTest, ProgressCountsAndRatesUnderAKnownClock) {
  static int64_t reads;
  static std::vector<std::string> lines;
  reads = 0;
  lines.clear();
  TScriptedStreams streams;
  TCapturedStreams captured;
  streams.Out = captured.Out();
  streams.Err = captured.Err();
  streams.End = ThrowingEnd;
  streams.Monotonic = [] { return ++reads * 100'000'000; };
  streams.Follower.Progress = [](void*, const char* line) { lines.emplace_back(line); };
  TScriptedOptions o = Options(5000, 10);
  o.Quiet = true;
  TProgramExit end = ExpectExit([&] { RunScripted(o, streams); });
  std::string out, err;
  captured.Finish(out, err);
  ASSERT_EQ(end.Code, 0) << err;
  const std::vector<std::string> kFirst = {
      "base data: 0/5000 elements, 0/s",       "base data: 1024/5000 elements, 3413/s",
      "base data: 2048/5000 elements, 4096/s", "base data: 3072/5000 elements, 4389/s",
      "base data: 4096/5000 elements, 4551/s", "key check: 0/5000 elements, 0/s",
      "key check: 512/5000 elements, 1707/s",
  };
  ASSERT_GE(lines.size(), kFirst.size());
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + kFirst.size()), kFirst);
  EXPECT_EQ(lines.back(), "queries: 0/10 keys, 0/s");
}

// The progress line (standard error is a terminal): each phase drawn over
// the last, redrawn at most 10 times a second, blanked out at the end.
TEST_F(ScriptedRunTest, ProgressLineIsThrottledAndCleared) {
  FILE* capture = std::tmpfile();
  ASSERT_NE(capture, nullptr);
  int savedStderr = dup(2);
  dup2(fileno(capture), 2);
  TScriptedOptions o = Options(300000, 200000);
  o.Quiet = true;
  o.Merged = true;
  o.MergedName = "egyben";
  TScriptedStreams streams;
  char* outBytes = nullptr;
  size_t outSize = 0;
  streams.Out = open_memstream(&outBytes, &outSize);
  streams.Progress = true;
  streams.End = ThrowingEnd;
  auto start = std::chrono::steady_clock::now();
  int code = -1;
  try {
    RunScripted(o, streams);
  } catch (const TProgramExit& e) {
    code = e.Code;
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  dup2(savedStderr, 2);
  close(savedStderr);
  std::fclose(streams.Out);
  std::free(outBytes);
  ASSERT_EQ(code, 0);

  std::string drawn;
  std::rewind(capture);
  for (int c; (c = std::fgetc(capture)) != EOF;) drawn += static_cast<char>(c);
  std::fclose(capture);
  // "\r" text "\r" for each drawing; the last one is all blanks.
  std::vector<std::string> lines;
  for (size_t at = 0; at < drawn.size();) {
    ASSERT_EQ(drawn[at], '\r') << at;
    size_t end = drawn.find('\r', at + 1);
    ASSERT_NE(end, std::string::npos);
    lines.push_back(drawn.substr(at + 1, end - at - 1));
    at = end + 1;
  }
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines.back().find_first_not_of(' '), std::string::npos) << lines.back();
  for (const char* phase : {"base data: ", "key check: ", "queries: ", "merge: "}) {
    bool seen = false;
    for (const std::string& line : lines) seen = seen || line.rfind(phase, 0) == 0;
    EXPECT_TRUE(seen) << phase;
  }
  // Each line: the phase, done/all and a rate; then blanks to cover a longer one.
  for (const std::string& line : lines) {
    std::string text = line.substr(0, line.find_last_not_of(' ') + 1);
    if (text.empty() || text == "merge: copying the base data and the queries") continue;
    char phase[16] = {}, unit[16] = {};
    long long done = -1, all = -1, rate = -1;
    int taken = 0;
    bool parsed = std::sscanf(text.c_str(), "%15[a-z ]: %lld/%lld %15[a-z], %lld/s%n", phase, &done,
                              &all, unit, &rate, &taken) == 5 &&
                  taken == static_cast<int>(text.size());
    EXPECT_TRUE(parsed) << line;
    std::string expected = std::string(phase) == "queries" ? "keys" : "elements";
    EXPECT_EQ(unit, expected) << line;
    EXPECT_EQ(all, std::string(phase) == "queries" ? 200000 : 300000) << line;
    EXPECT_TRUE(done >= 0 && done <= all) << line;
  }
  // One drawing when each phase starts, then at most 10 a second.
  EXPECT_LE(static_cast<double>(lines.size()), 4 + 1 + 10 * seconds + 4) << seconds << " s";
}

// Each refusal names the file; nothing is created, not even the names
// checked before the refused one.
struct TRefusalCase {
  const char* What;
  std::string Base, Queries, Merged;  // Merged empty: no --merged
  std::string Message;
  std::string Answers = {};  // empty: no --answers
};

TEST_F(ScriptedRunTest, RefusedNamesCreateNothing) {
  fs::create_directory("sub");
  WriteFileBytes("van.dat", "1\r\n");
  fs::create_symlink("nincs-sehol", "link.dat");
  const std::string long79(79, 'h');
  const TRefusalCase kCases[] = {
      {"an existing base file", "van", "k", "", "van.dat: the file already exists"},
      {"an existing query file", "a", "van", "", "van.dat: the file already exists"},
      {"an existing merged file", "a", "k", "van", "van.dat: the file already exists"},
      {"a dangling link", "a", "link", "", "link.dat: the file already exists"},
      {"the scratch name", "_munka_", "k", "", "_munka_.dat: the key check's scratch file"},
      {"the scratch name in capitals", "a", "_MUNKA_", "",
       "_MUNKA_.dat: the key check's scratch file"},
      {"the scratch name through a folder", "a", "k", "sub/../_Munka_",
       "sub/../_Munka_.dat: the key check's scratch file"},
      {"a missing folder", "nincs/a", "k", "",
       "nincs/a.dat: no file can be created under this name"},
      {"a file as the folder", "a", "van.dat/k", "",
       "van.dat/k.dat: no file can be created under this name"},
      {"a control character", "a\tb", "k", "", "--base: 'a\tb' holds a control character"},
      {"a character code page 852 lacks", "a", "k€", "",
       "--queries: 'k€' holds a character the file-name prompt cannot take"},
      {"not UTF-8", "a\xff", "k", "",
       "--base: 'a\xff' holds a character the file-name prompt cannot take"},
      {"the same name twice", "egy", "egy", "", "egy.dat: --base and --queries name the same file"},
      {"the same file in two spellings", "masodik", "k", "./masodik",
       "./masodik.dat: --base and --merged name the same file"},
      {"through a folder and back", "a", "sub/../k", "k",
       "k.dat: --queries and --merged name the same file"},
      {"two long names bound to the same 79 characters", long79 + "1", long79 + "2", "",
       long79 + ": --base and --queries name the same file"},
      {"an existing answers file", "a", "k", "", "van.dat: the file already exists", "van"},
      {"the scratch name as the answers file", "a", "k", "",
       "_munka_.dat: the key check's scratch file", "_munka_"},
      {"the answers file as the base file", "egy", "k", "",
       "egy.dat: --base and --answers name the same file", "egy"},
      {"the answers file as the merged file", "a", "k", "m",
       "m.dat: --answers and --merged name the same file", "./m"},
  };
  std::vector<fs::path> before;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator("."))
    before.push_back(e.path());
  std::sort(before.begin(), before.end());
  for (const TRefusalCase& c : kCases) {
    SCOPED_TRACE(c.What);
    TScriptedOptions o = Options(5, 4);
    o.BaseName = c.Base;
    o.QueryName = c.Queries;
    o.Merged = !c.Merged.empty();
    o.MergedName = c.Merged;
    o.Answers = !c.Answers.empty();
    o.AnswersName = c.Answers;
    TScriptedResult run = RunScriptedCapturing(o);
    EXPECT_EQ(run.Code, kExitRefusedName);
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(run.Err, "tablagen: " + c.Message + "\n");
    std::vector<fs::path> after;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator("."))
      after.push_back(e.path());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, before);
  }
  EXPECT_EQ(ReadFile("van.dat"), "1\r\n");
}

// A failure during the run: the message names the file, the operation and
// the code, the exit code is the failure's, the file keeps the prefix it has
// and standard output the report so far.
TEST_F(ScriptedRunTest, RunTimeErrorNamesTheFileAndKeepsThePrefix) {
  const std::string kStop = ": writing: Runtime error 101 at ";
  TScriptedResult base, queries;
  {
    TFileSizeLimit limit(1000);
    base = RunScriptedCapturing(Options(100, 4));
    TScriptedOptions o = Options(5, 1000);
    o.BaseName = "kicsi";
    queries = RunScriptedCapturing(o);
  }
  EXPECT_EQ(base.Code, 101);
  EXPECT_EQ(base.Out, "");
  EXPECT_EQ(base.Err.rfind("tablagen: alap.dat" + kStop, 0), 0u) << base.Err;
  EXPECT_EQ(queries.Code, 101);
  EXPECT_EQ(queries.Err.rfind("tablagen: kereso.dat" + kStop, 0), 0u) << queries.Err;
  EXPECT_EQ(queries.Out.substr(queries.Out.rfind('\n', queries.Out.size() - 2) + 1),
            "Van-e kulcsismétlôdés a file-ban?: FALSE\n");
  for (const std::string* err : {&base.Err, &queries.Err})
    EXPECT_EQ(std::count(err->begin(), err->end(), '\n'), 1) << *err;

  std::string partBase = ReadFile("alap.dat");
  std::string partQueries = ReadFile("kereso.dat");
  fs::remove("alap.dat");
  fs::remove("kereso.dat");
  ASSERT_EQ(RunScriptedCapturing(Options(100, 4)).Code, 0);
  TScriptedOptions o = Options(5, 1000);
  o.BaseName = "kicsi2";
  o.QueryName = "kereso2";
  ASSERT_EQ(RunScriptedCapturing(o).Code, 0);
  EXPECT_EQ(partBase.size(), 1000u);
  EXPECT_EQ(partBase, ReadFile("alap.dat").substr(0, partBase.size()));
  EXPECT_EQ(partQueries.size(), 1000u);
  EXPECT_EQ(partQueries, ReadFile("kereso2.dat").substr(0, partQueries.size()));
  EXPECT_FALSE(fs::exists(kWorkFileName));
}

// The key check's scratch name is checked before anything is made: a folder
// of that name, or standard output or error going into the file of that
// name, is refused (the report would be lost, or the key check would fail
// after the base data is written). A file left there by an earlier run is
// replaced and removed, as the key check always does.
TEST_F(ScriptedRunTest, ScratchNameIsCheckedBeforeAnythingIsMade) {
  struct TCase {
    const char* What;
    bool Folder;   // a folder named _munka_.dat
    int Redirect;  // the descriptor (1 or 2) going into _munka_.dat, or 0
    int Code;
    std::string Message;
  };
  const TCase kCases[] = {
      {"a folder of that name", true, 0, kExitRefusedName,
       "tablagen: _munka_.dat: the key check's scratch file cannot be created: Is a directory\n"},
      {"standard output into it", false, 1, kExitRefusedName,
       "tablagen: _munka_.dat: standard output goes to the key check's scratch file\n"},
      {"standard error into it", false, 2, kExitRefusedName,
       "tablagen: _munka_.dat: standard error goes to the key check's scratch file\n"},
      {"a file left behind", false, 0, 0, ""},
  };
  for (const TCase& c : kCases) {
    SCOPED_TRACE(c.What);
    for (const fs::directory_entry& e : fs::directory_iterator(".")) fs::remove_all(e.path());
    if (c.Folder)
      fs::create_directory(kWorkFileName);
    else
      WriteFileBytes(kWorkFileName, "left behind");
    TScriptedResult run;
    {
      std::fflush(nullptr);
      int saved = c.Redirect != 0 ? dup(c.Redirect) : -1;
      if (c.Redirect != 0) {
        int scratch = open(kWorkFileName, O_WRONLY | O_APPEND);
        dup2(scratch, c.Redirect);
        close(scratch);
      }
      run = RunScriptedCapturing(Options(5, 4));
      if (c.Redirect != 0) {
        dup2(saved, c.Redirect);
        close(saved);
      }
    }
    EXPECT_EQ(run.Code, c.Code);
    EXPECT_EQ(run.Err, c.Message);
    if (c.Code == 0) {
      EXPECT_FALSE(fs::exists(kWorkFileName));
      EXPECT_EQ(ReadFile("alap.dat"), BaseOfFive());
    } else {
      EXPECT_EQ(run.Out, "");
      EXPECT_FALSE(fs::exists("alap.dat"));
      EXPECT_FALSE(fs::exists("kereso.dat"));
      EXPECT_TRUE(fs::exists(kWorkFileName));
      if (!c.Folder) {
        EXPECT_EQ(ReadFile(kWorkFileName), "left behind");
      }
    }
  }
}

// A failure names the file it happened to and the operation, as it
// happened: here the scratch file, which cannot be opened when the base data
// is done because no descriptor is left for it (the base file open again
// for reading takes the last one).
TEST_F(ScriptedRunTest, RunTimeErrorNamesTheScratchFileItHappenedTo) {
  int next = LowestFreeDescriptor();
  ASSERT_GE(next, 0);
  TScriptedResult run;
  {
    TDescriptorLimit limit(next + 2);  // the base and the query file
    ASSERT_TRUE(limit.Set());
    run = RunScriptedCapturing(Options(5, 4));
  }
  EXPECT_EQ(run.Code, kErrTooManyOpenFiles);
  EXPECT_EQ(run.Err.rfind("tablagen: _munka_.dat: creating: Runtime error 004 at ", 0), 0u)
      << run.Err;
  EXPECT_NE(run.Err.find(std::string(" (") + std::strerror(EMFILE) + ")\n"), std::string::npos)
      << run.Err;
  EXPECT_EQ(run.Out, "");
  // The base data stays whole; the query file, made but not yet written, goes.
  EXPECT_EQ(ReadFile("alap.dat"), BaseOfFive());
  EXPECT_FALSE(fs::exists("kereso.dat"));
  EXPECT_FALSE(fs::exists(kWorkFileName));
}

// Sets or clears a folder's append-only flag: files can be made in it, but
// none removed. False where the file system or the rights do not allow it.
bool SetAppendOnly(const char* folder, bool on) {
  int fd = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  int flags = 0;
  bool set = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  if (set) {
    flags = on ? flags | FS_APPEND_FL : flags & ~FS_APPEND_FL;
    set = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  }
  close(fd);
  return set;
}

// The key check fails after its listing (its scratch file cannot be removed,
// in a folder that takes files but lets none go): the report so far reaches
// its stream, whole, before the run ends; a process ending there leaves
// just that on its descriptor.
TEST_F(ScriptedRunTest, TheReportSoFarIsWrittenWhenTheKeyCheckFailsAfterIt) {
  fs::create_directory("plain");
  fs::current_path("plain");
  TScriptedResult plain = RunScriptedCapturing(Options(20, 1));
  fs::current_path(Folder);
  ASSERT_EQ(plain.Code, 0) << plain.Err;
  std::string listing = plain.Out.substr(0, plain.Out.rfind('\n', plain.Out.size() - 2) + 1);
  ASSERT_GT(listing.size(), 100u);

  fs::create_directory("kept");
  fs::current_path("kept");
  if (!SetAppendOnly(".", true)) {
    fs::current_path(Folder);
    GTEST_SKIP() << "no append-only folder here (it takes CAP_LINUX_IMMUTABLE)";
  }
  FILE* out = std::tmpfile();
  ASSERT_NE(out, nullptr);
  std::setvbuf(out, nullptr, _IOFBF, 1 << 16);  // the whole report would wait in the buffer
  TCapturedStreams captured;
  TScriptedStreams streams;
  streams.Out = out;
  streams.Err = captured.Err();
  streams.End = ThrowingEnd;
  TProgramExit end = ExpectExit([&] { RunScripted(Options(20, 1), streams); });
  lseek(fileno(out), 0, SEEK_SET);
  std::string written = ReadAll(fileno(out));  // not through the stream: what is on its file
  SetAppendOnly(".", false);
  fs::current_path(Folder);
  std::fclose(out);
  std::string unused, err;
  captured.Finish(unused, err);
  EXPECT_EQ(end.Code, kErrAccessDenied) << err;
  EXPECT_NE(err.find("tablagen: _munka_.dat: removing: Runtime error 005 at "), std::string::npos)
      << err;
  EXPECT_EQ(written, listing);
}

// A scripted run shows no screen: from its first step to its end it writes
// nothing to the console (one is put in its place as the first step begins)
// and lays no cell.
TEST_F(ScriptedRunTest, BuildsNoScreen) {
  struct TWatchedConsole : TConsoleBackend {
    int Writes = 0;
    uint64_t Generation = 0;
    int ReadKey(const TScreen&) override {
      ADD_FAILURE() << "a key was read";
      return 13;
    }
    void Written(std::string_view, int) override { ++Writes; }
    void ScreenChanged(const TScreen&) override { ++Writes; }
  };
  static TWatchedConsole console;
  TScriptedOptions o = Options(1000, 100);
  o.Merged = true;
  o.MergedName = "egyben";
  TCapturedStreams captured;
  TScriptedStreams streams;
  streams.Out = captured.Out();
  streams.Err = captured.Err();
  streams.End = ThrowingEnd;
  streams.Follower.StepBegun = [](void*, const char* step) {
    if (step != nullptr && std::string(step) == "base data") {
      StartConsole(&console);
      console.Generation = ::Run.Screen.Generation;
    } else if (step == nullptr) {
      EXPECT_EQ(::Run.Screen.Generation, console.Generation);
      ConWrite("x");
      EXPECT_EQ(console.Writes, 2) << "the console put in place is still the one in use";
      console.Writes = 0;
    }
  };
  TProgramExit end = ExpectExit([&] { RunScripted(o, streams); });
  std::string out, err;
  captured.Finish(out, err);
  ASSERT_EQ(end.Code, 0) << err;
  EXPECT_EQ(console.Writes, 0);
}

// The answers file of seeded runs against a count over the files by brute
// force: for each query key, every element of the base file compared with
// it, the first equal one giving the address and the telephone number.
TEST_F(ScriptedRunTest, AnswersFileMatchesABruteForceCount) {
  struct TCase {
    int N, M;
    uint32_t Seed;
    TFileEncoding Encoding;
  };
  // Many repeated names and fresh keys that the base data holds; more
  // queries than elements; UTF-8 files.
  const TCase kCases[] = {
      {3000, 2000, 12345, TFileEncoding::Cp852},
      {7, 40, 99, TFileEncoding::Cp852},
      {500, 300, 4294967295u, TFileEncoding::Utf8},
  };
  for (const TCase& c : kCases) {
    SCOPED_TRACE("N=" + std::to_string(c.N) + " M=" + std::to_string(c.M));
    for (const fs::directory_entry& e : fs::directory_iterator(".")) fs::remove(e.path());
    TScriptedOptions o = Options(c.N, c.M);
    o.Seed = c.Seed;
    o.Encoding = c.Encoding;
    o.Answers = true;
    o.AnswersName = "valasz";
    o.Quiet = true;
    TScriptedResult run = RunScriptedCapturing(o);
    ASSERT_EQ(run.Code, 0) << run.Err;

    std::vector<std::string> base = Lines("alap.dat");
    std::vector<std::string> queries = Lines("kereso.dat");
    ASSERT_EQ(base.size(), 3 * static_cast<size_t>(c.N) + 1);
    ASSERT_EQ(queries.size(), static_cast<size_t>(c.M) + 1);
    std::vector<std::string> expected = {std::to_string(c.M)};
    int repeated = 0, freshFound = 0;
    for (size_t q = 1; q < queries.size(); ++q) {
      int count = 0;
      std::string first = "\t";
      for (size_t e = 1; e + 2 < base.size(); e += 3) {
        if (base[e] != queries[q]) continue;
        if (count++ == 0) first = base[e + 1] + "\t" + base[e + 2];
      }
      expected.push_back(queries[q] + "\t" + std::to_string(count) + "\t" + first);
      repeated += count > 1;
      freshFound += count > 0 && q > 30;  // past the keys taken from the base data
    }
    EXPECT_EQ(Lines("valasz.dat"), expected);
    if (c.N == 3000) {
      EXPECT_GT(repeated, 0);
      EXPECT_GT(freshFound, 0);
    }
  }
}

// A full disk while the answers file is written: run-time error 101 naming
// it and the reason (the write that took the last bytes is followed by the
// one that fails); the base and query files stay whole, the answers file
// keeps its prefix, and the merged file, not reached, is removed.
TEST_F(ScriptedRunTest, AnswersFileOnAFullDisk) {
  TScriptedOptions o = Options(5, 300);
  o.Answers = true;
  o.AnswersName = "valasz";
  o.Merged = true;
  o.MergedName = "egyben";
  ASSERT_EQ(RunScriptedCapturing(o).Code, 0);
  const std::string base = ReadFile("alap.dat"), queries = ReadFile("kereso.dat");
  const std::string answers = ReadFile("valasz.dat");
  ASSERT_LT(queries.size() + 256, answers.size());
  for (const char* f : {"alap.dat", "kereso.dat", "valasz.dat", "egyben.dat"}) fs::remove(f);

  const size_t limit = queries.size() + 128;
  TScriptedResult run;
  {
    TFileSizeLimit small(limit);
    run = RunScriptedCapturing(o);
  }
  EXPECT_EQ(run.Code, kErrDiskWrite);
  EXPECT_EQ(run.Err.rfind("tablagen: valasz.dat: writing: Runtime error 101 at ", 0), 0u)
      << run.Err;
  EXPECT_EQ(run.Err.substr(run.Err.size() - 19), ". (File too large)\n") << run.Err;
  EXPECT_EQ(ReadFile("alap.dat"), base);
  EXPECT_EQ(ReadFile("kereso.dat"), queries);
  EXPECT_EQ(ReadFile("valasz.dat"), answers.substr(0, limit));
  EXPECT_FALSE(fs::exists("egyben.dat"));
  EXPECT_FALSE(fs::exists(kWorkFileName));
}

}  // namespace
