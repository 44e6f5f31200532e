// What the terminal shows: texts as UTF-8, PC colours, the normal screen kept
// through the whole run and after it, other locales and terminal types, and
// repainting after a resize.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "e2e/dialogue_steps.h"
#include "e2e/pty_harness.h"

namespace {

// The introduction as it must appear, row by row from the top: the centred
// title, then its lines.
const std::vector<std::string> kIntroScreen = [] {
  std::vector<std::string> rows = {std::string(29, ' ') + kIntroTitle};
  for (std::string_view line : kIntroduction) rows.emplace_back(line);
  return rows;
}();
const int kIntroRows = static_cast<int>(kIntroScreen.size());

void ExpectIntroduction(const TPtyRun& run) {
  for (int row = 0; row < kIntroRows; ++row)
    EXPECT_EQ(run.Row(row), kIntroScreen[row]) << "row " << row;
  for (int row = kIntroRows; row < 25; ++row) EXPECT_EQ(run.Row(row), "") << "row " << row;
}

// A run on a 16-colour and on an 8-colour terminal type, each checked.
void OnEachColourTerminal(const std::function<void(TPtyRun&)>& check) {
  for (const char* term : {"xterm-256color", "xterm"}) {
    SCOPED_TRACE(term);
    TPtyOptions options;
    options.Term = term;
    TPtyRun run(options);
    check(run);
  }
}

// The introduction in black on light grey, on every cell of the screen, on a
// 16-colour and on an 8-colour terminal type.
TEST(Screen, IntroductionTextAndColours) {
  OnEachColourTerminal([](TPtyRun& run) {
    ASSERT_TRUE(run.WaitForText(kIntroLastLine)) << run.ScreenText();
    ExpectEventually(run, [&] {
      ExpectIntroduction(run);
      int wrong = 0;
      for (int row = 0; row < 25; ++row)
        for (int col = 0; col < 80; ++col) {
          TCellView cell = run.Cell(row, col);
          bool right = cell.Fg == 0 && cell.Bg == 7 && !cell.Bold && !cell.Blink;
          if (!right && wrong++ < 3)
            ADD_FAILURE() << "cell " << row << "," << col << " '" << cell.Text << "' fg " << cell.Fg
                          << " bg " << cell.Bg << " bold " << cell.Bold << " blink " << cell.Blink;
        }
      EXPECT_EQ(wrong, 0);
      EXPECT_EQ(run.Cursor().row, kIntroRows);
      EXPECT_EQ(run.Cursor().col, 0);
    });
  });
}

// A terminal type without colours: light backgrounds in reverse video, bright
// text in bold, and the run goes through.
TEST(Screen, TerminalWithoutColours) {
  TPtyOptions options;
  options.Term = "vt100";
  TPtyRun run(options);
  ASSERT_TRUE(run.WaitForText(kIntroLastLine)) << run.ScreenText();
  ExpectEventually(run, [&] {
    ExpectIntroduction(run);
    for (int col : {0, 40, 79}) {
      TCellView cell = run.Cell(24, col);
      EXPECT_TRUE(cell.Reverse && cell.Fg == -1 && cell.Bg == -1 && !cell.Bold) << col;
    }
  });
  TRunAnswers answers;
  ASSERT_TRUE(PassIntroduction(run));
  ASSERT_TRUE(AnswerBaseParameters(run, answers));
  ExpectEventually(run, [&] {
    TCellView counter = run.Cell(5, 4);  // counter 2, bright white on black
    EXPECT_EQ(counter.Text, "2");
    EXPECT_TRUE(counter.Bold && !counter.Reverse);
  });
  ASSERT_TRUE(PassBaseDataWait(run));
  ASSERT_TRUE(PassAnswerWait(run));
  ASSERT_TRUE(AnswerQueryParameters(run, answers));
  ASSERT_TRUE(PassQueryWait(run));
  ASSERT_TRUE(AnswerMergeQuestion(run, answers));
  ASSERT_TRUE(run.WaitForExit());
  EXPECT_EQ(run.ExitCode(), 0);
  EXPECT_TRUE(SameModes(run.ModesNow(), run.ModesBefore()));
}

// A whole run on a full screen: exit code 0, never the alternate screen, and
// after the exit the last screen is still there, colours of the last row
// included, with the cursor on the line after the merge question.
TEST(Screen, LastScreenStaysAfterTheRun) {
  TPtyRun run;
  TRunAnswers answers;
  answers.Queries = 36;  // two to a row: the merge question lands on row 23
  ASSERT_TRUE(ToMergeQuestion(run, answers));
  // The question shown whole, the cursor after it: the last screen is done.
  ASSERT_TRUE(run.WaitUntil([&] {
    VTermPos at = run.Cursor();
    return run.Row(23) == kMergeQuestion && at.row == 23 && at.col >= 30;
  })) << run.ScreenText();
  std::string before = run.ScreenText();
  ASSERT_TRUE(AnswerMergeQuestion(run, answers));

  ASSERT_TRUE(run.WaitForExit());
  EXPECT_EQ(run.ExitCode(), 0);
  EXPECT_FALSE(run.AltScreenEverOn());
  EXPECT_EQ(run.ScreenText(), before);
  EXPECT_EQ(run.Cursor().row, 24);
  EXPECT_EQ(run.Cursor().col, 0);
  for (int col = 0; col < 80; ++col) {
    TCellView cell = run.Cell(24, col);
    ASSERT_TRUE(cell.Fg == 7 && cell.Bg == 0)
        << "column " << col << ": fg " << cell.Fg << " bg " << cell.Bg;
  }
  EXPECT_TRUE(SameModes(run.ModesNow(), run.ModesBefore()));
  EXPECT_EQ(run.Files(), (std::vector<std::string>{"alap.dat", "kereso.dat"}));
  EXPECT_EQ(run.ReadFile("alap.dat").substr(0, 3), "3\r\n");
  EXPECT_EQ(run.ReadFile("kereso.dat").substr(0, 4), "36\r\n");
}

// The PC colours of the dialogue on 16- and 8-colour terminal types: a
// refused file name in blinking red on light grey, the text after it black
// again; the listing's first counter in dark grey on light grey (bright
// black, bold where the terminal has only 8 colours), the ones after it, from
// the start-up colours on, in bright white on black, the elements in light
// grey on black.
TEST(Screen, DialogueColours) {
  const struct {
    const char* Term;
    int DarkGreyFg, WhiteFg;
    bool BrightBold;
  } kCases[] = {{"xterm-256color", 8, 15, false}, {"xterm", 0, 7, true}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.Term);
    TPtyOptions options;
    options.Term = c.Term;
    TPtyRun run(options);
    { std::ofstream(run.Folder() / "alap.dat") << "x"; }
    ASSERT_TRUE(PassIntroduction(run));
    run.Type("alap\r");
    ASSERT_TRUE(run.WaitForText(kFileExists)) << run.ScreenText();
    ExpectEventually(run, [&] {
      ASSERT_EQ(run.Row(2), kCannotOpen);
      for (int row : {2, 3}) {
        TCellView cell = run.Cell(row, 4);
        EXPECT_EQ(cell.Fg, 4) << row;
        EXPECT_EQ(cell.Bg, 7) << row;
        EXPECT_TRUE(cell.Blink) << row;
      }
      TCellView prompt = run.Cell(4, 0);  // the prompt asked again
      EXPECT_EQ(prompt.Text, "A");
      EXPECT_EQ(prompt.Fg, 0);
      EXPECT_EQ(prompt.Bg, 7);
      EXPECT_FALSE(prompt.Blink);
    });

    TRunAnswers answers;
    answers.BaseName = "alap2";
    ASSERT_TRUE(AnswerBaseParameters(run, answers));
    ExpectEventually(run, [&] {
      int first = 0;
      while (first < 24 && run.Row(first).rfind("    1 ", 0) != 0) ++first;
      ASSERT_LT(first, 24) << run.ScreenText();
      const struct {
        int Row, Col, Fg, Bg;
        bool Bold;
      } kCells[] = {
          {first, 4, c.DarkGreyFg, 7, c.BrightBold},   // counter 1
          {first + 1, 4, c.WhiteFg, 0, c.BrightBold},  // counter 2
          {first + 1, 29, 7, 0, false},                // the end of name 2
      };
      for (const auto& k : kCells) {
        TCellView cell = run.Cell(k.Row, k.Col);
        EXPECT_NE(cell.Text, " ");
        EXPECT_EQ(cell.Fg, k.Fg) << k.Row << "," << k.Col;
        EXPECT_EQ(cell.Bg, k.Bg) << k.Row << "," << k.Col;
        EXPECT_EQ(cell.Bold, k.Bold) << k.Row << "," << k.Col;
        EXPECT_FALSE(cell.Blink);
      }
    });
  }
}

