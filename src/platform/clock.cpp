/*
 * Reads the real-time clock once and splits that instant into local time, with hundredths rounded
 * down.
 */
#include "platform/clock.h"

#include <ctime>

void GetTimeOfDay(int& hour, int& minute, int& second, int& hundredths) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  hour = local.tm_hour;
  minute = local.tm_min;
  second = local.tm_sec;
  hundredths = static_cast<int>(now.tv_nsec / 10'000'000);
}
