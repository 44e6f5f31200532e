// A whole non-interactive run of the four phases for large N, the dialogue
// fed by scripted keys and the screen drawn nowhere. Each phase is timed
// beside two limits, measured in the same run on the same files: what the
// machine needs to do the phase's file work in large blocks, and the same
// with the text file written in 128-byte blocks:
//   base data: the same bytes generated into memory, then written in one
//              large block / in 128-byte blocks;
//   key check: `LC_ALL=C sort | uniq -c` over the same names (no text file
//              is written);
//   queries:   the base file read in 64 KiB blocks with its line ends found,
//              plus the query file's bytes written in one large block / in
//              128-byte blocks;
//   merge:     the two files copied in 128 KiB blocks, as cat copies them /
//              both files read in 64 KiB blocks, plus the merged bytes
//              written in 128-byte blocks;
//   whole run: the four phases together beside the sum of each kind of limit;
//   scripted:  the same answers as a scripted run from the command line,
//              each of its steps beside the same phase driven here, and the
//              whole run beside the base data's large-block limit and beside
//              the four phases (its files must be theirs).
// Every figure is given as min / median / max over the runs, and so is the
// ratio of each run's time to its limits.
// Usage: phases_bench [-r RUNS] [N ...]   (default 5 runs of 100000 655359
// 2000000; M is 1000)
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "bench_figures.h"
#include "bench_run.h"
#include "dialogue/keyboard_input.h"
#include "generator/random_source.h"
#include "generator/record_generator.h"
#include "phases/base_data.h"
#include "phases/key_check.h"
#include "phases/merge.h"
#include "phases/queries.h"
#include "platform/console/console.h"
#include "platform/console/scripted_console.h"
#include "platform/run/run.h"
#include "program/main_sequence.h"
#include "program/scripted_run.h"

