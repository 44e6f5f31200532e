/*
 * Drives the program's dialogue through a pseudo-terminal, pacing what is typed by what the screen
 * shows. The steps keep no state of their own: progress lives in the TPtyRun, so they must be
 * called in the order of the dialogue, and the composite steps return the first failure before
 * typing anything further. Success means that the awaited text appeared, except after the merge
 * answer, where nothing is awaited.
 */
#include "e2e/dialogue_steps.h"

#include <gtest/gtest-spi.h>

#include <algorithm>

namespace {

::testing::AssertionResult Failed(const TPtyRun& run, std::string_view step,
                                  std::string_view what) {
  return ::testing::AssertionFailure() << step << ": " << what << " did not come; the screen:\n"
                                       << run.ScreenText();
}

::testing::AssertionResult Expect(TPtyRun& run, std::string_view step, std::string_view text) {
  if (run.WaitForText(text)) return ::testing::AssertionSuccess();
  std::string quoted = "\"";
  quoted.append(text).append("\"");
  return Failed(run, step, quoted);
}

}  // namespace

// The checks run an unknown number of times, so they must only look at the run and never type into
// it. The result of the wait is dropped because the final pass reports whatever still fails.
void ExpectEventually(TPtyRun& run, const std::function<void()>& checks,
                      std::chrono::milliseconds timeout) {
  run.WaitUntil(
      [&] {
        ::testing::TestPartResultArray results;
        {
          ::testing::ScopedFakeTestPartResultReporter quiet(
              ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
          // Failures land in the local array instead of failing the test; the inner scope restores
          // the real reporter before the array is read.
          checks();
        }
        for (int i = 0; i < results.size(); ++i)
          if (results.GetTestPartResult(i).failed()) return false;
        return true;
      },
      timeout);
  checks();
}

std::string_view Shown(std::string_view text) {
  // For an empty or all-blank text the search gives npos, and npos + 1 wraps to 0, so the result
  // is empty. "ab  " gives 1 + 1 = 2 characters. The view points into the caller's text.
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

int CountOnScreen(const TPtyRun& run, std::string_view text) {
  std::string screen = run.ScreenText();
  int n = 0;
  // Moving on by one character also counts overlapping matches: "aa" occurs twice in "aaa".
  for (size_t at = screen.find(text); at != std::string::npos; at = screen.find(text, at + 1)) ++n;
  return n;
}

::testing::AssertionResult PassIntroduction(TPtyRun& run) {
  if (auto r = Expect(run, "introduction", kIntroLastLine); !r) return r;
  run.Type(" ");
  return Expect(run, "introduction", kFileNamePrompt);
}

::testing::AssertionResult AnswerBaseParameters(TPtyRun& run, const TRunAnswers& answers) {
  run.Type(answers.BaseName + "\r");
  if (auto r = Expect(run, "base parameters", kElementCountPrompt); !r) return r;
  run.Type(std::to_string(answers.Elements) + "\r");
  // The screen text lacks a row's trailing blanks, so the question is searched for without its
  // own.
  if (auto r = Expect(run, "base parameters", Shown(kRandomQuestion)); !r) return r;
  run.Type("n");
  // Every element line holds two separators; of a listing longer than the
  // screen, its start.
  int lines = std::min(answers.Elements, 10);
  // 3 elements need 6 separators, 2000000 need 20; more may already be on the screen, hence >=.
  if (run.WaitUntil([&] { return CountOnScreen(run, kSeparator) >= 2 * lines; }))
    return ::testing::AssertionSuccess();
  return Failed(run, "base parameters", "the element lines");
}

::testing::AssertionResult ToKeyCheckWait(TPtyRun& run, const TRunAnswers& answers) {
  if (auto r = PassIntroduction(run); !r) return r;
  if (auto r = AnswerBaseParameters(run, answers); !r) return r;
  // The last element's line, its counter at the start of a row.
  std::string lastRow = "\n";
  // The newline ties the match to column 0, so the count must fill its padded column: 500000 gives
  // "\n500000 ", while a 3 is listed after four blanks.
  lastRow.append(std::to_string(answers.Elements)).append(" ");
  if (run.WaitUntil([&] { return CountOnScreen(run, lastRow) == 1; }))
    return ::testing::AssertionSuccess();
  return Failed(run, "base data", "the listing's end");
}

::testing::AssertionResult PassBaseDataWait(TPtyRun& run) {
  run.Type(" ");
  if (run.WaitUntil([&] {
        std::string screen = run.ScreenText();
        std::string line(kAnswerLine);
        // Either verdict will do; the step only establishes that the key check has answered.
        return screen.find(line + "TRUE") != std::string::npos ||
               screen.find(line + "FALSE") != std::string::npos;
      }))
    return ::testing::AssertionSuccess();
  return Failed(run, "key check", "the answer line");
}

::testing::AssertionResult PassAnswerWait(TPtyRun& run) {
  run.Type(" ");
  // Other screens use the same file name prompt, so the title is awaited first to tell that this
  // is the query screen.
  if (auto r = Expect(run, "query parameters", kQueryTitle); !r) return r;
  return Expect(run, "query parameters", kFileNamePrompt);
}

::testing::AssertionResult AnswerQueryParameters(TPtyRun& run, const TRunAnswers& answers) {
  run.Type(answers.QueryName + "\r");
  if (auto r = Expect(run, "query parameters", kQueryCountPrompt); !r) return r;
  run.Type(std::to_string(answers.Queries) + "\r");
  // Every query is followed by one separator; of a listing longer than the
  // screen, its start.
  int queries = std::min(answers.Queries, 40);
  // 2 queries need 2 separators, 5000000 need 40.
  if (run.WaitUntil([&] { return CountOnScreen(run, kSeparator) >= queries; }))
    return ::testing::AssertionSuccess();
  return Failed(run, "query parameters", "the queries");
}

::testing::AssertionResult PassQueryWait(TPtyRun& run) {
  run.Type(" ");
  return Expect(run, "merge", kMergeQuestion);
}

::testing::AssertionResult AnswerMergeQuestion(TPtyRun& run, const TRunAnswers& answers) {
  if (!answers.Merge) {
    run.Type("n");
    return ::testing::AssertionSuccess();
  }
  run.Type("i");
  if (auto r = Expect(run, "merge", kFileNamePrompt); !r) return r;
  run.Type(answers.MergedName + "\r");
  // Returns without waiting for the merge, so a caller can still catch the copy in progress or
  // wait for the exit itself.
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult ToMergeQuestion(TPtyRun& run, const TRunAnswers& answers) {
  if (auto r = PassIntroduction(run); !r) return r;
  if (auto r = AnswerBaseParameters(run, answers); !r) return r;
  if (auto r = PassBaseDataWait(run); !r) return r;
  if (auto r = PassAnswerWait(run); !r) return r;
  if (auto r = AnswerQueryParameters(run, answers); !r) return r;
  return PassQueryWait(run);
}

::testing::AssertionResult RunWholeDialogue(TPtyRun& run, const TRunAnswers& answers) {
  if (auto r = ToMergeQuestion(run, answers); !r) return r;
  return AnswerMergeQuestion(run, answers);
}
