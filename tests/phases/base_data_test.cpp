#include "phases/base_data.h"

#include <gtest/gtest.h>

#include "dialogue/run_state.h"
#include "generator/random_source.h"
#include "platform/cp852.h"
#include "support/phase_fixture.h"

namespace {

class BaseDataTest : public PhaseTest {};

std::string Join(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\r\n";
  return out;
}

TEST_F(BaseDataTest, FiveElementsFromStateZero) {
  RunBaseData("alap", 5);
  const std::vector<std::string> expected = {
      "5",       std::string(Cp852("Nagy László")),      std::string(Cp852("Balázs utca 68")),
      "1313404", std::string(Cp852("Major Éva")),        "Lajos utca 78",
      "3368731", std::string(Cp852("Bukovszky Sándor")), "Borsos krt. 15",
      "8827948", std::string(Cp852("Malgot Ágnes")),     "Erika ut 60",
      "2076775", std::string(Cp852("Altai Antalné")),    std::string(Cp852("Ákos utca 68")),
      "6207485",
  };
  std::string bytes = ReadFile("alap.dat");
  EXPECT_EQ(bytes.size(), 193u);
  EXPECT_EQ(bytes, Join(expected));
  EXPECT_EQ(RandomState, 2462401990u);
  EXPECT_EQ(ElementCount, 5);
  EXPECT_EQ(BaseFile.Mode, TFileMode::Closed);
}

TEST_F(BaseDataTest, ScreenLinesAndAttributes) {
  RunBaseData("alap", 5);
  // Title, file name prompt, count prompt, then the question with N after it.
  EXPECT_EQ(Row(1), "Adat file neve (*.dat):alap");
  EXPECT_EQ(Row(2), std::string(Cp852("Elemszám:5")));
  EXPECT_EQ(Row(3),
            std::string(Cp852("\"Teljesen\" véletlen adatgenerálás? (I/.) ")) + "        5");
  std::string first = std::string(4, ' ') + "1" + std::string(14, ' ') +
                      std::string(Cp852("Nagy László▒")) + std::string(23, ' ') +
                      std::string(Cp852("Balázs utca 68▒")) + "   1313404";
  EXPECT_EQ(first.size(), 79u);
  EXPECT_EQ(Row(4), first);
  EXPECT_EQ(Row(8).substr(0, 5), "    5");
  // The first counter is high intensity on the title colours; everything after
  // it uses the start-up attribute.
  EXPECT_EQ(Screen.At(4, 4).Attr, 0x78);
  EXPECT_EQ(Screen.At(4, 10).Attr, 0x07);
  EXPECT_EQ(Screen.At(5, 4).Attr, 0x0F);
  EXPECT_EQ(Screen.At(5, 78).Attr, 0x07);
  EXPECT_EQ(TextAttribute, 0x07);
}

TEST_F(BaseDataTest, OneElementGivesFourLines) {
  RunBaseData("egy", 1);
  EXPECT_EQ(Lines("egy.dat").size(), 4u);
}

TEST_F(BaseDataTest, SameAnswersGiveIdenticalFiles) {
  RunBaseData("a", 300);
  ResetRunState();
  RandomState = 0;
  RunBaseData("b", 300);
  EXPECT_EQ(ReadFile("a.dat"), ReadFile("b.dat"));
  EXPECT_EQ(Lines("a.dat").size(), 901u);
}

TEST_F(BaseDataTest, AnsweringIEitherCaseSeedsFromTheClock) {
  for (const char* answer : {"i", "I"}) {
    ResetRunState();
    RandomState = 0;
    Keys.Type(std::string("r") + answer + "\r3\r" + answer);
    GenerateBaseData();
    // With state 0 the first name would be Nagy László; a clock seed leaves
    // state 0 only at exactly 00:00:00.00.
    EXPECT_NE(RandomState, 2462401990u) << answer;
    std::remove((std::string("r") + answer + ".dat").c_str());
  }
}

}  // namespace
