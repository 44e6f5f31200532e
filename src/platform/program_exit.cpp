/*
 * Ends the run through gHandler, which is DefaultExit until SetExitHandler replaces it, and again
 * once null is passed.
 */
#include "platform/program_exit.h"

#include <unistd.h>

#include <cstdlib>

namespace {

void WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    ssize_t n = write(fd, text.data(), text.size());
    if (n <= 0) return;
    text.remove_prefix(static_cast<size_t>(n));
  }
}

void DefaultExit(int code, std::string_view report) {
  WriteAll(1, report);
  _exit(code);
}

TExitHandler gHandler = DefaultExit;

}  // namespace

void SetExitHandler(TExitHandler handler) {
  gHandler = handler ? handler : DefaultExit;
}

TExitHandler CurrentExitHandler() {
  return gHandler;
}

void ExitProgram(int code, std::string_view report) {
  gHandler(code, report);
  DefaultExit(code, report);  // a handler that returned still ends the run
  // Not reached, since DefaultExit ends in _exit; it keeps the noreturn promise visible, as
  // DefaultExit is not declared so.
  std::abort();
}
