// tablagen: the standard streams made safe; then with no arguments the
// dialogue, on the terminal (or a one-line reason why there is none), or
// --help, --version, a scripted run, the answers of files made earlier, or
// the grading of a solution's output against them.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/process/program_arguments.h"
#include "platform/process/progress_line.h"
#include "platform/process/user_text.h"
#include "platform/run/process_start.h"
#include "platform/run/run.h"
#include "platform/terminal/terminal.h"
#include "program/answers_of.h"
#include "program/command_line.h"
#include "program/grade.h"
#include "program/main_sequence.h"
#include "program/messages.h"
#include "program/scripted_run.h"

namespace {

// --help and --version: the text on standard output; a failed write is an error.
int Print(const std::string& text) {
  if (!PutText(stdout, text) || std::fflush(stdout) != 0) {
    TellUser(stderr, "standard output: writing failed");
    return 1;
  }
  return 0;
}

[[noreturn]] void RunCommand(const TCommandLine& command) {
  switch (command.Command) {
    case TCommand::Help:
      Stop(TStopKind::Normal, Print(kUsageText));
    case TCommand::Version:
      Stop(TStopKind::Normal, Print("tablagen " TABLAGEN_VERSION "\n"));
    case TCommand::UsageError:
      TellUser(stderr, "%s\n%s", command.Error.c_str(), kTryHelp);
      Stop(TStopKind::UsageError, kExitUsage);
    case TCommand::Scripted: {
      TScriptedStreams streams;
      streams.Progress = StandardErrorIsTerminal();
      RunScripted(command.Options, streams);
    }
    case TCommand::AnswersOf:
      RunAnswersOf(command.AnswersOf);
    case TCommand::Grade:
      RunGrade(command.Grade);
    case TCommand::Dialogue:
      break;
  }
  Stop(TStopKind::UsageError, kExitUsage);  // not reached: the dialogue has no arguments
}

}  // namespace

int main(int argc, char** argv) {
  PrepareProcess();
  if (argc > 1) {
    // With arguments the program is a command: its run-time errors (memory
    // running out while the arguments are read, say) go to standard error.
    BeginRun(CommandStart());
    RunCommand(ParseCommandLine(ProgramArguments(argc, argv)));
  }
  BeginRun(DialogueStart());
  std::string failure;
  if (!StartTerminal(failure)) {
    TellUser(stderr, "%s", failure.c_str());
    Stop(TStopKind::FailedStart, 1);
  }
  RunMainSequence();
}
