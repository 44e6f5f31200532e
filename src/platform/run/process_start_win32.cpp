#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>

#include "platform/process/report_output.h"
#include "platform/run/process_start.h"

namespace {

bool DescriptorClosed(int fd) {
  return _get_osfhandle(fd) < 0;
}

}  // namespace

void PrepareHostProcess() {
  // A drive with no medium is a failed open, not a message box.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  for (int fd = 0; fd <= 2; ++fd) {
    if (!DescriptorClosed(fd)) continue;
    if (fd == kStandardOutput) NoteStandardOutputClosedAtStart();
    // A standard stream the process was started without is opened on NUL,
    // so that no data file takes its descriptor.
    int opened = _open("NUL", fd == 0 ? _O_RDONLY : _O_WRONLY);
    if (opened >= 0 && opened != fd) {
      _dup2(opened, fd);
      _close(opened);
    }
  }
  // Line ends written as they are: "\n" stays one byte, as on Linux.
  _setmode(kStandardOutput, _O_BINARY);
  _setmode(kStandardError, _O_BINARY);
}
