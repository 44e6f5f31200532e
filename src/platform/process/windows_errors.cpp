/*
 * Sorts Windows error codes by value alone and keeps no state; a code without a case of its own
 * becomes access denied.
 */
#include "platform/process/windows_errors.h"

#include "platform/process/io_result.h"

int IOErrorFromWindowsError(uint32_t error) {
  switch (error) {
    case 0:
      return 0;
    case kWinFileNotFound:
      return kErrFileNotFound;
    case kWinPathNotFound:
    case kWinNameTooLong:
      return kErrPathNotFound;
    case kWinTooManyOpenFiles:
      return kErrTooManyOpenFiles;
    case kWinNotEnoughMemory:
    case kWinOutOfMemory:
      return kErrOutOfMemory;
    case kWinHandleDiskFull:
    case kWinDiskFull:
    case kWinDiskQuotaExceeded:
    case kWinFileTooLarge:
      return kErrDiskWrite;
    default:  // access denied, a sharing or lock violation, an invalid name, ...
      return kErrAccessDenied;
  }
}

// Needs the raw Windows code: IOErrorFromWindowsError turns 80 and 183 into kErrAccessDenied,
// after which they can't be told from other refusals.
bool IsWindowsExistsError(uint32_t error) {
  return error == kWinFileExists || error == kWinAlreadyExists;
}

bool IsWindowsBrokenPipeError(uint32_t error) {
  return error == kWinPipeClosing || error == kWinPipeNotConnected || error == kWinBrokenPipe;
}
