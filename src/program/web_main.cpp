// tablagen in a web page: main() is the dialogue, on the page's console;
// RunForm is the page's form, a scripted run with the options it was given.
// Each run is a module of its own: its random state and its files start
// afresh.
#include <cstdio>
#include <string>
#include <vector>

#include "dialogue/prompt_texts.h"
#include "platform/run/process_start.h"
#include "platform/run/run.h"
#include "platform/web/web_console.h"
#include "program/command_line.h"
#include "program/main_sequence.h"
#include "program/messages.h"
#include "program/scripted_run.h"

int main() {
  PrepareProcess();
  TRunStart start = DialogueStart();
  // The listing, and the page's repaint after each unit of work: the page
  // paints and takes keys also while a phase writes nothing to the screen
  // (the key check's count, the merge's copy).
  start.Watch.Advanced = RepaintPage;
  start.End = EndWebRun;
  BeginRun(start);
  StartWebRun();
  StartWebConsole({std::string(kBaseCountPrompt.View()), std::string(kQueryCountPrompt.View())});
  RunMainSequence();
}

// The form's fields as the command line would give them: merged, answers and
// clock are 0 or 1; an empty seed is the default one. The key check's report
// goes to the page's report, the messages to standard error (shown there too).
extern "C" void RunForm(const char* base, const char* elements, const char* queries,
                        const char* queryCount, int merged, const char* mergedName, int answers,
                        const char* answersName, const char* seed, int clock, const char* encoding,
                        int quiet) {
  PrepareProcess();
  // Its run-time errors are told as the command tells them.
  BeginRun(CommandStart(stderr, EndWebRun));
  StartWebRun();
  std::vector<std::string> args = {"--base",     base,    "--elements",    elements,
                                   "--queries",  queries, "--query-count", queryCount,
                                   "--encoding", encoding};
  if (merged) args.insert(args.end(), {"--merged", mergedName});
  if (answers) args.insert(args.end(), {"--answers", answersName});
  if (clock)
    args.push_back("--clock");
  else if (*seed != '\0')
    args.insert(args.end(), {"--seed", seed});
  if (quiet) args.push_back("--quiet");
  TCommandLine command = ParseCommandLine(args);
  if (command.Command != TCommand::Scripted) {
    TellUser(stderr, "%s", command.Error.c_str());
    Stop(TStopKind::UsageError, kExitUsage);
  }
  TScriptedStreams streams;
  streams.Out = OpenWebReport();
  streams.Follower.Progress = [](void*, const char* line) { ShowWebProgress(line); };
  streams.End = EndWebRun;
  RunScripted(command.Options, streams);
}
