/*
 * Keeps the latest signal number and exits with it: SIGTERM, 15, gives 143.
 */
#include "platform/process/termination.h"

#include "platform/process/program_exit.h"

volatile std::sig_atomic_t TerminationSignal = 0;

void NoteTermination(int sig) {
  TerminationSignal = sig;
}

void EndByTermination() {
  ExitProgram(128 + TerminationSignal);
}
