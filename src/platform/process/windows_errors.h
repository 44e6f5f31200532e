// The run-time error codes of Windows' system error codes: the Windows
// edition's failures become the codes the program reports on every system.
// Plain code, so it is tested on every system.
#pragma once

#include <cstdint>

// Windows' system error codes that the table names.
inline constexpr uint32_t kWinFileNotFound = 2;          // ERROR_FILE_NOT_FOUND
inline constexpr uint32_t kWinPathNotFound = 3;          // ERROR_PATH_NOT_FOUND
inline constexpr uint32_t kWinTooManyOpenFiles = 4;      // ERROR_TOO_MANY_OPEN_FILES
inline constexpr uint32_t kWinAccessDenied = 5;          // ERROR_ACCESS_DENIED
inline constexpr uint32_t kWinInvalidHandle = 6;         // ERROR_INVALID_HANDLE
inline constexpr uint32_t kWinNotEnoughMemory = 8;       // ERROR_NOT_ENOUGH_MEMORY
inline constexpr uint32_t kWinOutOfMemory = 14;          // ERROR_OUTOFMEMORY
inline constexpr uint32_t kWinSharingViolation = 32;     // ERROR_SHARING_VIOLATION
inline constexpr uint32_t kWinLockViolation = 33;        // ERROR_LOCK_VIOLATION
inline constexpr uint32_t kWinHandleDiskFull = 39;       // ERROR_HANDLE_DISK_FULL
inline constexpr uint32_t kWinFileExists = 80;           // ERROR_FILE_EXISTS
inline constexpr uint32_t kWinBrokenPipe = 109;          // ERROR_BROKEN_PIPE
inline constexpr uint32_t kWinDiskFull = 112;            // ERROR_DISK_FULL
inline constexpr uint32_t kWinInvalidName = 123;         // ERROR_INVALID_NAME
inline constexpr uint32_t kWinAlreadyExists = 183;       // ERROR_ALREADY_EXISTS
inline constexpr uint32_t kWinNameTooLong = 206;         // ERROR_FILENAME_EXCED_RANGE
inline constexpr uint32_t kWinPipeClosing = 232;         // ERROR_NO_DATA
inline constexpr uint32_t kWinPipeNotConnected = 233;    // ERROR_PIPE_NOT_CONNECTED
inline constexpr uint32_t kWinFileTooLarge = 223;        // ERROR_FILE_TOO_LARGE
inline constexpr uint32_t kWinDiskQuotaExceeded = 1295;  // ERROR_DISK_QUOTA_EXCEEDED

// The pending error's code for a Windows error (0 for 0): not found 2 and
// 3, too many open files 4, memory 8, a full disk 101 (the quota and the
// size limit count as full, as on Linux), a name too long 3 (as on Linux),
// and every other refusal 5, access denied.
int IOErrorFromWindowsError(uint32_t error);
// True for the two errors a create gives when a file of that name exists.
bool IsWindowsExistsError(uint32_t error);
// True for the errors of a write to a pipe whose reader went away (Windows
// gives 232, Wine 233; 109 is the writer's side of a closed pipe).
bool IsWindowsBrokenPipeError(uint32_t error);
