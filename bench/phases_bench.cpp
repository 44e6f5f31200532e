// A whole non-interactive run of the four phases for large N, the dialogue
// fed by scripted keys and the screen drawn nowhere. Prints the time of each
// phase beside a limit measured in the same run:
//   phase 1: generating the same bytes into memory, plus writing that many
//            bytes to a file in 128-byte blocks;
//   phase 2: `sort | uniq -c` over the same names;
// then the same answers as a scripted run, beside the four phases.
// Usage: phases_bench [N ...]   (default 100000 655359; M is 1000)
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "dialogue/run_state.h"
#include "generator/random_source.h"
#include "generator/record_generator.h"
#include "phases/base_data.h"
#include "phases/key_check.h"
#include "phases/merge.h"
#include "phases/queries.h"
#include "platform/console.h"
#include "platform/scripted_console.h"
#include "program/scripted_run.h"

namespace {

constexpr int kQueries = 1000;

double Seconds(const std::function<void()>& fn) {
  auto start = std::chrono::steady_clock::now();
  fn();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void AppendLine(std::string& out, const String40& s) {
  out.append(s.Ch, s.Len);
  out += "\r\n";
}

// Phase 1's floor: the same bytes generated into memory, then written in
// 128-byte blocks.
double BaseDataLimit(int n) {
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
  double write = Seconds([&] {
    int fd = open("limit.out", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    for (size_t at = 0; at < bytes.size(); at += 128) {
      size_t k = std::min<size_t>(128, bytes.size() - at);
      if (::write(fd, bytes.data() + at, k) != static_cast<ssize_t>(k)) std::abort();
    }
    close(fd);
  });
  std::filesystem::remove("limit.out");
  return generate + write;
}

// Phase 2's yardstick: sort | uniq -c over the names of the base file.
double SortUniqLimit() {
  FILE* in = std::fopen("alap.dat", "rb");
  FILE* out = std::fopen("names.txt", "wb");
  char line[512];
  std::fgets(line, sizeof line, in);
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

double RunOnce(int n) {
  for (const char* f : {"alap.dat", "kereso.dat", "egyben.dat"}) std::filesystem::remove(f);
  TScriptedConsole keys;
  StartConsole(&keys, 25, 0x07);
  ResetRunState();
  RandomState = 0;
  keys.Type("alap\r" + std::to_string(n) + "\rn");
  keys.Type("kereso\r" + std::to_string(kQueries) + "\r");
  keys.Type("Iegyben\r");

  double base = Seconds(GenerateBaseData);
  bool repeats = false;
  double check = Seconds([&] { repeats = CheckKeyRepetition(); });
  double queries = Seconds(GenerateQueries);
  double merge = Seconds(MergeFiles);

  double baseLimit = BaseDataLimit(n);
  double sortUniq = SortUniqLimit();
  std::printf("N = %d, M = %d (%s, base file %.1f MB)\n", n, kQueries, repeats ? "TRUE" : "FALSE",
              std::filesystem::file_size("alap.dat") / 1e6);
  std::printf("  phase 1 base data   %7.3f s   limit %7.3f s   ratio %.2f (goal <= 2)\n", base,
              baseLimit, base / baseLimit);
  std::printf("  phase 2 key check   %7.3f s   sort|uniq %5.3f s   ratio %.2f (goal <= 3)\n", check,
              sortUniq, check / sortUniq);
  std::printf("  phase 3 queries     %7.3f s\n", queries);
  std::printf("  phase 4 merge       %7.3f s\n", merge);
  return base + check + queries + merge;
}

std::string FileBytes(const char* name) {
  std::string bytes;
  if (FILE* f = std::fopen(name, "rb")) {
    char block[65536];
    for (size_t k; (k = std::fread(block, 1, sizeof block, f)) > 0;) bytes.append(block, k);
    std::fclose(f);
  }
  return bytes;
}

// The same answers as a scripted run from the command line, beside the
// phases driven above: its files must be theirs.
void ScriptedRunRow(int n, double phases) {
  TScriptedOptions options;
  options.BaseName = "s_alap";
  options.ElementCount = n;
  options.QueryName = "s_kereso";
  options.QueryCount = kQueries;
  options.Merged = true;
  options.MergedName = "s_egyben";
  TScriptedStreams streams;
  streams.Out = std::fopen("/dev/null", "w");
  int code = 0;
  double run = Seconds([&] { code = RunScripted(options, streams); });
  std::fclose(streams.Out);
  bool same = FileBytes("s_alap.dat") == FileBytes("alap.dat") &&
              FileBytes("s_kereso.dat") == FileBytes("kereso.dat") &&
              FileBytes("s_egyben.dat") == FileBytes("egyben.dat");
  std::printf("  scripted run        %7.3f s   phases 1-4 %6.3f s   ratio %.2f (exit %d, %s)\n",
              run, phases, run / phases, code, same ? "same files" : "FILES DIFFER");
  for (const char* f : {"s_alap.dat", "s_kereso.dat", "s_egyben.dat"}) std::filesystem::remove(f);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> counts;
  for (int i = 1; i < argc; ++i) counts.push_back(std::atoi(argv[i]));
  if (counts.empty()) counts = {100000, 655359};

  char folder[] = "/tmp/tablagen-bench-XXXXXX";
  if (!mkdtemp(folder)) return 1;
  std::filesystem::current_path(folder);
  for (int n : counts) ScriptedRunRow(n, RunOnce(n));
  std::filesystem::current_path("/");
  std::filesystem::remove_all(folder);
  return 0;
}
