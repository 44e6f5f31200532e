#include "phases/base_data.h"

#include <gtest/gtest.h>

#include <csignal>

#include "generator/random_source.h"
#include "platform/process/clock.h"
#include "platform/process/io_result.h"
#include "platform/process/signals.h"
#include "platform/run/run.h"
#include "platform/text/cp852.h"
#include "support/known_files.h"
#include "support/phase_fixture.h"
#include "support/screen_texts.h"

namespace {

class BaseDataTest : public PhaseTest {};

TEST_F(BaseDataTest, FiveElementsFromStateZero) {
  RunBaseData("alap", 5);
  EXPECT_EQ(ReadFile("alap.dat"), BaseOfFive());
  EXPECT_EQ(::Run.RandomState, 2462401990u);
  EXPECT_EQ(::Run.ElementCount, 5);
  EXPECT_EQ(::Run.BaseFile.Mode, TFileMode::Closed);
}

TEST_F(BaseDataTest, ScreenLinesAndAttributes) {
  RunBaseData("alap", 5);
  // Title, file name prompt, count prompt, then the question with N after it.
  EXPECT_EQ(Row(1), std::string(cp852::kFileNamePrompt) + "alap");
  EXPECT_EQ(Row(2), std::string(cp852::kElementCountPrompt) + "5");
  EXPECT_EQ(Row(3), std::string(cp852::kRandomQuestion) + "        5");
  std::string first = std::string(4, ' ') + "1" + std::string(14, ' ') +
                      std::string(Cp852("Nagy László")) + std::string(cp852::kSeparator) +
                      std::string(23, ' ') + std::string(Cp852("Balázs utca 68")) +
                      std::string(cp852::kSeparator) + "   1313404";
  EXPECT_EQ(first.size(), 79u);
  EXPECT_EQ(Row(4), first);
  EXPECT_EQ(Row(8).substr(0, 5), "    5");
  // The first counter is high intensity on the title colours; everything after
  // it uses the start-up attribute.
  EXPECT_EQ(::Run.Screen.At(4, 4).Attr, 0x78);
  EXPECT_EQ(::Run.Screen.At(4, 10).Attr, 0x07);
  EXPECT_EQ(::Run.Screen.At(5, 4).Attr, 0x0F);
  EXPECT_EQ(::Run.Screen.At(5, 78).Attr, 0x07);
  EXPECT_EQ(::Run.TextAttribute, 0x07);
}

TEST_F(BaseDataTest, OneElementGivesFourLines) {
  RunBaseData("egy", 1);
  EXPECT_EQ(Lines("egy.dat").size(), 4u);
}

TEST_F(BaseDataTest, SameAnswersGiveIdenticalFiles) {
  RunBaseData("a", 300);
  BeginPhaseRun();
  RunBaseData("b", 300);
  EXPECT_EQ(ReadFile("a.dat"), ReadFile("b.dat"));
  EXPECT_EQ(Lines("a.dat").size(), 901u);
}

// SIGTERM or SIGHUP that comes while an element is listed ends the run
// before the next one: the loop looks once a pass (the scripted console,
// unlike the terminal, looks at nothing).
TEST_F(BaseDataTest, TerminationEndsTheListingBeforeTheNextElement) {
  for (int sig : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(sig));
    BeginPhaseRun();
    Keys.TerminateAt("1", sig);  // the first element's counter (no typed key is a 1)
    TProgramExit end = ExpectExit([&] { RunBaseData(sig == SIGTERM ? "alap" : "masik", 2000); });
    EXPECT_EQ(end.Code, 128 + sig);
    EXPECT_EQ(end.Report, "");
    EXPECT_EQ(Row(4).substr(0, 5), "    1");
    EXPECT_EQ(Row(4).size(), 79u);  // the whole line of element 1
    EXPECT_EQ(Row(5), "");
  }
}

// A clock that always reads 12:34:56.78. Its seed holds second * 256 +
// hundredths in the high half and hour * 256 + minute in the low half.
TTimeOfDay FixedClock() {
  return {12, 34, 56, 78};
}
constexpr uint32_t kFixedClockSeed = (56u * 256 + 78) << 16 | (12u * 256 + 34);

// "I" in either case seeds from the clock before the first element is drawn;
// any other key keeps the state the phase started with.
TEST_F(BaseDataTest, RandomDataAnswer) {
  TRunStart start = TestStart();
  start.TimeOfDay = FixedClock;
  BeginPhaseRun(start);
  ::Run.RandomState = kFixedClockSeed;
  RunBaseData("seeded", 5);
  const std::string seeded = ReadFile("seeded.dat");
  const std::string fixedStart = BaseOfFive();
  ASSERT_NE(seeded, fixedStart);
  const struct {
    const char* Name;
    std::string Answer;
    const std::string& Expected;
  } kCases[] = {
      {"upper", "I", seeded}, {"lower", "i", seeded},      {"no", "n", fixedStart},
      {"j", "j", fixedStart}, {"enter", "\r", fixedStart}, {"blank", " ", fixedStart},
  };
  for (const auto& c : kCases) {
    BeginPhaseRun(start);
    Keys.Type(std::string(c.Name) + "\r5\r" + c.Answer);
    GenerateBaseData();
    EXPECT_EQ(ReadFile(std::string(c.Name) + ".dat"), c.Expected) << "answer " << c.Name;
  }
}

}  // namespace
