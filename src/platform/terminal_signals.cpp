/*
 * Turns the break, termination and continue signals into flags for the program to poll, and
 * answers a crash signal on the spot by resetting the terminal before the process dies.
 * InstallSignalHandlers stores the descriptor and modes before it installs a handler, because
 * OnCrash reads both. TerminateSignal leaves its flag set, while TakeContinued clears its own.
 */
#include "platform/terminal_signals.h"

#include <unistd.h>

#include <csignal>

#include "platform/console.h"

namespace {

int gTtyFd = -1;
termios gFoundModes;  // as the terminal was found

volatile std::sig_atomic_t gTerminateSignal = 0;  // SIGTERM or SIGHUP arrived
volatile std::sig_atomic_t gContinued = 0;        // SIGCONT: modes and screen to restore

void OnBreak(int) {
  BreakPressed = 1;
}
void OnTerminate(int sig) {
  gTerminateSignal = sig;
}
void OnContinue(int) {
  gContinued = 1;
}

void OnCrash(int sig) {
  static const char kReset[] = "\033[0m\033[?25h\r\n";
  tcsetattr(gTtyFd, TCSANOW, &gFoundModes);
  ssize_t ignored = write(gTtyFd, kReset, sizeof kReset - 1);
  (void)ignored;
  signal(sig, SIG_DFL);
  // SA_NODEFER leaves sig unblocked inside its own handler, so this raise ends the process here
  // instead of staying pending until the handler returns.
  raise(sig);
}

void Handle(int sig, void (*handler)(int), int flags) {
  struct sigaction sa {};
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = flags;  // no SA_RESTART: a key wait must end when one comes
  sigaction(sig, &sa, nullptr);
}

}  // namespace

void InstallSignalHandlers(int ttyFd, const termios& foundModes) {
  gTtyFd = ttyFd;
  gFoundModes = foundModes;
  Handle(SIGINT, OnBreak, 0);
  Handle(SIGTERM, OnTerminate, 0);
  Handle(SIGHUP, OnTerminate, 0);
  Handle(SIGCONT, OnContinue, 0);
  for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGQUIT})
    Handle(sig, OnCrash, SA_RESETHAND | SA_NODEFER);
}

int TerminateSignal() {
  return gTerminateSignal;
}

bool TakeContinued() {
  if (!gContinued) return false;
  // Several SIGCONTs before a call count as one.
  gContinued = 0;
  return true;
}
