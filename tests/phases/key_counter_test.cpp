#include "phases/key_counter.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(KeyCounter, CountsInFirstOccurrenceOrderAcrossGrowth) {
  TKeyCounter counter;
  for (int round = 0; round < 3; ++round)
    for (int k = 0; k < 5000; ++k) CountKey(counter, "key" + std::to_string(k));
  ASSERT_EQ(counter.Keys.size(), 5000u);
  for (int k = 0; k < 5000; ++k) {
    EXPECT_EQ(counter.Keys[k].Key.View(), "key" + std::to_string(k));
    EXPECT_EQ(counter.Keys[k].Count, 3);
  }
}

// Keys that differ only where a careless comparison would stop: their
// length, case, a trailing blank, bytes above 127.
TEST(KeyCounter, NearlyEqualKeysAreDistinct) {
  TKeyCounter counter;
  const std::string kKeys[] = {"Kis", "kis", "Kis ", "Ki", "K\xA0s", "K\x82s", ""};
  for (int round = 0; round < 2; ++round)
    for (const std::string& key : kKeys) CountKey(counter, key);
  ASSERT_EQ(counter.Keys.size(), std::size(kKeys));
  for (size_t i = 0; i < std::size(kKeys); ++i) {
    EXPECT_EQ(counter.Keys[i].Key.View(), kKeys[i]);
    EXPECT_EQ(counter.Keys[i].Count, 2) << '"' << kKeys[i] << '"';
  }
}

}  // namespace
