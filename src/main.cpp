// tablagen: the standard streams made safe, then the terminal (or a one-line
// reason why there is none), then the program's whole dialogue.
#include <cstdio>
#include <string>

#include "platform/process_start.h"
#include "platform/terminal.h"
#include "program/main_sequence.h"

int main() {
  PrepareProcess();
  std::string failure;
  if (!StartTerminal(failure)) {
    std::fprintf(stderr, "tablagen: %s\n", failure.c_str());
    return 1;
  }
  RunMainSequence();
}
