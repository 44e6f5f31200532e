#include "platform/process/program_exit.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>

namespace {

bool gStandardOutputClosed = false;

// Termination signals (the break, SIGTERM, SIGHUP) that arrived while the
// report was being written.
volatile std::sig_atomic_t gStopSignals = 0;

void OnStopSignal(int) {
  gStopSignals = gStopSignals + 1;
}

// While the report is written: a broken pipe is a failed write (EPIPE), not
// the end of the process, and a termination signal ends a write that waits
// (standard output a full pipe nobody reads) instead of being retried.
void PrepareReportSignals() {
  signal(SIGPIPE, SIG_IGN);
  struct sigaction sa {};
  sa.sa_handler = OnStopSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;  // no SA_RESTART: the waiting write returns
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaction(sig, &sa, nullptr);
  sigset_t set;
  sigemptyset(&set);
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) sigaddset(&set, sig);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

bool WriteToTerminal(std::string_view text) {
  int tty = open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (tty < 0) return false;
  bool written = WriteAll(tty, text);
  close(tty);
  return written;
}

void DefaultExit(int code, std::string_view report) {
  WriteReport(report);
  _exit(code);
}

TExitHandler gHandler = DefaultExit;
void (*gStopWork)() = nullptr;

}  // namespace

bool WriteAll(int fd, std::string_view text) {
  std::sig_atomic_t stops = gStopSignals;
  while (!text.empty()) {
    ssize_t n = write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR && gStopSignals == stops) continue;
    if (n <= 0) return false;
    text.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

void WriteReport(std::string_view report) {
  if (report.empty()) return;
  PrepareReportSignals();
  if (!gStandardOutputClosed && WriteAll(STDOUT_FILENO, report)) return;
  if (WriteToTerminal(report)) return;
  WriteAll(STDERR_FILENO, report);  // no terminal either: the last place left
}

void NoteStandardOutputClosedAtStart() {
  gStandardOutputClosed = true;
}

bool StandardOutputClosedAtStart() {
  return gStandardOutputClosed;
}

void SetExitHandler(TExitHandler handler) {
  gHandler = handler ? handler : DefaultExit;
}

TExitHandler CurrentExitHandler() {
  return gHandler;
}

void SetStopWork(void (*work)()) {
  gStopWork = work;
}

void RunStopWork() {
  if (gStopWork != nullptr) gStopWork();
}

void ExitProgram(int code, std::string_view report) {
  RunStopWork();
  gHandler(code, report);
  DefaultExit(code, report);  // a handler that returned still ends the run
  std::abort();
}
