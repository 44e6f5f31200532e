// --answers-of over alap.dat and kereso.dat of the current folder, timed; its
// output and its line of the keys found are thrown away. A run that does not
// end with 0 is a fault of the benchmark.
#pragma once

#include <cstdio>
#include <cstdlib>

#include "bench_figures.h"
#include "bench_run.h"
#include "program/answers_of.h"

inline double TimeAnswersOf() {
  TAnswersOfStreams streams;
  streams.Out = std::fopen("/dev/null", "w");
  streams.Err = std::fopen("/dev/null", "w");
  streams.End = EndBenchRun;
  int code = 0;
  double t = Seconds([&] {
    code = ExitCodeOf([&] { RunAnswersOf({"alap.dat", "kereso.dat"}, streams); });
  });
  std::fclose(streams.Out);
  std::fclose(streams.Err);
  if (code != 0) std::abort();
  return t;
}
