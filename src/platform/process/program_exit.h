// The one way the program ends: ExitProgram hands the code, and the text to
// put on standard output once the terminal is given back, to the installed
// handler, which never returns.
#pragma once

#include <string_view>

// Exit codes of the program as a whole; input/output failures exit with their
// own code (see io_result.h).
inline constexpr int kExitNormal = 0;
inline constexpr int kExitBreak = 255;

// The handler must not return (the default one writes the report to file
// descriptor 1 and calls _exit, so no destructor runs and no file is flushed).
using TExitHandler = void (*)(int code, std::string_view report);
void SetExitHandler(TExitHandler handler);
TExitHandler CurrentExitHandler();

// Ends the run: the stop work first, then the handler.
[[noreturn]] void ExitProgram(int code, std::string_view report = {});

// The work every stop does before the run ends, whatever ends it: the files
// write out what a stop must leave of them. ExitProgram runs it; an end that
// cannot go through ExitProgram (in a signal handler) runs it itself with
// RunStopWork. It must be safe to run more than once. Null: none.
void SetStopWork(void (*work)());
void RunStopWork();

// Puts the report on standard output; where that cannot take it (closed at
// start, a broken pipe, a full disk, or a write that a termination signal
// ended while it waited), on the terminal instead, and without a terminal on
// standard error. SIGPIPE does not end the process here, and a break, SIGTERM
// or SIGHUP ends only the write. Every exit handler writes its report
// through it, once, just before the process ends: it leaves those signals'
// handling changed.
void WriteReport(std::string_view report);
// Standard output was closed when the process started (it is /dev/null
// now): the report goes to the terminal instead.
void NoteStandardOutputClosedAtStart();
bool StandardOutputClosedAtStart();

// True when all of text was written to fd. A write that a signal interrupted
// is retried, except while the report is written, when a break, SIGTERM or
// SIGHUP ends it.
bool WriteAll(int fd, std::string_view text);
