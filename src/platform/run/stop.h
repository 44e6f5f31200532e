// The one stop: every end of a run, whatever ends it, goes through Stop.
// A stop works through the run's give-back list (run.h) from the last entry
// added to the first, giving back each as the table below says for its kind
// of stop, then lets the front end tell how the run ended (its Report), and
// ends with the front end's last act (its End: the process exit or the
// re-raised signal, the page's halt, a test's throw).
//
// Each give-back is added at the moment its resource is taken: the
// terminal's modes by StartTerminal, a data file's blocks and reserved space
// by CreateDataFile, the scratch file by the key check that makes it, a
// scripted run's files not yet begun when it makes them, the progress line
// when it is first drawn.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/files/file_identity.h"
#include "platform/process/io_result.h"
#include "platform/process/signals.h"

// Exit codes of the program as a whole; input/output failures exit with their
// own code (see io_result.h).
inline constexpr int kExitNormal = 0;
inline constexpr int kExitBreak = 255;

enum class TStopKind : uint8_t {
  Normal,        // the run's work is done (its code may still tell of a lost report)
  Break,         // the dialogue's break key: "^C", 255
  RunTimeError,  // a tested statement found an error pending
  Refusal,       // a command refused a name before its work began: 1
  UsageError,    // a command's arguments were not understood: 2
  FailedStart,   // the front end could not start (no terminal to run on)
  Termination,   // the dialogue asked to end (SIGTERM, SIGHUP, the terminal gone): 128 + n
  Signal,        // a command ended by a signal: SIGINT, SIGTERM, SIGHUP at the next check,
                 // any other inside its handler; the process ends by the signal itself
  Fatal,         // the dialogue's short path inside a handler: a fault, or a signal it has
                 // no answer for (SIGUSR1, SIGXCPU, a broken pipe elsewhere ...)
};
inline constexpr int kStopKinds = 9;

enum class TGiveBackKind : uint8_t {
  Terminal,      // the terminal's modes, attributes and cursor (the dialogue)
  DataFile,      // a data file's held blocks written out, its reserved space given back
  ScratchFile,   // the key check's scratch file removed
  UnbegunFile,   // a scripted run's data file whose phase has not begun, removed
  ProgressLine,  // a scripted run's progress line on a terminal, cleared
};
inline constexpr int kGiveBackKinds = 5;

// How much of a give-back a stop gives back: all of it, only the part that
// is safe anywhere (a signal handler included: the terminal's modes from
// bytes kept ready, a data file's reserved space but not its held blocks),
// or nothing. Inside a signal handler Full counts as Safe.
enum class TGiveBackForm : uint8_t { Skip, Safe, Full };

// Which give-back runs at which stop. A dialogue stops at Normal, Break,
// RunTimeError, FailedStart, Termination and Fatal; a command at Normal,
// RunTimeError, Refusal, UsageError and Signal. Docs/layout.md has the same
// table.
inline constexpr TGiveBackForm kGiveBackTable[kGiveBackKinds][kStopKinds] = {
    // Normal, Break, RunTimeError, Refusal, UsageError, FailedStart, Termination, Signal, Fatal
    {TGiveBackForm::Full, TGiveBackForm::Full, TGiveBackForm::Full, TGiveBackForm::Full,
     TGiveBackForm::Full, TGiveBackForm::Full, TGiveBackForm::Full, TGiveBackForm::Full,
     TGiveBackForm::Safe},  // Terminal
    {TGiveBackForm::Full, TGiveBackForm::Full, TGiveBackForm::Full, TGiveBackForm::Full,
     TGiveBackForm::Full, TGiveBackForm::Full, TGiveBackForm::Full, TGiveBackForm::Safe,
     TGiveBackForm::Safe},  // DataFile
    {TGiveBackForm::Full, TGiveBackForm::Skip, TGiveBackForm::Full, TGiveBackForm::Full,
     TGiveBackForm::Full, TGiveBackForm::Full, TGiveBackForm::Skip, TGiveBackForm::Full,
     TGiveBackForm::Skip},  // ScratchFile
    {TGiveBackForm::Full, TGiveBackForm::Full, TGiveBackForm::Full, TGiveBackForm::Full,
     TGiveBackForm::Full, TGiveBackForm::Full, TGiveBackForm::Full, TGiveBackForm::Full,
     TGiveBackForm::Skip},  // UnbegunFile
    {TGiveBackForm::Full, TGiveBackForm::Full, TGiveBackForm::Full, TGiveBackForm::Full,
     TGiveBackForm::Full, TGiveBackForm::Full, TGiveBackForm::Full, TGiveBackForm::Full,
     TGiveBackForm::Safe},  // ProgressLine
};

