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

// The first element of each name stays, however often the name comes
// again; a key looked up that no element has is there with the count 0.
TEST(KeyCounter, ElementsKeepTheirFirstAddressAndPhone) {
  TKeyCounter counter;
  for (int round = 0; round < 3; ++round)
    for (int k = 0; k < 2000; ++k) {
      std::string r = std::to_string(round), key = std::to_string(k);
      CountElement(counter, {String40("n" + key), String40("a" + key + "/" + r),
                             String40("p" + key + "/" + r)});
    }
  size_t absent = FindKey(counter, "nincs");
  EXPECT_EQ(FindKey(counter, "n1999"), 1999u);
  EXPECT_EQ(FindKey(counter, "nincs"), absent);
  ASSERT_EQ(counter.Keys.size(), 2001u);
  ASSERT_EQ(counter.FirstElements.size(), 2001u);
  for (int k = 0; k < 2000; ++k) {
    std::string key = std::to_string(k);
    EXPECT_EQ(counter.Keys[k].Count, 3);
    EXPECT_EQ(counter.FirstElements[k].Address.View(), "a" + key + "/0");
    EXPECT_EQ(counter.FirstElements[k].Phone.View(), "p" + key + "/0");
  }
  EXPECT_EQ(absent, 2000u);
  EXPECT_EQ(counter.Keys[absent].Count, 0);
  EXPECT_EQ(counter.FirstElements[absent].Address.View(), "");

  // Counting keys alone keeps no elements.
  TKeyCounter keysOnly;
  CountKey(keysOnly, "n1");
  EXPECT_TRUE(keysOnly.FirstElements.empty());
}

}  // namespace
