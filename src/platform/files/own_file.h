// A file this run made and may have to remove again at a stop (the key
// check's scratch file, a data file made ahead of the phase that writes it):
// its host name and identity, kept ready in fixed storage, so that removing
// it allocates nothing and may run in a signal handler. It is removed only
// while its name still leads to it: another run may have put its own file
// under the name meanwhile, and that one stays.
#pragma once

#include <cstddef>
#include <string>

#include "platform/files/bound_name.h"
#include "platform/files/file_identity.h"

struct TOwnFile {
  // A bound name in UTF-8: at most 3 bytes for each of its code page 852 bytes.
  static constexpr size_t kHostNameMax = 3 * TBoundName::kMax;
  char Host[kHostNameMax + 1] = {};
  TFileIdentity Identity;
};

// Keeps hostName and identity in own; false when the name is too long or
// the identity unknown (the file cannot be removed so).
bool NoteOwnFile(TOwnFile& own, const std::string& hostName, const TFileIdentity& identity);

// Deletes the file while its name still leads to it; true when the name is
// gone or leads to another file, false with errno when the delete failed.
// Async-signal-safe.
bool RemoveOwnFile(const TOwnFile& own);
