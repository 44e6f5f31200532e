/*
 * isatty gives 1 only for a terminal; an error counts as no.
 */
#include <unistd.h>

#include "platform/process/progress_line.h"

bool StandardErrorIsTerminal() {
  return isatty(STDERR_FILENO) == 1;
}
