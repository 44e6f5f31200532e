// A scripted run: the dialogue's phases, their answers set from the command
// line instead of the prompts, with the key check's report on standard
// output. It never touches the terminal and shows no screen.
#pragma once

#include <cstdio>
#include <string_view>

#include "platform/run/run.h"
#include "program/command_line.h"

// Exit code of a refused name.
inline constexpr int kExitRefusedName = 1;

// Where a scripted run's output goes, and how it ends.
struct TScriptedStreams {
  FILE* Out = stdout;     // the key check's report, UTF-8, "\n" line ends
  FILE* Err = stderr;     // messages and the "seed: S" line
  bool Progress = false;  // a progress line on standard error (a terminal)
  TRunFollower Follower;  // a benchmark or a page following the run
  TMonotonicClock Monotonic = HostMonotonicNanoseconds;  // what the progress rates are read by
  TStopEnd End = EndProcess;
};

// Begins its run, checks every name, and the key check's scratch name,
// before anything is created, and stops with kExitRefusedName and a message
// on Err when one is refused. Then makes every data file at once,
// exclusively (a failure removes those made and is refused the same way),
// and runs the phases' work on them; ends with 0, or 101 when the report (or
// the seed line) could not be written. A run-time error ends it with its
// code, after a message naming the file, the operation and the code on Err.
// A stop (a run-time error, a refusal, a signal that ends the process)
// removes the scratch file and every data file whose phase has not begun.
[[noreturn]] void RunScripted(const TScriptedOptions& options,
                              const TScriptedStreams& streams = {});

// A command's start: a stop is told on err the way a command tells it (a
// run-time error as "tablagen: FILE: OPERATION: Runtime error ...", not on
// standard output; a refusal's message), and the run ends with end. For the
// program run as a command, whose arguments are not even parsed yet when
// memory may run out.
TRunStart CommandStart(FILE* err = stderr, TStopEnd end = EndProcess);
// How a command tells a stop (CommandStart's Report): a run-time error's
// message on the run's error stream, after what the report stream holds;
// the message of a refusal or of a normal end whose output was lost.
int TellCommandStop(TStopKind kind, int code, std::string_view report);
