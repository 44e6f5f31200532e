#include "platform/terminal/terminal_signals.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <ctime>

#include "platform/console/console.h"
#include "platform/files/block_writer.h"
#include "platform/process/ending_signals.h"
#include "platform/process/program_exit.h"
#include "platform/process/termination.h"
#include "platform/terminal/terminal_restore.h"

namespace {

volatile std::sig_atomic_t gContinued = 0;  // SIGCONT: modes and screen to restore

void OnBreak(int) {
  BreakPressed = 1;
}
void OnTerminate(int sig) {
  NoteTermination(sig);
}
void OnContinue(int) {
  gContinued = 1;
}

// A signal that ends the process: the terminal back first, and the files'
// reserved space, then the end by the same signal (the handler is reset to
// the default on entry). Blocks held are not written: the signal may have
// come in the middle of their write.
void OnFatal(int sig) {
  RestoreFoundTerminal();
  GiveBackReservedSpace();
  signal(sig, SIG_DFL);
  raise(sig);
}

// SIGPIPE from a write to the terminal itself means the terminal is gone;
// from any other write it ends the process like the other fatal signals.
void OnBrokenPipe(int sig) {
  pollfd p{TerminalFd(), POLLOUT, 0};
  if (poll(&p, 1, 0) == 1 && (p.revents & (POLLERR | POLLHUP | POLLNVAL))) {
    RestoreFoundModes();  // nothing can be written to it any more
    // A stop like the others: the pipe broke in a write to the terminal, so
    // no file write was under way.
    RunStopWork();
    _exit(kExitTerminalGone);
  }
  OnFatal(sig);
}

bool IgnoredAtStart(int sig) {
  struct sigaction old {};
  return sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN;
}

void (*gBeforeWait)() = nullptr;

sigset_t WatchedSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGCONT, SIGWINCH}) sigaddset(&set, sig);
  return set;
}

// Bytes waiting on fd, or -1 when it cannot tell.
int BytesWaiting(int fd) {
  int n = 0;
  return ioctl(fd, FIONREAD, &n) == 0 ? n : -1;
}

// The handling each signal had before Handle replaced it, to put back.
struct sigaction gBefore[NSIG];
bool gReplaced[NSIG];

void Handle(int sig, void (*handler)(int), int flags) {
  struct sigaction sa {};
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = flags;  // no SA_RESTART: a key wait must end when one comes
  if (sigaction(sig, &sa, &gBefore[sig]) == 0) gReplaced[sig] = true;
}

}  // namespace

void InstallSignalHandlers() {
  Handle(SIGINT, OnBreak, 0);
  Handle(SIGTERM, OnTerminate, 0);
  Handle(SIGHUP, OnTerminate, 0);
  Handle(SIGCONT, OnContinue, 0);
  // Faults end the process even when ignored; the others stay ignored when
  // the program was started with them ignored (as under nohup).
  for (int sig : kFaultSignals) Handle(sig, OnFatal, SA_RESETHAND | SA_NODEFER);
  for (int sig : kRequestSignals)
    if (!IgnoredAtStart(sig)) Handle(sig, OnFatal, SA_RESETHAND | SA_NODEFER);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig)
    if (!IgnoredAtStart(sig)) Handle(sig, OnFatal, SA_RESETHAND | SA_NODEFER);
  if (!IgnoredAtStart(SIGPIPE)) Handle(SIGPIPE, OnBrokenPipe, SA_RESETHAND | SA_NODEFER);
}

void RemoveSignalHandlers() {
  for (int sig = 1; sig < NSIG; ++sig) {
    if (!gReplaced[sig]) continue;
    sigaction(sig, &gBefore[sig], nullptr);
    gReplaced[sig] = false;
  }
}

bool TakeContinued() {
  if (!gContinued) return false;
  gContinued = 0;
  return true;
}

TSignalsHeld::TSignalsHeld() {
  sigset_t watched = WatchedSignals();
  sigprocmask(SIG_BLOCK, &watched, &Before);
}

TSignalsHeld::~TSignalsHeld() {
  sigprocmask(SIG_SETMASK, &Before, nullptr);
}

TSignalsHeld::TWaitResult TSignalsHeld::Wait(int fd, int timeoutMs) const {
  if (gBeforeWait) gBeforeWait();
  pollfd p{fd, POLLIN, 0};
  timespec limit{timeoutMs / 1000, (timeoutMs % 1000) * 1'000'000L};
  int ready = ppoll(&p, fd >= 0 ? 1 : 0, timeoutMs >= 0 ? &limit : nullptr, &Before);
  if (ready < 0) return errno == EINTR ? kSignal : kGone;
  if (ready == 0) return kTimedOut;
  // Readable with nothing to read is the end of the input; a hang-up counts
  // once what came before it is read.
  int waiting = BytesWaiting(fd);
  if ((p.revents & (POLLHUP | POLLERR | POLLNVAL)) && waiting <= 0) return kGone;
  if (waiting == 0) return kGone;
  return kReady;
}

void SetBeforeWaitHook(void (*hook)()) {
  gBeforeWait = hook;
}
