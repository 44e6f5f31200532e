// The key wait and the signals: a signal that lands between the check of
// the handlers' flags and the wait ends the wait at once; input, the end of
// the input and a hang-up are told apart. Each case runs in a child process
// of its own, since it installs the dialogue's signal handlers.
#include "platform/terminal/terminal_signals.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/files/text_file.h"
#include "platform/process/signals.h"
#include "platform/run/run.h"
#include "platform/terminal/terminal_restore.h"
#include "support/space_past_end.h"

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
  CatchRunSignals({TSignalEnding::Dialogue, -1, StopInHandler});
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
// it, or to another such pipe; then the run's next check.
[[noreturn]] void WriteToABrokenPipe(bool theTerminal) {
  int terminal[2], other[2];
  if (pipe(terminal) != 0 || pipe(other) != 0) _exit(10);
  close(other[0]);
  if (theTerminal) close(terminal[0]);
  BeginRun({});
  KeepFoundTerminal(terminal[1], termios{});
  CatchRunSignals({TSignalEnding::Dialogue, terminal[1], StopInHandler});
  ssize_t written = write(theTerminal ? terminal[1] : other[1], "x", 1);
  (void)written;
  CheckTermination();
  _exit(11);
}

// SIGPIPE from a write to the terminal: the terminal is gone, and the run
// ends at its next check. From a write elsewhere: the process ends by
// SIGPIPE.
TEST(TerminalSignalsDeathTest, BrokenPipe) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(WriteToABrokenPipe(true), testing::ExitedWithCode(kExitTerminalGone), "");
  EXPECT_EXIT(WriteToABrokenPipe(false), testing::KilledBySignal(SIGPIPE), "");
}

// The child: in folder, a data file of the run written in large blocks with
// its space reserved ahead, cut short by a signal: a fatal one, or SIGPIPE
// from a write to the terminal (a pipe whose reader is gone), which the run
// acts on at its next check.
[[noreturn]] void EndWritingBySignal(const std::string& folder, const std::string& bytes,
                                     bool terminalGone) {
  if (chdir(folder.c_str()) != 0) _exit(10);
  int terminal[2];
  if (pipe(terminal) != 0) _exit(11);
  if (terminalGone) close(terminal[0]);
  BeginRun({});
  KeepFoundTerminal(terminal[1], termios{});
  CatchRunSignals({TSignalEnding::Dialogue, terminal[1], StopInHandler});
  TTextFile& f = Run.BaseFile;
  Assign(f, "cut.dat");
  CreateNew(f);
  GiveBackAtStop(f);
  for (size_t at = 0; at < bytes.size(); at = bytes.find('\n', at) + 1)
    WriteLine(f, bytes.substr(at, bytes.find('\r', at) - at));
  if (terminalGone) {
    ssize_t written = write(terminal[1], "x", 1);
    (void)written;
    CheckTermination();
  } else {
    raise(SIGUSR1);
  }
  _exit(12);
}

// A signal that ends the run leaves no reserved space. The terminal gone is
// a stop like the others: the file holds the whole 128-byte blocks written
// so far. A fatal signal writes out nothing more: a prefix.
TEST(TerminalSignalsTest, EndsBySignalsLeaveNoReservedSpace) {
  char folderName[] = "/tmp/tablagen-signals-XXXXXX";
  ASSERT_NE(mkdtemp(folderName), nullptr);
  const std::string folder = folderName;
  std::string bytes;
  for (int i = 0; bytes.size() < 150'000; ++i)
    bytes += "Sor " + std::to_string(i) + std::string(i % 41, 'x') + "\r\n";
  for (bool terminalGone : {true, false}) {
    SCOPED_TRACE(terminalGone ? "terminal gone" : "SIGUSR1");
    pid_t pid = fork();
    if (pid == 0) EndWritingBySignal(folder, bytes, terminalGone);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    if (terminalGone) {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == kExitTerminalGone) << status;
    } else {
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGUSR1) << status;
    }
    const std::string name = folder + "/cut.dat";
    std::ifstream in(name, std::ios::binary);
    std::string left{std::istreambuf_iterator<char>(in), {}};
    if (terminalGone)
      EXPECT_EQ(left, bytes.substr(0, bytes.size() / 128 * 128));
    else
      EXPECT_EQ(left, bytes.substr(0, left.size()));
    EXPECT_EQ(SpacePastEnd(name), 0);
    std::filesystem::remove(name);
  }
  std::filesystem::remove_all(folder);
}

}  // namespace
