#include <windows.h>

#include "platform/files/bound_name.h"
#include "platform/files/file_identity.h"
#include "platform/files/file_names.h"
#include "platform/files/new_file_check.h"
#include "platform/files/windows_names.h"
#include "platform/process/windows_errors.h"
#include "platform/text/utf16.h"

namespace {

// The attributes of what host names, or INVALID_FILE_ATTRIBUTES with the
// reason left for GetLastError. A link is looked at itself.
DWORD AttributesOf(const std::string& host) {
  std::u16string wide = Utf8ToUtf16(host);
  return GetFileAttributesW(reinterpret_cast<const wchar_t*>(wide.c_str()));
}

bool IsFolder(const std::string& host) {
  DWORD attributes = AttributesOf(host);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Windows' names ignore letter case: one spelling for all of them. (Not
// CharUpperBuffW: user32, which it is in, takes long to load under Wine.)
std::string UpperCase(const std::string& name) {
  std::u16string wide = Utf8ToUtf16(name);
  if (!wide.empty())
    LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, reinterpret_cast<LPCWSTR>(wide.data()),
                  static_cast<int>(wide.size()), reinterpret_cast<LPWSTR>(wide.data()),
                  static_cast<int>(wide.size()), nullptr, nullptr, 0);
  return Utf16ToUtf8(wide);
}

}  // namespace

// Whether the folder takes new files is not asked: Windows has no cheap
// question for it. A folder that refuses them refuses the create itself.
TNewFileVerdict ProbeNewFile(const std::string& hostName) {
  if (!HostCanName(hostName) || WindowsRefusesName(hostName)) return TNewFileVerdict::BadName;
  // Anything of that name, in any letter case, a folder or a link included.
  if (AttributesOf(hostName) != INVALID_FILE_ATTRIBUTES) return TNewFileVerdict::Exists;
  if (GetLastError() != kWinFileNotFound) return TNewFileVerdict::BadName;
  std::string folder, base;
  SplitHostName(hostName, folder, base);
  if (base.empty() || !IsFolder(folder)) return TNewFileVerdict::BadName;
  return TNewFileVerdict::Creatable;
}

bool IdentifyNewFile(const std::string& hostName, TNewFileIdentity& identity) {
  std::string folder, base;
  SplitHostName(hostName, folder, base);
  if (!IsFolder(folder) || !IdentifyNamedFile(folder, identity.Folder)) return false;
  identity.Base = UpperCase(base);
  return true;
}

int ProbeScratchFile(const std::string& hostName) {
  // A folder of that name cannot be removed to make the file anew.
  if (IsFolder(hostName)) return static_cast<int>(kWinAccessDenied);
  return 0;
}
