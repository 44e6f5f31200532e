/*
 * Gives two commands a common start, a common message for an unreadable file and common warnings.
 * BeginForeignFilesRun comes first, because the stop message and the warnings take their files and
 * error stream from the global Run. The warnings also need the answers, so they follow the search
 * that fills them in.
 */
#include "program/foreign_files.h"

#include <cinttypes>
#include <cstdio>

#include "platform/process/io_result.h"
#include "platform/process/report_output.h"
#include "platform/run/run.h"
#include "program/messages.h"
#include "program/scripted_run.h"

namespace {

// A line number of 0 means that nothing of that kind was found.
void WarnOfFindings(const TTextFile& file, int64_t escapeLine) {
  const std::string name = HostFileName(file);
  const TForeignFindings& found = file.Findings;
  if (found.LoneLineFeed != 0)
    TellUser(Run.Err,
             "warning: %s: line %" PRId64
             ": a line feed that does not follow a carriage return is part of its line (lines "
             "end in CR LF)",
             name.c_str(), found.LoneLineFeed);
  if (escapeLine != 0)
    TellUser(Run.Err,
             "warning: %s: line %" PRId64
             " holds a TAB, a line feed or a backslash, which the answers write as \\t, \\n or "
             "\\\\",
             name.c_str(), escapeLine);
  // One warning of the two: the first found.
  bool lacks = found.LacksCp852 != 0 && (found.NotUtf8 == 0 || found.LacksCp852 < found.NotUtf8);
  if (lacks)
    TellUser(Run.Err,
             "warning: %s: line %" PRId64
             " holds a character that code page 852 lacks, read as its UTF-8 bytes",
             name.c_str(), found.LacksCp852);
  else if (found.NotUtf8 != 0)
    TellUser(Run.Err,
             "warning: %s: line %" PRId64 " holds bytes that are not UTF-8, read as they are",
             name.c_str(), found.NotUtf8);
}

}  // namespace

int TellForeignFileStop(TStopKind kind, int code, std::string_view report, int unreadable) {
  const TTextFile* file = Run.Reading;
  // The file is named only for a run-time error during a read. A failed allocation is no fault of
  // the file, even while one is being read.
  if (kind != TStopKind::RunTimeError || file == nullptr ||
      IOFailure.Operation == TIOOperation::Allocating)
    return TellCommandStop(kind, code, report);
  const std::string name = HostFileName(*file);
  // Tested first, because its reason is the line in the file's findings and not a host error.
  if (code == kErrNotText)
    TellUser(Run.Err, "%s: cannot be read: not a text file (a NUL byte in line %" PRId64 ")",
             name.c_str(), file->Findings.NotText);
  else if (IOFailure.HostError != 0)
    TellUser(Run.Err, "%s: cannot be read: %s", name.c_str(), HostErrorText(IOFailure.HostError));
  else
    TellUser(Run.Err, "%s: cannot be read: %.*s", name.c_str(),
             static_cast<int>(WithoutLineEnd(report).size()), WithoutLineEnd(report).data());
  return unreadable;
}

void BeginForeignFilesRun(TRunStart start, const std::string& base, const std::string& queries,
                          TFileEncoding encoding) {
  start.BaseHostName = base;
  start.QueryHostName = queries;
  start.Encoding = encoding;
  BeginRun(start);
  // Set on the run just begun, before the caller starts reading.
  Run.BaseFile.ReadAs = Run.QueryFile.ReadAs = TReadAs::ForeignFile;
}

bool OutputWritten(FILE* out) {
  // The flush comes first, since an error in writing buffered text may show only there; ferror
  // still reports a failure of an earlier write.
  return std::fflush(out) == 0 && !std::ferror(out) && !StandardOutputClosedAtStart();
}

void WarnOfWhatTheReadsFound(const TAnswers& answers) {
  WarnOfFindings(Run.BaseFile, answers.BaseEscapeLine);
  WarnOfFindings(Run.QueryFile, answers.QueryEscapeLine);
}

size_t KeysFoundLine(const TAnswers& answers, char (&text)[kKeysFoundLineMax]) {
  int n = std::snprintf(text, sizeof text, "%" PRId64 " of %zu query keys are in the base data",
                        answers.QueriesFound, answers.Queries.size());
  // A negative result is a formatting error and gives an empty line.
  return n > 0 ? static_cast<size_t>(n) : 0;
}
