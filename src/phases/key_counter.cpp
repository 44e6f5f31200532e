/*
 * Keeps distinct keys in a vector in order of arrival, beside an open-addressed hash table of
 * their positions. The public functions all go through FindOrAdd, which returns a position and
 * leaves the counting to its caller. A counter filled by CountElement must not be given to
 * CountKey, or FirstElements falls out of step with Keys.
 */
#include "phases/key_counter.h"

namespace {

uint64_t HashKey(std::string_view key) {
  uint64_t h = 14695981039346656037ull;  // FNV-1a
  for (unsigned char c : key) h = (h ^ c) * 1099511628211ull;
  // Only the low bits pick a slot, so higher bits are folded into them.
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

// The index in Keys of key; a new key is added with the count 0, and added
// tells so.
inline size_t FindOrAdd(TKeyCounter& counter, std::string_view key, bool& added) {
  // At least half the slots stay free, so the probe below ends. With 512 keys in 1024 slots the
  // next call, even for a known key, gives 1026 > 1024 and doubles the table.
  if ((counter.Keys.size() + 1) * 2 > counter.Slots.size()) Grow(counter);
  size_t mask = counter.Slots.size() - 1;
  for (size_t slot = HashKey(key) & mask;; slot = (slot + 1) & mask) {
    int32_t index = counter.Slots[slot];
    if (index == 0) {
      counter.Keys.push_back(TKeyCount{String40(key), 0});
      counter.Slots[slot] = static_cast<int32_t>(counter.Keys.size());
      added = true;
      return counter.Keys.size() - 1;
    }
    if (counter.Keys[static_cast<size_t>(index - 1)].Key.View() == key) {
      added = false;
      return static_cast<size_t>(index - 1);
    }
  }
}

}  // namespace

void CountKey(TKeyCounter& counter, std::string_view key) {
  bool added;
  ++counter.Keys[FindOrAdd(counter, key, added)].Count;
}

void CountElement(TKeyCounter& counter, const TElem& element) {
  bool added;
  size_t index = FindOrAdd(counter, element.Name, added);
  ++counter.Keys[index].Count;
  if (added) counter.FirstElements.push_back({element.Address, element.Phone});
}

size_t FindKey(TKeyCounter& counter, std::string_view key) {
  bool added;
  size_t index = FindOrAdd(counter, key, added);
  if (added) counter.FirstElements.emplace_back();
  return index;
}
