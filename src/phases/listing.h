// What the base data and query listings share on screen.
#pragma once

inline constexpr char kListingSeparator = '\xB1';  // ▒, after a field that is not last on its line
inline constexpr int kListingCountWidth = 9;       // N or M, right-aligned above the listing
