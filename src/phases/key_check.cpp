#include "phases/key_check.h"

#include <cstring>
#include <vector>

#include "dialogue/run_state.h"
#include "dialogue/title_screen.h"
#include "phases/key_counter.h"
#include "platform/console/console.h"
#include "platform/files/file_names.h"
#include "platform/files/record_file.h"
#include "platform/files/text_file.h"
#include "platform/process/io_result.h"
#include "platform/process/termination.h"
#include "platform/text/cp852.h"
#include "platform/text/string40.h"

namespace {

constexpr auto kTitle = Cp852("Tábla-input-generálás -- Van-e kulcsismétlôdés");
constexpr int kKeyWidth = 40;

// A work file record is a key as stored: its length byte, then 40 bytes.
static_assert(sizeof(String40) == 41, "a key record is 41 bytes");
constexpr int kRecordSize = sizeof(String40);

// Reads the next line of the base file as a key, then skips to the next line.
String40 ReadKeyLine(TSite caller = {}) {
  String40 text = ReadString40(BaseFile);
  ReadLn(BaseFile);
  CheckIO(caller);
  return text;
}

}  // namespace

bool CheckKeyRepetition() {
  ShowTitle(kTitle, 0);
  bool answer = false;

  Reset(BaseFile);
  CheckIO();
  ReadKeyLine();  // the element count

  // Where letter case does not count, or through a link, the scratch name
  // may lead to the base file itself: replacing it would lose the base data.
  if (NameTheSameFile(kWorkFileName, HostFileName(BaseFile))) SetIOError(kErrAccessDenied);
  CheckIO();
  TRecordFile workFile;
  AssignRecord(workFile, kWorkFileName);
  RewriteRecord(workFile, kRecordSize);
  CheckIO();
  EraseAtErrorStop(workFile);
  for (int64_t record = 0; !Eof(BaseFile); ++record) {
    CheckTermination();
    CheckIO();
    String40 key = ReadKeyLine();
    ReadKeyLine();  // address
    ReadKeyLine();  // telephone number
    SeekRecord(workFile, record);
    CheckIO();
    WriteRecord(workFile, &key);
    CheckIO();
  }
  CheckIO();
  Close(BaseFile);
  CheckIO();

  // One pass over the records counts every key; the listing then shows each
  // distinct key once, in the order of its first occurrence.
  TKeyCounter counter;
  int64_t records = RecordCount(workFile);
  CheckIO();
  for (int64_t record = 0; record < records; ++record) {
    CheckTermination();
    String40 key;
    SeekRecord(workFile, record);
    CheckIO();
    ReadRecord(workFile, &key);
    CheckIO();
    if (key.Len > String40::kMax) key.Len = String40::kMax;  // a damaged length byte
    if (key.Len != 0) CountKey(counter, key.View());
  }

  for (const TKeyCount& entry : counter.Keys) {
    ConWrite(entry.Key, kKeyWidth);
    ConWrite(": ");
    CheckIO();
    ConWriteInt(entry.Count);
    ConWriteLn();
    CheckIO();
    answer = answer || entry.Count > 1;
  }

  CloseRecord(workFile);
  CheckIO();
  EraseRecordFile(workFile);
  CheckIO();
  return answer;
}
