#include "platform/process/progress_line.h"

#include <cstring>

#include "platform/process/report_output.h"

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
  WriteAll(kStandardError, std::string_view(drawn, n));
}

void ClearProgressLine(TProgressLine& line) {
  size_t shown = line.Shown;
  if (shown == 0) return;
  line.Shown = 0;
  // The line stays drawn when the writes fail: nothing more can be done at
  // a stop.
  WriteAllAtStop(kStandardError, std::string_view(line.Clear, shown + 2));
}
