/*
 * Decides whether different spellings lead to the same file. The host resolves links and dots, and
 * device and inode are then compared; only a last part is compared as text, since that file need
 * not exist. When the host cannot answer, the result is no match.
 */
#include "platform/files/file_names.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace {

// Bytes outside A-Z pass unchanged in any locale, those of UTF-8 letters included.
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
    // A slash at 0, as in "/x", would leave an empty folder; "a/b" gives "a" and "b", "a/" an
    // empty base.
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

bool NameTheSameFile(const std::string& hostName, const std::string& otherName) {
  struct stat a {
  }, b{};
  return stat(hostName.c_str(), &a) == 0 && stat(otherName.c_str(), &b) == 0 &&
         a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

int StandardStreamNamed(const std::string& hostName) {
  struct stat file {};
  if (stat(hostName.c_str(), &file) != 0) return 0;
  // When both streams lead to the file, standard output wins.
  for (int fd : {1, 2}) {
    struct stat stream {};
    if (fstat(fd, &stream) == 0 && stream.st_dev == file.st_dev && stream.st_ino == file.st_ino)
      return fd;
  }
  return 0;
}
