#include "program/answers_of.h"

#include <cstring>
#include <string>

#include "dialogue/run_state.h"
#include "phases/answers.h"
#include "platform/files/text_file.h"
#include "platform/process/io_result.h"
#include "platform/process/program_exit.h"
#include "platform/text/cp852.h"

namespace {

// The run in progress, for the exit handler.
struct TAnswersOfRun {
  TAnswers Answers;
  FILE* Err = nullptr;
  TExitHandler NextHandler = nullptr;
};
TAnswersOfRun* gRun = nullptr;

// A file that cannot be read: a message naming it and the host's reason,
// then the end with kExitUnreadableFile. Any other failure (memory running
// out) ends the run as the next handler ends it.
void AnswersOfExit(int code, std::string_view report) {
  const TTextFile* file = gRun->Answers.Reading;
  if (file == nullptr || IOFailure.Operation == TIOOperation::Allocating)
    return gRun->NextHandler(code, report);
  std::string reason =
      IOFailure.Errno != 0 ? std::strerror(IOFailure.Errno) : std::string(WithoutLineEnd(report));
  std::fprintf(gRun->Err, "tablagen: %s: cannot be read: %s\n", HostFileName(*file).c_str(),
               reason.c_str());
  std::fflush(gRun->Err);
  gRun->NextHandler(kExitUnreadableFile, {});
}

// Puts back what a run changes for the whole process.
struct TRestore {
  TExitHandler Handler = CurrentExitHandler();
  ~TRestore() {
    BaseFile.WatchLoneLineFeeds = QueryFile.WatchLoneLineFeeds = false;
    ResetRunState();
    SetFileEncoding(TFileEncoding::Cp852);
    SetExitHandler(Handler);
    gRun = nullptr;
  }
};

void WarnOfLoneLineFeeds(const TTextFile& file, FILE* err) {
  if (!file.LoneLineFeedSeen) return;
  std::fprintf(err,
               "tablagen: warning: %s holds a line feed that does not follow a carriage "
               "return; it is read as part of its line (lines end in CR LF)\n",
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

int RunAnswersOf(const TAnswersOfOptions& options, const TAnswersOfStreams& streams) {
  TRestore restore;
  TAnswersOfRun run;
  run.Err = streams.Err;
  run.NextHandler = restore.Handler;
  gRun = &run;
  SetExitHandler(AnswersOfExit);
  SetFileEncoding(options.Encoding);

  ResetRunState();
  AssignHost(BaseFile, options.BaseFile);
  AssignHost(QueryFile, options.QueryFile);
  BaseFile.WatchLoneLineFeeds = QueryFile.WatchLoneLineFeeds = true;
  TAnswers& answers = run.Answers;
  FindAnswers(answers);
  WarnOfLoneLineFeeds(BaseFile, streams.Err);
  WarnOfLoneLineFeeds(QueryFile, streams.Err);

  if (!PrintAnswers(answers, streams.Out)) {
    std::fprintf(streams.Err, "tablagen: standard output: writing failed\n");
    return kErrDiskWrite;
  }
  return 0;
}
