/*
 * Judges a host name by its text alone, without asking the system. The refused characters are
 * looked for in the whole name first; then the name is cut at each separator from left to right.
 * Folder parts are tested for a bad end, and the part after the last separator is compared with
 * the device names.
 */
#include "platform/files/windows_names.h"

#include <algorithm>
#include <array>

#include "platform/files/file_names.h"

namespace {

bool IsSeparator(char c) {
  return c == '/' || c == '\\';
}

// The devices' names, the superscript digits in UTF-8.
constexpr std::array<std::string_view, 6> kDevices = {"nul", "con",    "prn",
                                                      "aux", "conin$", "conout$"};
constexpr std::array<std::string_view, 12> kPortDigits = {
    "1", "2", "3", "4", "5", "6", "7", "8", "9", "\u00B9", "\u00B2", "\u00B3"};

// "LPT1 .txt" is cut to "LPT1" and is a device; "com10" leaves "10", which is no entry of
// kPortDigits, so it is an ordinary name. The superscript digits take two bytes each, hence the
// comparison of the whole remainder.
bool IsDeviceName(std::string_view part) {
  // The name before its first dot, blanks at its end left out.
  part = part.substr(0, part.find('.'));
  while (!part.empty() && part.back() == ' ') part.remove_suffix(1);
  for (std::string_view device : kDevices)
    if (SameIgnoringCase(part, device)) return true;
  if (part.size() < 4) return false;
  std::string_view port = part.substr(0, 3);
  if (!SameIgnoringCase(port, "com") && !SameIgnoringCase(port, "lpt")) return false;
  return std::find(kPortDigits.begin(), kPortDigits.end(), part.substr(3)) != kPortDigits.end();
}

bool HasRefusedCharacter(std::string_view name) {
  return name.find_first_of("?*<>|:\"") != std::string_view::npos;
}

}  // namespace

bool StartsWithDrive(std::string_view name) {
  return name.size() >= 2 && name[1] == ':' &&
         ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'));
}

bool WindowsRefusesName(std::string_view host) {
  bool hasDrive = StartsWithDrive(host);
  if (HasRefusedCharacter(hasDrive ? host.substr(2) : host)) return true;
  std::string_view rest = host;
  for (;;) {
    size_t at = 0;
    while (at < rest.size() && !IsSeparator(rest[at])) ++at;
    std::string_view part = rest.substr(0, at);
    if (at == rest.size()) return IsDeviceName(part);
    bool endsBadly = !part.empty() && (part.back() == '.' || part.back() == ' ');
    // An empty part, from a leading or doubled separator, passes.
    if (endsBadly && part != "." && part != "..") return true;
    rest.remove_prefix(at + 1);
  }
}
