// Starting the terminal: a start that fails leaves the process as it was.
#include "platform/terminal/terminal.h"

#include <curses.h>
#include <dirent.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

namespace {

bool gRefuseNewterm = false;

}  // namespace

// The test's own newterm, which the adapter calls in its place: while
// gRefuseNewterm is set it refuses, as ncurses does when it cannot set up
// the screen; otherwise it is ncurses' own.
extern "C" SCREEN* newterm(const char* type, FILE* out, FILE* in) {
  if (gRefuseNewterm) return nullptr;
  using TNewterm = SCREEN* (*)(const char*, FILE*, FILE*);
  auto real = reinterpret_cast<TNewterm>(dlsym(RTLD_NEXT, "newterm"));
  return real ? real(type, out, in) : nullptr;
}

namespace {

// The flags that say how a signal is handled (the C library adds one of its
// own whenever a handling is set).
constexpr int kMeaningfulFlags =
    SA_RESTART | SA_RESETHAND | SA_NODEFER | SA_SIGINFO | SA_ONSTACK | SA_NOCLDSTOP | SA_NOCLDWAIT;

bool SameModes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

std::set<std::string> OpenDescriptors() {
  std::set<std::string> fds;
  if (DIR* dir = opendir("/proc/self/fd")) {
    while (dirent* entry = readdir(dir)) fds.insert(entry->d_name);
    closedir(dir);
  }
  return fds;
}

// The child: a terminal of its own (a new session on a pty), then a start
// whose newterm fails. Exit code 0 when the start says so and the signal
// handling, the open descriptors and the terminal are as they were.
[[noreturn]] void StartWithNewtermRefused() {
  int master = -1, slave = -1;
  if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) _exit(10);
  if (setsid() < 0 || ioctl(slave, TIOCSCTTY, 0) != 0) _exit(11);
  setenv("TERM", "xterm-256color", 1);
  termios modesBefore{};
  tcgetattr(slave, &modesBefore);
  struct sigaction before[NSIG] = {};
  bool known[NSIG] = {};
  for (int sig = 1; sig < NSIG; ++sig) known[sig] = sigaction(sig, nullptr, &before[sig]) == 0;
  std::set<std::string> fdsBefore = OpenDescriptors();

  gRefuseNewterm = true;
  std::string failure;
  if (StartTerminal(failure)) _exit(12);
  if (failure != "cannot start the terminal") _exit(13);

  for (int sig = 1; sig < NSIG; ++sig) {
    struct sigaction now {};
    if (!known[sig] || sigaction(sig, nullptr, &now) != 0) continue;
    if (now.sa_handler != before[sig].sa_handler ||
        (now.sa_flags & kMeaningfulFlags) != (before[sig].sa_flags & kMeaningfulFlags))
      _exit(100 + sig);
  }
  if (OpenDescriptors() != fdsBefore) _exit(14);
  termios modesNow{};
  tcgetattr(slave, &modesNow);
  if (!SameModes(modesNow, modesBefore)) _exit(15);
  pollfd written{master, POLLIN, 0};
  if (poll(&written, 1, 0) != 0) _exit(16);
  _exit(0);
}

TEST(TerminalDeathTest, StartThatFailsAtNewtermChangesNothing) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(StartWithNewtermRefused(), testing::ExitedWithCode(0), "");
}

}  // namespace
