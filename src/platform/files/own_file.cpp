/*
 * Fills the fixed storage removal works from; a refused call leaves it unchanged.
 */
#include "platform/files/own_file.h"

#include <cstring>

bool NoteOwnFile(TOwnFile& own, const std::string& hostName, const TFileIdentity& identity) {
  if (!identity.Known() || hostName.size() > TOwnFile::kHostNameMax) return false;
  // The + 1 copies the terminator.
  std::memcpy(own.Host, hostName.c_str(), hostName.size() + 1);
  own.Identity = identity;
  return true;
}
