// A run's own file removed on Windows: opened for deleting (a link itself,
// not what it leads to), its identity checked on that handle, and marked to
// go when the handle closes, so that the file checked is the file removed.
#include <windows.h>

#include "platform/files/own_file.h"
#include "platform/process/windows_errors.h"
#include "platform/text/utf16.h"

bool RemoveOwnFile(const TOwnFile& own) {
  char16_t name[TOwnFile::kHostNameMax + 1];
  if (!Utf8ToUtf16(own.Host, name, TOwnFile::kHostNameMax + 1)) return false;
  HANDLE h =
      CreateFileW(reinterpret_cast<const wchar_t*>(name), DELETE | FILE_READ_ATTRIBUTES,
                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                  FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    DWORD err = GetLastError();
    return err == kWinFileNotFound || err == kWinPathNotFound;
  }
  BY_HANDLE_FILE_INFORMATION info;
  bool removed = true;
  if (GetFileInformationByHandle(h, &info)) {
    TFileIdentity found = {info.dwVolumeSerialNumber,
                           (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
    if (found == own.Identity) {
      FILE_DISPOSITION_INFO dispose{};
      dispose.DeleteFile = TRUE;
      removed = SetFileInformationByHandle(h, FileDispositionInfo, &dispose, sizeof dispose);
    }
  }
  DWORD err = GetLastError();
  CloseHandle(h);
  SetLastError(err);
  return removed;
}
