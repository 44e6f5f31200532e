// A whole non-interactive run of the four phases for large N, the dialogue
// fed by scripted keys and the screen drawn nowhere. Each phase is timed
// beside its own limit, measured in the same run on the same files:
//   base data: the same bytes generated into memory, plus written to a file
//              in 128-byte blocks (the text files' write block);
//   key check: `LC_ALL=C sort | uniq -c` over the same names;
//   queries:   the base file read in 64 KiB blocks with its line ends found,
//              plus the query file's bytes written in 128-byte blocks;
//   merge:     both files read in 64 KiB blocks, plus the merged bytes
//              written in 128-byte blocks;
//   whole run: the four phases together beside the sum of the four limits;
//   scripted:  the same answers as a scripted run from the command line,
//              each of its steps beside the same phase driven here, and the
//              whole run beside the four phases (its files must be theirs).
// Every figure is given as min / median / max over the runs, and so is the
// ratio of each run's phase time to its limit.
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
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "bench_figures.h"
#include "dialogue/run_state.h"
#include "generator/random_source.h"
#include "generator/record_generator.h"
#include "phases/base_data.h"
#include "phases/key_check.h"
#include "phases/merge.h"
#include "phases/queries.h"
#include "platform/console/console.h"
#include "platform/console/scripted_console.h"
#include "program/scripted_run.h"

namespace {

constexpr int kQueries = 1000;
constexpr size_t kWriteBlock = 128;
constexpr size_t kReadBlock = 65536;

std::string FileBytes(const char* name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// ---- Limits ----

void WriteInBlocks(const std::string& bytes, const char* name) {
  int fd = open(name, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) std::abort();
  for (size_t at = 0; at < bytes.size(); at += kWriteBlock) {
    size_t k = std::min(kWriteBlock, bytes.size() - at);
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

void AppendLine(std::string& out, const String40& s) {
  out.append(s.Ch, s.Len);
  out += "\r\n";
}

// The base data: the same bytes generated into memory, then written.
double BaseDataLimit(int n) {
  uint32_t state = RandomState;
  std::string bytes;
  double generate = Seconds([&] {
    RandomState = 0;
    bytes.reserve(static_cast<size_t>(n) * 48);
    bytes = std::to_string(n) + "\r\n";
    for (int i = 0; i < n; ++i) {
      AppendLine(bytes, GenerateName());
      AppendLine(bytes, GenerateAddress());
      AppendLine(bytes, GeneratePhone());
    }
  });
  RandomState = state;
  double write = Seconds([&] { WriteInBlocks(bytes, "limit.out"); });
  if (bytes != FileBytes("alap.dat")) std::abort();  // the same bytes, or no limit
  std::filesystem::remove("limit.out");
  return generate + write;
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
double QueriesLimit(int n) {
  std::string queries = FileBytes("kereso.dat");
  double t = Seconds([&] {
    if (ReadInBlocks("alap.dat", true) != 3 * static_cast<size_t>(n) + 1) std::abort();
    WriteInBlocks(queries, "limit.out");
  });
  std::filesystem::remove("limit.out");
  return t;
}

// The merge: both files read, and the merged bytes written.
double MergeLimit() {
  std::string merged = FileBytes("egyben.dat");
  double t = Seconds([&] {
    ReadInBlocks("alap.dat", false);
    ReadInBlocks("kereso.dat", false);
    WriteInBlocks(merged, "limit.out");
  });
  std::filesystem::remove("limit.out");
  return t;
}

// ---- Rows ----

// One line of the table: what tablagen does, what it is compared with, and
// the figures of every run. A new row is one more entry in MakeRows and the
// code in RunOnce that fills it.
struct TRow {
  const char* Name;
  const char* LimitName;
  double Goal;  // ratio to reach; 0 for none
  std::vector<double> Times, Limits;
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
      {"base data", "generated into memory + written in 128-byte blocks", 1.2, {}, {}},
      {"key check", "LC_ALL=C sort | uniq -c over the names", 0.5, {}, {}},
      {"queries",
       "base file read in 64 KiB blocks, line ends found + query bytes written",
       2.0,
       {},
       {}},
      {"merge", "both files read in 64 KiB blocks + merged bytes written", 1.2, {}, {}},
      {"whole run", "sum of the four limits", 1.3, {}, {}},
      {"scripted: base data", "the phase driven here", 0, {}, {}},
      {"scripted: key check", "the phase driven here", 0, {}, {}},
      {"scripted: queries", "the phase driven here", 0, {}, {}},
      {"scripted: merge", "the phase driven here", 0, {}, {}},
      {"scripted", "the four phases driven here", 0, {}, {}},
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
  streams.Watch = {MarkStep, &marks};
  int code = 0;
  seconds = Seconds([&] { code = RunScripted(options, streams); });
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
  StartConsole(&keys);
  ResetRunState();
  RandomState = 0;
  keys.Type("alap\r" + std::to_string(n) + "\rn");
  keys.Type("kereso\r" + std::to_string(kQueries) + "\r");
  keys.Type("Iegyben\r");

  TRunInfo info;
  double base = Seconds(GenerateBaseData);
  double check = Seconds([&] { info.Repeats = CheckKeyRepetition(); });
  double queries = Seconds(GenerateQueries);
  double merge = Seconds(MergeFiles);
  info.BaseFileMB = static_cast<double>(std::filesystem::file_size("alap.dat")) / 1e6;

  double limits[] = {BaseDataLimit(n), KeyCheckLimit(), QueriesLimit(n), MergeLimit()};
  double times[] = {base, check, queries, merge};
  double wholeLimit = 0;
  for (int r : {kBaseRow, kCheckRow, kQueryRow, kMergeRow}) {
    rows[r].Times.push_back(times[r]);
    rows[r].Limits.push_back(limits[r]);
    wholeLimit += limits[r];
  }
  double phases = base + check + queries + merge;
  rows[kWholeRow].Times.push_back(phases);
  rows[kWholeRow].Limits.push_back(wholeLimit);

  double scripted = 0;
  double steps[4] = {};
  info.ScriptedSame = ScriptedRun(n, scripted, steps);
  for (int i = 0; i < 4; ++i) {
    rows[kScriptedBaseRow + i].Times.push_back(steps[i]);
    rows[kScriptedBaseRow + i].Limits.push_back(times[i]);
  }
  rows[kScriptedRow].Times.push_back(scripted);
  rows[kScriptedRow].Limits.push_back(phases);
  return info;
}

// ---- Figures ----

std::vector<double> Ratios(const TRow& row) {
  std::vector<double> r;
  for (size_t i = 0; i < row.Times.size(); ++i) r.push_back(row.Times[i] / row.Limits[i]);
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
  std::printf("  %-19s %-23s %-23s %-17s %-6s %s\n", "", "tablagen s", "limit s", "ratio", "goal",
              "limit");
  std::printf("  %-19s %-23s %-23s %-17s\n", "", "min    median max", "min    median max",
              "min  median max");
  for (const TRow& row : rows) {
    TSpread t = Spread(row.Times), l = Spread(row.Limits), r = Spread(Ratios(row));
    char goal[16] = "";
    if (row.Goal > 0) std::snprintf(goal, sizeof goal, "<= %.1f", row.Goal);
    std::printf("  %-19s %6.3f %6.3f %6.3f   %6.3f %6.3f %6.3f   %4.2f %4.2f %4.2f   %-6s %s\n",
                row.Name, t.Min, t.Median, t.Max, l.Min, l.Median, l.Max, r.Min, r.Median, r.Max,
                goal, row.LimitName);
  }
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
