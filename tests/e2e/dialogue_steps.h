// A whole run of the program at the terminal, one named step at a time. Each
// step answers what its screen asks, then waits until the program shows what
// comes next; it fails with the screen in the message when that does not
// come. Tests go through the steps they do not look at with these, so a
// change of the dialogue is made here once.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include "e2e/pty_harness.h"
#include "support/screen_texts.h"

// What the user answers in a run.
struct TRunAnswers {
  std::string BaseName = "alap";
  int Elements = 3;
  std::string QueryName = "kereso";
  int Queries = 2;
  bool Merge = false;
  std::string MergedName = "egyben";
};

// The introduction shown; a key; the base data screen asks for a file name.
::testing::AssertionResult PassIntroduction(TPtyRun& run);
// File name, element count, fixed data ("n"); the elements listed (of a
// long listing, its start: a key typed now waits for the listing's end).
::testing::AssertionResult AnswerBaseParameters(TPtyRun& run, const TRunAnswers& answers);
// The introduction passed and the base parameters answered; the listing
// shown to its end, the program at the key wait after the base data.
::testing::AssertionResult ToKeyCheckWait(TPtyRun& run, const TRunAnswers& answers);
// A key at the wait after the base data; the key check's answer line shown.
::testing::AssertionResult PassBaseDataWait(TPtyRun& run);
// A key at the wait after the answer; the query screen asks for a file name.
::testing::AssertionResult PassAnswerWait(TPtyRun& run);
// File name and query count; the queries listed (of many, the first).
::testing::AssertionResult AnswerQueryParameters(TPtyRun& run, const TRunAnswers& answers);
// A key at the wait after the queries; the merge question shown.
::testing::AssertionResult PassQueryWait(TPtyRun& run);
// "i" and the merged file's name, or "n". The run then ends.
::testing::AssertionResult AnswerMergeQuestion(TPtyRun& run, const TRunAnswers& answers);

// Every step above in order up to the merge question, which is shown.
::testing::AssertionResult ToMergeQuestion(TPtyRun& run, const TRunAnswers& answers = {});
// Every step above in order, up to the end of the run.
::testing::AssertionResult RunWholeDialogue(TPtyRun& run, const TRunAnswers& answers = {});

// Reads output until checks (expectations and assertions on what the
// terminal shows) all hold, then runs them once more for real: when they
// never come to hold within the time, their failures are reported. The wait
// is for the very condition a test asserts, never for a fixed time.
void ExpectEventually(TPtyRun& run, const std::function<void()>& checks,
                      std::chrono::milliseconds timeout = kPatience);

// A text as a terminal row shows it: without its trailing blanks.
std::string_view Shown(std::string_view text);

// How often text occurs on the screen.
int CountOnScreen(const TPtyRun& run, std::string_view text);
