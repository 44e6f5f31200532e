#include "dialogue/run_state.h"

#include "platform/process/io_result.h"

std::string BaseFileName;
TTextFile BaseFile;
std::string QueryFileName;
TTextFile QueryFile;
int32_t ElementCount = 0;
int32_t QueryCount = 0;
bool KeysRepeat = false;

namespace {

void Unbind(TTextFile& f) {
  if (f.Mode != TFileMode::Closed) {
    Close(f);
    IOResult();
  }
  Assign(f, "");
}

}  // namespace

void ResetRunState() {
  BaseFileName.clear();
  QueryFileName.clear();
  Unbind(BaseFile);
  Unbind(QueryFile);
  ElementCount = QueryCount = 0;
  KeysRepeat = false;
  IOResult();  // a run that stopped at a close leaves its error pending
}
