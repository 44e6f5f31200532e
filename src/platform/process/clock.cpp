/*
 * Reads the time of day through a replaceable function pointer, which starts as the host's local
 * clock and is never null.
 */
#include "platform/process/clock.h"

#include <ctime>

namespace {

void HostTimeOfDay(int& hour, int& minute, int& second, int& hundredths) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  hour = local.tm_hour;
  minute = local.tm_min;
  second = local.tm_sec;
  // 999,999,999 ns gives 99, so the division stays within 0..99.
  hundredths = static_cast<int>(now.tv_nsec / 10'000'000);
}

TClock gClock = HostTimeOfDay;

}  // namespace

void GetTimeOfDay(int& hour, int& minute, int& second, int& hundredths) {
  gClock(hour, minute, second, hundredths);
}

void SetClock(TClock clock) {
  gClock = clock ? clock : HostTimeOfDay;
}
