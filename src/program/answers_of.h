// --answers-of: the expected answers of the queries of a base file and a
// query file made earlier, printed on standard output in UTF-8 with "\n"
// line ends. It reads the two files and creates none.
#pragma once

#include <cstdio>

#include "platform/run/stop.h"
#include "program/command_line.h"

// Exit code when a file cannot be read.
inline constexpr int kExitUnreadableFile = 1;

struct TAnswersOfStreams {
  FILE* Out = stdout;  // the answers
  FILE* Err = stderr;  // the warnings and the message of a failure
  TStopEnd End = EndProcess;
};

// Begins its run and ends it with 0 when the answers are printed, then
// "K of M query keys are in the base data" on Err, or with 101 when
// standard output cannot take them. The two files are read as files the
// program did not write (TReadAs::ForeignFile): a file that cannot be read,
// or is not text, ends it with kExitUnreadableFile, after a message naming
// it and the reason on Err; any other failure (memory running out) is a
// run-time error, told as a command tells it. What the reads found (a line
// feed that is part of its line, a field written escaped, bytes that are not
// UTF-8) gets a warning on Err naming the file and the line.
[[noreturn]] void RunAnswersOf(const TAnswersOfOptions& options,
                               const TAnswersOfStreams& streams = {});
