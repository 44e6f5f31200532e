/*
 * Checks whether a host name could become a new file, and identifies that file by its folder's
 * device and inode plus its base name. Nothing is created, so a verdict describes only the moment
 * of the call.
 */
#include "platform/new_file_check.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

// The folder part of a host name ("." when there is none) and its base name.
void SplitName(const std::string& hostName, std::string& folder, std::string& base) {
  size_t slash = hostName.find_last_of('/');
  if (slash == std::string::npos) {
    folder.assign(1, '.');
    base = hostName;
  } else {
    // "/a" has its slash at 0, where the substring would be empty, so the root is named outright;
    // "x/y" gives "x" and "y".
    folder = slash == 0 ? "/" : hostName.substr(0, slash);
    base = hostName.substr(slash + 1);
  }
}

}  // namespace

TNewFileVerdict ProbeNewFile(const std::string& hostName) {
  if (hostName.find('\0') != std::string::npos) return TNewFileVerdict::BadName;
  struct stat st {};
  // lstat does not follow links, so a symbolic link leading nowhere still counts as existing.
  if (lstat(hostName.c_str(), &st) == 0) return TNewFileVerdict::Exists;
  if (errno != ENOENT) return TNewFileVerdict::BadName;
  std::string folder, base;
  SplitName(hostName, folder, base);
  if (base.empty()) return TNewFileVerdict::BadName;
  if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return TNewFileVerdict::BadName;
  if (faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0)
    return TNewFileVerdict::BadName;
  return TNewFileVerdict::Creatable;
}

bool IdentifyNewFile(const std::string& hostName, TNewFileIdentity& identity) {
  std::string folder;
  SplitName(hostName, folder, identity.Base);
  struct stat st {};
  if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  identity.Device = st.st_dev;
  identity.Inode = st.st_ino;
  return true;
}
