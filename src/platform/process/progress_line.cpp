#include "platform/process/progress_line.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/process/report_output.h"

bool StandardErrorIsTerminal() {
  return isatty(STDERR_FILENO) == 1;
}

void ShowProgressLine(TProgressLine& line, std::string_view text) {
  if (text.size() > TProgressLine::kMax) text = text.substr(0, TProgressLine::kMax);
  // CR, the text, blanks over what is left of the line before, CR.
  char drawn[TProgressLine::kMax + 2];
  size_t n = 0;
  drawn[n++] = '\r';
  std::memcpy(drawn + n, text.data(), text.size());
  n += text.size();
  for (size_t k = text.size(); k < line.Shown; ++k) drawn[n++] = ' ';
  drawn[n++] = '\r';
  // The line to clear is ready before it is on the terminal.
  line.Shown = 0;
  line.Clear[0] = '\r';
  std::memset(line.Clear + 1, ' ', text.size());
  line.Clear[text.size() + 1] = '\r';
  line.Shown = text.size();
  WriteAll(STDERR_FILENO, std::string_view(drawn, n));
}

void ClearProgressLine(TProgressLine& line) {
  size_t shown = line.Shown;
  if (shown == 0) return;
  line.Shown = 0;
  // Call after call until the bytes are out; at a failure the line stays
  // drawn, as nothing more can be done at a stop. Safe in a signal handler.
  int saved = errno;
  for (size_t done = 0; done < shown + 2;) {
    ssize_t n = write(STDERR_FILENO, line.Clear + done, shown + 2 - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  errno = saved;
}
