// A scripted run: the dialogue's phases, their run state set from the
// command line instead of the prompts, with the key check's report on
// standard output. It never touches the terminal and shows no screen.
#pragma once

#include <cstdio>

#include "program/command_line.h"

// Exit code of a refused name.
inline constexpr int kExitRefusedName = 1;

// Someone following a scripted run besides its streams (a benchmark, a
// page): told as each step begins, with its name ("base data", "key check",
// "queries", "answers", "merge"), and once more with nullptr when the last
// one has ended; and given the progress line as a terminal shows it, as each
// step begins and every so often while it works.
struct TScriptedWatch {
  void (*StepBegun)(void* context, const char* step) = nullptr;
  void (*Progress)(void* context, const char* line) = nullptr;
  void* Context = nullptr;
};

struct TScriptedStreams {
  FILE* Out = stdout;     // the key check's report, UTF-8, "\n" line ends
  FILE* Err = stderr;     // messages and the "seed: S" line
  bool Progress = false;  // a progress line on standard error (a terminal)
  TScriptedWatch Watch;
};

// Checks every name, and the key check's scratch name, before anything is
// created, and returns kExitRefusedName with a message on Err when one is
// refused. Then makes every data file at once, exclusively (a failure
// removes those made and is refused the same way), and runs the phases'
// work on them; returns 0, or 101 when the report could not be written. A
// run-time error ends the run through ExitProgram with its code, after a
// message naming the file, the operation and the code on Err. A stop (a
// run-time error, a refusal, a signal that ends the process) removes the
// scratch file and every data file whose phase has not begun.
int RunScripted(const TScriptedOptions& options, const TScriptedStreams& streams = {});

// From here on a run-time error is reported on err the way a scripted run
// reports it ("tablagen: FILE: OPERATION: Runtime error ..."), not on
// standard output: for the program run as a command, whose arguments are
// not even parsed yet when memory may run out.
void ReportRunErrorsAsCommand(FILE* err = stderr);
