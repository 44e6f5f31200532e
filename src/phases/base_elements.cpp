#include "phases/base_elements.h"

#include "platform/files/text_file.h"
#include "platform/run/run.h"

namespace {

// A line read as a String40, and the skip to the next line after it.
inline void ReadField(String40& field) {
  field.Len = static_cast<uint8_t>(ReadLine(Run.BaseFile, field.Ch, String40::kMax));
}

}  // namespace

void OpenBaseElements(TSite caller) {
  Reset(Run.BaseFile);
  CheckIO(caller);
  ReadLn(Run.BaseFile);  // the element count
  CheckIO(caller);
}

bool BaseElementLeft(TSite caller) {
  bool atEnd = Eof(Run.BaseFile);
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
  ReadLn(Run.BaseFile);  // address
  CheckIO(caller);
  ReadLn(Run.BaseFile);  // telephone number
  CheckIO(caller);
  return key;
}

void SkipBaseElement(TSite caller) {
  ReadLn(Run.BaseFile);
  CheckIO(caller);
  ReadLn(Run.BaseFile);
  CheckIO(caller);
  ReadLn(Run.BaseFile);
  CheckIO(caller);
}
