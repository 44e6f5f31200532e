// Arbitrary key sequences through the edited line input. Input bytes are
// keys; a 0 byte and the byte after it are one extended key with that scan
// code (0 0 is the character 0). Every line read must hold at most 126
// characters, all of code 32 or above, end in CR LF, and one line must end
// for every Enter.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "dialogue/line_input.h"
#include "platform/console/console.h"
#include "platform/console/scripted_console.h"
#include "platform/run/run.h"

namespace {

struct TRunEnded {};

void ThrowingEnd(TStopKind, int, std::string_view) {
  throw TRunEnded{};
}

void Require(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TScriptedConsole keys;
  TRunStart start;
  start.End = ThrowingEnd;
  BeginRun(start);
  keys.Keys.clear();
  StartConsole(&keys);

  int enters = 0;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0 && i + 1 < size) {
      uint8_t scan = data[++i];
      if (scan == 0)
        keys.Keys.push_back(0);
      else
        keys.Extended(scan);
    } else {
      keys.Keys.push_back(data[i]);
      if (data[i] == 13) ++enters;
    }
  }

  unsigned char buf[kLineBufSize] = {};
  int lines = 0;
  try {
    for (;;) {
      int n = ReadEditedLine(buf);
      ++lines;
      Require(n >= 2 && n - 2 <= kLineMax);
      Require(buf[n - 2] == '\r' && buf[n - 1] == '\n');
      for (int k = 0; k < n - 2; ++k) Require(buf[k] >= 32);
    }
  } catch (const TScriptExhausted&) {
  } catch (const TRunEnded&) {
    std::abort();  // nothing in a key script ends the run
  }
  Require(lines == enters);
  return 0;
}
