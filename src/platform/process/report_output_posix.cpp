/*
 * Writes text in full, picking up after short writes, and tries the report's places in turn until
 * one takes it whole.
 */
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/process/report_output.h"
#include "platform/process/signals.h"

namespace {

bool WriteToTerminal(std::string_view text) {
  int tty = open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (tty < 0) return false;
  bool written = WriteAll(tty, text);
  close(tty);
  return written;
}

}  // namespace

bool WriteAll(int fd, std::string_view text) {
  // The count on entry is the base: a stop recorded earlier does not end this write, one that
  // comes during it does.
  std::sig_atomic_t stops = StopRequests;
  while (!text.empty()) {
    ssize_t n = write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR && StopRequests == stops) continue;
    if (n <= 0) return false;
    text.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

bool WriteAllAtStop(int fd, std::string_view text) {
  int saved = errno;
  while (!text.empty()) {
    ssize_t n = write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    text.remove_prefix(static_cast<size_t>(n));
  }
  errno = saved;
  return text.empty();
}

void WriteReport(std::string_view report) {
  if (report.empty()) return;
  // Comes before the first write: its handlers raise StopRequests, which lets WriteAll give up on
  // a pipe nobody reads.
  PrepareReportSignals();
  // A failure partway sends the whole report again to the next place.
  if (!StandardOutputClosedAtStart() && WriteAll(STDOUT_FILENO, report)) return;
  if (WriteToTerminal(report)) return;
  WriteAll(STDERR_FILENO, report);  // no terminal either: the last place left
}
