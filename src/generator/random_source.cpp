/*
 * Holds the generator's single state and can replace it with a seed packed from the time of day.
 */
#include "generator/random_source.h"

#include "platform/process/clock.h"

uint32_t RandomState = 0;

uint32_t ClockSeed(int hour, int minute, int second, int hundredths) {
  uint32_t low = static_cast<uint32_t>(hour * 256 + minute) & 0xFFFF;
  // 1:02:03.04 gives low 0x0102 and high 0x0304, so the seed is 0x03040102.
  uint32_t high = static_cast<uint32_t>(second * 256 + hundredths) & 0xFFFF;
  return high << 16 | low;
}

void SeedFromClock() {
  int hour, minute, second, hundredths;
  GetTimeOfDay(hour, minute, second, hundredths);
  RandomState = ClockSeed(hour, minute, second, hundredths);
}
