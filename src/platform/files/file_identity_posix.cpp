/*
 * Takes a file's identity from the device and inode that fstat, stat or lstat reports. When the
 * call fails, the caller's identity is left as it was.
 */
#include <sys/stat.h>

#include "platform/files/file_identity.h"

namespace {

TFileIdentity IdentityOf(const struct stat& st) {
  return {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
}

}  // namespace

bool IdentifyOpenFile(int fd, TFileIdentity& identity) {
  struct stat st {};
  if (fd < 0 || fstat(fd, &st) != 0) return false;
  identity = IdentityOf(st);
  return true;
}

bool IdentifyNamedFile(const std::string& hostName, TFileIdentity& identity) {
  struct stat st {};
  if (stat(hostName.c_str(), &st) != 0) return false;
  identity = IdentityOf(st);
  return true;
}

bool IdentifyName(const char* hostName, TFileIdentity& identity) {
  struct stat st {};
  // lstat gives a link's own inode, where stat gives its target's.
  if (lstat(hostName, &st) != 0) return false;
  identity = IdentityOf(st);
  return true;
}
