// Keys at the real terminal: extended keys arrive as two keys (so one ends the
// next key wait too), control keys are ordinary keys (no flow control, no
// quit or literal-next character), unknown escape sequences are dropped, and
// accented letters arrive in code page 852.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "e2e/dialogue_steps.h"
#include "e2e/pty_harness.h"

namespace {

struct TKeyCase {
  const char* Name;
  std::function<void(TPtyRun&)> Press;
};

void ToTheWaitAfterTheBaseData(TPtyRun& run) {
  ASSERT_TRUE(PassIntroduction(run));
  ASSERT_TRUE(AnswerBaseParameters(run, {}));
}

bool AnswerLineShown(const TPtyRun& run) {
  return run.ScreenText().find(kAnswerLine) != std::string::npos;
}

// An extended key at the wait after the base data ends that wait, and its
// second half ends the wait after the answer line at once: the query screen
// comes with no further key.
TEST(Keys, ExtendedKeysEndTwoWaits) {
  const TKeyCase kCases[] = {
      {"F1", [](TPtyRun& r) { r.FunctionKey(1); }},
      {"F12", [](TPtyRun& r) { r.FunctionKey(12); }},
      {"Shift-F5", [](TPtyRun& r) { r.FunctionKey(5, VTERM_MOD_SHIFT); }},
      {"Ctrl-F2", [](TPtyRun& r) { r.FunctionKey(2, VTERM_MOD_CTRL); }},
      {"Up", [](TPtyRun& r) { r.Key(VTERM_KEY_UP); }},
      {"Delete", [](TPtyRun& r) { r.Key(VTERM_KEY_DEL); }},
      {"Page Down", [](TPtyRun& r) { r.Key(VTERM_KEY_PAGEDOWN); }},
      {"Ctrl-Left", [](TPtyRun& r) { r.Key(VTERM_KEY_LEFT, VTERM_MOD_CTRL); }},
      {"Alt-Home", [](TPtyRun& r) { r.Key(VTERM_KEY_HOME, VTERM_MOD_ALT); }},
      {"Shift-Tab", [](TPtyRun& r) { r.Key(VTERM_KEY_TAB, VTERM_MOD_SHIFT); }},
      {"Alt-X", [](TPtyRun& r) { r.SendBytes("\033x"); }},
  };
  for (const TKeyCase& c : kCases) {
    SCOPED_TRACE(c.Name);
    TPtyRun run;
    ASSERT_NO_FATAL_FAILURE(ToTheWaitAfterTheBaseData(run));
    c.Press(run);
    ASSERT_TRUE(run.WaitForText(kQueryTitle)) << run.ScreenText();
    EXPECT_FALSE(AnswerLineShown(run));  // cleared away by the title
  }
}

// Keys the terminal driver or ncurses could swallow or act on themselves are
// single keys: each ends exactly one wait.
TEST(Keys, ControlKeysAreOrdinaryKeys) {
  const TKeyCase kCases[] = {
      {"Ctrl-S", [](TPtyRun& r) { r.Ctrl('s'); }},
      {"Ctrl-Q", [](TPtyRun& r) { r.Ctrl('q'); }},
      {"Ctrl-V", [](TPtyRun& r) { r.Ctrl('v'); }},
      {"Ctrl-O", [](TPtyRun& r) { r.Ctrl('o'); }},
      {"Ctrl-\\", [](TPtyRun& r) { r.SendBytes("\x1c"); }},
      {"Esc", [](TPtyRun& r) { r.Key(VTERM_KEY_ESCAPE); }},
      {"Enter", [](TPtyRun& r) { r.Key(VTERM_KEY_ENTER); }},
      {"Backspace", [](TPtyRun& r) { r.Key(VTERM_KEY_BACKSPACE); }},
      {"ő", [](TPtyRun& r) { r.Type("ő"); }},
  };
  for (const TKeyCase& c : kCases) {
    SCOPED_TRACE(c.Name);
    TPtyRun run;
    ASSERT_NO_FATAL_FAILURE(ToTheWaitAfterTheBaseData(run));
    c.Press(run);
    ASSERT_TRUE(run.WaitUntil([&] { return AnswerLineShown(run); })) << run.ScreenText();
    run.Linger(300ms);
    EXPECT_TRUE(AnswerLineShown(run)) << "a second key came";
    EXPECT_FALSE(run.Exited());
    ASSERT_TRUE(PassAnswerWait(run));
  }
}

// An escape sequence ncurses does not know is dropped whole: no key.
TEST(Keys, UnknownEscapeSequenceIsNoKey) {
  TPtyRun run;
  ASSERT_NO_FATAL_FAILURE(ToTheWaitAfterTheBaseData(run));
  run.SendBytes("\033[1;8P");  // Ctrl-Alt-Shift-F1: no terminfo name
  run.Linger(300ms);
  EXPECT_FALSE(AnswerLineShown(run)) << run.ScreenText();
  ASSERT_TRUE(PassBaseDataWait(run));
  ASSERT_TRUE(PassAnswerWait(run));
  EXPECT_EQ(run.Row(1), kFileNamePrompt);  // nothing left over was typed into it
}

// Accented letters typed at the terminal arrive in code page 852: they are
// echoed as typed and name the file in the host's spelling.
TEST(Keys, AccentedLettersInAFileName) {
  TPtyRun run;
  ASSERT_TRUE(PassIntroduction(run));
  TRunAnswers answers;
  answers.BaseName = "tábla-ő";
  ASSERT_TRUE(AnswerBaseParameters(run, answers));
  EXPECT_EQ(run.Row(1), std::string(kFileNamePrompt) + "tábla-ő");
  EXPECT_EQ(run.Files(), std::vector<std::string>{"tábla-ő.dat"});
}

}  // namespace
