// What grading costs: --grade of a correct output, in the two forms a
// solution may print it, beside --answers-of over the same files. One
// scripted run makes the files (with its answers file: code page 852, CR LF,
// the M line and four columns); --answers-of makes the other form (UTF-8,
// LF), cut to the key and the count. The goal: --grade at N = 655,359 and
// M = 1,000,000 under one second. Every figure is min / median / max.
// Usage: grade_bench [-r RUNS] [N M]   (default 5 runs of N = 655359,
// M = 1000000)
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "answers_of_timing.h"
#include "bench_figures.h"
#include "bench_run.h"
#include "program/answers_of.h"
#include "program/grade.h"
#include "program/scripted_run.h"

namespace fs = std::filesystem;

namespace {

void MakeFiles(int n, int m) {
  TScriptedOptions options;
  options.BaseName = "alap";
  options.ElementCount = n;
  options.QueryName = "kereso";
  options.QueryCount = m;
  options.Answers = true;
  options.AnswersName = "valasz";
  TScriptedStreams streams;
  streams.Out = std::fopen("/dev/null", "w");
  streams.End = EndBenchRun;
  int code = ExitCodeOf([&] { RunScripted(options, streams); });
  std::fclose(streams.Out);
  if (code != 0) std::abort();
}

// --answers-of's lines cut to their first two columns, without the M line:
// the output of a solution that prints only what it must.
void MakeTwoColumnOutput() {
  TAnswersOfStreams streams;
  streams.Out = std::fopen("answers.txt", "w");
  streams.Err = std::fopen("/dev/null", "w");
  streams.End = EndBenchRun;
  int code = ExitCodeOf([&] { RunAnswersOf({"alap.dat", "kereso.dat"}, streams); });
  std::fclose(streams.Out);
  std::fclose(streams.Err);
  if (code != 0) std::abort();
  std::ifstream in("answers.txt");
  std::ofstream out("kimenet.txt");
  std::string line;
  std::getline(in, line);  // M
  while (std::getline(in, line))
    out << line.substr(0, line.find('\t', line.find('\t') + 1)) << '\n';
}

// --grade of output; a run that does not pass is a fault of the benchmark.
double Grade(const char* output) {
  TGradeStreams streams;
  streams.Out = std::fopen("/dev/null", "w");
  streams.End = EndBenchRun;
  int code = 0;
  double t = Seconds([&] {
    code = ExitCodeOf([&] { RunGrade({"alap.dat", "kereso.dat", output}, streams); });
  });
  std::fclose(streams.Out);
  if (code != kExitPassed) std::abort();
  return t;
}

void PrintRow(const char* name, const std::vector<double>& times) {
  TSpread t = Spread(times);
  std::printf("  %-44s %6.3f %6.3f %6.3f\n", name, t.Min, t.Median, t.Max);
}

}  // namespace

int main(int argc, char** argv) {
  TBenchArgs args = ParseBenchArgs(argc, argv);
  int n = args.Numbers.size() >= 1 ? args.Numbers[0] : 655359;
  int m = args.Numbers.size() >= 2 ? args.Numbers[1] : 1000000;

  char folder[] = "/tmp/tablagen-grade-bench-XXXXXX";
  if (!mkdtemp(folder)) return 1;
  fs::current_path(folder);
  MakeFiles(n, m);
  MakeTwoColumnOutput();
  std::vector<double> answersOf, fourColumns, twoColumns;
  for (int run = 0; run < args.Runs; ++run) {
    answersOf.push_back(TimeAnswersOf());
    fourColumns.push_back(Grade("valasz.dat"));
    twoColumns.push_back(Grade("kimenet.txt"));
  }
  std::printf("N = %d, M = %d: %d runs, seconds\n", n, m, args.Runs);
  std::printf("  %-44s %-20s\n", "", "min    median max");
  PrintRow("--answers-of", answersOf);
  PrintRow("--grade, four columns, code page 852, CR LF", fourColumns);
  PrintRow("--grade, two columns, UTF-8, LF", twoColumns);
  std::printf("  goal: --grade under 1 s at N = 655359, M = 1000000\n");
  fs::current_path("/");
  fs::remove_all(folder);
  return 0;
}
