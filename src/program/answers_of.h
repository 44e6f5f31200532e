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

// Begins its run and ends it with 0 when the answers are printed, or 101
// when standard output cannot take them. A file that cannot be read ends
// it with kExitUnreadableFile, after a message naming it and the reason on
// Err; any other failure (memory running out) is a run-time error, told as
// a command tells it. A file holding a line feed that does not follow a
// carriage return (part of its line, so a file with LF line ends reads as
// one line) gets a warning on Err.
[[noreturn]] void RunAnswersOf(const TAnswersOfOptions& options,
                               const TAnswersOfStreams& streams = {});
