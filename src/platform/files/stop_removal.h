// Files a stop of the run removes: files this run made and does not mean
// to leave behind (the key check's scratch file while it is in use, a data
// file made ahead of the phase that writes it). A stop is the run-time error
// stop, or whatever else ends the run early and calls RemoveFilesAtStop. Each
// file is removed only while its name still leads to the file this run made
// (same device and inode): another run may have put its own file under the
// name meanwhile, and that one stays. The names are kept ready in fixed
// storage, so the removal allocates nothing and may run in a signal handler.
#pragma once

#include <sys/types.h>

#include <string>

#include "platform/files/text_file.h"

// From now on a stop removes the file device/inode under hostName. False
// when the table is full or the name too long: the file then stays at a
// stop. Arms the run-time error stop to call RemoveFilesAtStop.
bool RemoveAtStop(const std::string& hostName, dev_t device, ino_t inode);
// From now on a stop leaves the file device/inode alone.
void KeepAtStop(dev_t device, ino_t inode);
// The same for the open text file f, under its bound name.
bool RemoveAtStop(const TTextFile& f);
void KeepAtStop(const TTextFile& f);
// Removes every file still to be removed at a stop, then forgets them.
// Async-signal-safe.
void RemoveFilesAtStop();

// Deletes hostName while it names the file device/inode; true when the name
// is gone or names another file, false with errno when the delete failed.
// Async-signal-safe.
bool RemoveOwnFile(const char* hostName, dev_t device, ino_t inode);
