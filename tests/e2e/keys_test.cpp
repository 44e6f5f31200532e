// Keys at the real terminal: extended keys arrive as two keys (so one ends the
// next key wait too), control keys are ordinary keys (no flow control, no
// quit or literal-next character), unknown escape sequences and bytes that
// are no character are dropped, and accented letters arrive in code page 852
// from a UTF-8 and from a Latin-2 locale.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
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

// A byte sequence that is no character of the locale's encoding is dropped
// at a prompt, and the keys after it work: the file is named by the rest,
// and the run goes on.
TEST(Keys, BytesThatAreNoCharacterAreDropped) {
  const struct {
    const char* Lang;
    const char* Bytes;
  } kCases[] = {
      {"C.UTF-8",
       "al\xE1"
       "ap"},  // a lone lead byte
      {"C.UTF-8",
       "al\x80\xFF\xC3"
       "ap"},  // stray continuation, never-used and cut-off bytes
      {"C",
       "al\xC3\xA1"
       "ap"},  // an accented letter under the C locale
      {"C",
       "al\xE1"
       "ap"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.Lang);
    TPtyOptions options;
    options.Lang = c.Lang;
    TPtyRun run(options);
    ASSERT_TRUE(run.WaitForText("(Azaz 1 elem")) << run.ScreenText();
    run.Type(" ");
    ASSERT_TRUE(run.WaitForText(kFileNamePrompt)) << run.ScreenText();
    run.SendBytes(std::string(c.Bytes) + "\r");
    ASSERT_TRUE(run.WaitForText("Elemsz")) << run.ScreenText();
    EXPECT_EQ(run.Row(1), std::string(kFileNamePrompt) + "alap");
    EXPECT_EQ(run.Files(), std::vector<std::string>{"alap.dat"});
    run.Type("3\r");
    ASSERT_TRUE(run.WaitForText("(I/.)")) << run.ScreenText();
    run.Type("n");
    ASSERT_TRUE(run.WaitUntil([&] { return CountOnScreen(run, kSeparator) == 6; }))
        << run.ScreenText();
    EXPECT_FALSE(run.Exited());
    run.Ctrl('c');
    ASSERT_TRUE(run.WaitForExit());
    EXPECT_EQ(run.ExitCode(), 255);
  }
}

// A folder with a Latin-2 Hungarian locale made by localedef (no system
// change: the locale is found through LOCPATH), or empty when it cannot be
// made here.
std::filesystem::path MakeLatin2Locale() {
  char pattern[] = "/tmp/tablagen-locale-XXXXXX";
  if (mkdtemp(pattern) == nullptr) return {};
  std::filesystem::path folder = pattern;
  std::string command = "localedef -i hu_HU -f ISO-8859-2 " +
                        (folder / "hu_HU.ISO-8859-2").string() + " >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0 || !std::filesystem::exists(folder / "hu_HU.ISO-8859-2")) {
    std::filesystem::remove_all(folder);
    return {};
  }
  return folder;
}

// Under a Latin-2 locale a Latin-2 byte is the letter it stands for: the
// letters typed name the file in code page 852, which the host spells in
// UTF-8.
TEST(Keys, Latin2LettersUnderALatin2Locale) {
  std::filesystem::path locales = MakeLatin2Locale();
  if (locales.empty()) GTEST_SKIP() << "localedef cannot make hu_HU.ISO-8859-2 here";
  TPtyOptions options;
  options.Lang = "hu_HU.ISO-8859-2";
  options.Environment = {"LOCPATH=" + locales.string()};
  {
    TPtyRun run(options);
    // The screen shows Latin-2 bytes, which the test terminal (UTF-8) cannot
    // read: the waits are for plain ASCII texts.
    ASSERT_TRUE(run.WaitForText("(Azaz 1 elem")) << run.ScreenText();
    run.Type(" ");
    ASSERT_TRUE(run.WaitForText(kFileNamePrompt)) << run.ScreenText();
    run.SendBytes(
        "t\xE1"
        "bla-\xF5\xFC\xC9\r");  // á, ő, ü, É in Latin-2
    ASSERT_TRUE(run.WaitForText("Elemsz")) << run.ScreenText();
    EXPECT_EQ(run.Files(), std::vector<std::string>{"tábla-őüÉ.dat"});
  }
  std::filesystem::remove_all(locales);
}

}  // namespace
