#include "platform/file_names.h"

#include <filesystem>
#include <system_error>

bool NamesFileInCurrentFolder(const std::string& hostName, std::string_view baseName) {
  size_t slash = hostName.find_last_of('/');
  std::string_view base = hostName;
  if (slash != std::string::npos) base.remove_prefix(slash + 1);
  if (base != baseName) return false;
  if (slash == std::string::npos) return true;
  std::string folder = slash == 0 ? "/" : hostName.substr(0, slash);
  std::error_code ec;
  // The same folder on the host: same device and inode, whatever the path.
  bool same = std::filesystem::equivalent(folder, ".", ec);
  return same && !ec;
}
