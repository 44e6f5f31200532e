// tablagen: the standard streams made safe, then the terminal (or a one-line
// reason why there is none), then the program's whole dialogue.
#include <cstdio>
#include <string>

#include "dialogue/main_sequence.h"
#include "platform/process_start.h"
#include "platform/terminal.h"

int main() {
  PrepareProcess();
  std::string failure;
  if (!StartTerminal(failure)) {
    std::fprintf(stderr, "tablagen: %s\n", failure.c_str());
    return 1;
  }
  RunMainSequence();
}
