#include "generator/random_source.h"

#include "platform/clock.h"

uint32_t RandomState = 0;

namespace {

constexpr uint32_t kMultiplier = 0x08088405;  // 134775813

// One step of the generator, made before every draw (arithmetic mod 2^32).
void StepRandomState() {
  RandomState = RandomState * kMultiplier + 1;
}

}  // namespace

uint32_t RandomBelow(uint32_t n) {
  StepRandomState();
  return static_cast<uint32_t>((static_cast<uint64_t>(RandomState) * n) >> 32);
}

double RandomFraction() {
  StepRandomState();
  return static_cast<double>(RandomState ^ 0x80000000u) / 4294967296.0;
}

uint32_t ClockSeed(int hour, int minute, int second, int hundredths) {
  uint32_t low = static_cast<uint32_t>(hour * 256 + minute) & 0xFFFF;
  uint32_t high = static_cast<uint32_t>(second * 256 + hundredths) & 0xFFFF;
  return high << 16 | low;
}

void SeedFromClock() {
  int hour, minute, second, hundredths;
  GetTimeOfDay(hour, minute, second, hundredths);
  RandomState = ClockSeed(hour, minute, second, hundredths);
}
