// A file's identity on Windows: its volume's serial number and its file
// index, from GetFileInformationByHandle.
#include <io.h>
#include <windows.h>

#include "platform/files/file_identity.h"
#include "platform/files/own_file.h"
#include "platform/text/utf16.h"

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

bool IdentifyHandle(HANDLE h, TFileIdentity& identity) {
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(h, &info)) return false;
  identity = {info.dwVolumeSerialNumber,
              (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
  return true;
}

// The identity of what name leads to (a folder too); a link itself, not what
// it leads to, when flags hold FILE_FLAG_OPEN_REPARSE_POINT.
bool IdentifyWide(const wchar_t* name, DWORD flags, TFileIdentity& identity) {
  HANDLE h = CreateFileW(name, FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                         FILE_FLAG_BACKUP_SEMANTICS | flags, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  bool known = IdentifyHandle(h, identity);
  CloseHandle(h);
  return known;
}

}  // namespace

bool IdentifyOpenFile(int fd, TFileIdentity& identity) {
  return fd >= 0 && IdentifyHandle(reinterpret_cast<HANDLE>(_get_osfhandle(fd)), identity);
}

bool IdentifyNamedFile(const std::string& hostName, TFileIdentity& identity) {
  std::u16string wide = Utf8ToUtf16(hostName);
  return IdentifyWide(reinterpret_cast<const wchar_t*>(wide.c_str()), 0, identity);
}

bool IdentifyName(const char* hostName, TFileIdentity& identity) {
  // On the stack: a stop may ask (a name a run made is a bound name's).
  char16_t wide[TOwnFile::kHostNameMax + 1];
  return Utf8ToUtf16(hostName, wide, TOwnFile::kHostNameMax + 1) &&
         IdentifyWide(reinterpret_cast<const wchar_t*>(wide), FILE_FLAG_OPEN_REPARSE_POINT,
                      identity);
}
