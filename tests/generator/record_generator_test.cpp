#include "generator/record_generator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>

#include "generator/random_source.h"
#include "platform/text/cp852.h"
#include "support/known_files.h"
#include "support/random_steps.h"

namespace {

using random_steps::StateBefore;

// How many draws led from `before` to the current RandomState (-1 if more than 50).
int DrawsSince(uint32_t before) {
  for (int n = 0; n <= 50; ++n, before = before * random_steps::kMultiplier + 1)
    if (before == ::Run.RandomState) return n;
  return -1;
}

std::string Utf8(const String40& s) {
  return Cp852ToUtf8(s.View());
}

class RecordGeneratorTest : public ::testing::Test {
 protected:
  void SetUp() override { ::Run.RandomState = 0; }
  void TearDown() override { ::Run.RandomState = 0; }
};

TEST_F(RecordGeneratorTest, OneElementFromStateZero) {
  uint32_t before = ::Run.RandomState;
  String40 name = GenerateName();
  EXPECT_EQ(Utf8(name), "Nagy László");
  EXPECT_EQ(DrawsSince(before), 3);

  before = ::Run.RandomState;
  String40 address = GenerateAddress();
  EXPECT_EQ(Utf8(address), "Balázs utca 68");
  EXPECT_EQ(DrawsSince(before), 3);

  before = ::Run.RandomState;
  String40 phone = GeneratePhone();
  EXPECT_EQ(phone.View(), "1313404");
  EXPECT_EQ(DrawsSince(before), 7);

  EXPECT_EQ(::Run.RandomState, 303092965u);
}

// Five elements, name, address and phone each, in the order a base data run
// makes them: the lines of the base data file of five elements.
TEST_F(RecordGeneratorTest, FiveElementsFromStateZero) {
  std::string lines = "5\r\n";
  for (int i = 0; i < 5; ++i) {
    TElem elem;
    elem.Name = GenerateName();
    elem.Address = GenerateAddress();
    elem.Phone = GeneratePhone();
    for (const String40* field : {&elem.Name, &elem.Address, &elem.Phone})
      lines.append(field->View()).append("\r\n");
  }
  EXPECT_EQ(lines, BaseOfFive());
  EXPECT_EQ(::Run.RandomState, 2462401990u);
}

// The married form with her own surname (5 draws) first turns up at element 121.
TEST_F(RecordGeneratorTest, FirstMarriedNameWithOwnSurname) {
  int element = 0;
  String40 name;
  for (int i = 1; i <= 1000 && element == 0; ++i) {
    uint32_t before = ::Run.RandomState;
    name = GenerateName();
    if (DrawsSince(before) == 5) element = i;
    GenerateAddress();
    GeneratePhone();
  }
  EXPECT_EQ(element, 121);
  EXPECT_EQ(Utf8(name), "Váradiné Kulik Margit");
}

// The second draw of a name decides the married forms: below 0.14 it is one
// (4 or 5 draws, with the suffix), at or above 0.14 the plain form (3 draws).
TEST_F(RecordGeneratorTest, MarriedFormBoundary) {
  struct TCase {
    uint32_t V;  // the second draw's state with its top bit inverted
    bool Married;
  };
  const TCase kCases[] = {{0, true}, {601295421, true}, {601295422, false}, {0xFFFFFFFF, false}};
  for (const TCase& c : kCases) {
    uint32_t before = StateBefore(StateBefore(c.V ^ 0x80000000u));
    ::Run.RandomState = before;
    std::string name = Utf8(GenerateName());
    int draws = DrawsSince(before);
    if (c.Married) {
      EXPECT_TRUE(draws == 4 || draws == 5) << "v " << c.V << ": " << name << ", " << draws;
      EXPECT_NE(name.find("né"), std::string::npos) << name;
    } else {
      EXPECT_EQ(draws, 3) << "v " << c.V << ": " << name;
    }
  }
}

// Searching from many states finds the longest possible name, 33 characters:
// a 10-letter surname with the suffix, another 10-letter surname and a
// 9-letter woman's name. Nothing longer turns up.
TEST_F(RecordGeneratorTest, LongestName) {
  int longest = 0;
  std::string found;
  for (uint32_t start = 0; start < 20'000'000 && longest < 33; ++start) {
    ::Run.RandomState = start;
    String40 name = GenerateName();
    if (name.Len > longest) longest = name.Len, found = Utf8(name);
  }
  EXPECT_EQ(longest, 33);
  EXPECT_TRUE(found == "Jaszovszkyné Jaszovszky Zsuzsanna" ||
              found == "Jaszovszkyné Jaszovszky Gabriella")
      << found;
}

// Over a long run: every field fits, phones are 7 digits never starting with
// '0', addresses use all five street kinds and house numbers 1..100.
TEST_F(RecordGeneratorTest, FieldShapesOverALongRun) {
  std::set<std::string> kinds;
  std::set<int> houseNumbers;
  bool zeroAfterFirst[7] = {};
  int longestName = 0, longestAddress = 0;
  for (int i = 0; i < 100'000; ++i) {
    String40 name = GenerateName();
    String40 address = GenerateAddress();
    String40 phone = GeneratePhone();
    longestName = std::max<int>(longestName, name.Len);
    longestAddress = std::max<int>(longestAddress, address.Len);

    std::string_view a = address.View();
    size_t lastBlank = a.rfind(' ');
    size_t kindBlank = a.rfind(' ', lastBlank - 1);
    ASSERT_NE(kindBlank, std::string_view::npos) << Utf8(address);
    kinds.insert(std::string(a.substr(kindBlank + 1, lastBlank - kindBlank - 1)));
    std::string_view number = a.substr(lastBlank + 1);
    ASSERT_TRUE(!number.empty() && number[0] != '0') << Utf8(address);
    houseNumbers.insert(std::stoi(std::string(number)));

    ASSERT_EQ(phone.Len, 7);
    ASSERT_NE(phone.Ch[0], '0');
    for (int d = 0; d < 7; ++d) {
      ASSERT_TRUE(phone.Ch[d] >= '0' && phone.Ch[d] <= '9') << phone.View();
      if (phone.Ch[d] == '0') zeroAfterFirst[d] = true;
    }
  }
  EXPECT_EQ(kinds,
            (std::set<std::string>{"ut", "utca", "krt.", "ter", std::string(Cp852("dülô"))}));
  EXPECT_EQ(houseNumbers.size(), 100u);
  EXPECT_EQ(*houseNumbers.begin(), 1);
  EXPECT_EQ(*houseNumbers.rbegin(), 100);
  for (int d = 1; d < 7; ++d) EXPECT_TRUE(zeroAfterFirst[d]) << "digit " << d + 1;
  EXPECT_LE(longestName, 33);
  EXPECT_LE(longestAddress, 19);
}

}  // namespace
