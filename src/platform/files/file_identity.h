// How the program tells files apart and places bytes in them, the same on
// every host: a file's identity (two names lead to one file when their
// identities are equal) and a 64-bit offset.
#pragma once

#include <cstdint>
#include <string>

// A file's identity on its host: on Linux its device and inode, on Windows
// the volume's serial number and the file's index. Index 0: none known.
struct TFileIdentity {
  uint64_t Volume = 0;
  uint64_t Index = 0;
  bool Known() const { return Index != 0; }
  bool operator==(const TFileIdentity&) const = default;
};

// A place in a file, or a file's size, in bytes: 64 bits on every host.
using TFileOffset = int64_t;

// The identity of the open file fd; false (and nothing known) when the host
// cannot tell.
bool IdentifyOpenFile(int fd, TFileIdentity& identity);
// The identity of the file hostName leads to, links followed.
bool IdentifyNamedFile(const std::string& hostName, TFileIdentity& identity);
// The identity of hostName itself, a link not followed. Async-signal-safe.
bool IdentifyName(const char* hostName, TFileIdentity& identity);
