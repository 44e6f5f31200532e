#include "platform/run/process_start.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <new>

#include "platform/process/io_result.h"
#include "platform/process/report_output.h"
#include "platform/run/stop.h"

namespace {

bool DescriptorClosed(int fd) {
  return fcntl(fd, F_GETFD) < 0 && errno == EBADF;
}

void OnOutOfMemory() {
  SetIOFailure(kErrOutOfMemory, {}, TIOOperation::Allocating);
  RunError(kErrOutOfMemory, __FILE__, __LINE__);
}

}  // namespace

void PrepareProcess() {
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
  std::set_new_handler(OnOutOfMemory);
}
