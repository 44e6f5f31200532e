#include "platform/program_exit.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace {

void WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    ssize_t n = write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    text.remove_prefix(static_cast<size_t>(n));
  }
}

void DefaultExit(int code, std::string_view report) {
  WriteReport(report);
  _exit(code);
}

TExitHandler gHandler = DefaultExit;

}  // namespace

void WriteReport(std::string_view report) {
  WriteAll(STDOUT_FILENO, report);
}

void SetExitHandler(TExitHandler handler) {
  gHandler = handler ? handler : DefaultExit;
}

void ExitProgram(int code, std::string_view report) {
  gHandler(code, report);
  DefaultExit(code, report);  // a handler that returned still ends the run
  std::abort();
}
