// A whole run with noise: between the answers and inside the typed lines,
// input that must change nothing (bytes that are no character, unknown and
// cut-off escape sequences, cursor and function keys inside a line, resizes,
// SIGWINCH, SIGSTOP and SIGCONT). The run must end with exit code 0 and the
// same files, byte for byte, as the same answers without noise.
//
// One fixed seed runs always; TABLAGEN_NOISE_SEEDS=n runs the seeds 1 to n.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "e2e/dialogue_steps.h"
#include "e2e/pty_harness.h"

namespace {

// Byte runs that are no character of UTF-8 and, whatever comes next, start
// none that code page 852 has: never-used bytes, stray continuation bytes,
// and a lead byte whose characters (U+1000 to U+1FFF) it lacks.
const char* const kInvalidBytes[] = {
    "\xFF",     "\xFE\xFD", "\x80", "\xBF\x80\x9F", "\xE1",
    "\xE1\x80", "\xC0\xAF", "\xC1", "\xF5\x80",     "\xF8",
};
// Whole escape sequences that are no key: Ctrl-Alt-Shift-F1, Ctrl-Alt-Up,
// an unknown VT220 key, bracketed paste, a device attributes report, a
// cursor position report.
const char* const kUnknownSequences[] = {
    "\033[1;8P", "\033[1;7A", "\033[99~", "\033[200~", "\033[?1;2c", "\033[12;40R",
};
// Escape sequences cut off: after the escape delay they are no key.
const char* const kCutOffSequences[] = {"\033[", "\033[1;", "\033[2", "\033[["};
// Keys the line editor drops: raw sequences of several terminals.
const char* const kLineKeys[] = {
    "\033[1~", "\033[4~", "\033OH", "\033[7^", "\033[[A", "\033[1;5D", "\033[3~", "\033[Z",
};

class TNoise {
 public:
  TNoise(TPtyRun& run, unsigned seed) : Run_(run), Random_(seed) {}

  // One to three pieces of noise that change nothing anywhere; inLine adds
  // the keys the line editor drops.
  void Some(bool inLine) {
    int pieces = Pick(3) + 1;
    for (int i = 0; i < pieces; ++i) One(inLine);
  }

  // A line typed with noise before, between and after its characters, then
  // Enter.
  void TypeLine(const std::string& text) {
    for (char c : text) {
      if (Pick(3) == 0) Some(true);
      Run_.Type(std::string(1, c));
    }
    if (Pick(2) == 0) Some(true);
    Run_.Type("\r");
  }

 private:
  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(Random_); }
  template <size_t N>
  const char* PickOf(const char* const (&list)[N]) {
    return list[Pick(static_cast<int>(N))];
  }

  void One(bool inLine) {
    switch (Pick(inLine ? 8 : 6)) {
      case 0:
      case 1:
        Run_.SendBytes(PickOf(kInvalidBytes));
        break;
      case 2:
        Run_.SendBytes(PickOf(kUnknownSequences));
        break;
      case 3:
        // A pause in typing well beyond the escape delay, so that the
        // sequence is cut off and the next byte cannot end it.
        Run_.SendBytes(PickOf(kCutOffSequences));
        Run_.Linger(400ms);
        break;
      case 4:
        Run_.Resize(10 + Pick(20), 40 + Pick(60));
        Run_.Resize(25, 80);
        if (Pick(2) == 0) Run_.Signal(SIGWINCH);
        break;
      case 5:
        Run_.Signal(SIGSTOP);
        Run_.Signal(SIGCONT);
        break;
      case 6:
        Run_.SendBytes(PickOf(kLineKeys));
        break;
      default:
        Run_.FunctionKey(1 + Pick(12), Pick(2) ? VTERM_MOD_NONE : VTERM_MOD_SHIFT);
        Run_.Key(Pick(2) ? VTERM_KEY_LEFT : VTERM_KEY_HOME);
        break;
    }
  }

  TPtyRun& Run_;
  std::mt19937 Random_;
};

::testing::AssertionResult Comes(TPtyRun& run, std::string_view text) {
  if (run.WaitForText(Shown(text))) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "\"" << text << "\" did not come; the screen:\n"
                                       << run.ScreenText();
}

::testing::AssertionResult Separators(TPtyRun& run, int count) {
  if (run.WaitUntil([&] { return CountOnScreen(run, kSeparator) >= count; }))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << count << " separators did not come; the screen:\n"
                                       << run.ScreenText();
}

const TRunAnswers kAnswers = [] {
  TRunAnswers answers;
  answers.Elements = 5;
  answers.Queries = 4;
  answers.Merge = true;
  return answers;
}();

// The whole dialogue with noise everywhere.
void RunWithNoise(TPtyRun& run, unsigned seed) {
  TNoise noise(run, seed);
  ASSERT_TRUE(Comes(run, kIntroLastLine));
  noise.Some(false);
  run.Type(" ");
  ASSERT_TRUE(Comes(run, kFileNamePrompt));
  noise.TypeLine(kAnswers.BaseName);
  ASSERT_TRUE(Comes(run, kElementCountPrompt));
  noise.TypeLine(std::to_string(kAnswers.Elements));
  ASSERT_TRUE(Comes(run, kRandomQuestion));
  noise.Some(false);
  run.Type("n");
  ASSERT_TRUE(Separators(run, 2 * kAnswers.Elements));
  noise.Some(false);
  ASSERT_TRUE(PassBaseDataWait(run));
  noise.Some(false);
  ASSERT_TRUE(PassAnswerWait(run));
  noise.TypeLine(kAnswers.QueryName);
  ASSERT_TRUE(Comes(run, kQueryCountPrompt));
  noise.TypeLine(std::to_string(kAnswers.Queries));
  ASSERT_TRUE(Separators(run, kAnswers.Queries));
  noise.Some(false);
  ASSERT_TRUE(PassQueryWait(run));
  noise.Some(false);
  run.Type("i");
  ASSERT_TRUE(Comes(run, kFileNamePrompt));
  noise.TypeLine(kAnswers.MergedName);
}

std::map<std::string, std::string> FilesOf(const TPtyRun& run) {
  std::map<std::string, std::string> files;
  for (const std::string& name : run.Files()) files[name] = run.ReadFile(name);
  return files;
}

std::vector<unsigned> Seeds() {
  std::vector<unsigned> seeds = {1};
  if (const char* more = std::getenv("TABLAGEN_NOISE_SEEDS"))
    for (unsigned seed = 2; seed <= static_cast<unsigned>(std::atoi(more)); ++seed)
      seeds.push_back(seed);
  return seeds;
}

TEST(Noise, ChangesNothing) {
  std::map<std::string, std::string> expected;
  {
    TPtyRun clean;
    ASSERT_TRUE(RunWholeDialogue(clean, kAnswers));
    ASSERT_TRUE(clean.WaitForExit());
    ASSERT_EQ(clean.ExitCode(), 0);
    expected = FilesOf(clean);
    ASSERT_EQ(expected.size(), 3u);
  }
  for (unsigned seed : Seeds()) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    TPtyRun run;
    ASSERT_NO_FATAL_FAILURE(RunWithNoise(run, seed));
    ASSERT_TRUE(run.WaitForExit()) << run.ScreenText();
    EXPECT_EQ(run.ExitCode(), 0) << run.ScreenText();
    EXPECT_TRUE(FilesOf(run) == expected) << run.ScreenText();
    EXPECT_TRUE(SameModes(run.ModesNow(), run.ModesBefore()));
  }
}

}  // namespace
