// A request from outside to end the run (SIGTERM, SIGHUP): a signal handler
// records it, and the program acts on it where it looks, at every key wait
// and screen write and at the top of each long loop of the phases, so that
// the run ends within moments wherever it is.
#pragma once

#include <csignal>

// The signal that asked the run to end, or 0.
extern volatile std::sig_atomic_t TerminationSignal;

// Records that sig asks the run to end; safe in a signal handler.
void NoteTermination(int sig);

// Ends the run with exit code 128 + the signal.
[[noreturn]] void EndByTermination();

// Ends the run when a signal asked it to. Inline, as the long loops call it
// once a pass: a load and a branch.
inline void CheckTermination() {
  if (TerminationSignal != 0) [[unlikely]]
    EndByTermination();
}
