// The numbered loops of the listings.
#pragma once

#include <cstdint>

// Calls body(i) for i = first, first + 1, ..., last, each exactly once (none
// when last < first). The counter is wider than the numbers, so last may be
// the largest 32-bit value: a 32-bit counter compared with <= would
// overflow there instead of ending the loop.
template <typename TBody>
void ForEachNumber(int32_t first, int32_t last, TBody body) {
  for (int64_t i = first; i <= last; ++i) body(static_cast<int32_t>(i));
}
