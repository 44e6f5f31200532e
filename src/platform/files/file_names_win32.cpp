#include "platform/files/file_names.h"
#include "platform/files/windows_names.h"

namespace {

bool IsSeparator(char c) {
  return c == '/' || c == '\\';
}

}  // namespace

void SplitHostName(const std::string& hostName, std::string& folder, std::string& base) {
  size_t at = hostName.size();
  while (at > 0 && !IsSeparator(hostName[at - 1])) --at;
  size_t start = StartsWithDrive(hostName) ? 2 : 0;
  if (at == 0 || at <= start) {
    // No separator: the current folder, or a drive's own ("C:x").
    folder = start == 2 ? hostName.substr(0, 2) : ".";
    base = hostName.substr(start);
    return;
  }
  // The root keeps its separator ("\" and "C:\").
  folder = hostName.substr(0, at - 1 > start ? at - 1 : at);
  base = hostName.substr(at);
}
