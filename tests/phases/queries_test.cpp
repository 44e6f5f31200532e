#include "phases/queries.h"

#include <gtest/gtest.h>

#include <csignal>

#include "generator/random_source.h"
#include "generator/record_generator.h"
#include "platform/process/io_result.h"
#include "platform/process/signals.h"
#include "platform/run/run.h"
#include "platform/text/cp852.h"
#include "support/known_files.h"
#include "support/phase_fixture.h"
#include "support/screen_texts.h"

namespace {

class QueriesTest : public PhaseTest {
 protected:
  std::vector<std::string> BaseNames() {
    std::vector<std::string> lines = Lines(::Run.BaseFileName + ".dat");
    std::vector<std::string> names;
    for (size_t i = 1; i < lines.size(); i += 3) names.push_back(lines[i]);
    return names;
  }
};

TEST_F(QueriesTest, FiveElementsFourQueries) {
  RunBaseData("alap", 5);
  RunQueries("kereso", 4);
  EXPECT_EQ(ReadFile("kereso.dat"), FourQueries());
  EXPECT_EQ(::Run.QueryFile.Mode, TFileMode::Closed);
  EXPECT_EQ(::Run.BaseFile.Mode, TFileMode::Closed);
  // Two keys to a screen line, after M right-aligned in 9 columns.
  EXPECT_EQ(Row(3), "        4");
  const std::string separator(cp852::kSeparator);
  std::string keys = "     1" + std::string(22, ' ') + std::string(Cp852("Nagy László")) +
                     separator + "     2" + std::string(17, ' ') +
                     std::string(Cp852("Bukovszky Sándor")) + separator;
  EXPECT_EQ(keys.size(), 80u);
  EXPECT_EQ(Row(4), keys);
}

// SIGTERM that comes while a query is listed ends the run at the next pass
// of a loop: of the skip over base elements when it comes with the counter,
// of the queries when it comes with the key.
TEST_F(QueriesTest, TerminationEndsTheLoopsAtTheirNextPass) {
  RunBaseData("alap", 20);
  const std::string separator(cp852::kSeparator);
  const std::string firstKey = std::string(22, ' ') + std::string(Cp852("Nagy László"));
  const struct {
    const char* When;
    std::string At;
    std::string Shown;  // the row of the first query
    const char* Name;   // of the query file
  } kCases[] = {
      {"with the first counter", "1", "     1", "kereso"},
      {"with the first key's separator", separator, "     1" + firstKey + separator, "masik"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.When);
    Keys.TerminateAt(c.At, SIGTERM);
    TProgramExit end = ExpectExit([&] { RunQueries(c.Name, 20); });
    EXPECT_EQ(end.Code, 128 + SIGTERM);
    EXPECT_EQ(Row(4), c.Shown);
    Close(::Run.QueryFile);
    Close(::Run.BaseFile);
    InOutRes = 0;
    TerminationSignal = 0;
  }
}

TEST_F(QueriesTest, TwentyElementsEightQueriesAllFromTheBase) {
  RunBaseData("alap", 20);
  RunQueries("kereso", 8);
  std::vector<std::string> names = BaseNames();
  std::vector<std::string> expected = {"8"};
  for (int element : {1, 4, 7, 10, 12, 14, 17, 19}) expected.push_back(names[element - 1]);
  EXPECT_EQ(Lines("kereso.dat"), expected);
  EXPECT_EQ(expected[1], std::string(Cp852("Nagy László")));
  EXPECT_EQ(expected[2], std::string(Cp852("Malgot Ágnes")));
  EXPECT_EQ(expected[8], std::string(Cp852("Dadi Gyula")));
}

TEST_F(QueriesTest, ThousandElementsHundredQueries) {
  RunBaseData("alap", 1000);
  RunQueries("kereso", 100);
  std::vector<std::string> names = BaseNames();
  std::vector<std::string> keys = Lines("kereso.dat");
  ASSERT_EQ(keys.size(), 101u);
  // Keys from the base follow each other at 1 + skip elements, a skip being
  // 1..N div 10.
  size_t fromBase = 1, at = 0;
  EXPECT_EQ(keys[1], names[0]);
  for (size_t q = 2; q < keys.size(); ++q) {
    size_t next = at + 2;
    while (next < names.size() && next <= at + 101 && names[next] != keys[q]) ++next;
    if (next >= names.size() || next > at + 101) break;
    at = next;
    ++fromBase;
  }
  EXPECT_EQ(fromBase, 22u);
}

// Once the base data is used up the keys are generated names, drawn on from
// where the base data and the skips left the random source.
TEST_F(QueriesTest, MoreQueriesThanBaseKeys) {
  RunBaseData("alap", 3);
  const uint32_t afterBase = ::Run.RandomState;
  RunQueries("kereso", 50);
  std::vector<std::string> keys = Lines("kereso.dat");
  ASSERT_EQ(keys.size(), 51u);
  EXPECT_EQ(keys[0], "50");
  std::vector<std::string> names = BaseNames();
  EXPECT_EQ(keys[1], names[0]);
  EXPECT_EQ(keys[2], names[2]);
  // Two skips of one element each (N div 10 is 0), one draw each.
  ::Run.RandomState = afterBase;
  RandomBelow(0);
  RandomBelow(0);
  for (size_t q = 3; q < keys.size(); ++q)
    EXPECT_EQ(keys[q], std::string(GenerateName().View())) << "query " << q;
}

TEST_F(QueriesTest, OneQueryIsTheFirstName) {
  RunBaseData("alap", 7);
  RunQueries("kereso", 1);
  EXPECT_EQ(Lines("kereso.dat"), (std::vector<std::string>{"1", BaseNames()[0]}));
}

}  // namespace
