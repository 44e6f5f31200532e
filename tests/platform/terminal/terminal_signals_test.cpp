// The key wait and the signals: a signal that lands between the check of
// the handlers' flags and the wait ends the wait at once; input, the end of
// the input and a hang-up are told apart. Each case runs in a child process
// of its own, since it installs the program's signal handlers.
#include "platform/terminal/terminal_signals.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>

#include "platform/console/console.h"
#include "platform/process/termination.h"
#include "platform/terminal/terminal_restore.h"

namespace {

int gRaised = 0;
void RaiseInsideTheWindow() {
  raise(gRaised);
}

// Whether the signal's handler has recorded it.
bool Recorded(int sig) {
  switch (sig) {
    case SIGINT:
      return BreakPressed != 0;
    case SIGCONT:
      return TakeContinued();
    default:
      return TerminationSignal == sig;
  }
}

// The child: handlers in place, the flags checked (nothing yet), then the
// signal raised inside the window between that check and the wait, on a
// terminal that never has input. The wait must end at once with the signal,
// not after its time limit. Exit code 0 when it does.
[[noreturn]] void WaitWithASignalInTheWindow(int sig) {
  int fds[2];
  if (pipe(fds) != 0) _exit(10);
  InstallSignalHandlers();
  TSignalsHeld held;
  if (Recorded(sig)) _exit(11);
  gRaised = sig;
  SetBeforeWaitHook(RaiseInsideTheWindow);
  TSignalsHeld::TWaitResult result = held.Wait(fds[0], 5000);
  if (result != TSignalsHeld::kSignal) _exit(12 + result);
  _exit(Recorded(sig) ? 0 : 20);
}

TEST(TerminalSignalsDeathTest, SignalInsideTheWindowEndsTheWait) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGCONT}) {
    SCOPED_TRACE(strsignal(sig));
    EXPECT_EXIT(WaitWithASignalInTheWindow(sig), testing::ExitedWithCode(0), "");
  }
}

// The child: what the wait says about the read end of a pipe whose write
// end holds input (or not) and is open (or closed).
[[noreturn]] void WaitOnAPipe(bool input, bool writerOpen, int expected) {
  int fds[2];
  if (pipe(fds) != 0) _exit(10);
  if (input && write(fds[1], "x", 1) != 1) _exit(11);
  if (!writerOpen) close(fds[1]);
  TSignalsHeld held;
  _exit(held.Wait(fds[0], 100) == expected ? 0 : 12);
}

TEST(TerminalSignalsDeathTest, InputEndAndHangUp) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const struct {
    bool Input, WriterOpen;
    int Expected;
  } kCases[] = {
      {true, true, TSignalsHeld::kReady},
      {false, true, TSignalsHeld::kTimedOut},
      {false, false, TSignalsHeld::kGone},  // hung up, nothing left to read
      {true, false, TSignalsHeld::kReady},  // hung up, but what came first is read
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << "input " << c.Input << ", writer open " << c.WriterOpen);
    EXPECT_EXIT(WaitOnAPipe(c.Input, c.WriterOpen, c.Expected), testing::ExitedWithCode(0), "");
  }
}

// The child: a terminal that is a pipe with no reader left, and a write to
// it, or to another such pipe.
[[noreturn]] void WriteToABrokenPipe(bool theTerminal) {
  int terminal[2], other[2];
  if (pipe(terminal) != 0 || pipe(other) != 0) _exit(10);
  close(other[0]);
  if (theTerminal) close(terminal[0]);
  KeepFoundTerminal(terminal[1], termios{});
  InstallSignalHandlers();
  ssize_t written = write(theTerminal ? terminal[1] : other[1], "x", 1);
  (void)written;
  _exit(11);
}

// SIGPIPE from a write to the terminal: the terminal is gone. From a write
// elsewhere: the process ends by SIGPIPE.
TEST(TerminalSignalsDeathTest, BrokenPipe) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(WriteToABrokenPipe(true), testing::ExitedWithCode(kExitTerminalGone), "");
  EXPECT_EXIT(WriteToABrokenPipe(false), testing::KilledBySignal(SIGPIPE), "");
}

}  // namespace
