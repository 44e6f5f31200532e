// Files through the Windows API: CreateFileW, ReadFile and WriteFile on the
// file's handle, in binary (no byte translated), every file shared for
// deleting, so that a stop removes the files it must remove while they are
// still open. The descriptor is a C run-time descriptor on the handle.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdint>

#include "platform/files/host_file.h"
#include "platform/files/own_file.h"
#include "platform/files/windows_disk_space.h"
#include "platform/files/windows_names.h"
#include "platform/process/io_result.h"
#include "platform/process/windows_errors.h"
#include "platform/text/utf16.h"

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// Room for the names a stop removes (a bound name in UTF-8), kept on the
// stack.
constexpr size_t kStopNameUnits = 2 * TOwnFile::kHostNameMax + 2;

HANDLE HandleOf(int fd) {
  return reinterpret_cast<HANDLE>(_get_osfhandle(fd));
}

const wchar_t* Wide(const std::u16string& name) {
  return reinterpret_cast<const wchar_t*>(name.c_str());
}

// The folder of the file open on h, in the form GetDiskFreeSpaceExW takes.
bool FolderOf(HANDLE h, wchar_t (&folder)[MAX_PATH + 1]) {
  DWORD n = GetFinalPathNameByHandleW(h, folder, MAX_PATH, FILE_NAME_NORMALIZED);
  if (n == 0 || n >= MAX_PATH) return false;
  while (n > 0 && folder[n - 1] != L'\\') --n;
  folder[n] = L'\0';
  return n > 0;
}

}  // namespace

// ---- Errors ----

int LastHostError() {
  return static_cast<int>(GetLastError());
}

bool IsExistsError(int err) {
  return IsWindowsExistsError(static_cast<uint32_t>(err));
}

// ---- Opening and closing ----

int OpenHostFile(const std::string& host, THostOpen how) {
  if (WindowsRefusesName(host)) {
    SetLastError(kWinInvalidName);
    return -1;
  }
  DWORD access = GENERIC_READ;
  DWORD disposition = CREATE_NEW;
  DWORD flags = FILE_ATTRIBUTE_NORMAL;
  switch (how) {
    case THostOpen::Read:
    case THostOpen::ReadWaiting:  // a named pipe's open waits for nothing here
      disposition = OPEN_EXISTING;
      flags |= FILE_FLAG_SEQUENTIAL_SCAN;
      break;
    case THostOpen::CreateNew:
      access = GENERIC_WRITE;
      break;
    case THostOpen::CreateRecord:  // CREATE_NEW never follows a link of that name
      access = GENERIC_READ | GENERIC_WRITE;
      break;
  }
  // A folder does not open without FILE_FLAG_BACKUP_SEMANTICS: access denied.
  HANDLE h =
      CreateFileW(Wide(Utf8ToUtf16(host)), access, kShareAll, nullptr, disposition, flags, nullptr);
  if (h == INVALID_HANDLE_VALUE) return -1;
  int fd =
      _open_osfhandle(reinterpret_cast<intptr_t>(h), _O_BINARY | (IsHostRead(how) ? _O_RDONLY : 0));
  if (fd < 0) {
    CloseHandle(h);
    SetLastError(kWinTooManyOpenFiles);
  }
  return fd;
}

int OpenFailureCode(const std::string&, int err, THostOpen) {
  // Windows tells a missing file from a missing folder itself.
  return IOErrorFromWindowsError(static_cast<uint32_t>(err));
}

bool CloseHostFile(int fd) {
  return _close(fd) == 0;
}

// ---- Reading and writing ----

int64_t ReadHostFile(int fd, void* bytes, size_t n) {
  DWORD got = 0;
  if (ReadFile(HandleOf(fd), bytes, static_cast<DWORD>(n), &got, nullptr)) return got;
  DWORD err = GetLastError();
  if (err == ERROR_BROKEN_PIPE || err == ERROR_HANDLE_EOF) return 0;  // the writer is gone
  return -1;
}

int64_t WriteHostFile(int fd, const void* bytes, size_t n) {
  DWORD put = 0;
  // A write the disk took in part is a short one, whatever error came with it.
  if (WriteFile(HandleOf(fd), bytes, static_cast<DWORD>(n), &put, nullptr) || put > 0) return put;
  return -1;
}

// The file's offset set, then an ordinary read or write: an OVERLAPPED
// offset costs Wine a call to its server for every block.
int64_t ReadHostFileAt(int fd, void* bytes, size_t n, TFileOffset at) {
  LARGE_INTEGER where;
  where.QuadPart = at;
  if (!SetFilePointerEx(HandleOf(fd), where, nullptr, FILE_BEGIN)) return -1;
  return ReadHostFile(fd, bytes, n);
}

int64_t WriteHostFileAt(int fd, const void* bytes, size_t n, TFileOffset at) {
  LARGE_INTEGER where;
  where.QuadPart = at;
  if (!SetFilePointerEx(HandleOf(fd), where, nullptr, FILE_BEGIN)) return -1;
  return WriteHostFile(fd, bytes, n);
}

TFileOffset HostFileOffset(int fd) {
  LARGE_INTEGER none{}, at{};
  return SetFilePointerEx(HandleOf(fd), none, &at, FILE_CURRENT) ? at.QuadPart : -1;
}

// ---- What the file is ----

bool IsRegularHostFile(int fd) {
  HANDLE h = HandleOf(fd);
  BY_HANDLE_FILE_INFORMATION info;
  return GetFileType(h) == FILE_TYPE_DISK && GetFileInformationByHandle(h, &info) &&
         (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

TFileOffset HostFileSize(int fd) {
  LARGE_INTEGER size{};
  return GetFileSizeEx(HandleOf(fd), &size) ? size.QuadPart : -1;
}

// ---- Room on the disk ----

TFileOffset HostFileSizeLimit() {
  return INT64_MAX;  // Windows sets a process no file size limit (TFileOffset is 64 bits)
}

bool MakeRoomAhead(int fd, TFileOffset, TFileOffset length) {
  // Nothing is reserved: the disk is only asked whether it has the room.
  wchar_t folder[MAX_PATH + 1];
  ULARGE_INTEGER forCaller{};
  return FolderOf(HandleOf(fd), folder) &&
         GetDiskFreeSpaceExW(folder, &forCaller, nullptr, nullptr) &&
         DiskTakesBlock(forCaller.QuadPart, static_cast<uint64_t>(length));
}

void GiveBackRoomAhead(int) {
  // MakeRoomAhead reserves nothing: there is nothing to give back.
}

bool RoomAheadForeseesAFullDisk(int) {
  // The disk is asked for the room with a margin beside it, whatever its
  // file system.
  return true;
}

// ---- Names ----

bool RemoveHostFile(const char* host) {
  char16_t name[kStopNameUnits];
  std::u16string longName;
  const wchar_t* wide = reinterpret_cast<const wchar_t*>(name);
  if (!Utf8ToUtf16(host, name, kStopNameUnits)) {
    longName = Utf8ToUtf16(host);
    wide = Wide(longName);
  }
  if (DeleteFileW(wide)) return true;
  DWORD err = GetLastError();
  return err == kWinFileNotFound || err == kWinPathNotFound;
}
