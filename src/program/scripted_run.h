// A scripted run: the dialogue's own phases, answered from the command line
// through scripted keys instead of the keyboard, with the key check's report
// on standard output. It never touches the terminal.
#pragma once

#include <cstdio>

#include "program/command_line.h"

// Exit code of a refused name.
inline constexpr int kExitRefusedName = 1;

struct TScriptedStreams {
  FILE* Out = stdout;     // the key check's report, UTF-8, "\n" line ends
  FILE* Err = stderr;     // messages and the "seed: S" line
  bool Progress = false;  // a progress line on standard error (a terminal)
};

// Checks every name before anything is created and returns kExitRefusedName
// with a message on Err when one is refused. Otherwise runs the four phases
// and returns 0. A run-time error ends the run through ExitProgram with its
// code, after a message naming the file, the operation and the code on Err.
int RunScripted(const TScriptedOptions& options, const TScriptedStreams& streams = {});
