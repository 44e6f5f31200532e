/*
 * GetConsoleMode succeeds only on a console handle, so a redirected stream gives false.
 */
#include <windows.h>

#include "platform/process/progress_line.h"

bool StandardErrorIsTerminal() {
  DWORD mode;
  return GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}
