// Every way a run ends gives the terminal back as it was found: the break
// key, termination and hangup signals, crash signals; suspending and resuming
// keeps the program's modes and screen; redirected standard input and output
// change nothing; with no usable terminal the program says so and stops.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "e2e/dialogue_steps.h"
#include "e2e/pty_harness.h"

namespace {

// The modes the program runs in, whatever the shell had set.
void ExpectProgramModes(const termios& modes) {
  EXPECT_FALSE(modes.c_lflag & ICANON);
  EXPECT_FALSE(modes.c_lflag & ECHO);
  EXPECT_TRUE(modes.c_lflag & ISIG);
  EXPECT_FALSE(modes.c_lflag & IEXTEN);
  EXPECT_FALSE(modes.c_iflag & (IXON | IXOFF));
  EXPECT_FALSE(modes.c_iflag & ICRNL);
  EXPECT_EQ(modes.c_cc[VQUIT], _POSIX_VDISABLE);
}

// Ctrl-C at a key wait: "^C" on the line below, exit code 255, modes as
// before the run.
TEST(Exit, BreakAtAKeyWait) {
  TPtyRun run;
  ASSERT_TRUE(PassIntroduction(run));
  ASSERT_TRUE(AnswerBaseParameters(run, {}));
  // The cursor at the key wait: on the line after the last element.
  ASSERT_TRUE(run.WaitUntil([&] {
    VTermPos at = run.Cursor();
    return at.col == 0 && at.row > 0 && run.Row(at.row - 1).rfind("    3 ", 0) == 0;
  })) << run.ScreenText();
  VTermPos cursor = run.Cursor();
  run.Ctrl('c');
  ASSERT_TRUE(run.WaitForExit()) << run.ScreenText();
  EXPECT_EQ(run.ExitCode(), 255);
  EXPECT_EQ(run.Row(cursor.row), "^C");
  EXPECT_EQ(run.Cursor().row, cursor.row + 1);
  EXPECT_EQ(run.Cursor().col, 0);
  EXPECT_TRUE(SameModes(run.ModesNow(), run.ModesBefore()));
  // The base data file is complete; the run ended before the key check.
  EXPECT_EQ(run.Files(), std::vector<std::string>{"alap.dat"});
}

// Ctrl-C while a long listing is being written: the run ends at once, the
// base data file as far as it was written.
TEST(Exit, BreakDuringAListing) {
  TPtyRun run;
  TRunAnswers answers;
  answers.Elements = 2'000'000;
  ASSERT_TRUE(PassIntroduction(run));
  ASSERT_TRUE(AnswerBaseParameters(run, answers));
  run.Ctrl('c');
  ASSERT_TRUE(run.WaitForExit()) << run.ScreenText();
  EXPECT_EQ(run.ExitCode(), 255);
  EXPECT_NE(run.FlowingText().find("^C"), std::string::npos) << run.ScreenText();
  EXPECT_TRUE(SameModes(run.ModesNow(), run.ModesBefore()));
  std::string data = run.ReadFile("alap.dat");
  EXPECT_EQ(data.substr(0, 9), "2000000\r\n");
  EXPECT_LT(data.size(), 2'000'000u * 3 * 10);
}

// SIGTERM and SIGHUP end the run with 128 + the signal and the modes restored.
TEST(Exit, TerminationSignals) {
  const struct {
    int Signal;
    int Code;
  } kCases[] = {{SIGTERM, 128 + SIGTERM}, {SIGHUP, 128 + SIGHUP}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(strsignal(c.Signal));
    TPtyRun run;
    ASSERT_TRUE(PassIntroduction(run));
    run.Signal(c.Signal);
    ASSERT_TRUE(run.WaitForExit());
    EXPECT_EQ(run.KilledBy(), 0);
    EXPECT_EQ(run.ExitCode(), c.Code);
    EXPECT_TRUE(SameModes(run.ModesNow(), run.ModesBefore()));
    EXPECT_EQ(run.Row(1), kFileNamePrompt);  // the last screen stays
  }
}

// Every signal whose default action ends the process, faults and others:
// the modes are put back before the process dies of it.
TEST(Exit, SignalsThatEndTheProcess) {
  for (int sig : {SIGSEGV, SIGABRT, SIGQUIT, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS, SIGXCPU,
                  SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2, SIGVTALRM, SIGPROF, SIGIO, SIGRTMIN + 1}) {
    SCOPED_TRACE(strsignal(sig));
    TPtyRun run;
    ASSERT_TRUE(PassIntroduction(run));
    run.Signal(sig);
    ASSERT_TRUE(run.WaitForExit());
    EXPECT_EQ(run.KilledBy(), sig);
    EXPECT_TRUE(SameModes(run.ModesNow(), run.ModesBefore()));
  }
}

// A signal that ends the process at a key wait gives back what a normal end
// gives back: the cursor keys and the keypad in their normal modes (or the
// shell reads Up as ESC O A), the cursor shown, attributes and colours off,
// the line discipline as found.
TEST(Exit, SignalsGiveBackWhatANormalEndGivesBack) {
  const struct {
    const char* What;
    int Signal;  // 0: the run goes to its normal end
  } kCases[] = {
      {"a normal end", 0},  {"SIGUSR1", SIGUSR1}, {"SIGSEGV", SIGSEGV},
      {"SIGXCPU", SIGXCPU}, {"SIGTERM", SIGTERM},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.What);
    TPtyRun run;
    const std::string up = run.KeyBytes(VTERM_KEY_UP);
    const std::string keypadEnter = run.KeyBytes(VTERM_KEY_KP_ENTER);
    ASSERT_TRUE(PassIntroduction(run));
    // At the key wait the keypad is in its application mode.
    ASSERT_TRUE(run.WaitUntil([&] { return run.KeyBytes(VTERM_KEY_UP) != up; }));
    // Shown in colour, for the end to take back.
    ASSERT_NE(run.Cell(0, 0).Bg, -1);
    if (c.Signal == 0) {
      TRunAnswers answers;
      ASSERT_TRUE(AnswerBaseParameters(run, answers));
      ASSERT_TRUE(PassBaseDataWait(run));
      ASSERT_TRUE(PassAnswerWait(run));
      ASSERT_TRUE(AnswerQueryParameters(run, answers));
      ASSERT_TRUE(PassQueryWait(run));
      ASSERT_TRUE(AnswerMergeQuestion(run, answers));
    } else {
      run.Signal(c.Signal);
    }
    ASSERT_TRUE(run.WaitForExit()) << run.ScreenText();
    EXPECT_EQ(run.KeyBytes(VTERM_KEY_UP), up);
    EXPECT_EQ(run.KeyBytes(VTERM_KEY_KP_ENTER), keypadEnter);
    EXPECT_TRUE(run.CursorVisible());
    run.Scribble("x");  // written as the terminal now draws text
    VTermPos at = run.Cursor();
    TCellView drawn = run.Cell(at.row, at.col - 1);
    EXPECT_EQ(drawn.Text, "x");
    EXPECT_EQ(drawn.Fg, -1);
    EXPECT_EQ(drawn.Bg, -1);
    EXPECT_FALSE(drawn.Bold || drawn.Blink || drawn.Reverse);
    EXPECT_TRUE(SameModes(run.ModesNow(), run.ModesBefore()));
  }
}

