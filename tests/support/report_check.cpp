/*
 * Compares the length first, then the head built from the code, then the location character by
 * character.
 */
#include "support/report_check.h"

#include <cstdio>

bool IsRunErrorReportLine(std::string_view line, int code) {
  char head[32];
  std::snprintf(head, sizeof head, "Runtime error %03d at ", code);
  std::string_view h = head;
  // The 10 are XXXX:YYYY and the full stop; checking them here keeps loc[0] to loc[9] in range.
  if (line.size() != h.size() + 10 || line.substr(0, h.size()) != h) return false;
  std::string_view loc = line.substr(h.size());
  for (size_t i = 0; i < 9; ++i) {
    bool hex = (loc[i] >= '0' && loc[i] <= '9') || (loc[i] >= 'A' && loc[i] <= 'F');
    if (i == 4 ? loc[i] != ':' : !hex) return false;
  }
  return loc[9] == '.';
}

bool IsRunErrorReport(const std::string& text, int code) {
  return text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0 &&
         IsRunErrorReportLine(std::string_view(text).substr(0, text.size() - 2), code);
}
