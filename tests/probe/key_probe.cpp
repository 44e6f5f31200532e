// A test program: reads keys at the terminal through the program's own
// terminal adapter and writes the code of each (ReadKeyNoEcho's, so an
// extended key is 0 and then its scan code) to keys.txt in the current
// folder, a blank after each. '|' ends a line instead; 'q' ends the run.
#include <cstdio>
#include <string>

#include "platform/console/console.h"
#include "platform/run/run.h"
#include "platform/terminal/terminal.h"

int main() {
  BeginRun({});
  std::string failure;
  if (!StartTerminal(failure)) {
    std::fprintf(stderr, "key_probe: %s\n", failure.c_str());
    return 1;
  }
  std::FILE* out = std::fopen("keys.txt", "w");
  if (out == nullptr) Stop(TStopKind::RunTimeError, 2);
  for (;;) {
    int key = ReadKeyNoEcho();
    if (key == 'q') Stop(TStopKind::Normal, kExitNormal);
    if (key == '|')
      std::fputc('\n', out);
    else if (key == 0)
      std::fprintf(out, "0 %d ", ReadKeyNoEcho());  // the scan code is no '|' or 'q'
    else
      std::fprintf(out, "%d ", key);
    std::fflush(out);
  }
}
