#include "phases/base_elements.h"

#include "dialogue/run_state.h"
#include "platform/files/text_file.h"

namespace {

// A line read as a String40, and the skip to the next line after it.
inline void ReadField(String40& field) {
  field.Len = static_cast<uint8_t>(ReadLine(BaseFile, field.Ch, String40::kMax));
}

}  // namespace

void OpenBaseElements(TSite caller) {
  Reset(BaseFile);
  CheckIO(caller);
  ReadLn(BaseFile);  // the element count
  CheckIO(caller);
}

bool BaseElementLeft(TSite caller) {
  bool atEnd = Eof(BaseFile);
  CheckIO(caller);
  return !atEnd;
}

// Each line is a statement of its own, and so is each test.
TElem ReadBaseElement(TSite caller) {
  TElem element;
  ReadField(element.Name);
  CheckIO(caller);
  ReadField(element.Address);
  CheckIO(caller);
  ReadField(element.Phone);
  CheckIO(caller);
  return element;
}

String40 ReadBaseKey(TSite caller) {
  String40 key;
  ReadField(key);
  CheckIO(caller);
  ReadLn(BaseFile);  // address
  CheckIO(caller);
  ReadLn(BaseFile);  // telephone number
  CheckIO(caller);
  return key;
}

void SkipBaseElement(TSite caller) {
  ReadLn(BaseFile);
  CheckIO(caller);
  ReadLn(BaseFile);
  CheckIO(caller);
  ReadLn(BaseFile);
  CheckIO(caller);
}
