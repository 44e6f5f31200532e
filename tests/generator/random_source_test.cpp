/*
 * Checks the random draws and the seeding from the clock against fixed numbers. The draws share
 * one 32-bit state, Run.RandomState: a draw first steps it, then derives its result from the new
 * value, so the tests set the state, draw, and compare result or state. The seeding tests go
 * through BeginRun, SeedFromClock and EndRun, with a fixed clock and with the host's.
 */
#include "generator/random_source.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "platform/process/clock.h"
#include "support/random_steps.h"

namespace {

using random_steps::StateBefore;

class RandomSourceTest : public ::testing::Test {
 protected:
  // The state is global, so it is zeroed before and after each test; the expected sequences below
  // start from 0.
  void SetUp() override { ::Run.RandomState = 0; }
  void TearDown() override { ::Run.RandomState = 0; }
};

// Every kind of draw steps the state exactly once, with the same step.
TEST_F(RandomSourceTest, EveryDrawStepsTheStateOnce) {
  const uint32_t kStates[] = {1,          134775814,  3698175007, 870078620,  1172187917,
                              2884733762, 1368768587, 694906232,  1598751577, 1828254910};
  // The expected states form one sequence from 0, each the last times 134775813 plus 1, modulo
  // 2^32. A draw that stepped twice or not at all, even for a bound of 0, would fail here.
  for (int i = 0; i < 10; ++i) {
    switch (i % 4) {
      case 0:
        EXPECT_EQ(RandomBelow(0), 0u) << "a bound of 0 gives 0";
        break;
      case 1:
        RandomBelow(55);
        break;
      case 2:
        RandomFraction();
        break;
      case 3:
        RandomBelow(0xFFFFFFFF);
        break;
    }
    EXPECT_EQ(::Run.RandomState, kStates[i]) << "after draw " << i + 1;
  }
}

TEST_F(RandomSourceTest, TenDrawsBelow55FromZero) {
  // The states are those of the test above: 134775814 * 55 / 2^32 is 1.7, giving 1, and 3698175007
  // * 55 / 2^32 is 47.4, giving 47.
  const uint32_t kDraws[] = {0, 1, 47, 11, 15, 36, 17, 8, 20, 23};
  for (uint32_t expected : kDraws) EXPECT_EQ(RandomBelow(55), expected);
}

// The bound is a full 32-bit value: the result is the upper half of state * n.
TEST_F(RandomSourceTest, BoundsAbove16Bits) {
  struct TCase {
    uint32_t Before, Bound, Result;
  };
  // StateBefore(s) is the state that one step turns into s, so the last three rows choose the
  // stepped state. 0xFFFFFFFF squared is 2^64 - 2^33 + 1, whose upper half is 0xFFFFFFFE: even the
  // largest state stays below the bound.
  const TCase kCases[] = {
      {0, 65536, 0},                   // new state 1
      {1, 65536, 134775814 >> 16},     // 2^16 takes the top 16 bits
      {1, 655360, 20565},              // 134775814 * 655360 / 2^32
      {1, 0xFFFFFFFF, 134775814 - 1},  // floor(s - s / 2^32)
      {StateBefore(0xFFFFFFFF), 0xFFFFFFFF, 0xFFFFFFFE},
      {StateBefore(0xFFFFFFFF), 65535, 65534},  // the largest 16-bit bound
      {StateBefore(0), 0xFFFFFFFF, 0},
  };
  for (const TCase& c : kCases) {
    ::Run.RandomState = c.Before;
    EXPECT_EQ(RandomBelow(c.Bound), c.Result) << "from " << c.Before << " below " << c.Bound;
  }
}

TEST_F(RandomSourceTest, FractionAtTheEndsOfItsRange) {
  struct TCase {
    uint32_t After;
    double Value;
  };
  const TCase kCases[] = {
      {1, 0.5000000002328306},           // v = 2^31 + 1
      {0x80000000, 0.0},                 // v = 0
      {0x7FFFFFFF, 0.9999999997671694},  // v = 2^32 - 1, the largest value
  };
  for (const TCase& c : kCases) {
    ::Run.RandomState = StateBefore(c.After);
    double r = RandomFraction();
    EXPECT_EQ(::Run.RandomState, c.After);
    EXPECT_DOUBLE_EQ(r, c.Value) << "state " << c.After;
    EXPECT_LT(r, 1.0);
  }
  // The values are exact: (state with its top bit inverted) / 2^32.
  ::Run.RandomState = StateBefore(1);
  // Plain equality works because a 32-bit integer over 2^32 has an exact double; EXPECT_DOUBLE_EQ
  // would let a few last-place units pass.
  EXPECT_EQ(RandomFraction(), 0.5 + 1.0 / 4294967296.0);
  ::Run.RandomState = StateBefore(0x7FFFFFFF);
  EXPECT_EQ(RandomFraction(), 1.0 - 1.0 / 4294967296.0);
}

// The generator compares fractions with 0.14 and 0.2; these are the integer
// values v (state with its top bit inverted) on either side of each.
TEST_F(RandomSourceTest, FractionAgainstTheGeneratorsBounds) {
  struct TCase {
    uint32_t V;
    double Bound;
    bool Below;
  };
  // 0.14 * 2^32 is 601295421.44 and 0.2 * 2^32 is 858993459.2, so each bound falls between two
  // neighbouring values.
  const TCase kCases[] = {
      {601295421, 0.14, true},
      {601295422, 0.14, false},
      {858993459, 0.2, true},
      {858993460, 0.2, false},
  };
  for (const TCase& c : kCases) {
    ::Run.RandomState = StateBefore(c.V ^ 0x80000000u);
    EXPECT_EQ(RandomFraction() < c.Bound, c.Below) << "v " << c.V << " against " << c.Bound;
  }
}

TEST(ClockSeed, PacksTheTimeOfDay) {
  struct TCase {
    TTimeOfDay Time;
    uint32_t Seed;
  };
  // For 12:34:56.78 the bytes from the top are 56, 78, 12 and 34, in hex 38, 4E, 0C and 22.
  const TCase kCases[] = {
      {{0, 0, 0, 0}, 0x00000000},     {{0, 0, 0, 1}, 0x00010000},  // hundredths: bits 16..23
      {{0, 0, 1, 0}, 0x01000000},                                  // seconds: bits 24..31
      {{0, 1, 0, 0}, 0x00000001},                                  // minutes: bits 0..7
      {{1, 0, 0, 0}, 0x00000100},                                  // hours: bits 8..15
      {{12, 34, 56, 78}, 0x384E0C22}, {{23, 59, 59, 99}, 0x3B63173B},
  };
  for (const TCase& c : kCases)
    EXPECT_EQ(ClockSeed(c.Time), c.Seed)
        << c.Time.Hour << ":" << c.Time.Minute << ":" << c.Time.Second << "." << c.Time.Hundredths;
}

TEST(SeedFromClock, TakesTheStateOfTheClocksReading) {
  TRunStart start;
  start.TimeOfDay = [] { return TTimeOfDay{23, 59, 59, 99}; };
  // Any value other than the expected seed would do: it shows that seeding replaces the state.
  start.RandomState = 12345;
  BeginRun(start);
  SeedFromClock();
  EXPECT_EQ(::Run.RandomState, 0x3B63173Bu);
  EndRun();
}

// Hundredths since midnight of a time of day.
int HundredthsOfDay(const TTimeOfDay& t) {
  return ((t.Hour * 60 + t.Minute) * 60 + t.Second) * 100 + t.Hundredths;
}

TEST(SeedFromClock, TakesTheStateFromTheTimeOfDay) {
  BeginRun({});  // the host's clock
  // The host's clock is read on both sides of the seeding, so the time packed in the seed must lie
  // between the two readings.
  TTimeOfDay first = HostTimeOfDay();
  ::Run.RandomState = 12345;
  SeedFromClock();
  uint32_t seeded = ::Run.RandomState;
  TTimeOfDay last = HostTimeOfDay();
  EndRun();

  // Second 60 is let through for a leap second.
  EXPECT_TRUE(first.Hour >= 0 && first.Hour <= 23 && first.Minute >= 0 && first.Minute <= 59 &&
              first.Second >= 0 && first.Second <= 60 && first.Hundredths >= 0 &&
              first.Hundredths <= 99)
      << first.Hour << ":" << first.Minute << ":" << first.Second << "." << first.Hundredths;
  // Undoes the packing of ClockSeed, byte by byte, in the field order hour, minute, second,
  // hundredths.
  TTimeOfDay read{static_cast<int>(seeded >> 8 & 0xFF), static_cast<int>(seeded & 0xFF),
                  static_cast<int>(seeded >> 24), static_cast<int>(seeded >> 16 & 0xFF)};
  int before = HundredthsOfDay(first), after = HundredthsOfDay(last);
  int at = HundredthsOfDay(read);
  // Hundredths of the day fall back to 0 at midnight, which would break the ordering checked
  // below.
  if (after < before) GTEST_SKIP() << "the clock passed midnight during the test";
  EXPECT_LE(before, at) << read.Hour << ":" << read.Minute << ":" << read.Second << "."
                        << read.Hundredths;
  EXPECT_LE(at, after) << read.Hour << ":" << read.Minute << ":" << read.Second << "."
                       << read.Hundredths;
}

}  // namespace
