// The host's calls on files that the text, record and block files make: one
// implementation per system (host_file_posix.cpp, host_file_win32.cpp). A
// file open on the host is a descriptor: on Windows, a C run-time descriptor
// on the file's handle. A call that fails returns -1 (or false) and leaves
// the host's error for LastHostError; a call a signal interrupted is made
// again here. A read or write may take fewer bytes than asked: its callers
// go on from there (the loops stand above this seam, one for every system).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/files/file_identity.h"

// ---- Errors ----
// The host's error of the call that just failed: errno, or on Windows the
// system error code.
int LastHostError();
// True when err says that something of that name exists already.
bool IsExistsError(int err);

// ---- Opening and closing ----
enum class THostOpen : uint8_t {
  Read,          // an existing file, read-only, from its start; a folder is refused; the
                 // open does not wait (a named pipe with no writer opens at once)
  ReadWaiting,   // the same, but a named pipe's open waits for its writer, as cat's does
  CreateNew,     // a new empty file for writing; fails when anything of the name exists
  CreateRecord,  // the same for reading and writing, a link of that name never followed
};
inline bool IsHostRead(THostOpen how) {
  return how == THostOpen::Read || how == THostOpen::ReadWaiting;
}
// The descriptor of host opened as asked (binary: no byte is translated), or -1.
int OpenHostFile(const std::string& host, THostOpen how);
// The pending error's code for an open of host that failed with err.
int OpenFailureCode(const std::string& host, int err, THostOpen how);
// Closes fd; false when the close reported an error (fd is closed all the same).
bool CloseHostFile(int fd);

// ---- Reading and writing ----
// The bytes read into bytes, perhaps fewer than n (0 at the end), or -1.
int64_t ReadHostFile(int fd, void* bytes, size_t n);
// The bytes written, perhaps fewer than n (the next call then fails at a
// full disk or the size limit), or -1.
int64_t WriteHostFile(int fd, const void* bytes, size_t n);
// The same at byte offset at (the record file's calls: the file's own offset
// is left as it is on POSIX, and moved on Windows).
int64_t ReadHostFileAt(int fd, void* bytes, size_t n, TFileOffset at);
int64_t WriteHostFileAt(int fd, const void* bytes, size_t n, TFileOffset at);
// The file's offset, or -1.
TFileOffset HostFileOffset(int fd);

// ---- What the file is ----
bool IsRegularHostFile(int fd);
// The file's size in bytes, or -1.
TFileOffset HostFileSize(int fd);

// ---- Room on the disk ----
// The size a file of this process may grow to (the largest offset: no limit).
TFileOffset HostFileSizeLimit();
// Makes sure that the disk takes the bytes from..from+length of fd when they
// are written: reserved ahead where the host can, without changing the
// file's size. False when it cannot be made sure.
bool MakeRoomAhead(int fd, TFileOffset from, TFileOffset length);
// Gives back space reserved past the file's size. Safe in a signal handler.
void GiveBackRoomAhead(int fd);
// Whether space made sure ahead on fd's file system meets a full disk where
// writes of a block at a time meet it; where not, a file there is written a
// block at a time.
bool RoomAheadForeseesAFullDisk(int fd);

// ---- Names ----
// Deletes host, whatever it leads to; true when it is gone (or was not
// there), false with the host's error.
bool RemoveHostFile(const char* host);
