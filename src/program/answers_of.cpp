#include "program/answers_of.h"

#include <cstring>
#include <string>

#include "phases/answers.h"
#include "platform/files/text_file.h"
#include "platform/process/report_output.h"
#include "platform/run/run.h"
#include "platform/text/cp852.h"
#include "program/messages.h"
#include "program/scripted_run.h"

namespace {

// How the run tells a stop: a file that cannot be read by its name and the
// host's reason, exit kExitUnreadableFile; any other failure (memory running
// out) as a command tells it.
int TellAnswersOfStop(TStopKind kind, int code, std::string_view report) {
  const TTextFile* file = Run.Reading;
  if (kind != TStopKind::RunTimeError || file == nullptr ||
      IOFailure.Operation == TIOOperation::Allocating)
    return TellCommandStop(kind, code, report);
  std::string reason =
      IOFailure.Errno != 0 ? std::strerror(IOFailure.Errno) : std::string(WithoutLineEnd(report));
  TellUser(Run.Err, "%s: cannot be read: %s", HostFileName(*file).c_str(), reason.c_str());
  return kExitUnreadableFile;
}

void WarnOfLoneLineFeeds(const TTextFile& file) {
  if (!file.LoneLineFeedSeen) return;
  TellUser(Run.Err,
           "warning: %s holds a line feed that does not follow a carriage return; it is read as "
           "part of its line (lines end in CR LF)",
           HostFileName(file).c_str());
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
  return std::fflush(out) == 0 && !std::ferror(out) && !StandardOutputClosedAtStart();
}

}  // namespace

void RunAnswersOf(const TAnswersOfOptions& options, const TAnswersOfStreams& streams) {
  TRunStart start = CommandStart(streams.Err, streams.End);
  start.Report = TellAnswersOfStop;
  start.BaseHostName = options.BaseFile;
  start.QueryHostName = options.QueryFile;
  start.Encoding = options.Encoding;
  start.Out = streams.Out;
  BeginRun(start);
  Run.BaseFile.WatchLoneLineFeeds = Run.QueryFile.WatchLoneLineFeeds = true;

  TAnswers answers;
  FindAnswers(answers);
  WarnOfLoneLineFeeds(Run.BaseFile);
  WarnOfLoneLineFeeds(Run.QueryFile);
  if (!PrintAnswers(answers, Run.Out))
    Stop(TStopKind::Normal, kErrDiskWrite, "standard output: writing failed");
  Stop(TStopKind::Normal, kExitNormal);
}
