#include "platform/process/progress_line.h"

#include <unistd.h>

#include <string>

#include "platform/process/program_exit.h"

namespace {

size_t gShownLength = 0;  // characters of the line on the terminal now

}  // namespace

bool StandardErrorIsTerminal() {
  return isatty(2) == 1;
}

// Only a carriage return and blanks: any terminal, no escape sequences.
void ShowProgressLine(std::string_view text) {
  std::string line = "\r";
  line += text;
  if (text.size() < gShownLength) line.append(gShownLength - text.size(), ' ');
  line += '\r';
  gShownLength = text.size();
  WriteAll(STDERR_FILENO, line);
}

void ClearProgressLine() {
  if (gShownLength == 0) return;
  std::string blanks(gShownLength + 2, ' ');
  blanks.front() = blanks.back() = '\r';
  WriteAll(STDERR_FILENO, blanks);
  gShownLength = 0;
}
