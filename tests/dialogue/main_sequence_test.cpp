/*
 * Plays the dialogue from its introduction to the merge with scripted keys and checks the screen,
 * the exit code and the files left behind. RunMainSequence is stopped in one of two ways. A script
 * that runs dry throws TScriptExhausted at the next key wait, which leaves the screen as it stood
 * there, while a complete run or a break ends through a program exit that ExpectExit catches. The
 * keys must therefore follow the order in which the dialogue asks.
 */
#include "dialogue/main_sequence.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "dialogue/run_state.h"
#include "platform/cp852.h"
#include "support/phase_fixture.h"

namespace {

class MainSequenceTest : public PhaseTest {
 protected:
  // Answers of a whole run with N = 5 and M = 4 (key waits included).
  TScriptedConsole& AnswerUpToMerge() {
    // Names and counts end with Enter, but the "n" after the count is a single key: an Enter there
    // would be taken by the wait that follows.
    return Keys
        .Type(" ")            // introduction
        .Type("alap\r5\rn")   // phase 1
        .Type(" ")            // wait
        .Type(" ")            // wait after the answer line
        .Type("kereso\r4\r")  // phase 3
        .Type(" ");           // wait
  }
  // Finds text only within one row, and compares code page 852 bytes, so accented text has to be
  // passed through Cp852 first.
  bool ScreenHas(const std::string& text) {
    for (int r = 0; r < Screen.Rows; ++r)
      if (Row(r).find(text) != std::string::npos) return true;
    return false;
  }
};

TEST_F(MainSequenceTest, IntroductionTextAndColours) {
  EXPECT_THROW(RunMainSequence(), TScriptExhausted);  // it waits after the introduction
  const std::string expected[] = {
      std::string(29, ' ') + std::string(Cp852("Tábla-input-generálás")),
      "",
      std::string(Cp852(" 1. Tábla-alapadatok generálása: 1. file (teljes elem),")),
      std::string(Cp852(" 2. Tábla lekérdezô adatok generálása: 2. file (csak kulcs).")),
      std::string(Cp852(" 3. A két fenti file eggyé egyesítése: Tábla-adatok + Kulcs-adatok.")),
      "",
      std::string(Cp852("Tudnivalók a generált file-okról:")),
      "",
      std::string(Cp852("  Az alap adatok file-ja Név+Cím+Tel.szám (TElem) adathármasokból áll.")),
      "  E 3 adat szerepel majd a generalt TEXT-ben, soronkent 1 adattal.",
      "  (Azaz 1 elem adatai 3 sorban,",
      std::string(Cp852("   kivéve az első sort, amely az elemek száma.)")),
      "",
      "  A kereso file-ban csak kulcsok (nevek) szerepelnek.",
      "  A file elejen garantaltan olyanok, amelyek az alap adatok",
      std::string(Cp852("  közt is elofordulnak.")),
      std::string(Cp852("  (Azaz 1 keresô kulcs 1 sorban;")),
      std::string(Cp852("   kivéve az elsô sort, amely a kulcsok száma.)")),
      "",
  };
  for (int r = 0; r < 19; ++r) EXPECT_EQ(Row(r), expected[r]) << "row " << r;
  // A letter is one byte on the screen: 3 blanks, "kivéve ", "az " and "els" put the accented
  // letter at 3 + 7 + 3 + 3 = 16.
  EXPECT_EQ(Row(11).find('\x8B'), 16u);  // "első" with ő
  EXPECT_EQ(Row(17).find('\x93'), 16u);  // "elsô" with ô
  // No text reaches column 79, so this shows that black on light grey fills the rows to the right
  // edge, those below the text included.
  for (int r = 0; r < Screen.Rows; ++r) EXPECT_EQ(Screen.At(r, 79).Attr, 0x70) << r;
  EXPECT_EQ(Screen.CursorRow, 18);
  EXPECT_EQ(Screen.CursorCol, 0);
}

// The title ends at column length / 2 + 40: for 21 characters that is 10 + 40 = 50, less 21 gives
// 29 blanks. At 80 nothing is left, and a longer title starts at the left edge too.
TEST_F(MainSequenceTest, TitleIsCentredInHalfItsLengthPlusForty) {
  struct {
    std::string Title;
    size_t Blanks;
  } cases[] = {{std::string(21, 't'), 29},
               {std::string(41, 't'), 19},
               {std::string(80, 't'), 0},
               {std::string(81, 't'), 0}};
  for (const auto& c : cases) {
    ShowTitle(c.Title, 0);
    EXPECT_EQ(RowText(Screen, 0).find('t'), c.Blanks) << c.Title.size();
  }
  ShowTitle("", 0);
  EXPECT_EQ(Screen.CursorRow, 1);
  EXPECT_EQ(Row(0), "");
}

// A phase may read its files for a long while before its next write: the
// title must reach the terminal at once, not wait for a later redraw.
TEST_F(MainSequenceTest, TitleIsShownAtOnce) {
  int before = Keys.Flushes;
  ShowTitle("Cim", 0);
  EXPECT_EQ(Keys.Flushes, before + 1);
}

// The single key "n" declines the merge, and the run still ends by a program exit with no error
// report.
TEST_F(MainSequenceTest, WholeRunAnsweringNoEndsWithExitCodeZero) {
  AnswerUpToMerge().Type("n");
  TProgramExit end = ExpectExit([] { RunMainSequence(); });
  EXPECT_EQ(end.Code, 0);
  EXPECT_EQ(end.Report, "");
  EXPECT_TRUE(Keys.Keys.empty());
  EXPECT_EQ(ReadFile("alap.dat").size(), 193u);
  // Four keys and the line with their count before them.
  EXPECT_EQ(Lines("kereso.dat").size(), 5u);
  EXPECT_FALSE(std::filesystem::exists("_munka_.dat"));
}

TEST_F(MainSequenceTest, WholeRunWithMerge) {
  AnswerUpToMerge().Type("Iegyben\r");
  TProgramExit end = ExpectExit([] { RunMainSequence(); });
  EXPECT_EQ(end.Code, 0);
  // The merge is a plain joining of bytes, so the query file's count line stays in the middle of
  // the result.
  EXPECT_EQ(ReadFile("egyben.dat"), ReadFile("alap.dat") + ReadFile("kereso.dat"));
}

TEST_F(MainSequenceTest, AnswerLineOfTheKeyCheck) {
  // The script stops one key short of leaving the answer line, so that line is still on the screen
  // when the exception arrives.
  Keys.Type(" ").Type("alap\r5\rn").Type(" ");
  EXPECT_THROW(RunMainSequence(), TScriptExhausted);
  EXPECT_EQ(Row(6), std::string(Cp852("Van-e kulcsismétlôdés a file-ban?: FALSE")));
}

// A function key is read as two halves, a 0 and then its scan code. One F1 therefore satisfies two
// waits in a row.
TEST_F(MainSequenceTest, FunctionKeyAfterPhaseOneEndsTheNextWaitToo) {
  Keys.Type(" ").Type("alap\r5\rn").Extended(59);  // F1
  EXPECT_THROW(RunMainSequence(), TScriptExhausted);
  // The wait after the answer line took F1's second half: the query
  // parameters are being asked.
  EXPECT_TRUE(ScreenHas("Adat file neve (*.dat):"));
  EXPECT_FALSE(ScreenHas(std::string(Cp852("Van-e kulcsismétlôdés"))));
  EXPECT_TRUE(ScreenHas(std::string(Cp852("Keresô-paraméterek"))));
}

// Here a line of typing follows the wait, and the line editor first discards a pending scan code.
// Otherwise F1's 59 would be read as ';' in front of "alap".
TEST_F(MainSequenceTest, FunctionKeyAtTheIntroductionHasNoFurtherEffect) {
  Keys.Extended(59).Type("alap\r5\rn").Type(" ");
  EXPECT_THROW(RunMainSequence(), TScriptExhausted);
  EXPECT_EQ(ReadFile("alap.dat").size(), 193u);
  EXPECT_TRUE(ScreenHas("FALSE"));
}

TEST_F(MainSequenceTest, BreakAtAKeyWaitEndsWith255) {
  Keys.Type(" ").Type("alap\r5\rn").Break().Type("more keys");
  TProgramExit end = ExpectExit([] { RunMainSequence(); });
  EXPECT_EQ(end.Code, 255);
  EXPECT_TRUE(Keys.Keys.empty());  // waiting keys discarded
  EXPECT_EQ(Row(Screen.CursorRow - 1), "^C");
  EXPECT_EQ(Screen.CursorCol, 0);
}

}  // namespace
