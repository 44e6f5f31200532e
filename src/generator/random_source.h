// The program's one pseudo-random source: a 32-bit linear congruential
// generator. Every generated file follows from its sequence of draws, so each
// draw is fixed to the bit.
#pragma once

#include <cstdint>

// The generator's state, one for the whole process. It is 0 at program start
// and is never reseeded between phases.
extern uint32_t RandomState;

// Advances the state; returns 0..n-1 (0 when n is 0): the upper 32 bits of the
// 64-bit product of the new state and n.
uint32_t RandomBelow(uint32_t n);

// Advances the state; returns a fraction in [0, 1): the new state with its top
// bit inverted, divided by 2^32 (exact in a double).
double RandomFraction();

// Replaces the state by one made from the local time of day. Draws nothing.
void SeedFromClock();

// The state SeedFromClock makes of a time of day: hour * 256 + minute in the
// low 16 bits, second * 256 + hundredths in the high 16 bits.
uint32_t ClockSeed(int hour, int minute, int second, int hundredths);