// Black on black, on 16- and 8-colour terminal types: a merged file name
// refused on the start-up colours leaves the text black, so the prompt asked
// again and the name typed at it are black on black, as on a PC; they are
// there, not blanks.
TEST(Screen, BlackOnBlackIsDrawnInItsColours) {
  OnEachColourTerminal([](TPtyRun& run) {
    TRunAnswers answers;
    ASSERT_TRUE(ToMergeQuestion(run, answers));
    run.Type("i");
    ASSERT_TRUE(run.WaitForText(kFileNamePrompt)) << run.ScreenText();
    run.Type(answers.BaseName + "\r");
    ASSERT_TRUE(run.WaitForText(kFileExists)) << run.ScreenText();
    run.Type("ab");
    ExpectEventually(run, [&] {
      int refused = 0;
      while (refused < 23 && run.Row(refused) != kCannotOpen) ++refused;
      ASSERT_LT(refused, 23) << run.ScreenText();
      TCellView red = run.Cell(refused, 0);
      EXPECT_EQ(red.Fg, 4);
      EXPECT_EQ(red.Bg, 0);
      EXPECT_TRUE(red.Blink);
      const int row = refused + 2, typed = static_cast<int>(sizeof kFileNamePrompt) - 1;
      const struct {
        int Col;
        const char* Text;
      } kCells[] = {{0, "A"}, {1, "d"}, {typed, "a"}, {typed + 1, "b"}};
      for (const auto& k : kCells) {
        TCellView cell = run.Cell(row, k.Col);
        EXPECT_EQ(cell.Text, k.Text) << "column " << k.Col;
        EXPECT_EQ(cell.Fg, 0) << "column " << k.Col;
        EXPECT_EQ(cell.Bg, 0) << "column " << k.Col;
        EXPECT_FALSE(cell.Bold || cell.Blink) << "column " << k.Col;
      }
    });
  });
}

