#include "dialogue/keyboard_input.h"

#include <cstring>

#include "dialogue/line_input.h"
#include "platform/run/run.h"

static_assert(TTextFile::kBufSize == kLineBufSize, "a typed line fills the keyboard buffer");

namespace {

// The line is edited in place, so the buffer keeps the previous line for
// the recall keys.
bool ReadTypedLine(TTextFile& f) {
  f.BufEnd = ReadEditedLine(f.Buf);
  f.BufPos = 0;
  return true;
}

}  // namespace

void OpenKeyboardInput() {
  TTextFile& input = Run.Input;
  input.Mode = TFileMode::Input;
  input.Refill = ReadTypedLine;
  input.BufPos = 0;
  input.BufEnd = 0;
  std::memset(input.Buf, 0, sizeof input.Buf);
}
