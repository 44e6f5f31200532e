/*
 * Unlinks by name after a fresh identity check.
 */
#include <unistd.h>

#include <cerrno>

#include "platform/files/own_file.h"

bool RemoveOwnFile(const TOwnFile& own) {
  TFileIdentity now;
  if (!IdentifyName(own.Host, now)) return errno == ENOENT;
  if (now != own.Identity) return true;
  // ENOENT here: the name vanished after the check.
  return unlink(own.Host) == 0 || errno == ENOENT;
}