// kill -STOP, the shell's own modes put back meanwhile, kill -CONT: the
// program's modes return and the screen is painted again.
TEST(Exit, StopAndContinue) {
  TPtyRun run;
  ASSERT_TRUE(run.WaitForText(kIntroLastLine));
  run.Signal(SIGSTOP);
  ASSERT_TRUE(run.WaitUntil([&] { return run.Stopped(); }));
  run.SetModes(run.ModesBefore());
  run.Scribble("\033[H\033[2J");
  run.Signal(SIGCONT);
  ASSERT_TRUE(run.WaitForText(kIntroLastLine)) << run.ScreenText();
  ExpectEventually(run, [&] {
    EXPECT_EQ(run.Row(0), std::string(29, ' ') + std::string(kIntroTitle));
    ExpectProgramModes(run.ModesNow());
  });
  ASSERT_TRUE(RunWholeDialogue(run));
  ASSERT_TRUE(run.WaitForExit());
  EXPECT_EQ(run.ExitCode(), 0);
  EXPECT_TRUE(SameModes(run.ModesNow(), run.ModesBefore()));
}

// Ctrl-Z under an interactive shell, then fg: the screen comes back whole,
// with the program's modes, and the run goes on to its end.
TEST(Exit, SuspendAndResumeUnderAShell) {
  TPtyOptions options;
  options.UnderShell = true;
  TPtyRun run(options);
  ASSERT_TRUE(run.WaitForText(kIntroLastLine)) << run.ScreenText();
  run.Ctrl('z');
  ASSERT_TRUE(run.WaitForText("Stopped")) << run.ScreenText();
  EXPECT_TRUE(run.ModesNow().c_iflag & IXON);  // the shell's modes while it is stopped
  run.Type("fg\r");
  ASSERT_TRUE(run.WaitForTextGone("Stopped")) << run.ScreenText();
  ASSERT_TRUE(run.WaitForText(kIntroLastLine)) << run.ScreenText();
  ExpectEventually(run, [&] {
    EXPECT_EQ(run.Row(0), std::string(29, ' ') + std::string(kIntroTitle));
    EXPECT_EQ(run.Row(17), kIntroLastLine);
    ExpectProgramModes(run.ModesNow());
  });
  ASSERT_TRUE(RunWholeDialogue(run));
  ASSERT_TRUE(run.WaitForShellPrompt()) << run.ScreenText();
  // The prompt follows the program's last line, which stays.
  EXPECT_EQ(run.Row(run.Cursor().row - 1), kMergeQuestion) << run.ScreenText();
  run.Type("exit\r");
  ASSERT_TRUE(run.WaitForExit());
  EXPECT_EQ(run.ExitCode(), 0);  // bash passes on the program's exit code
  EXPECT_FALSE(run.AltScreenEverOn());
}

