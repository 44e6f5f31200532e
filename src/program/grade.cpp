#include "program/grade.h"

#include <cinttypes>
#include <string>

#include "phases/answers.h"
#include "phases/grading.h"
#include "platform/run/run.h"
#include "program/foreign_files.h"
#include "program/scripted_run.h"

namespace {

int TellGradeStop(TStopKind kind, int code, std::string_view report) {
  return TellForeignFileStop(kind, code, report, kExitGradingTrouble);
}

// The verdict on out; false when a write failed.
bool PrintVerdict(const TAnswers& answers, const TGradeVerdict& verdict, FILE* out) {
  if (verdict.Passed) {
    char found[kKeysFoundLineMax];
    size_t n = KeysFoundLine(answers, found);
    std::fprintf(out, "passed\n%.*s\n", static_cast<int>(n), found);
    if (verdict.FirstUtf8Line != 0 && verdict.FirstCp852Line != 0)
      std::fprintf(out,
                   "note: the output mixes encodings: line %" PRId64 " is UTF-8, line %" PRId64
                   " code page 852\n",
                   verdict.FirstUtf8Line, verdict.FirstCp852Line);
  } else {
    std::string where = HostFileName(Run.AnswersFile) + ": line " + std::to_string(verdict.Line);
    if (!verdict.Key.empty()) where += ", key \"" + verdict.Key + "\"";
    std::fprintf(out, "%s: %s\n", where.c_str(), verdict.Difference.c_str());
  }
  return OutputWritten(out);
}

}  // namespace

void RunGrade(const TGradeOptions& options, const TGradeStreams& streams) {
  TRunStart start = CommandStart(streams.Err, streams.End);
  start.Report = TellGradeStop;
  start.AnswersHostName = options.OutputFile;
  start.Out = streams.Out;
  BeginForeignFilesRun(start, options.BaseFile, options.QueryFile, options.Encoding);
  // The output's encoding is each line's own: its bytes are read as they are.
  Run.AnswersFile.ReadAs = TReadAs::ForeignLfLines;
  Run.AnswersFile.Encoding = TFileEncoding::Cp852;

  TAnswers answers;
  FindAnswers(answers);
  WarnOfWhatTheReadsFound(answers);
  TGradeVerdict verdict;
  GradeOutput(answers, verdict);
  if (!PrintVerdict(answers, verdict, Run.Out))
    Stop(TStopKind::Normal, kErrDiskWrite, "standard output: writing failed");
  Stop(TStopKind::Normal, verdict.Passed ? kExitPassed : kExitDiffers);
}
