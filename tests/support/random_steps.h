// Stepping the random source backwards, so a test can start from the state
// one draw before a value it wants to see.
#pragma once

#include <cstdint>

namespace random_steps {

inline constexpr uint32_t kMultiplier = 134775813;  // kept apart from the program's own copy

// The multiplier's inverse mod 2^32 (Newton's iteration doubles the correct bits).
constexpr uint32_t InverseMultiplier() {
  uint32_t x = kMultiplier;
  for (int i = 0; i < 5; ++i) x *= 2 - kMultiplier * x;
  return x;
}
static_assert(kMultiplier * InverseMultiplier() == 1);

// The state one step before `state`: a draw made from it leaves `state`.
constexpr uint32_t StateBefore(uint32_t state) {
  return (state - 1) * InverseMultiplier();
}

}  // namespace random_steps