// Under a locale that is not UTF-8, accented letters show as their base
// letters and the separator as the terminal's checkerboard.
TEST(Screen, PlainLocaleShowsBaseLettersAndLineDrawing) {
  TPtyOptions options;
  options.Lang = "C";
  TPtyRun run(options);
  ASSERT_TRUE(run.WaitForText("   kiveve az elso sort, amely a kulcsok szama.)"))
      << run.ScreenText();
  ExpectEventually(run, [&] {
    EXPECT_EQ(run.Row(0), std::string(29, ' ') + "Tabla-input-generalas");
    EXPECT_EQ(run.Row(3), " 2. Tabla lekerdezo adatok generalasa: 2. file (csak kulcs).");
    EXPECT_EQ(run.Row(11), "   kiveve az elso sort, amely az elemek szama.)");
  });
  run.Type(" ");
  ASSERT_TRUE(run.WaitForText(kFileNamePrompt)) << run.ScreenText();
  run.Type("alap\r");
  ASSERT_TRUE(run.WaitForText("Elemszam:")) << run.ScreenText();
  run.Type("2\r");
  ASSERT_TRUE(run.WaitForText("\"Teljesen\" veletlen adatgeneralas? (I/.)")) << run.ScreenText();
  run.Type("n");
  // The checkerboard of the line-drawing set reads back as U+2592.
  EXPECT_TRUE(run.WaitUntil([&] { return CountOnScreen(run, kSeparator) == 4; }))
      << run.ScreenText();
}

// The screen is as tall as the terminal at start (whatever LINES and
// COLUMNS say): on 12 rows a listing scrolls within those 12, its last line
// right above the cursor.
TEST(Screen, HeightOfTheTerminal) {
  TPtyOptions options;
  options.Rows = 12;
  options.Environment = {"LINES=50", "COLUMNS=132"};
  TPtyRun run(options);
  ASSERT_TRUE(PassIntroduction(run));
  TRunAnswers answers;
  answers.Elements = 20;
  ASSERT_TRUE(AnswerBaseParameters(run, answers));
  ASSERT_TRUE(run.WaitUntil([&] { return run.Row(10).rfind("   20 ", 0) == 0; }))
      << run.ScreenText();
  EXPECT_EQ(run.Row(0).rfind("   10 ", 0), 0u) << run.ScreenText();
  EXPECT_EQ(run.Cursor().row, 11);
  EXPECT_EQ(run.Cursor().col, 0);
}

// After a resize the program paints again what fits; the run goes on.
TEST(Screen, ResizeRepaints) {
  TPtyRun run;
  ASSERT_TRUE(run.WaitForText(kIntroLastLine)) << run.ScreenText();
  run.Scribble("\033[H\033[2J");  // the terminal forgets what it showed
  ASSERT_TRUE(run.WaitForTextGone(kIntroTitle));
  run.Resize(20, 60);
  const std::string cut = " 3. A két fenti file eggyé egyesítése: Tábla-adatok + Kulcs-";
  ASSERT_TRUE(run.WaitForText(cut)) << run.ScreenText();
  EXPECT_EQ(run.Row(0), kIntroScreen[0]);
  EXPECT_EQ(run.Row(4), cut);
  EXPECT_EQ(run.Row(17), kIntroScreen[17]);
  EXPECT_EQ(run.Cursor().row, 18);
  run.Scribble("\033[H\033[2J");
  ASSERT_TRUE(run.WaitForTextGone(kIntroTitle));
  run.Resize(25, 80);
  ASSERT_TRUE(run.WaitForText(kIntroScreen[4])) << run.ScreenText();
  ExpectEventually(run, [&] { ExpectIntroduction(run); });
  ASSERT_TRUE(RunWholeDialogue(run));
  ASSERT_TRUE(run.WaitForExit());
  EXPECT_EQ(run.ExitCode(), 0);
}

}  // namespace
