#include "program/answers_of.h"

#include <cstdio>

#include "phases/answers.h"
#include "platform/files/text_file.h"
#include "platform/run/run.h"
#include "platform/text/cp852.h"
#include "program/foreign_files.h"
#include "program/scripted_run.h"

namespace {

int TellAnswersOfStop(TStopKind kind, int code, std::string_view report) {
  return TellForeignFileStop(kind, code, report, kExitUnreadableFile);
}

// The answers in UTF-8, "\n" after each line; false when a write failed.
bool PrintAnswers(const TAnswers& answers, FILE* out) {
  std::fprintf(out, "%zu\n", answers.Queries.size());
  char utf8[3 * kAnswerLineMax + 1];
  for (size_t q = 0; q < answers.Queries.size(); ++q) {
    char line[kAnswerLineMax];
    size_t length = AnswerLine(answers, q, line);
    size_t n = Cp852ToUtf8({line, length}, utf8);
    utf8[n++] = '\n';
    if (std::fwrite(utf8, 1, n, out) != n) return false;
  }
  return OutputWritten(out);
}

}  // namespace

void RunAnswersOf(const TAnswersOfOptions& options, const TAnswersOfStreams& streams) {
  TRunStart start = CommandStart(streams.Err, streams.End);
  start.Report = TellAnswersOfStop;
  start.Out = streams.Out;
  BeginForeignFilesRun(start, options.BaseFile, options.QueryFile, options.Encoding);

  TAnswers answers;
  FindAnswers(answers);
  WarnOfWhatTheReadsFound(answers);
  if (!PrintAnswers(answers, Run.Out))
    Stop(TStopKind::Normal, kErrDiskWrite, "standard output: writing failed");
  char found[kKeysFoundLineMax];
  size_t n = KeysFoundLine(answers, found);
  std::fprintf(Run.Err, "%.*s\n", static_cast<int>(n), found);
  std::fflush(Run.Err);
  Stop(TStopKind::Normal, kExitNormal);
}
