// Windows has no signals: the console's control events and the crash of the
// program take their places, with the numbers of the Linux signals they
// stand for, so that the run ends with the same exit codes.
//   - Ctrl-C and Ctrl-Break: the dialogue's break, a command's SIGINT (130);
//   - a closed console window, a logoff, a shutdown: SIGHUP (129);
//   - an exception nobody handles (the program's own fault): the short path
//     of the give-backs, then the process ends by the exception.
// The control handler runs on a thread of its own that the system starts
// for each event: it only records, as the POSIX handlers do, and wakes a
// wait (TSignalCatch::Woken); the run acts at its next check. After a close
// event the system ends the process once the handler returns, so the
// handler waits there for the run to end itself (the system grants a few
// seconds).
#include <windows.h>

#include <atomic>
#include <cstdlib>

#include "platform/process/control_events.h"
#include "platform/process/signals.h"

namespace {

// The numbers of the Linux signals the events stand for.
constexpr int kHangUp = 1;              // SIGHUP
constexpr int kInterrupt = 2;           // SIGINT
constexpr int kSegmentationFault = 11;  // SIGSEGV, for a crash

// How the process takes the events, the platform's own: the catch in place
// (read by the handlers) and whether the handlers are installed.
struct TSignalHandling {
  TSignalCatch Catch;
  std::atomic<bool> Caught{false};
};
TSignalHandling gHandling;

BOOL WINAPI OnControlEvent(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      if (gHandling.Catch.Ending == TSignalEnding::Dialogue) {
        BreakPressed = 1;
        StopRequests = StopRequests + 1;
      } else {
        NoteTermination(kInterrupt);
      }
      if (gHandling.Catch.Woken != nullptr) gHandling.Catch.Woken();
      return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      NoteTermination(kHangUp);
      if (gHandling.Catch.Woken != nullptr) gHandling.Catch.Woken();
      Sleep(INFINITE);
      return TRUE;
    default:
      return FALSE;
  }
}

LONG WINAPI OnCrash(EXCEPTION_POINTERS*) {
  if (gHandling.Catch.Fatal != nullptr) gHandling.Catch.Fatal(kSegmentationFault);
  return EXCEPTION_CONTINUE_SEARCH;  // the process ends by the exception itself
}

}  // namespace

bool TakeControlEvent(uint32_t event) {
  return OnControlEvent(event) != FALSE;
}

void EndBySignal(int sig) {
  std::_Exit(128 + sig);
}

// Ctrl-C that was turned off for the process (started in a new process
// group, or with the console's processing off) stays off: the system then
// calls no handler for it.
void CatchRunSignals(const TSignalCatch& how) {
  gHandling.Catch = how;
  if (!gHandling.Caught.exchange(true)) {
    SetConsoleCtrlHandler(OnControlEvent, TRUE);
    SetUnhandledExceptionFilter(OnCrash);
  }
}

void ReleaseRunSignals() {
  if (gHandling.Caught.exchange(false)) {
    SetConsoleCtrlHandler(OnControlEvent, FALSE);
    SetUnhandledExceptionFilter(nullptr);
  }
  gHandling.Catch = {};
}

// A control event only records what came: nothing can fall between making
// a file and noting it, so nothing is held.
void HoldStopSignals() {}
void LetStopSignalsIn() {}

// Windows has no signal for a file that grows past a limit.
void IgnoreFileSizeSignal() {}

// No signal ends a write on Windows: a broken pipe is a failed write.
void PrepareReportSignals() {}