constexpr TGiveBackForm GiveBackForm(TGiveBackKind giveBack, TStopKind stop) {
  return kGiveBackTable[static_cast<int>(giveBack)][static_cast<int>(stop)];
}

// ---- The give-back list ----

struct TGiveBack;
// Gives back entry's resource in the given form (Safe or Full). It may run
// more than once, and Safe inside a signal handler at any instant.
using TGiveBackWork = void (*)(TGiveBack& entry, TGiveBackForm form);

// Adds a give-back of that kind to the run's list; subject is what work
// gives back (a file of the run record), or nothing. Returns its place in
// the list, or -1 when the list is full (nothing is then given back). An
// entry of the same kind and subject still on the list is not added again.
int AddGiveBack(TGiveBackKind kind, TGiveBackWork work, void* subject = nullptr);
// Adds a file this run made, under hostName, to be removed at a stop while
// the name still leads to it; -1 when it cannot be (list full, name too
// long, identity unknown): the file then stays at a stop.
int AddFileRemoval(TGiveBackKind kind, const std::string& hostName, const TFileIdentity& identity);
// The resource is given back already (or kept for good): no stop gives it
// back any more. -1 does nothing.
void WithdrawGiveBack(int place);

// ---- Stopping ----

// What a front end does once the give-backs are done: tells how the run
// ended (a command's message on its error stream) and returns the exit code
// (or, for a stop by a signal, the signal). Null: the report goes to End.
using TStopReport = int (*)(TStopKind kind, int code, std::string_view report);
// The last act: ends the run and must not return. code is the exit code, or
// for Signal and Fatal the signal. For a run that catches signals it also
// ends the short path inside a handler, so there it must be async-signal-safe.
using TStopEnd = void (*)(TStopKind kind, int code, std::string_view report);

// The process's own last act: the report on standard output (or where
// WriteReport puts it), then _exit with the code; for Signal and Fatal the
// signal raised again with its default action.
[[noreturn]] void EndProcess(TStopKind kind, int code, std::string_view report);

// Ends the run: the give-backs, the front end's Report, its End. report is
// the run-time error's "Runtime error ..." line, a refusal's message, or
// nothing. A stop that comes while one is under way goes straight to End.
[[noreturn]] void Stop(TStopKind kind, int code, std::string_view report = {});

// The short path, inside a signal handler: the give-backs' safe parts, then
// End with the signal. Async-signal-safe.
void StopInHandler(int sig);

// Ends the run when a signal asked it to: as the dialogue's Termination
// (128 + the signal) or a command's Signal. Inline, as the long loops call
// it once a pass: a load and a branch.
[[noreturn]] void StopForTermination();
inline void CheckTermination() {
  if (TerminationSignal != 0) [[unlikely]]
    StopForTermination();
}

// ---- The run-time error stop ----

// "Runtime error NNN at XXXX:YYYY." plus CR LF. The location is derived from
// the source file's base name and the line of the test site, so it stays the
// same from build to build of the same source. A test inside a helper is
// located by the helper's statement and its caller's together.
// The stop looks at a pending request to end first: a read or write that a
// SIGTERM broke off ends as the signal, not as an input/output error.
// Allocates nothing, so it also serves when memory has run out.
[[noreturn]] void RunError(int code, const char* file, unsigned line);
[[noreturn]] void RunError(int code, const TSite& caller, const char* file, unsigned line);
// The report without its CR LF, for a message that goes on after it.
inline std::string_view WithoutLineEnd(std::string_view report) {
  while (!report.empty() && (report.back() == '\n' || report.back() == '\r'))
    report.remove_suffix(1);
  return report;
}

// The tested statement: stops the run when an error is pending. The default
// arguments name the call site. Inline, as it follows every input/output
// statement: the test is one load and a branch, the stop out of line.
inline void CheckIO(const char* file = __builtin_FILE(), unsigned line = __builtin_LINE()) {
  if (InOutRes != 0) [[unlikely]]
    RunError(InOutRes, file, line);
}
inline void CheckIO(const TSite& caller, const char* file = __builtin_FILE(),
                    unsigned line = __builtin_LINE()) {
  if (InOutRes != 0) [[unlikely]]
    RunError(InOutRes, caller, file, line);
}
