// What the answers cost: a scripted run with --answers beside the same run
// without it, and --answers-of over that run's files beside the same run.
// Each run makes its files afresh in a folder of its own; the two scripted
// runs take turns, so that a slower moment of the machine falls on both.
// Every figure is min / median / max over the runs, and so is the ratio of
// each run's time to that of the run without answers (the goal: at most 2).
// Usage: answers_bench [-r RUNS] [N M]   (default 5 runs of N = 655359,
// M = 300000)
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "answers_of_timing.h"
#include "bench_figures.h"
#include "bench_run.h"
#include "program/scripted_run.h"

namespace fs = std::filesystem;

namespace {

// A scripted run of n elements and m queries, its report thrown away;
// with answers, also the answers file. Aborts when the run fails.
double ScriptedRun(int n, int m, bool answers) {
  for (const char* f : {"alap.dat", "kereso.dat", "valasz.dat"}) fs::remove(f);
  TScriptedOptions options;
  options.BaseName = "alap";
  options.ElementCount = n;
  options.QueryName = "kereso";
  options.QueryCount = m;
  options.Answers = answers;
  options.AnswersName = "valasz";
  TScriptedStreams streams;
  streams.Out = std::fopen("/dev/null", "w");
  streams.End = EndBenchRun;
  int code = 0;
  double t = Seconds([&] { code = ExitCodeOf([&] { RunScripted(options, streams); }); });
  std::fclose(streams.Out);
  if (code != 0) std::abort();
  return t;
}

// Lines of a file, counted by their line feeds.
long long LinesOf(const char* name) {
  std::ifstream in(name, std::ios::binary);
  return std::count(std::istreambuf_iterator<char>(in), {}, '\n');
}

void PrintRow(const char* name, const std::vector<double>& times, const std::vector<double>& base) {
  std::vector<double> ratios;
  for (size_t i = 0; i < times.size(); ++i) ratios.push_back(times[i] / base[i]);
  TSpread t = Spread(times), r = Spread(ratios);
  std::printf("  %-30s %6.3f %6.3f %6.3f   %4.2f %4.2f %4.2f\n", name, t.Min, t.Median, t.Max,
              r.Min, r.Median, r.Max);
}

}  // namespace

int main(int argc, char** argv) {
  TBenchArgs args = ParseBenchArgs(argc, argv);
  int runs = args.Runs;
  int n = args.Numbers.size() >= 1 ? args.Numbers[0] : 655359;
  int m = args.Numbers.size() >= 2 ? args.Numbers[1] : 300000;

  char folder[] = "/tmp/tablagen-answers-bench-XXXXXX";
  if (!mkdtemp(folder)) return 1;
  fs::current_path(folder);
  std::vector<double> without, with, answersOf;
  long long answerLines = 0;
  auto withAnswers = [&] {
    with.push_back(ScriptedRun(n, m, true));
    answerLines = LinesOf("valasz.dat");
  };
  for (int run = 0; run < runs; ++run) {
    // Each order half of the time: the first run of a pair meets a colder cache.
    if (run % 2 == 0) {
      without.push_back(ScriptedRun(n, m, false));
      withAnswers();
    } else {
      withAnswers();
      without.push_back(ScriptedRun(n, m, false));
    }
    answersOf.push_back(TimeAnswersOf());
  }
  std::printf("N = %d, M = %d: %d runs, answers file %lld lines%s\n", n, m, runs, answerLines,
              answerLines == static_cast<long long>(m) + 1 ? "" : " (NOT M + 1)");
  std::printf("  %-30s %-20s   %s\n", "", "seconds", "ratio to the run without");
  std::printf("  %-30s %-20s   %s\n", "", "min    median max", "min  median max");
  PrintRow("scripted run", without, without);
  PrintRow("scripted run with --answers", with, without);
  PrintRow("--answers-of of its files", answersOf, without);
  std::printf("  goal: the run with --answers at most 2.00 times the run without\n");
  fs::current_path("/");
  fs::remove_all(folder);
  return 0;
}
