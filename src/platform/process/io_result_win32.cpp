/*
 * Maps system error codes through the common Windows table and fetches their texts as UTF-8 into
 * static buffers, which every caller shares.
 */
#include <windows.h>

#include "platform/process/io_result.h"
#include "platform/process/windows_errors.h"

int IOErrorFromHostError(int err) {
  return IOErrorFromWindowsError(static_cast<uint32_t>(err));
}

const char* HostErrorText(int err) {
  static wchar_t wide[512];
  // A UTF-16 unit takes at most three bytes in UTF-8, so a full wide buffer still fits.
  static char text[3 * 512];
  // No arguments are passed, so placeholders such as %1 must stay unexpanded.
  DWORD n = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                           static_cast<DWORD>(err), 0, wide, 512, nullptr);
  // Windows ends its texts with a line end.
  while (n > 0 && (wide[n - 1] == L'\r' || wide[n - 1] == L'\n' || wide[n - 1] == L' ')) --n;
  int bytes = n > 0 ? WideCharToMultiByte(CP_UTF8, 0, wide, static_cast<int>(n), text,
                                          sizeof text - 1, nullptr, nullptr)
                    : 0;
  // Reached both when the system has no text and when the conversion fails.
  if (bytes <= 0) return "unknown error";
  text[bytes] = '\0';
  return text;
}
