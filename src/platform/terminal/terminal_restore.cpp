/*
 * Keeps one terminal's descriptor, modes and prepared bytes in file-level variables, so giving it
 * back takes little more than tcsetattr and write. KeepFoundTerminal must come before
 * SetRestoreBytes, because it resets the bytes to a bare line end. While the descriptor is -1,
 * both restore functions do nothing.
 */
#include "platform/terminal/terminal_restore.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

int gFd = -1;
termios gModes{};
char gRestore[kMaxRestoreBytes + 2];  // the restore bytes, then CR LF
size_t gRestoreLength = 0;

}  // namespace

void KeepFoundTerminal(int fd, const termios& modes) {
  gFd = fd;
  gModes = modes;
  SetRestoreBytes({});
}

int TerminalFd() {
  return gFd;
}

const termios& FoundModes() {
  return gModes;
}

void SetRestoreBytes(std::string_view bytes) {
  size_t n = bytes.size() < kMaxRestoreBytes ? bytes.size() : kMaxRestoreBytes;
  // An empty view may hold a null pointer, which memcpy must not get even for zero bytes.
  if (n > 0) std::memcpy(gRestore, bytes.data(), n);
  std::memcpy(gRestore + n, "\r\n", 2);
  gRestoreLength = n + 2;
}

void ForgetFoundTerminal() {
  gFd = -1;
  gRestoreLength = 0;
}

void RestoreFoundModes() {
  if (gFd >= 0) tcsetattr(gFd, TCSANOW, &gModes);
}

void RestoreFoundTerminal() {
  if (gFd < 0) return;
  // The interrupted code may be about to read errno, so a handler must leave it unchanged.
  int saved = errno;
  RestoreFoundModes();
  // write may take only part of the bytes, so the loop goes on from there; an error other than
  // EINTR ends it.
  for (size_t done = 0; done < gRestoreLength;) {
    ssize_t n = write(gFd, gRestore + done, gRestoreLength - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  errno = saved;
}
