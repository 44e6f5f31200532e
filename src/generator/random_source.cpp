/*
 * Turns a time of day into the 32-bit state from which later draws continue.
 */
#include "generator/random_source.h"

uint32_t ClockSeed(const TTimeOfDay& time) {
  uint32_t low = static_cast<uint32_t>(time.Hour * 256 + time.Minute) & 0xFFFF;
  uint32_t high = static_cast<uint32_t>(time.Second * 256 + time.Hundredths) & 0xFFFF;
  // For example, 13:45:30.25 gives 0x1E190D2D.
  return high << 16 | low;
}

void SeedFromClock() {
  Run.RandomState = ClockSeed(Run.TimeOfDay());
}
