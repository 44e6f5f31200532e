#include "platform/files/file_names.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/files/file_identity.h"

namespace {

char AsciiLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return AsciiLower(x) == AsciiLower(y); });
}

}  // namespace

void SplitHostName(const std::string& hostName, std::string& folder, std::string& base) {
  size_t slash = hostName.find_last_of('/');
  if (slash == std::string::npos) {
    folder.assign(1, '.');
    base = hostName;
  } else {
    folder = slash == 0 ? "/" : hostName.substr(0, slash);
    base = hostName.substr(slash + 1);
  }
}

bool NamesFileInCurrentFolder(const std::string& hostName, std::string_view baseName) {
  std::string folder, base;
  SplitHostName(hostName, folder, base);
  if (!SameIgnoringCase(base, baseName)) return false;
  if (folder == ".") return true;
  std::error_code ec;
  // The same folder on the host: same device and inode, whatever the path.
  bool same = std::filesystem::equivalent(folder, ".", ec);
  return same && !ec;
}

bool NamesTheScratchFile(const std::string& hostName) {
  return NamesFileInCurrentFolder(hostName, kWorkFileName);
}

bool NameTheSameFile(const std::string& hostName, const std::string& otherName) {
  TFileIdentity a, b;
  return IdentifyNamedFile(hostName, a) && IdentifyNamedFile(otherName, b) && a == b;
}

int StandardStreamNamed(const std::string& hostName) {
  TFileIdentity file;
  if (!IdentifyNamedFile(hostName, file)) return 0;
  for (int fd : {1, 2}) {
    TFileIdentity stream;
    if (IdentifyOpenFile(fd, stream) && stream == file) return fd;
  }
  return 0;
}
