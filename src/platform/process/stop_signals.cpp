/*
 * Runs a cleanup before a stop signal ends the process. CatchStopSignals stores the cleanup, then
 * Catch installs OnStopSignal and keeps the old action in gBefore, marked in gCaught so that
 * ReleaseStopSignals restores just those. HoldStopSignals and LetStopSignalsIn work apart from
 * this, through the signal mask saved in gBeforeHold.
 */
#include "platform/process/stop_signals.h"

#include <signal.h>
#include <unistd.h>

#include "platform/process/ending_signals.h"

namespace {

constexpr int kMaxSignal = NSIG;

void (*gCleanup)() = nullptr;
sigset_t gBeforeHold;
struct sigaction gBefore[kMaxSignal];
bool gCaught[kMaxSignal] = {};

void OnStopSignal(int sig) {
  if (void (*cleanup)() = gCleanup) cleanup();
  // The handler was reset to the default on entry: the same signal again
  // ends the process.
  raise(sig);
  _exit(128 + sig);  // blocked by whoever raised it: end the same way
}

void Catch(int sig) {
  if (sig <= 0 || sig >= kMaxSignal) return;
  struct sigaction old {};
  if (sigaction(sig, nullptr, &old) != 0) return;
  // With SA_SIGINFO set the handler is in sa_sigaction, so the flag is tested before sa_handler is
  // read.
  bool atDefault = (old.sa_flags & SA_SIGINFO) == 0 && old.sa_handler == SIG_DFL;
  if (!atDefault) return;
  struct sigaction sa {};
  sa.sa_handler = OnStopSignal;
  sigemptyset(&sa.sa_mask);
  // SA_NODEFER keeps the signal unblocked inside the handler; without it the raise there would
  // stay pending.
  sa.sa_flags = SA_RESETHAND | SA_NODEFER;
  if (sigaction(sig, &sa, &gBefore[sig]) == 0) gCaught[sig] = true;
}

}  // namespace

void CatchStopSignals(void (*cleanup)()) {
  // Set before any handler is installed, so a signal that arrives midway finds it.
  gCleanup = cleanup;
  for (int sig : kNamedEndingSignals) Catch(sig);
  for (int sig : kFaultSignals) Catch(sig);
  for (int sig : kRequestSignals) Catch(sig);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) Catch(sig);
}

void ReleaseStopSignals() {
  for (int sig = 1; sig < kMaxSignal; ++sig) {
    if (!gCaught[sig]) continue;
    sigaction(sig, &gBefore[sig], nullptr);
    gCaught[sig] = false;
  }
  gCleanup = nullptr;
}

void HoldStopSignals() {
  sigset_t held;
  sigemptyset(&held);
  for (int sig : kNamedEndingSignals) sigaddset(&held, sig);
  for (int sig : kRequestSignals) sigaddset(&held, sig);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) sigaddset(&held, sig);
  sigprocmask(SIG_BLOCK, &held, &gBeforeHold);
}

void LetStopSignalsIn() {
  sigprocmask(SIG_SETMASK, &gBeforeHold, nullptr);
}
