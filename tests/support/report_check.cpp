#include "support/report_check.h"

#include <cstdio>
#include <string_view>

bool IsRunErrorReport(const std::string& text, int code) {
  char head[32];
  std::snprintf(head, sizeof head, "Runtime error %03d at ", code);
  std::string h = head;
  if (text.size() != h.size() + 12 || text.compare(0, h.size(), h) != 0) return false;
  std::string_view loc = std::string_view(text).substr(h.size());
  for (size_t i = 0; i < 9; ++i) {
    bool hex = (loc[i] >= '0' && loc[i] <= '9') || (loc[i] >= 'A' && loc[i] <= 'F');
    if (i == 4 ? loc[i] != ':' : !hex) return false;
  }
  return loc.substr(9) == ".\r\n";
}
