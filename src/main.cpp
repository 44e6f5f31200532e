// tablagen: the terminal first (or a one-line reason why there is none),
// then the program's whole dialogue.
#include <cstdio>
#include <string>

#include "platform/terminal.h"
#include "program/main_sequence.h"

int main() {
  std::string failure;
  if (!StartTerminal(failure)) {
    std::fprintf(stderr, "tablagen: %s\n", failure.c_str());
    return 1;
  }
  RunMainSequence();
}
