// The host's clocks: the local time of day (the one clock reading the
// generated data depends on) and a monotonic clock for progress rates. The
// run record holds the clocks a run reads (run.h), so that a test can set
// its own.
#pragma once

#include <cstdint>

struct TTimeOfDay {
  int Hour = 0;        // 0..23
  int Minute = 0;      // 0..59
  int Second = 0;      // 0..59
  int Hundredths = 0;  // 0..99
};

using TTimeOfDayClock = TTimeOfDay (*)();
using TMonotonicClock = int64_t (*)();  // nanoseconds from some fixed start

TTimeOfDay HostTimeOfDay();
int64_t HostMonotonicNanoseconds();
