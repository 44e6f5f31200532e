#include "dialogue/title_screen.h"

#include "platform/console/console.h"

void ShowTitle(std::string_view title, int pause) {
  if (pause < 0)
    ReadKeyNoEcho();
  else
    PauseTenths(pause);
  ClearScreen();
  int length = static_cast<int>(title.size());
  ConWrite(title, length / 2 + 40);
  ConWriteLn();
  // A phase may work a long while before it writes again: show its title now.
  FlushConsole();
}

void WaitKey() {
  ReadKeyNoEcho();
}
