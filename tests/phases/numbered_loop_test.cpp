#include "phases/numbered_loop.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

// The listings number their lines 1..N for any N the count prompt accepts,
// 2147483647 included: the loop must end there after exactly N lines. The
// ends of the range are run here with their last few numbers only.
TEST(NumberedLoop, EveryNumberOnceUpToTheEndsOfTheRange) {
  struct TCase {
    int32_t First, Last;
    std::vector<int32_t> Expected;
  };
  const TCase cases[] = {
      {1, 0, {}},
      {1, 1, {1}},
      {1, 3, {1, 2, 3}},
      {INT32_MAX - 2, INT32_MAX, {INT32_MAX - 2, INT32_MAX - 1, INT32_MAX}},
      {INT32_MAX, INT32_MAX, {INT32_MAX}},
      {INT32_MIN, INT32_MIN + 1, {INT32_MIN, INT32_MIN + 1}},
      {INT32_MAX, INT32_MIN, {}},
  };
  for (const TCase& c : cases) {
    std::vector<int32_t> seen;
    ForEachNumber(c.First, c.Last, [&](int32_t i) {
      seen.push_back(i);
      if (seen.size() > c.Expected.size() + 1) throw 0;  // a loop that would not end
    });
    EXPECT_EQ(seen, c.Expected) << c.First << ".." << c.Last;
  }
}

}  // namespace
