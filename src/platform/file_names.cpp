#include "platform/file_names.h"

#include <filesystem>
#include <system_error>

namespace {

// Equal but for the letter case of A-Z: on a folder that ignores case
// (a FAT medium, a case-folding folder) such names are one file.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

}  // namespace

bool NamesFileInCurrentFolder(const std::string& hostName, std::string_view baseName) {
  size_t slash = hostName.find_last_of('/');
  std::string_view base = hostName;
  if (slash != std::string::npos) base.remove_prefix(slash + 1);
  if (!SameIgnoringCase(base, baseName)) return false;
  if (slash == std::string::npos) return true;
  std::string folder = slash == 0 ? "/" : hostName.substr(0, slash);
  std::error_code ec;
  // The same folder on the host: same device and inode, whatever the path.
  bool same = std::filesystem::equivalent(folder, ".", ec);
  return same && !ec;
}
