/*
 * Compares a solution's output with the expected answers and ends with an exit code for match,
 * difference or trouble. RunGrade begins the run, finds the answers from the base and query files,
 * and lets GradeOutput fill in the verdict that PrintVerdict turns into text. The exit code
 * follows the verdict only once the text has been written.
 */
#include "program/grade.h"

#include <string>

#include "phases/answers.h"
#include "phases/grading.h"
#include "platform/process/user_text.h"
#include "platform/run/run.h"
#include "program/foreign_files.h"
#include "program/scripted_run.h"

namespace {

int TellGradeStop(TStopKind kind, int code, std::string_view report) {
  return TellForeignFileStop(kind, code, report, kExitGradingTrouble);
}

// The verdict on out; false when a write failed.
bool PrintVerdict(const TAnswers& answers, const TGradeVerdict& verdict, FILE* out) {
  std::string text;
  if (verdict.Passed) {
    char found[kKeysFoundLineMax];
    size_t n = KeysFoundLine(answers, found);
    text = "passed\n" + std::string(found, n) + "\n";
    // A line number of 0 means no line of that encoding, so the note needs both.
    if (verdict.FirstUtf8Line != 0 && verdict.FirstCp852Line != 0)
      text += "note: the output mixes encodings: line " + std::to_string(verdict.FirstUtf8Line) +
              " is UTF-8, line " + std::to_string(verdict.FirstCp852Line) + " code page 852\n";
  } else {
    text = HostFileName(Run.AnswersFile) + ": line " + std::to_string(verdict.Line);
    if (!verdict.Key.empty()) text += ", key \"" + verdict.Key + "\"";
    text += ": " + verdict.Difference + "\n";
  }
  return PutText(out, text) && OutputWritten(out);
}

}  // namespace

void RunGrade(const TGradeOptions& options, const TGradeStreams& streams) {
  TRunStart start = CommandStart(streams.Err, streams.End);
  start.Report = TellGradeStop;
  // The solution's output takes the run's answers file slot, which is why PrintVerdict names
  // Run.AnswersFile in a difference.
  start.AnswersHostName = options.OutputFile;
  start.Out = streams.Out;
  BeginForeignFilesRun(start, options.BaseFile, options.QueryFile, options.Encoding);
  // The output's encoding is each line's own: its bytes are read as they are.
  Run.AnswersFile.ReadAs = TReadAs::ForeignLfLines;
  // Overrides options.Encoding, which holds for the base and query files only.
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
