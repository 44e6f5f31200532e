/*
 * Compares names by the file or folder they lead to, so spelling and links do not matter. Text is
 * compared only for a name's last part.
 */
#include "platform/files/file_names.h"

#include <algorithm>

#include "platform/files/file_identity.h"

namespace {

char AsciiLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return AsciiLower(x) == AsciiLower(y); });
}

bool NamesFileInCurrentFolder(const std::string& hostName, std::string_view baseName) {
  std::string folder, base;
  SplitHostName(hostName, folder, base);
  if (!SameIgnoringCase(base, baseName)) return false;
  // The same folder on the host, whatever the path.
  return folder == "." || NameTheSameFile(folder, ".");
}

bool NamesTheScratchFile(const std::string& hostName) {
  return NamesFileInCurrentFolder(hostName, kWorkFileName);
}

bool NameTheSameFile(const std::string& hostName, const std::string& otherName) {
  TFileIdentity a, b;
  // Both lookups must succeed: two failed ones would leave equal, all-zero identities.
  return IdentifyNamedFile(hostName, a) && IdentifyNamedFile(otherName, b) && a == b;
}

int StandardStreamNamed(const std::string& hostName) {
  TFileIdentity file;
  if (!IdentifyNamedFile(hostName, file)) return 0;
  // When both streams lead to the file, 1 is returned.
  for (int fd : {1, 2}) {
    TFileIdentity stream;
    if (IdentifyOpenFile(fd, stream) && stream == file) return fd;
  }
  return 0;
}
