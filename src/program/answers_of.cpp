/*
 * Prints one line per query on the output stream and the tally of found keys on the error stream.
 * RunAnswersOf begins the run first, because the reads, the warnings and the printing all work on
 * the global Run. It then finds the answers, warns, prints, and leaves through Stop on success and
 * on failure alike.
 */
#include "program/answers_of.h"

#include <cstdio>

#include "phases/answers.h"
#include "platform/files/text_file.h"
#include "platform/process/user_text.h"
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
  char count[24];
  int digits = std::snprintf(count, sizeof count, "%zu\n", answers.Queries.size());
  if (!PutText(out, std::string_view(count, static_cast<size_t>(digits)))) return false;
  // A code page 852 character takes at most three bytes in UTF-8, so the longest line still leaves
  // room for its line feed.
  char utf8[3 * kAnswerLineMax + 1];
  for (size_t q = 0; q < answers.Queries.size(); ++q) {
    char line[kAnswerLineMax];
    size_t length = AnswerLine(answers, q, line);
    size_t n = Cp852ToUtf8({line, length}, utf8);
    utf8[n++] = '\n';
    if (!PutText(out, std::string_view(utf8, n))) return false;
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
  // The line feed takes the place of the closing NUL, so the text goes on with its length.
  found[n++] = '\n';
  PutText(Run.Err, std::string_view(found, n));
  std::fflush(Run.Err);
  Stop(TStopKind::Normal, kExitNormal);
}
