/*
 * Keeps one static record of the terminal, filled in ahead of time, so that giving it back takes
 * only tcsetattr and write; a descriptor of -1 makes both restore functions do nothing.
 */
#include "platform/terminal/terminal_restore.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// The terminal as found, for every way out.
struct TFoundTerminal {
  int Fd = -1;
  termios Modes{};
  char Restore[kMaxRestoreBytes + 2] = {};  // the restore bytes, then CR LF
  size_t RestoreLength = 0;
};
TFoundTerminal gFound;

}  // namespace

void KeepFoundTerminal(int fd, const termios& modes) {
  gFound.Fd = fd;
  gFound.Modes = modes;
  SetRestoreBytes({});
}

int TerminalFd() {
  return gFound.Fd;
}

void SetRestoreBytes(std::string_view bytes) {
  size_t n = bytes.size() < kMaxRestoreBytes ? bytes.size() : kMaxRestoreBytes;
  // An empty view may hold a null pointer, which memcpy must not get.
  if (n > 0) std::memcpy(gFound.Restore, bytes.data(), n);
  // 300 bytes are cut to 256, and the line end still fits: length 258.
  std::memcpy(gFound.Restore + n, "\r\n", 2);
  gFound.RestoreLength = n + 2;
}

void ForgetFoundTerminal() {
  gFound.Fd = -1;
  gFound.RestoreLength = 0;
}

void RestoreFoundModes() {
  if (gFound.Fd >= 0) tcsetattr(gFound.Fd, TCSANOW, &gFound.Modes);
}

void RestoreFoundTerminal() {
  if (gFound.Fd < 0) return;
  // The code a signal handler interrupts may yet read errno.
  int saved = errno;
  RestoreFoundModes();
  for (size_t done = 0; done < gFound.RestoreLength;) {
    ssize_t n = write(gFound.Fd, gFound.Restore + done, gFound.RestoreLength - done);
    if (n < 0 && errno == EINTR) continue;
    // Gives up on other errors, so a dead terminal cannot hang the exit.
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  errno = saved;
}
