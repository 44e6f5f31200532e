#include <io.h>
#include <windows.h>

#include "platform/process/report_output.h"

namespace {

bool WriteAllToHandle(HANDLE h, std::string_view text) {
  if (h == nullptr || h == INVALID_HANDLE_VALUE) return false;
  while (!text.empty()) {
    DWORD put = 0;
    if (!WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &put, nullptr) || put == 0)
      return false;
    text.remove_prefix(put);
  }
  return true;
}

bool WriteToConsole(std::string_view text) {
  HANDLE console = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, 0, nullptr);
  bool written = WriteAllToHandle(console, text);
  if (console != INVALID_HANDLE_VALUE) CloseHandle(console);
  return written;
}

}  // namespace

bool WriteAll(int fd, std::string_view text) {
  return WriteAllToHandle(reinterpret_cast<HANDLE>(_get_osfhandle(fd)), text);
}

bool WriteAllAtStop(int fd, std::string_view text) {
  DWORD saved = GetLastError();
  bool written = WriteAllToHandle(reinterpret_cast<HANDLE>(_get_osfhandle(fd)), text);
  SetLastError(saved);
  return written;
}

// A reader that went away (a broken pipe) fails the write; so does a pipe
// or file that takes nothing more.
void WriteReport(std::string_view report) {
  if (report.empty()) return;
  if (!StandardOutputClosedAtStart() && WriteAll(kStandardOutput, report)) return;
  if (WriteToConsole(report)) return;
  WriteAll(kStandardError, report);  // no console either: the last place left
}
