// --grade: a solution's output graded against the answers of a base file
// and a query file made earlier (phases/grading.h gives the output's
// format). The verdict goes to standard output, and the exit codes are
// diff's and cmp's: 0 the output matches, 1 it differs, 2 trouble. It reads
// the three files and creates none.
#pragma once

#include <cstdio>

#include "platform/run/stop.h"
#include "program/command_line.h"

inline constexpr int kExitPassed = 0;
inline constexpr int kExitDiffers = 1;
// A file that cannot be read or is not text (a usage error is kExitUsage,
// the same code).
inline constexpr int kExitGradingTrouble = 2;

struct TGradeStreams {
  FILE* Out = stdout;  // the verdict
  FILE* Err = stderr;  // the warnings and the message of trouble
  TStopEnd End = EndProcess;
};

// Begins its run; reads the base and query files as --answers-of does (with
// its warnings on Err), then the output up to its first difference. On a
// match it prints "passed", "K of M query keys are in the base data" and,
// where the output's lines are of both encodings, a note saying so, and
// ends with kExitPassed; otherwise it prints the first difference, "OUTPUT:
// line L, key "K": expected ..., found ..." (the key where the line answers
// a query), and ends with kExitDiffers. A file that cannot be read or is not
// text ends it with kExitGradingTrouble and a message on Err naming it (and
// the line). Standard output that cannot take the verdict gives 101, memory
// running out its run-time error (8), a signal its own end: never 1.
[[noreturn]] void RunGrade(const TGradeOptions& options, const TGradeStreams& streams = {});
