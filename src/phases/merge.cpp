#include "phases/merge.h"

#include <cstdint>
#include <string>

#include "dialogue/new_data_file.h"
#include "dialogue/prompts.h"
#include "phases/question_texts.h"
#include "phases/upcase.h"
#include "phases/work_watch.h"
#include "platform/console/console.h"
#include "platform/files/text_file.h"
#include "platform/run/run.h"

namespace {

// Copies every line of the file bound to name + ".dat" to the merged file,
// counting its copy steps on from copied. Its tests are located at the
// caller's statement.
void CopyLines(TTextFile& from, const std::string& name, TTextFile& to, int64_t& copied,
               TSite caller = {}) {
  Assign(from, DataFileName(name));
  Reset(from);
  CheckIO(caller);
  for (;;) {
    CheckTermination();
    bool atEnd = Eof(from);
    CheckIO(caller);
    if (atEnd) break;
    char line[kLongTextMax];
    // A text of up to 255 bytes, then the skip to the next line.
    size_t length = ReadLine(from, line, sizeof line);
    CheckIO(caller);
    WriteLine(to, std::string_view(line, length));
    // The same statements for the lines the read block holds whole, in one
    // copy: a write of theirs fails as this line's would, and is tested here.
    CopyWholeLines(from, to, sizeof line);
    CheckIO(caller);
    ReportAdvance(++copied);
  }
  Close(from);
  CheckIO(caller);
}

int AskMerge() {
  int answer;
  do {
    ConWriteLn();
    ConWrite(kMergeQuestion);
    answer = UpCase(ReadKeyNoEcho());
  } while (answer != 'I' && answer != 'N');
  ConWriteLn();
  return answer;
}

}  // namespace

void MergeFiles() {
  Run.Merge = AskMerge() == 'I';
  if (!Run.Merge) return;

  AskDataFileName(Run.MergedFileName, Run.MergedFile);
  WriteMergedFile(Run.MergedFile);
}

void WriteMergedFile(TTextFile& mergedFile) {
  WatchPlanned(TWorkUnit::CopySteps, 0);
  int64_t copied = 0;
  CopyLines(Run.BaseFile, Run.BaseFileName, mergedFile, copied);
  CopyLines(Run.QueryFile, Run.QueryFileName, mergedFile, copied);
  Close(mergedFile);
  CheckIO();
  WatchFinished();
}
