// The program's one pseudo-random source: a 32-bit linear congruential
// generator. Every generated file follows from its sequence of draws, so each
// draw is fixed to the bit. The draws are inline: a generated element costs
// thirteen of them.
#pragma once

#include <cstdint>

#include "platform/process/clock.h"
#include "platform/run/run.h"

// The generator's state is Run.RandomState, one for the whole run. It is 0
// at the start of the dialogue and is never reseeded between phases.

inline constexpr uint32_t kRandomMultiplier = 0x08088405;  // 134775813

// One step of the generator, made before every draw (arithmetic mod 2^32).
inline void StepRandomState() {
  Run.RandomState = Run.RandomState * kRandomMultiplier + 1;
}

// Advances the state; returns 0..n-1 (0 when n is 0): the upper 32 bits of the
// 64-bit product of the new state and n.
inline uint32_t RandomBelow(uint32_t n) {
  StepRandomState();
  return static_cast<uint32_t>((static_cast<uint64_t>(Run.RandomState) * n) >> 32);
}

// Advances the state; returns a fraction in [0, 1): the new state with its top
// bit inverted, divided by 2^32 (exact in a double).
inline double RandomFraction() {
  StepRandomState();
  return static_cast<double>(Run.RandomState ^ 0x80000000u) / 4294967296.0;
}

// Replaces the state by one made from the local time of day (the run's
// clock). Draws nothing.
void SeedFromClock();

// The state SeedFromClock makes of a time of day: hour * 256 + minute in the
// low 16 bits, second * 256 + hundredths in the high 16 bits.
uint32_t ClockSeed(const TTimeOfDay& time);