// A count that is not a number stops the run: the report comes on standard
// output once the terminal is given back, on the line after the answer when
// standard output is the terminal.
TEST(Exit, RunTimeErrorReport) {
  for (bool toFile : {false, true}) {
    SCOPED_TRACE(toFile ? "standard output into a file" : "standard output on the terminal");
    TPtyOptions options;
    if (toFile) options.StdoutTo = "out.txt";
    TPtyRun run(options);
    ASSERT_TRUE(PassIntroduction(run));
    run.Type("alap\r");
    ASSERT_TRUE(run.WaitForText(kElementCountPrompt));
    run.Type("12abc\r");
    ASSERT_TRUE(run.WaitForExit()) << run.ScreenText();
    EXPECT_EQ(run.ExitCode(), 106);
    EXPECT_EQ(run.Row(2), std::string(kElementCountPrompt) + "12abc");
    std::string report = toFile ? run.ReadFile("out.txt") : run.Row(3);
    EXPECT_EQ(report.rfind("Runtime error 106 at ", 0), 0u) << report;
    EXPECT_EQ(report.size(), toFile ? 33u : 31u) << report;  // "... at XXXX:YYYY." (+ CR LF)
    if (toFile) {
      EXPECT_EQ(report.substr(report.size() - 3), ".\r\n");
      EXPECT_EQ(run.Row(3), "");
    }
    EXPECT_TRUE(SameModes(run.ModesNow(), run.ModesBefore()));
  }
}

// The terminal goes away while the program waits for a key: the run ends
// (it does not spin on a dead terminal).
TEST(Exit, TerminalHangsUp) {
  TPtyRun run;
  ASSERT_TRUE(PassIntroduction(run));
  run.HangUp();
  ASSERT_TRUE(run.WaitForExit());
  EXPECT_EQ(run.KilledBy(), 0);
  EXPECT_EQ(run.ExitCode(), 128 + SIGHUP);
}

// Standard input from /dev/null and standard output into a file: the
// dialogue still runs on the terminal, and nothing goes to the file.
TEST(Exit, RedirectedStandardStreams) {
  TPtyOptions options;
  options.StdinFrom = "/dev/null";
  options.StdoutTo = "out.txt";
  TPtyRun run(options);
  ASSERT_TRUE(RunWholeDialogue(run));
  ASSERT_TRUE(run.WaitForExit());
  EXPECT_EQ(run.ExitCode(), 0);
  EXPECT_EQ(run.Files(), (std::vector<std::string>{"alap.dat", "kereso.dat", "out.txt"}));
  EXPECT_EQ(run.ReadFile("out.txt"), "");
}

// No controlling terminal at all: one line on standard error, a non-zero
// exit code, nothing created.
TEST(Exit, NoTerminal) {
  TDetachedRun run = RunWithoutTerminal();
  EXPECT_NE(run.ExitCode, 0);
  EXPECT_EQ(run.Stdout, "");
  ASSERT_FALSE(run.Stderr.empty());
  EXPECT_EQ(run.Stderr.find('\n'), run.Stderr.size() - 1) << run.Stderr;
  EXPECT_EQ(run.Stderr.rfind("tablagen: ", 0), 0u) << run.Stderr;
  EXPECT_TRUE(run.Files.empty());
}

// A terminal type that is unknown, unset, or cannot place the cursor: one
// line, a non-zero exit code, the terminal untouched.
TEST(Exit, UnusableTerminalType) {
  for (const char* term : {"no-such-terminal", "", "dumb"}) {
    SCOPED_TRACE(std::string("TERM=") + term);
    TPtyOptions options;
    options.Term = term;
    TPtyRun run(options);
    ASSERT_TRUE(run.WaitForExit());
    EXPECT_NE(run.ExitCode(), 0);
    EXPECT_EQ(run.Row(0).rfind("tablagen: ", 0), 0u) << run.ScreenText();
    EXPECT_EQ(run.ScreenText(), run.Row(0) + "\n" + std::string(24, '\n'));
    EXPECT_TRUE(SameModes(run.ModesNow(), run.ModesBefore()));
    EXPECT_FALSE(run.AltScreenEverOn());
    EXPECT_TRUE(run.Files().empty());
  }
}

}  // namespace
