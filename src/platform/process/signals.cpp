/*
 * Defines the flags that handlers set and the run reads; the latest termination signal replaces
 * the one before.
 */
#include "platform/process/signals.h"

volatile std::sig_atomic_t BreakPressed = 0;
volatile std::sig_atomic_t TerminationSignal = 0;
volatile std::sig_atomic_t ContinueRequested = 0;
volatile std::sig_atomic_t TerminalWriteBroken = 0;
volatile std::sig_atomic_t StopRequests = 0;

void NoteTermination(int sig) {
  TerminationSignal = sig;
  StopRequests = StopRequests + 1;
}
