#include "platform/process/report_output.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/process/signals.h"

namespace {

bool gStandardOutputClosed = false;

bool WriteToTerminal(std::string_view text) {
  int tty = open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (tty < 0) return false;
  bool written = WriteAll(tty, text);
  close(tty);
  return written;
}

}  // namespace

bool WriteAll(int fd, std::string_view text) {
  std::sig_atomic_t stops = StopRequests;
  while (!text.empty()) {
    ssize_t n = write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR && StopRequests == stops) continue;
    if (n <= 0) return false;
    text.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

void WriteReport(std::string_view report) {
  if (report.empty()) return;
  PrepareReportSignals();
  if (!gStandardOutputClosed && WriteAll(STDOUT_FILENO, report)) return;
  if (WriteToTerminal(report)) return;
  WriteAll(STDERR_FILENO, report);  // no terminal either: the last place left
}

void NoteStandardOutputClosedAtStart() {
  gStandardOutputClosed = true;
}

bool StandardOutputClosedAtStart() {
  return gStandardOutputClosed;
}
