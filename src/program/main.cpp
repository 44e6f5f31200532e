// tablagen: the standard streams made safe; then with no arguments the
// dialogue, on the terminal (or a one-line reason why there is none), or
// --help, --version, a scripted run, or the answers of files made earlier.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/process/process_start.h"
#include "platform/process/progress_line.h"
#include "platform/terminal/terminal.h"
#include "program/answers_of.h"
#include "program/command_line.h"
#include "program/main_sequence.h"
#include "program/scripted_run.h"

namespace {

// --help and --version: the text on standard output; a failed write is an error.
int Print(const std::string& text) {
  if (std::fputs(text.c_str(), stdout) < 0 || std::fflush(stdout) != 0) {
    std::fprintf(stderr, "tablagen: standard output: writing failed\n");
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  PrepareProcess();
  // With arguments the program is a command: its run-time errors (memory
  // running out while the arguments are parsed, say) go to standard error.
  if (argc > 1) ReportRunErrorsAsCommand();
  TCommandLine command = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  switch (command.Command) {
    case TCommand::Help:
      return Print(kUsageText);
    case TCommand::Version:
      return Print("tablagen " TABLAGEN_VERSION "\n");
    case TCommand::UsageError:
      std::fprintf(stderr, "tablagen: %s\n%s\n", command.Error.c_str(), kTryHelp);
      return kExitUsage;
    case TCommand::Scripted: {
      TScriptedStreams streams;
      streams.Progress = StandardErrorIsTerminal();
      return RunScripted(command.Options, streams);
    }
    case TCommand::AnswersOf:
      return RunAnswersOf(command.AnswersOf);
    case TCommand::Dialogue:
      break;
  }
  std::string failure;
  if (!StartTerminal(failure)) {
    std::fprintf(stderr, "tablagen: %s\n", failure.c_str());
    return 1;
  }
  RunMainSequence();
}
