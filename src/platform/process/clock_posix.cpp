/*
 * Reads the system's clocks through clock_gettime, the real-time one converted to local time.
 */
#include <ctime>

#include "platform/process/clock.h"

TTimeOfDay HostTimeOfDay() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  // Cut, not rounded: 987,654,321 ns gives 98, so 99 is never exceeded.
  return {local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(now.tv_nsec / 10'000'000)};
}

int64_t HostMonotonicNanoseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}
