// Standard streams the program did not expect: closed at start, a pipe whose
// reader is gone, a full device, a pipe nobody reads. None of them may put
// the run-time error report into a data file, lose it, kill the run or hang
// it; the exit code is always the error's.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <vector>

#include "e2e/dialogue_steps.h"
#include "e2e/pty_harness.h"
#include "e2e/run_checks.h"
#include "support/descriptors.h"

namespace {

enum class TStdout {
  Terminal,    // standard output left on the terminal
  Closed,      // standard input and output closed (<&- >&-)
  ReadPipe,    // a pipe the test reads after the run
  BrokenPipe,  // a pipe whose reader has gone (| true)
  FullDevice,  // /dev/full
  UnreadPipe,  // a full pipe whose reader never reads
};

enum class TStop { None, Break, Term, HangUp };  // sent while the report waits

struct TStreamCase {
  const char* What;
  TStdout Stdout;
  bool AtQueryCount;  // the count error at "Lekérdezés-szám:", else at "Elemszám:"
  TStop Stop;
  bool ReportOnTerminal;  // else in the pipe
};

// A pipe with both ends closed on exec; the write end full when asked.
struct TPipe {
  int Read = -1, Write = -1;
  explicit TPipe(bool full) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return;
    Read = fds[0], Write = fds[1];
    if (!full) return;
    int flags = fcntl(Write, F_GETFL);
    fcntl(Write, F_SETFL, flags | O_NONBLOCK);
    std::string block(4096, 'p');
    while (write(Write, block.data(), block.size()) > 0) {
    }
    while (write(Write, "p", 1) > 0) {
    }
    fcntl(Write, F_SETFL, flags);  // the program's writes wait again
  }
  ~TPipe() {
    if (Read >= 0) close(Read);
    if (Write >= 0) close(Write);
  }
};

// Runs up to the count prompt of the case and answers it with no number.
::testing::AssertionResult ProvokeCountError(TPtyRun& run, const TStreamCase& c) {
  if (auto r = PassIntroduction(run); !r) return r;
  TRunAnswers answers;
  answers.BaseName = "x";
  if (!c.AtQueryCount) {
    run.Type(answers.BaseName + "\r");
    if (!run.WaitForText(kElementCountPrompt)) return ::testing::AssertionFailure() << "no prompt";
    run.Type("abc\r");
    return ::testing::AssertionSuccess();
  }
  if (auto r = AnswerBaseParameters(run, answers); !r) return r;
  if (auto r = PassBaseDataWait(run); !r) return r;
  if (auto r = PassAnswerWait(run); !r) return r;
  run.Type("q\r");
  if (!run.WaitForText(kQueryCountPrompt)) return ::testing::AssertionFailure() << "no prompt";
  run.Type("12abc\r");
  return ::testing::AssertionSuccess();
}

// One case: the run, the error, the signal if any, then where the report went.
void RunStreamCase(const TStreamCase& c) {
  TPipe pipe(c.Stdout == TStdout::UnreadPipe);
  TPtyOptions options;
  switch (c.Stdout) {
    case TStdout::Terminal:
      break;
    case TStdout::Closed:
      options.ClosedStreams = {0, 1};
      break;
    case TStdout::ReadPipe:
    case TStdout::UnreadPipe:
      options.StdoutFd = pipe.Write;
      break;
    case TStdout::BrokenPipe:
      close(pipe.Read);
      pipe.Read = -1;
      options.StdoutFd = pipe.Write;
      break;
    case TStdout::FullDevice:
      options.StdoutTo = "/dev/full";
      break;
  }
  TPtyRun run(options);
  close(pipe.Write);  // the program holds the only write end now
  pipe.Write = -1;
  ASSERT_TRUE(ProvokeCountError(run, c));

  if (c.Stop != TStop::None) {
    // The terminal is given back before the report is written: from then
    // on the program waits in the write to the full pipe.
    ASSERT_TRUE(run.WaitUntil([&] { return SameModes(run.ModesNow(), run.ModesBefore()); }));
    run.Linger(300ms);
    ASSERT_FALSE(run.Exited()) << "the full pipe did not hold the report back";
    if (c.Stop == TStop::Break) run.Ctrl('c');
    if (c.Stop == TStop::Term) run.Signal(SIGTERM);
    if (c.Stop == TStop::HangUp) run.Signal(SIGHUP);
  }

  ASSERT_TRUE(run.WaitForExit(5s)) << "the run did not end; the screen:\n" << run.ScreenText();
  EXPECT_EQ(run.KilledBy(), 0);
  EXPECT_EQ(run.ExitCode(), 106);
  EXPECT_TRUE(SameModes(run.ModesNow(), run.ModesBefore()));
  TReportOnScreen report = FindReport(run);
  if (c.ReportOnTerminal) {
    EXPECT_TRUE(IsRunErrorReportLine(report.Text, 106)) << run.ScreenText();
  } else {
    EXPECT_EQ(report.Row, -1) << run.ScreenText();
    EXPECT_TRUE(IsRunErrorReport(ReadAll(pipe.Read), 106));
  }
  // The data file being asked for is there, empty.
  EXPECT_EQ(run.ReadFile(c.AtQueryCount ? "q.dat" : "x.dat"), "");
  for (const std::string& name : run.Files())
    EXPECT_EQ(run.ReadFile(name).find("Runtime error"), std::string::npos) << name;
}

TEST(StreamsE2e, TheReportIsNeverLostNorWrittenIntoADataFile) {
  const std::vector<TStreamCase> cases = {
      {"standard output on the terminal", TStdout::Terminal, false, TStop::None, true},
      {"standard output a pipe that is read", TStdout::ReadPipe, false, TStop::None, false},
      {"standard input and output closed, base file", TStdout::Closed, false, TStop::None, true},
      {"standard input and output closed, query file", TStdout::Closed, true, TStop::None, true},
      {"standard output a pipe without reader", TStdout::BrokenPipe, false, TStop::None, true},
      {"standard output /dev/full", TStdout::FullDevice, false, TStop::None, true},
      {"standard output a full pipe, then the break", TStdout::UnreadPipe, false, TStop::Break,
       true},
      {"standard output a full pipe, then SIGTERM", TStdout::UnreadPipe, false, TStop::Term, true},
      {"standard output a full pipe, then SIGHUP", TStdout::UnreadPipe, true, TStop::HangUp, true},
  };
  for (const TStreamCase& c : cases) {
    SCOPED_TRACE(c.What);
    RunStreamCase(c);
  }
}

}  // namespace
