#include "phases/key_check.h"

#include "dialogue/title_screen.h"
#include "phases/base_elements.h"
#include "phases/key_counter.h"
#include "phases/work_watch.h"
#include "platform/files/file_names.h"
#include "platform/files/record_file.h"
#include "platform/files/text_file.h"
#include "platform/run/run.h"
#include "platform/text/cp852.h"
#include "platform/text/string40.h"

namespace {

constexpr auto kTitle = Cp852("Tábla-input-generálás -- Van-e kulcsismétlôdés");

// A work file record is a key as stored: its length byte, then 40 bytes.
static_assert(sizeof(String40) == 41, "a key record is 41 bytes");
constexpr int kRecordSize = sizeof(String40);

// Makes the scratch file, to be removed at a stop from the moment it exists;
// returns its place on the give-back list. Where letter case does not count,
// or through a link, the scratch name may lead to the base file itself, or
// to the file that standard output or standard error writes into: replacing
// it would lose the base data or the report.
int MakeScratchFile() {
  if (NameTheSameFile(kWorkFileName, HostFileName(Run.BaseFile)) ||
      StandardStreamNamed(kWorkFileName) != 0)
    SetIOFailure(kErrAccessDenied, kWorkFileName, TIOOperation::Replacing);
  CheckIO();
  TRecordFile& work = Run.WorkFile;
  AssignRecord(work, kWorkFileName);
  HoldStopSignals();  // a stop removes the file from the moment it is made
  RewriteRecord(work, kRecordSize);
  int place = InOutRes == 0
                  ? AddFileRemoval(TGiveBackKind::ScratchFile, HostName(work.Name), work.Identity)
                  : -1;
  LetStopSignalsIn();
  CheckIO();
  return place;
}

// The key of every element of the base file into the scratch file, one
// record each; returns how many.
int64_t FillScratchFile() {
  int64_t records = 0;
  for (; BaseElementLeft(); ++records) {
    CheckTermination();
    TElem element = ReadBaseElement();  // only the name goes into the scratch file
    SeekRecord(Run.WorkFile, records);
    CheckIO();
    WriteRecord(Run.WorkFile, &element.Name);
    CheckIO();
    ReportAdvance(records + 1);
  }
  Close(Run.BaseFile);
  CheckIO();
  return records;
}

// One pass over the records counts every key; the units go on from the
// records written.
void CountScratchRecords(TKeyCounter& counter, int64_t written) {
  int64_t count = RecordCount(Run.WorkFile);
  CheckIO();
  for (int64_t record = 0; record < count; ++record) {
    CheckTermination();
    String40 key;
    SeekRecord(Run.WorkFile, record);
    CheckIO();
    ReadRecord(Run.WorkFile, &key);
    CheckIO();
    if (key.Len > String40::kMax) key.Len = String40::kMax;  // a damaged length byte
    if (key.Len != 0) CountKey(counter, key.View());
    ReportAdvance(written + record + 1);
  }
}

}  // namespace

bool CheckKeyRepetition() {
  ShowTitle(kTitle, 0);
  return CheckBaseKeys();
}

bool CheckBaseKeys() {
  WatchPlanned(TWorkUnit::ScratchRecords, 2 * int64_t{Run.ElementCount});
  OpenBaseElements();
  int scratch = MakeScratchFile();
  TKeyCounter counter;
  CountScratchRecords(counter, FillScratchFile());

  // Each distinct key once, in the order of its first occurrence.
  bool answer = false;
  for (const TKeyCount& entry : counter.Keys) {
    CheckTermination();
    WatchKeyCounted(entry.Key, entry.Count);
    answer = answer || entry.Count > 1;
  }

  CloseRecord(Run.WorkFile);
  CheckIO();
  EraseRecordFile(Run.WorkFile);
  CheckIO();
  WithdrawGiveBack(scratch);  // only now: a stop in between finds the name gone, or another's
  WatchFinished();
  return answer;
}
