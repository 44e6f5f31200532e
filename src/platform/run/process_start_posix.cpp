#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/process/report_output.h"
#include "platform/run/process_start.h"

namespace {

bool DescriptorClosed(int fd) {
  return fcntl(fd, F_GETFD) < 0 && errno == EBADF;
}

}  // namespace

void PrepareHostProcess() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (!DescriptorClosed(fd)) continue;
    if (fd == STDOUT_FILENO) NoteStandardOutputClosedAtStart();
    // The lowest free descriptor is fd itself: every lower one is open.
    int opened = open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (opened >= 0 && opened != fd) {
      dup2(opened, fd);
      close(opened);
    }
  }
}
