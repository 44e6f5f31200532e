// What the benchmarks of whole phases share: the time a piece of work takes,
// the spread of a figure over the runs, and their command line
// "[-r RUNS] [NUMBER ...]".
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

inline double Seconds(const std::function<void()>& fn) {
  auto start = std::chrono::steady_clock::now();
  fn();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct TSpread {
  double Min, Median, Max;
};

inline TSpread Spread(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  size_t k = v.size();
  double median = k % 2 ? v[k / 2] : (v[k / 2 - 1] + v[k / 2]) / 2;
  return {v.front(), median, v.back()};
}

// -r RUNS (5 unless given), then the numbers the benchmark is asked for.
struct TBenchArgs {
  int Runs = 5;
  std::vector<int> Numbers;
};

inline TBenchArgs ParseBenchArgs(int argc, char** argv) {
  TBenchArgs args;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-r") == 0 && i + 1 < argc)
      args.Runs = std::max(1, std::atoi(argv[++i]));
    else
      args.Numbers.push_back(std::atoi(argv[i]));
  }
  return args;
}
