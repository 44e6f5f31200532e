// Counts keys in one pass: each distinct key once, in the order of its first
// occurrence, with its number of occurrences. Memory grows with the number
// of distinct keys only.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/text/string40.h"

struct TKeyCount {
  String40 Key;
  int32_t Count = 0;
};

struct TKeyCounter {
  std::vector<TKeyCount> Keys;  // first-occurrence order
  std::vector<int32_t> Slots;   // open addressing: index into Keys + 1, 0 = free
};

void CountKey(TKeyCounter& counter, std::string_view key);
