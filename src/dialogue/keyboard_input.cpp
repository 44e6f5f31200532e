#include "dialogue/keyboard_input.h"

#include <cstring>

#include "dialogue/line_input.h"

static_assert(TTextFile::kBufSize == kLineBufSize, "a typed line fills the keyboard buffer");

TTextFile Input;

namespace {

// The line is edited in place, so the buffer keeps the previous line for
// the recall keys.
bool ReadTypedLine(TTextFile& f) {
  f.BufEnd = ReadEditedLine(f.Buf);
  f.BufPos = 0;
  return true;
}

struct TKeyboardStart {
  TKeyboardStart() { ResetKeyboardInput(); }
} gKeyboardStart;

}  // namespace

void ResetKeyboardInput() {
  Input.Mode = TFileMode::Input;
  Input.Refill = ReadTypedLine;
  Input.BufPos = 0;
  Input.BufEnd = 0;
  std::memset(Input.Buf, 0, sizeof Input.Buf);
}
