#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include "platform/process/ending_signals.h"
#include "platform/process/signals.h"

namespace {

// How the process handles signals, the platform's own: the catch in place
// (read by the handlers), what each signal had before it was replaced (to
// put back), and the mask before HoldStopSignals.
struct TSignalHandling {
  TSignalCatch Catch;
  struct sigaction Before[NSIG];
  bool Replaced[NSIG];
  sigset_t BeforeHold;
};
TSignalHandling gHandling;

// ---- The handlers (async-signal-safe) ----

void OnBreak(int) {
  BreakPressed = 1;
  StopRequests = StopRequests + 1;
}

void OnTermination(int sig) {
  NoteTermination(sig);
}

void OnContinue(int) {
  ContinueRequested = 1;
}

// The short path, then the end by the same signal.
void OnFatal(int sig) {
  if (gHandling.Catch.Fatal != nullptr) gHandling.Catch.Fatal(sig);
  EndBySignal(sig);
}

// SIGPIPE from a write to the terminal itself means the terminal is gone, a
// hang-up; from any other write it ends the process like the other fatal
// signals.
void OnBrokenPipe(int sig) {
  pollfd p{gHandling.Catch.TerminalFd, POLLOUT, 0};
  if (gHandling.Catch.TerminalFd >= 0 && poll(&p, 1, 0) == 1 &&
      (p.revents & (POLLERR | POLLHUP | POLLNVAL))) {
    TerminalWriteBroken = 1;
    NoteTermination(SIGHUP);
    return;
  }
  OnFatal(sig);
}

void OnReportInterrupted(int) {
  StopRequests = StopRequests + 1;
}

// ---- Installing ----

bool AtDefault(int sig) {
  struct sigaction old {};
  return sigaction(sig, nullptr, &old) == 0 && (old.sa_flags & SA_SIGINFO) == 0 &&
         old.sa_handler == SIG_DFL;
}

bool IgnoredAtStart(int sig) {
  struct sigaction old {};
  return sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN;
}

// No SA_RESTART: a key wait or a write that waits must end when one comes.
void Handle(int sig, void (*handler)(int), int flags) {
  if (sig <= 0 || sig >= NSIG) return;
  struct sigaction sa {};
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = flags;
  struct sigaction before {};
  if (sigaction(sig, &sa, &before) != 0) return;
  if (!gHandling.Replaced[sig]) gHandling.Before[sig] = before;
  gHandling.Replaced[sig] = true;
}

constexpr int kFatalFlags = SA_RESETHAND | SA_NODEFER;

void CatchDialogueSignals() {
  Handle(SIGINT, OnBreak, 0);
  Handle(SIGTERM, OnTermination, 0);
  Handle(SIGHUP, OnTermination, 0);
  Handle(SIGCONT, OnContinue, 0);
  for (int sig : kFaultSignals) Handle(sig, OnFatal, kFatalFlags);
  for (int sig : kRequestSignals)
    if (!IgnoredAtStart(sig)) Handle(sig, OnFatal, kFatalFlags);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig)
    if (!IgnoredAtStart(sig)) Handle(sig, OnFatal, kFatalFlags);
  // Not reset on entry: the terminal may break more than once before the
  // run ends.
  if (!IgnoredAtStart(SIGPIPE)) Handle(SIGPIPE, OnBrokenPipe, SA_NODEFER);
}

// A command's requests are recorded once: the same signal again ends the
// process at once.
void CatchCommandSignals() {
  for (int sig : kRecordedSignals)
    if (AtDefault(sig)) Handle(sig, OnTermination, SA_RESETHAND);
  if (AtDefault(SIGPIPE)) Handle(SIGPIPE, OnFatal, kFatalFlags);
  for (int sig : kFaultSignals)
    if (AtDefault(sig)) Handle(sig, OnFatal, kFatalFlags);
  for (int sig : kRequestSignals)
    if (AtDefault(sig)) Handle(sig, OnFatal, kFatalFlags);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig)
    if (AtDefault(sig)) Handle(sig, OnFatal, kFatalFlags);
}

}  // namespace

void EndBySignal(int sig) {
  signal(sig, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(sig);
  _exit(128 + sig);  // ignored after all, or it does not end the process: end the same way
}

void CatchRunSignals(const TSignalCatch& how) {
  gHandling.Catch = how;
  if (how.Ending == TSignalEnding::Dialogue)
    CatchDialogueSignals();
  else
    CatchCommandSignals();
}

void ReleaseRunSignals() {
  for (int sig = 1; sig < NSIG; ++sig) {
    if (!gHandling.Replaced[sig]) continue;
    sigaction(sig, &gHandling.Before[sig], nullptr);
    gHandling.Replaced[sig] = false;
  }
  gHandling.Catch = {};
}

void HoldStopSignals() {
  sigset_t held;
  sigemptyset(&held);
  for (int sig : kRecordedSignals) sigaddset(&held, sig);
  sigaddset(&held, SIGPIPE);
  for (int sig : kRequestSignals) sigaddset(&held, sig);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) sigaddset(&held, sig);
  sigprocmask(SIG_BLOCK, &held, &gHandling.BeforeHold);
}

void LetStopSignalsIn() {
  sigprocmask(SIG_SETMASK, &gHandling.BeforeHold, nullptr);
}

void IgnoreFileSizeSignal() {
  if (AtDefault(SIGXFSZ)) signal(SIGXFSZ, SIG_IGN);
}

void PrepareReportSignals() {
  signal(SIGPIPE, SIG_IGN);
  for (int sig : kRecordedSignals) Handle(sig, OnReportInterrupted, 0);
  sigset_t set;
  sigemptyset(&set);
  for (int sig : kRecordedSignals) sigaddset(&set, sig);
  sigaddset(&set, SIGPIPE);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
}