namespace {

constexpr int kQueries = 1000;
constexpr size_t kWriteBlock = 128;
constexpr size_t kReadBlock = 65536;
constexpr size_t kCatBlock = 128 * 1024;  // what cat reads and writes at a time

std::string FileBytes(const char* name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// ---- Limits ----

// Writes bytes to a new file in blocks of the given size.
void WriteInBlocks(const std::string& bytes, const char* name, size_t block) {
  int fd = open(name, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) std::abort();
  for (size_t at = 0; at < bytes.size(); at += block) {
    size_t k = std::min(block, bytes.size() - at);
    if (::write(fd, bytes.data() + at, k) != static_cast<ssize_t>(k)) std::abort();
  }
  close(fd);
}

// Reads the file in 64 KiB blocks; counts its CRs when asked to find line
// ends (so that the scan cannot be left out).
size_t ReadInBlocks(const char* name, bool findLineEnds) {
  static std::unique_ptr<char[]> block(new char[kReadBlock]);
  int fd = open(name, O_RDONLY);
  if (fd < 0) std::abort();
  size_t lineEnds = 0;
  ssize_t n;
  while ((n = read(fd, block.get(), kReadBlock)) > 0) {
    if (!findLineEnds) continue;
    const char* at = block.get();
    const char* end = at + n;
    while ((at = static_cast<const char*>(std::memchr(at, '\r', static_cast<size_t>(end - at))))) {
      ++lineEnds;
      ++at;
    }
  }
  close(fd);
  return lineEnds;
}

// Copies the files one after the other to a new file, as cat does.
void CopyAsCat(std::initializer_list<const char*> names, const char* to) {
  static std::unique_ptr<char[]> block(new char[kCatBlock]);
  int out = open(to, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (out < 0) std::abort();
  for (const char* name : names) {
    int in = open(name, O_RDONLY);
    if (in < 0) std::abort();
    ssize_t n;
    while ((n = read(in, block.get(), kCatBlock)) > 0)
      if (::write(out, block.get(), static_cast<size_t>(n)) != n) std::abort();
    close(in);
  }
  close(out);
}

void AppendLine(std::string& out, const String40& s) {
  out.append(s.Ch, s.Len);
  out += "\r\n";
}

// A limit in large blocks and the same with 128-byte blocks, in seconds.
struct TLimits {
  double Large, Small;
};

// The base data: the same bytes generated into memory, then written.
TLimits BaseDataLimits(int n) {
  uint32_t state = ::Run.RandomState;
  std::string bytes;
  double generate = Seconds([&] {
    ::Run.RandomState = 0;
    bytes.reserve(static_cast<size_t>(n) * 48);
    bytes = std::to_string(n) + "\r\n";
    for (int i = 0; i < n; ++i) {
      AppendLine(bytes, GenerateName());
      AppendLine(bytes, GenerateAddress());
      AppendLine(bytes, GeneratePhone());
    }
  });
  ::Run.RandomState = state;
  if (bytes != FileBytes("alap.dat")) std::abort();  // the same bytes, or no limit
  TLimits t;
  t.Large = generate + Seconds([&] { WriteInBlocks(bytes, "limit.out", bytes.size()); });
  std::filesystem::remove("limit.out");
  t.Small = generate + Seconds([&] { WriteInBlocks(bytes, "limit.out", kWriteBlock); });
  std::filesystem::remove("limit.out");
  return t;
}

// The key check: sort | uniq -c over the names of the base file.
double KeyCheckLimit() {
  FILE* in = std::fopen("alap.dat", "rb");
  FILE* out = std::fopen("names.txt", "wb");
  char line[512];
  if (!std::fgets(line, sizeof line, in)) std::abort();
  for (long i = 0; std::fgets(line, sizeof line, in); ++i)
    if (i % 3 == 0) std::fputs(line, out);
  std::fclose(in);
  std::fclose(out);
  double t = Seconds([] {
    if (std::system("LC_ALL=C sort names.txt | LC_ALL=C uniq -c > /dev/null") != 0) std::abort();
  });
  std::filesystem::remove("names.txt");
  return t;
}

// The queries: the base file read through with its line ends found, and the
// query file's bytes written.
TLimits QueriesLimits(int n) {
  std::string queries = FileBytes("kereso.dat");
  TLimits t;
  for (size_t block : {queries.size(), kWriteBlock}) {
    double seconds = Seconds([&] {
      if (ReadInBlocks("alap.dat", true) != 3 * static_cast<size_t>(n) + 1) std::abort();
      WriteInBlocks(queries, "limit.out", block);
    });
    std::filesystem::remove("limit.out");
    (block == kWriteBlock ? t.Small : t.Large) = seconds;
  }
  return t;
}

// The merge: the two files copied as cat copies them; both files read, and
// the merged bytes written in 128-byte blocks.
TLimits MergeLimits() {
  std::string merged = FileBytes("egyben.dat");
  TLimits t;
  t.Large = Seconds([] { CopyAsCat({"alap.dat", "kereso.dat"}, "limit.out"); });
  if (FileBytes("limit.out") != merged) std::abort();
  std::filesystem::remove("limit.out");
  t.Small = Seconds([&] {
    ReadInBlocks("alap.dat", false);
    ReadInBlocks("kereso.dat", false);
    WriteInBlocks(merged, "limit.out", kWriteBlock);
  });
  std::filesystem::remove("limit.out");
  return t;
}

// ---- Rows ----

// One line of the table: what tablagen does, the two limits it is compared
// with, and the figures of every run. A new row is one more entry in
// MakeRows and the code in RunOnce that fills it.
struct TRow {
  const char* Name;
  const char* LargeName;  // the first limit, against which the goal is set
  const char* SmallName;  // the second; null for none
  double Goal;            // ratio to the first limit to reach; 0 for none
  std::vector<double> Times, Large, Small;
};

enum {
  kBaseRow,
  kCheckRow,
  kQueryRow,
  kMergeRow,
  kWholeRow,
  kScriptedBaseRow,
  kScriptedCheckRow,
  kScriptedQueryRow,
  kScriptedMergeRow,
  kScriptedRow
};

std::vector<TRow> MakeRows() {
  return {
      {"base data",
       "generated into memory + written in one block",
       "... in 128-byte blocks",
       2.5,
       {},
       {},
       {}},
      {"key check", "LC_ALL=C sort | uniq -c over the names", nullptr, 0.5, {}, {}, {}},
      {"queries",
       "base file read in 64 KiB blocks, line ends found + query bytes in one block",
       "... in 128-byte blocks",
       2.0,
       {},
       {},
       {}},
      {"merge",
       "the two files copied in 128 KiB blocks, as cat does",
       "both files read in 64 KiB blocks + merged bytes in 128-byte blocks",
       3.0,
       {},
       {},
       {}},
      {"whole run",
       "sum of the four first limits",
       "sum of the four second limits",
       1.3,
       {},
       {},
       {}},
      {"scripted: base data", "the phase driven here", nullptr, 0, {}, {}, {}},
      {"scripted: key check", "the phase driven here", nullptr, 0, {}, {}, {}},
      {"scripted: queries", "the phase driven here", nullptr, 0, {}, {}, {}},
      {"scripted: merge", "the phase driven here", nullptr, 0, {}, {}, {}},
      {"scripted", "the base data's first limit", "the four phases driven here", 5.0, {}, {}, {}},
  };
}

struct TRunInfo {
  bool Repeats = false;
  double BaseFileMB = 0;
  bool ScriptedSame = true;  // the scripted run wrote the same files
};

// When each step of a scripted run began, and when the last one ended.
struct TStepMarks {
  std::vector<std::chrono::steady_clock::time_point> Times;
};

void MarkStep(void* context, const char*) {
  static_cast<TStepMarks*>(context)->Times.push_back(std::chrono::steady_clock::now());
}

// The same answers as a scripted run from the command line; false when its
// files are not those of the phases driven here. steps[i] is the time of its
// step i.
bool ScriptedRun(int n, double& seconds, double (&steps)[4]) {
  TScriptedOptions options;
  options.BaseName = "s_alap";
  options.ElementCount = n;
  options.QueryName = "s_kereso";
  options.QueryCount = kQueries;
  options.Merged = true;
  options.MergedName = "s_egyben";
  TScriptedStreams streams;
  streams.Out = std::fopen("/dev/null", "w");
  TStepMarks marks;
  streams.Follower.StepBegun = MarkStep;
  streams.Follower.Context = &marks;
  streams.End = EndBenchRun;
  int code = 0;
  seconds = Seconds([&] { code = ExitCodeOf([&] { RunScripted(options, streams); }); });
  std::fclose(streams.Out);
  if (marks.Times.size() != 5) std::abort();  // four steps and their end
  for (int i = 0; i < 4; ++i)
    steps[i] = std::chrono::duration<double>(marks.Times[i + 1] - marks.Times[i]).count();
  bool same = code == 0 && FileBytes("s_alap.dat") == FileBytes("alap.dat") &&
              FileBytes("s_kereso.dat") == FileBytes("kereso.dat") &&
              FileBytes("s_egyben.dat") == FileBytes("egyben.dat");
  for (const char* f : {"s_alap.dat", "s_kereso.dat", "s_egyben.dat"}) std::filesystem::remove(f);
  return same;
}

TRunInfo RunOnce(int n, std::vector<TRow>& rows) {
  for (const char* f : {"alap.dat", "kereso.dat", "egyben.dat"}) std::filesystem::remove(f);
  TScriptedConsole keys;
  TRunStart start = DialogueStart();
  start.End = EndBenchRun;
  BeginRun(start);
  StartConsole(&keys);
  OpenKeyboardInput();
  keys.Type("alap\r" + std::to_string(n) + "\rn");
  keys.Type("kereso\r" + std::to_string(kQueries) + "\r");
  keys.Type("Iegyben\r");

  TRunInfo info;
  double base = Seconds(GenerateBaseData);
  double check = Seconds([&] { info.Repeats = CheckKeyRepetition(); });
  double queries = Seconds(GenerateQueries);
  double merge = Seconds(MergeFiles);
  info.BaseFileMB = static_cast<double>(std::filesystem::file_size("alap.dat")) / 1e6;

  double keyCheck = KeyCheckLimit();
  TLimits limits[] = {BaseDataLimits(n), {keyCheck, keyCheck}, QueriesLimits(n), MergeLimits()};
  double times[] = {base, check, queries, merge};
  TLimits whole{0, 0};
  for (int r : {kBaseRow, kCheckRow, kQueryRow, kMergeRow}) {
    rows[r].Times.push_back(times[r]);
    rows[r].Large.push_back(limits[r].Large);
    rows[r].Small.push_back(limits[r].Small);
    whole.Large += limits[r].Large;
    whole.Small += limits[r].Small;
  }
  double phases = base + check + queries + merge;
  rows[kWholeRow].Times.push_back(phases);
  rows[kWholeRow].Large.push_back(whole.Large);
  rows[kWholeRow].Small.push_back(whole.Small);

  double scripted = 0;
  double steps[4] = {};
  info.ScriptedSame = ScriptedRun(n, scripted, steps);
  for (int i = 0; i < 4; ++i) {
    rows[kScriptedBaseRow + i].Times.push_back(steps[i]);
    rows[kScriptedBaseRow + i].Large.push_back(times[i]);
    rows[kScriptedBaseRow + i].Small.push_back(times[i]);
  }
  rows[kScriptedRow].Times.push_back(scripted);
  rows[kScriptedRow].Large.push_back(limits[kBaseRow].Large);
  rows[kScriptedRow].Small.push_back(phases);
  return info;
}

// ---- Figures ----

std::vector<double> Ratios(const std::vector<double>& times, const std::vector<double>& limits) {
  std::vector<double> r;
  for (size_t i = 0; i < times.size(); ++i) r.push_back(times[i] / limits[i]);
  return r;
}

double LoadAverage() {
  double load = -1;
  if (FILE* f = std::fopen("/proc/loadavg", "r")) {
    if (std::fscanf(f, "%lf", &load) != 1) load = -1;
    std::fclose(f);
  }
  return load;
}

void PrintRows(const std::vector<TRow>& rows) {
  std::printf("  %-19s %-22s %-22s %-16s %-7s %-6s %-6s\n", "", "tablagen s", "first limit s",
              "ratio to it", "goal", "second", "ratio");
  std::printf("  %-19s %-22s %-22s %-16s %-7s %-6s %-6s\n", "", "min    median max",
              "min    median max", "min  median max", "", "median", "median");
  for (const TRow& row : rows) {
    TSpread t = Spread(row.Times), l = Spread(row.Large), r = Spread(Ratios(row.Times, row.Large));
    char goal[16] = "";
    if (row.Goal > 0) std::snprintf(goal, sizeof goal, "<= %.1f", row.Goal);
    char second[32] = "";
    if (row.SmallName != nullptr)
      std::snprintf(second, sizeof second, "%6.3f %6.2f", Spread(row.Small).Median,
                    Spread(Ratios(row.Times, row.Small)).Median);
    std::printf("  %-19s %6.3f %6.3f %6.3f  %6.3f %6.3f %6.3f  %4.2f %4.2f %4.2f  %-7s %s\n",
                row.Name, t.Min, t.Median, t.Max, l.Min, l.Median, l.Max, r.Min, r.Median, r.Max,
                goal, second);
  }
  std::printf("  limits, first / second:\n");
  for (const TRow& row : rows)
    std::printf("    %-19s %s%s%s\n", row.Name, row.LargeName, row.SmallName ? " / " : "",
                row.SmallName ? row.SmallName : "");
}

}  // namespace

int main(int argc, char** argv) {
  TBenchArgs args = ParseBenchArgs(argc, argv);
  int runs = args.Runs;
  std::vector<int> counts = args.Numbers;
  if (counts.empty()) counts = {100000, 655359, 2000000};

  char folder[] = "/tmp/tablagen-bench-XXXXXX";
  if (!mkdtemp(folder)) return 1;
  std::filesystem::current_path(folder);
  for (int n : counts) {
    std::vector<TRow> rows = MakeRows();
    double loadBefore = LoadAverage();
    TRunInfo info;
    bool scriptedSame = true;
    for (int run = 0; run < runs; ++run) {
      info = RunOnce(n, rows);
      scriptedSame = scriptedSame && info.ScriptedSame;
    }
    std::printf("N = %d, M = %d: %d runs, base file %.1f MB, answer %s, load %.1f -> %.1f, %s\n", n,
                kQueries, runs, info.BaseFileMB, info.Repeats ? "TRUE" : "FALSE", loadBefore,
                LoadAverage(),
                scriptedSame ? "scripted run: same files" : "SCRIPTED RUN: FILES DIFFER");
    PrintRows(rows);
    std::fflush(stdout);
  }
  std::filesystem::current_path("/");
  std::filesystem::remove_all(folder);
  return 0;
}
