#include "platform/progress_line.h"

#include <unistd.h>

#include <string>

namespace {

size_t gShownLength = 0;  // characters of the line on the terminal now

void WriteToStandardError(const std::string& text) {
  std::string_view rest = text;
  while (!rest.empty()) {
    ssize_t n = write(2, rest.data(), rest.size());
    if (n <= 0) return;
    rest.remove_prefix(static_cast<size_t>(n));
  }
}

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
  WriteToStandardError(line);
}

void ClearProgressLine() {
  if (gShownLength == 0) return;
  std::string blanks(gShownLength + 2, ' ');
  blanks.front() = blanks.back() = '\r';
  WriteToStandardError(blanks);
  gShownLength = 0;
}
