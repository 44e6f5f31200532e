/*
 * PutText chooses its path by whether the stream's handle is a console: a console gets UTF-16 in
 * pieces converted on the stack, anything else gets fwrite, where a broken pipe is recorded
 * through NoteTermination.
 */
#include <io.h>
#include <windows.h>

#include "platform/process/signals.h"
#include "platform/process/user_text.h"
#include "platform/process/windows_errors.h"
#include "platform/text/utf16.h"

namespace {

constexpr int kBrokenPipe = 13;      // SIGPIPE on Linux
constexpr size_t kPieceBytes = 512;  // UTF-8 converted a piece at a time, on the stack

bool IsConsole(HANDLE h) {
  DWORD mode;
  return h != INVALID_HANDLE_VALUE && GetConsoleMode(h, &mode) != 0;
}

bool PutOnConsole(HANDLE console, std::string_view text) {
  while (!text.empty()) {
    // With 600 bytes and a two-byte character at 511 and 512, n goes from 512 to 511 and the
    // character opens the next piece.
    size_t n = text.size() < kPieceBytes ? text.size() : kPieceBytes;
    // A piece ends before a character's continuation bytes.
    while (n < text.size() && n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    // A piece of 0 bytes would never shorten text and the loop would not end.
    if (n == 0) n = text.size() < kPieceBytes ? text.size() : kPieceBytes;
    char16_t wide[kPieceBytes + 1];
    if (!Utf8ToUtf16(text.substr(0, n), wide, kPieceBytes + 1)) return false;
    DWORD units = static_cast<DWORD>(std::char_traits<char16_t>::length(wide));
    for (DWORD done = 0; done < units;) {
      DWORD put = 0;
      if (!WriteConsoleW(console, wide + done, units - done, &put, nullptr) || put == 0)
        return false;
      done += put;
    }
    text.remove_prefix(n);
  }
  return true;
}

}  // namespace

bool PutText(FILE* stream, std::string_view text) {
  HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
  if (IsConsole(h)) {
    std::fflush(stream);
    return PutOnConsole(h, text);
  }
  // Cleared first, so that an older error code is not taken for this write's broken pipe.
  SetLastError(0);
  bool put = std::fwrite(text.data(), 1, text.size(), stream) == text.size();
  if (std::ferror(stream) && IsWindowsBrokenPipeError(GetLastError())) NoteTermination(kBrokenPipe);
  return put;
}
