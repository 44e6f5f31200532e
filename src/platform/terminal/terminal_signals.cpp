#include "platform/terminal/terminal_signals.h"

#include <poll.h>
#include <sys/ioctl.h>

#include <cerrno>
#include <ctime>

#include "platform/process/ending_signals.h"
#include "platform/process/signals.h"

namespace {

void (*gBeforeWait)() = nullptr;

sigset_t WatchedSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int sig : kRecordedSignals) sigaddset(&set, sig);
  sigaddset(&set, SIGCONT);
  sigaddset(&set, SIGWINCH);
  return set;
}

// Bytes waiting on fd, or -1 when it cannot tell.
int BytesWaiting(int fd) {
  int n = 0;
  return ioctl(fd, FIONREAD, &n) == 0 ? n : -1;
}

}  // namespace

bool TakeContinued() {
  if (!ContinueRequested) return false;
  ContinueRequested = 0;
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
