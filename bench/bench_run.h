// How a benchmark runs a front end: the run ends by a throw, its last act,
// so that the benchmark goes on after it with the exit code.
#pragma once

#include <functional>
#include <string_view>

#include "platform/run/stop.h"

struct TBenchRunEnded {
  int Code;
};

inline void EndBenchRun(TStopKind, int code, std::string_view) {
  throw TBenchRunEnded{code};
}

// The exit code the run that work begins ends with.
inline int ExitCodeOf(const std::function<void()>& work) {
  try {
    work();
  } catch (const TBenchRunEnded& end) {
    return end.Code;
  }
  return -1;  // not reached: every run ends through its stop
}
