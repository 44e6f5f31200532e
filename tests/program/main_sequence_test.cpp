/*
 * Runs the whole dialogue in the test's own process on keys queued beforehand. A script that runs
 * out throws TScriptExhausted at the next read, which leaves the screen as it stood at that wait
 * for the row checks. A script that reaches the end of the run, or a break, goes through
 * ExpectExit, which hands back the exit code and report.
 */
#include "program/main_sequence.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>

#include "platform/run/run.h"
#include "platform/text/cp852.h"
#include "support/phase_fixture.h"
#include "support/screen_texts.h"

namespace {

class MainSequenceTest : public PhaseTest {
 protected:
  // Answers of a whole run with N = 5 and M = 4 (key waits included).
  TScriptedConsole& AnswerUpToMerge() {
    // The keys must follow the order of the prompts. They stop just before the merge question, so
    // the caller chains its own answer to the returned console.
    return Keys
        .Type(" ")            // introduction
        .Type("alap\r5\rn")   // phase 1
        .Type(" ")            // wait
        .Type(" ")            // wait after the answer line
        .Type("kereso\r4\r")  // phase 3
        .Type(" ");           // wait
  }
  // Looks at one row at a time, so text that runs over a row's end is not found.
  bool ScreenHas(const std::string& text) {
    for (int r = 0; r < ::Run.Screen.Rows; ++r)
      if (Row(r).find(text) != std::string::npos) return true;
    return false;
  }
};

TEST_F(MainSequenceTest, IntroductionTextAndColours) {
  EXPECT_THROW(RunMainSequence(), TScriptExhausted);  // it waits after the introduction
  EXPECT_EQ(Row(0), std::string(29, ' ') + std::string(cp852::kIntroTitle));
  // Row 0 holds the title, so entry i stands on row i + 1. The screen holds code page 852 bytes,
  // the table UTF-8.
  for (size_t i = 0; i < std::size(kIntroduction); ++i)
    EXPECT_EQ(Cp852ToUtf8(Row(static_cast<int>(i) + 1)), kIntroduction[i]) << "row " << i + 1;
  EXPECT_EQ(Row(18), "");
  // One byte is one column here, so the position found is the column; the two similar letters must
  // stay distinct.
  EXPECT_EQ(Row(11).find('\x8B'), 16u);  // "első" with ő
  EXPECT_EQ(Row(17).find('\x93'), 16u);  // "elsô" with ô
  for (int r = 0; r < ::Run.Screen.Rows; ++r) EXPECT_EQ(::Run.Screen.At(r, 79).Attr, 0x70) << r;
  EXPECT_EQ(::Run.Screen.CursorRow, 18);
  EXPECT_EQ(::Run.Screen.CursorCol, 0);
}

TEST_F(MainSequenceTest, WholeRunAnsweringNoEndsWithExitCodeZero) {
  AnswerUpToMerge().Type("n");
  TProgramExit end = ExpectExit([] { RunMainSequence(); });
  EXPECT_EQ(end.Code, 0);
  EXPECT_EQ(end.Report, "");
  // A key left over would mean that a prompt or wait was skipped.
  EXPECT_TRUE(Keys.Keys.empty());
  EXPECT_EQ(ReadFile("alap.dat").size(), 193u);
  EXPECT_EQ(Lines("kereso.dat").size(), 5u);
  EXPECT_FALSE(std::filesystem::exists("_munka_.dat"));
}

TEST_F(MainSequenceTest, WholeRunWithMerge) {
  AnswerUpToMerge().Type("Iegyben\r");
  TProgramExit end = ExpectExit([] { RunMainSequence(); });
  EXPECT_EQ(end.Code, 0);
  // The base file's bytes come first, with nothing between the two.
  EXPECT_EQ(ReadFile("egyben.dat"), ReadFile("alap.dat") + ReadFile("kereso.dat"));
}

TEST_F(MainSequenceTest, AnswerLineOfTheKeyCheck) {
  // One wait key too few for the query phase, so the run halts with the answer line still showing.
  Keys.Type(" ").Type("alap\r5\rn").Type(" ");
  EXPECT_THROW(RunMainSequence(), TScriptExhausted);
  EXPECT_EQ(Row(6), std::string(cp852::kAnswerLine) + "FALSE");
}

TEST_F(MainSequenceTest, FunctionKeyAfterPhaseOneEndsTheNextWaitToo) {
  // One function key is read as two keys, and so stands in for both " " waits of AnswerUpToMerge.
  Keys.Type(" ").Type("alap\r5\rn").Extended(59);  // F1
  EXPECT_THROW(RunMainSequence(), TScriptExhausted);
  // The wait after the answer line took F1's second half: the query
  // parameters are being asked.
  EXPECT_TRUE(ScreenHas(std::string(cp852::kFileNamePrompt)));
  EXPECT_FALSE(ScreenHas(std::string(cp852::kAnswerLine)));
  EXPECT_TRUE(ScreenHas(std::string(cp852::kQueryTitle)));
}

TEST_F(MainSequenceTest, FunctionKeyAtTheIntroductionHasNoFurtherEffect) {
  Keys.Extended(59).Type("alap\r5\rn").Type(" ");
  EXPECT_THROW(RunMainSequence(), TScriptExhausted);
  // Had the second half of F1 reached the name prompt, the file would not be found under this
  // name.
  EXPECT_EQ(ReadFile("alap.dat").size(), 193u);
  EXPECT_TRUE(ScreenHas("FALSE"));
}

TEST_F(MainSequenceTest, BreakAtAKeyWaitEndsWith255) {
  Keys.Type(" ").Type("alap\r5\rn").Break().Type("more keys");
  TProgramExit end = ExpectExit([] { RunMainSequence(); });
  EXPECT_EQ(end.Code, 255);
  EXPECT_TRUE(Keys.Keys.empty());  // waiting keys discarded
  // The cursor has moved to the start of the line below the mark.
  EXPECT_EQ(Row(::Run.Screen.CursorRow - 1), "^C");
  EXPECT_EQ(::Run.Screen.CursorCol, 0);
}

}  // namespace
