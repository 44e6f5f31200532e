#include "platform/files/own_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

bool NoteOwnFile(TOwnFile& own, const std::string& hostName, const TFileIdentity& identity) {
  if (!identity.Known() || hostName.size() > TOwnFile::kHostNameMax) return false;
  std::memcpy(own.Host, hostName.c_str(), hostName.size() + 1);
  own.Identity = identity;
  return true;
}

bool RemoveOwnFile(const TOwnFile& own) {
  TFileIdentity now;
  if (!IdentifyName(own.Host, now)) return errno == ENOENT;
  if (now != own.Identity) return true;
  return unlink(own.Host) == 0 || errno == ENOENT;
}
