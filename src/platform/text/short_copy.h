// Copying the few bytes of a field or a line without a call: the text files'
// line writes and reads and the screen model's glyph runs copy mostly 4 to 32
// bytes at a time, where a memcpy call costs more than the copy.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// Copies n bytes from `from` to `to` (which must not overlap); 4 to 32 bytes
// as two overlapping loads and stores, fixed in size so they compile inline.
inline void CopyShort(void* to, const void* from, size_t n) {
  auto* out = static_cast<unsigned char*>(to);
  const auto* in = static_cast<const unsigned char*>(from);
  if (n >= 16 && n <= 32) {
    unsigned char first[16], last[16];
    std::memcpy(first, in, 16);
    std::memcpy(last, in + n - 16, 16);
    std::memcpy(out, first, 16);
    std::memcpy(out + n - 16, last, 16);
  } else if (n >= 8 && n < 16) {
    uint64_t first, last;
    std::memcpy(&first, in, 8);
    std::memcpy(&last, in + n - 8, 8);
    std::memcpy(out, &first, 8);
    std::memcpy(out + n - 8, &last, 8);
  } else if (n >= 4 && n < 8) {
    uint32_t first, last;
    std::memcpy(&first, in, 4);
    std::memcpy(&last, in + n - 4, 4);
    std::memcpy(out, &first, 4);
    std::memcpy(out + n - 4, &last, 4);
  } else if (n < 4) {
    for (size_t k = 0; k < n; ++k) out[k] = in[k];
  } else {
    std::memcpy(out, in, n);
  }
}
