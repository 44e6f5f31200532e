#include "phases/key_check.h"

#include <cstring>
#include <vector>

#include "dialogue/run_state.h"
#include "dialogue/title_screen.h"
#include "phases/base_elements.h"
#include "phases/key_counter.h"
#include "phases/work_watch.h"
#include "platform/console/console.h"
#include "platform/files/file_names.h"
#include "platform/files/record_file.h"
#include "platform/files/text_file.h"
#include "platform/process/io_result.h"
#include "platform/process/stop_signals.h"
#include "platform/process/termination.h"
#include "platform/text/cp852.h"
#include "platform/text/string40.h"

namespace {

constexpr auto kTitle = Cp852("Tábla-input-generálás -- Van-e kulcsismétlôdés");

// A work file record is a key as stored: its length byte, then 40 bytes.
static_assert(sizeof(String40) == 41, "a key record is 41 bytes");
constexpr int kRecordSize = sizeof(String40);

}  // namespace

bool CheckKeyRepetition() {
  ShowTitle(kTitle, 0);
  return CheckBaseKeys();
}

bool CheckBaseKeys() {
  bool answer = false;

  OpenBaseElements();

  // Where letter case does not count, or through a link, the scratch name
  // may lead to the base file itself, or to the file that standard output
  // or standard error writes into: replacing it would lose the base data or
  // the report.
  if (NameTheSameFile(kWorkFileName, HostFileName(BaseFile)) ||
      StandardStreamNamed(kWorkFileName) != 0)
    SetIOFailure(kErrAccessDenied, kWorkFileName, TIOOperation::Replacing);
  CheckIO();
  TRecordFile workFile;
  AssignRecord(workFile, kWorkFileName);
  HoldStopSignals();  // a stop removes the file from the moment it is made
  RewriteRecord(workFile, kRecordSize);
  CheckIO();
  EraseAtErrorStop(workFile);
  LetStopSignalsIn();
  int64_t records = 0;
  for (; BaseElementLeft(); ++records) {
    CheckTermination();
    TElem element = ReadBaseElement();  // only the name goes into the scratch file
    SeekRecord(workFile, records);
    CheckIO();
    WriteRecord(workFile, &element.Name);
    CheckIO();
    ReportAdvance(records + 1);
  }
  Close(BaseFile);
  CheckIO();

  // One pass over the records counts every key; the listing then shows each
  // distinct key once, in the order of its first occurrence.
  TKeyCounter counter;
  int64_t count = RecordCount(workFile);
  CheckIO();
  for (int64_t record = 0; record < count; ++record) {
    CheckTermination();
    String40 key;
    SeekRecord(workFile, record);
    CheckIO();
    ReadRecord(workFile, &key);
    CheckIO();
    if (key.Len > String40::kMax) key.Len = String40::kMax;  // a damaged length byte
    if (key.Len != 0) CountKey(counter, key.View());
    ReportAdvance(records + record + 1);
  }

  for (const TKeyCount& entry : counter.Keys) {
    if (WorkWatch.Listing) {
      ConWrite(entry.Key, kKeyCheckKeyWidth);
      ConWrite(kKeyCheckCountSeparator);
      CheckIO();
      ConWriteInt(entry.Count);
      ConWriteLn();
      CheckIO();
    }
    if (WorkWatch.KeyCounted != nullptr) WorkWatch.KeyCounted(entry.Key, entry.Count);
    answer = answer || entry.Count > 1;
  }

  CloseRecord(workFile);
  CheckIO();
  EraseRecordFile(workFile);
  CheckIO();
  return answer;
}
