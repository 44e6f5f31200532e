// What the base data and query listings share on screen.
#pragma once

#include <cstdint>

#include "platform/console/console.h"
#include "platform/process/io_result.h"

inline constexpr char kListingSeparator = '\xB1';  // ▒, after a field that is not last on its line
inline constexpr int kListingCountWidth = 9;       // N or M, right-aligned above the listing

// The number that opens a line of the listing, in high intensity, right-aligned in width
// columns; the start-up attribute follows. The write is tested at the caller's statement.
inline void WriteListingNumber(int32_t n, int width, TSite caller = {}) {
  SetHighIntensity();
  ConWriteInt(n, width);
  CheckIO(caller);
  RestoreStartupAttribute();
}
