// Questions about a data file before it is created: would creating it now
// succeed, and which file would it be. Nothing is created or changed.
#pragma once

#include <string>

#include "platform/files/file_identity.h"

enum class TNewFileVerdict {
  Creatable,  // nothing of that name, in a folder where files can be made
  Exists,     // a file, folder, link (even a dangling one) or pipe of that name
  BadName,    // no such folder, not a folder, not writable, or not a file name
};
TNewFileVerdict ProbeNewFile(const std::string& hostName);

// The file a host name would create: its folder as the host sees it
// (whatever the spelling or the links on the way) and its base name. Two
// names with the same identity are one file.
struct TNewFileIdentity {
  TFileIdentity Folder;
  std::string Base;
  bool operator==(const TNewFileIdentity&) const = default;
};
// False when the folder part does not name a folder.
bool IdentifyNewFile(const std::string& hostName, TNewFileIdentity& identity);

// Whether the key check could make its scratch file under hostName now,
// without making it: 0 when it could (nothing of that name, or a file or
// link it may replace, in a folder that takes new files), otherwise the
// host's reason: EISDIR for a folder of that name, or what the folder
// answers (EACCES, EROFS, ENOENT, ...).
int ProbeScratchFile(const std::string& hostName);
