/*
 * Reads the local time and the performance counter, whose ticks are scaled to nanoseconds.
 */
#include <windows.h>

#include "platform/process/clock.h"

TTimeOfDay HostTimeOfDay() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  return {now.wHour, now.wMinute, now.wSecond, now.wMilliseconds / 10};
}

int64_t HostMonotonicNanoseconds() {
  // The frequency is fixed while the system runs, so one query serves all calls.
  static const int64_t kTicksPerSecond = [] {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return static_cast<int64_t>(frequency.QuadPart);
  }();
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  // Seconds and the rest apart, so that the product does not overflow.
  int64_t seconds = now.QuadPart / kTicksPerSecond;
  // At 10,000,000 ticks a second, 25,000,000 ticks give 2 s and a rest of 5,000,000: 2,500,000,000
  // ns.
  int64_t rest = now.QuadPart % kTicksPerSecond;
  return seconds * 1'000'000'000 + rest * 1'000'000'000 / kTicksPerSecond;
}
