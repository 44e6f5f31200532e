#include "dialogue/run_state.h"

std::string BaseFileName;
TTextFile BaseFile;
std::string QueryFileName;
TTextFile QueryFile;
int32_t ElementCount = 0;
int32_t QueryCount = 0;
bool KeysRepeat = false;

void ResetRunState() {
  BaseFileName.clear();
  QueryFileName.clear();
  Assign(BaseFile, "");
  Assign(QueryFile, "");
  ElementCount = QueryCount = 0;
  KeysRepeat = false;
}
