#include "phases/key_counter.h"

namespace {

uint64_t HashKey(std::string_view key) {
  uint64_t h = 14695981039346656037ull;  // FNV-1a
  for (unsigned char c : key) h = (h ^ c) * 1099511628211ull;
  return h ^ (h >> 29);
}

void Grow(TKeyCounter& counter) {
  size_t size = counter.Slots.empty() ? 1024 : counter.Slots.size() * 2;
  counter.Slots.assign(size, 0);
  for (size_t i = 0; i < counter.Keys.size(); ++i) {
    size_t slot = HashKey(counter.Keys[i].Key.View()) & (size - 1);
    while (counter.Slots[slot] != 0) slot = (slot + 1) & (size - 1);
    counter.Slots[slot] = static_cast<int32_t>(i + 1);
  }
}

}  // namespace

void CountKey(TKeyCounter& counter, std::string_view key) {
  if ((counter.Keys.size() + 1) * 2 > counter.Slots.size()) Grow(counter);
  size_t mask = counter.Slots.size() - 1;
  for (size_t slot = HashKey(key) & mask;; slot = (slot + 1) & mask) {
    int32_t index = counter.Slots[slot];
    if (index == 0) {
      counter.Keys.push_back(TKeyCount{String40(key), 1});
      counter.Slots[slot] = static_cast<int32_t>(counter.Keys.size());
      return;
    }
    TKeyCount& entry = counter.Keys[static_cast<size_t>(index - 1)];
    if (entry.Key.View() == key) {
      ++entry.Count;
      return;
    }
  }
}
