/*
 * Asks the host about a name and its folder to foresee what a create would meet. The answer holds
 * for the moment of the call, so the create can still fail.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/files/bound_name.h"
#include "platform/files/file_names.h"
#include "platform/files/new_file_check.h"

TNewFileVerdict ProbeNewFile(const std::string& hostName) {
  if (!HostCanName(hostName)) return TNewFileVerdict::BadName;
  struct stat st {};
  if (lstat(hostName.c_str(), &st) == 0) return TNewFileVerdict::Exists;
  // ENOENT may mean a missing name or a missing folder, so the folder is checked below.
  if (errno != ENOENT) return TNewFileVerdict::BadName;
  std::string folder, base;
  SplitHostName(hostName, folder, base);
  if (base.empty()) return TNewFileVerdict::BadName;
  if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return TNewFileVerdict::BadName;
  // AT_EACCESS tests the effective user, as the create itself will.
  if (faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0)
    return TNewFileVerdict::BadName;
  return TNewFileVerdict::Creatable;
}

bool IdentifyNewFile(const std::string& hostName, TNewFileIdentity& identity) {
  std::string folder;
  SplitHostName(hostName, folder, identity.Base);
  struct stat st {};
  // IdentifyNamedFile accepts a file of any kind, so a folder is required here first.
  if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  return IdentifyNamedFile(folder, identity.Folder);
}

int ProbeScratchFile(const std::string& hostName) {
  struct stat st {};
  // A link to a folder passes, because lstat sees the link.
  if (lstat(hostName.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return EISDIR;
  std::string folder, base;
  SplitHostName(hostName, folder, base);
  // The name is replaced by removing it and making it anew: both need a
  // folder that takes changes.
  if (faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) return errno;
  return 0;
}
