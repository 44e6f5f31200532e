// The signals: the flags their handlers set, and every change the program
// makes to how signals are handled (this is the one place that calls
// sigaction). The handlers of the break key and of the requests to end only
// record them; the run acts on the flags at its next check (a key wait, a
// console write, a pass of a long loop, the test after an input/output
// statement). Every other signal whose default action ends the process
// takes the short path inside its handler (see CatchRunSignals).
#pragma once

#include <cerrno>
#include <csignal>
#include <cstdint>

// ---- The flags ----
// The break key was pressed (SIGINT on the dialogue's terminal, Ctrl-C in
// the page); the console acts on it after the next key read or write.
extern volatile std::sig_atomic_t BreakPressed;
// The signal that asks the run to end (SIGTERM, SIGHUP, and in a command
// SIGINT too; SIGHUP also when the terminal is gone), or 0.
extern volatile std::sig_atomic_t TerminationSignal;
// SIGCONT came: the terminal's modes and screen are to be put back.
extern volatile std::sig_atomic_t ContinueRequested;
// A write to the terminal broke its pipe: it takes no more output.
extern volatile std::sig_atomic_t TerminalWriteBroken;
// Counts the breaks and requests to end recorded so far, so that a write
// that waits can tell that one came while it waited.
extern volatile std::sig_atomic_t StopRequests;

// Records that sig asks the run to end, as its handler does.
void NoteTermination(int sig);

// A call that a signal broke off (errno EINTR) is made again, unless the run
// is asked to end: then the call fails, and the test after it ends the run
// as the signal asked. For the loops around the host's calls.
inline bool RetryAfterSignal() {
  return errno == EINTR && TerminationSignal == 0;
}

// ---- Handling ----

// How the signals end a run: as the dialogue's (SIGINT the break key,
// SIGTERM and SIGHUP recorded, a broken pipe to the terminal the terminal
// gone) or as a command's (SIGINT, SIGTERM and SIGHUP recorded).
enum class TSignalEnding : uint8_t { Dialogue, Command };

struct TSignalCatch {
  TSignalEnding Ending = TSignalEnding::Dialogue;
  // The dialogue's terminal, where a broken pipe means the terminal is gone.
  int TerminalFd = -1;
  // The short path of every other signal that ends the process, run inside
  // its handler (async-signal-safe only); the handler then ends the process
  // by the same signal.
  void (*Fatal)(int sig) = nullptr;
  // Called by a handler once it has recorded a break or a request to end:
  // on Windows, where a handler runs on a thread of its own, a wait for a
  // key does not end by itself (POSIX's signals end it). Null: none.
  void (*Woken)() = nullptr;
};

// Ends the process by sig with its default action (the exit status tells
// which signal), or with 128 + sig where it does not end the process.
// Async-signal-safe.
[[noreturn]] void EndBySignal(int sig);

// Installs the handlers. The dialogue's: the recorded signals and SIGCONT
// always; the faults always, other requests and SIGPIPE unless ignored at
// start (as under nohup). A command's: each signal only where it is at its
// default action now. SIGTSTP and SIGWINCH stay with whoever has them.
void CatchRunSignals(const TSignalCatch& how);
// Puts back what every signal had before CatchRunSignals.
void ReleaseRunSignals();

// Holds back the signals that end the process by request (all but the
// faults) until LetStopSignalsIn: for the few steps between making a file
// and noting it for a stop, so that no signal falls between them. Not
// nested.
void HoldStopSignals();
void LetStopSignalsIn();

// A file that grows past the size limit must give a short write (EFBIG),
// not end the process: SIGXFSZ is ignored unless someone installed a
// handler. Every open for writing calls it.
void IgnoreFileSizeSignal();

// While the report is written at the end of a run: a broken pipe is a
// failed write (EPIPE), not the end of the process, and a break, SIGTERM or
// SIGHUP ends a write that waits (standard output a full pipe nobody reads)
// instead of being retried. Leaves those signals' handling changed.
void PrepareReportSignals();
