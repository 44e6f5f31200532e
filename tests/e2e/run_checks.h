// Checks on what a finished or interrupted run left: the run-time error
// report on the terminal, and data files compared with those of another run.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "e2e/pty_harness.h"
#include "support/report_check.h"

// Where the run-time error report stands on the screen: it is written after
// the terminal is given back, at the cursor, so it follows the program's
// last text on the same row and may wrap.
struct TReportOnScreen {
  int Row = -1;  // of its first character; -1 when there is no report
  int Col = -1;
  std::string Text;          // "Runtime error " and the 17 characters after it
  bool Last = false;         // nothing but blanks after it
  bool FollowsText = false;  // right after a character that is not a blank
};
TReportOnScreen FindReport(const TPtyRun& run);

// part is a non-empty prefix of whole; on failure, where they part.
::testing::AssertionResult IsPrefixOf(const std::string& part, const std::string& whole);

// Reads output until the file of the run's folder holds at least size bytes.
bool WaitForFileSize(TPtyRun& run, const std::string& name, size_t size);

// Limits the address space of the running program to what it uses now
// plus moreKb KiB (soft and hard limit alike).
::testing::AssertionResult LimitAddressSpace(const TPtyRun& run, long long moreKb);
