// Counts keys in one pass: each distinct key once, in the order of its first
// occurrence, with its number of occurrences. Memory grows with the number
// of distinct keys only.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "generator/record_generator.h"
#include "platform/text/string40.h"

struct TKeyCount {
  String40 Key;
  int32_t Count = 0;
};

// The rest of a key's first element, beside its entry in Keys.
struct TFirstElement {
  String40 Address, Phone;
};

struct TKeyCounter {
  std::vector<TKeyCount> Keys;  // first-occurrence order
  std::vector<int32_t> Slots;   // open addressing: index into Keys + 1, 0 = free
  // Kept only by CountElement and FindKey, one per entry of Keys; CountKey
  // leaves it empty, so the key check never pays for it.
  std::vector<TFirstElement> FirstElements;
};

void CountKey(TKeyCounter& counter, std::string_view key);
// Counts the element's name as CountKey does and keeps the element's address
// and telephone number when the name is new.
void CountElement(TKeyCounter& counter, const TElem& element);
// The index in Keys of key, which is added with the count 0 and an empty
// first element when it is not there (for counters that CountElement fills).
size_t FindKey(TKeyCounter& counter, std::string_view key);
