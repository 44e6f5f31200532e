// How long the dialogue takes to end after SIGTERM inside a long loop: the
// key check filling its scratch file, the key check counting its keys, and
// the merge copying the base data. The program runs in a pseudo-terminal
// with every answer typed ahead; once the loop is well under way (its file
// half written, or the scratch file whole for the count), SIGTERM is sent
// and the time to the process's end is taken (its exit seen by waitpid,
// the pty drained meanwhile). Each figure is min / median / max over the
// runs, in milliseconds, with the exit code.
// Usage: termination_bench [-r RUNS] [-p PROGRAM] [N ...]   (default 3 runs
// of N = 6000000 with the program built beside this benchmark)
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using TClock = std::chrono::steady_clock;

enum class TLoop { Fill, Count, Copy };
constexpr TLoop kLoops[] = {TLoop::Fill, TLoop::Count, TLoop::Copy};
constexpr int kQueries = 10;
constexpr long long kRecordBytes = 41;

const char* LoopName(TLoop loop) {
  switch (loop) {
    case TLoop::Fill:
      return "key check, filling the scratch file";
    case TLoop::Count:
      return "key check, counting the keys";
    case TLoop::Copy:
      return "merge, copying the base data";
  }
  return "";
}

long long SizeOf(const std::filesystem::path& file) {
  struct stat st {};
  return stat(file.c_str(), &st) == 0 ? static_cast<long long>(st.st_size) : -1;
}

// Reads and drops what the program wrote, waiting at most waitMs for it.
void Drain(int master, int waitMs) {
  pollfd p{master, POLLIN, 0};
  if (poll(&p, 1, waitMs) <= 0) return;
  char buf[65536];
  if (read(master, buf, sizeof buf) < 0) usleep(100);
}

void Type(int master, const std::string& keys) {
  if (write(master, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) std::abort();
}

struct TResult {
  double Ms = -1;
  int Code = -1;
};

// One run: the program started in a fresh folder, the answers typed, the
// signal sent once the loop is under way.
TResult Measure(const std::string& program, long long n, TLoop loop) {
  char pattern[] = "/tmp/tablagen-termination-XXXXXX";
  if (mkdtemp(pattern) == nullptr) std::abort();
  std::filesystem::path folder = pattern;
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  int master = -1;
  pid_t pid = forkpty(&master, nullptr, nullptr, &size);
  if (pid < 0) std::abort();
  if (pid == 0) {
    if (chdir(folder.c_str()) != 0) _exit(120);
    char* env[] = {const_cast<char*>("TERM=xterm-256color"), const_cast<char*>("LANG=C.UTF-8"),
                   const_cast<char*>("PATH=/usr/bin:/bin"), nullptr};
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    execve(argv[0], argv, env);
    _exit(127);
  }
  // The introduction shown first, so that no key comes before the
  // terminal's modes are set.
  for (auto start = TClock::now(); TClock::now() - start < std::chrono::milliseconds(300);)
    Drain(master, 10);
  std::string answers = " alap\r" + std::to_string(n) + "\rn ";
  if (loop == TLoop::Copy) answers += " kereso\r" + std::to_string(kQueries) + "\r iegyben\r";
  Type(master, answers);

  // The moment to send the signal: half the loop's file written.
  auto due = [&] {
    if (loop == TLoop::Fill) return SizeOf(folder / "_munka_.dat") >= kRecordBytes * n / 2;
    if (loop == TLoop::Count) return SizeOf(folder / "_munka_.dat") == kRecordBytes * n;
    long long merged = SizeOf(folder / "egyben.dat");
    return merged > 0 &&
           merged >= (SizeOf(folder / "alap.dat") + SizeOf(folder / "kereso.dat")) / 2;
  };
  int status = 0;
  TResult result;
  while (!due()) {
    Drain(master, 1);
    if (waitpid(pid, &status, WNOHANG) == pid) {
      std::fprintf(stderr, "the program ended before the loop was under way\n");
      std::filesystem::remove_all(folder);
      close(master);
      return result;
    }
  }
  auto sent = TClock::now();
  kill(pid, SIGTERM);
  while (waitpid(pid, &status, WNOHANG) != pid) Drain(master, 0);
  result.Ms = std::chrono::duration<double, std::milli>(TClock::now() - sent).count();
  result.Code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  close(master);
  std::filesystem::remove_all(folder);
  return result;
}

std::string BesideThisProgram(const char* self) {
  return (std::filesystem::absolute(self).parent_path() / "tablagen").string();
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 3;
  std::string program = BesideThisProgram(argv[0]);
  std::vector<long long> counts;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-r") == 0 && i + 1 < argc)
      runs = std::atoi(argv[++i]);
    else if (std::strcmp(argv[i], "-p") == 0 && i + 1 < argc)
      program = std::filesystem::absolute(argv[++i]).string();
    else
      counts.push_back(std::atoll(argv[i]));
  }
  if (counts.empty()) counts = {6'000'000};
  std::printf("%s\n", program.c_str());
  for (long long n : counts) {
    for (TLoop loop : kLoops) {
      std::vector<double> ms;
      std::vector<int> codes;
      for (int r = 0; r < runs; ++r) {
        TResult result = Measure(program, n, loop);
        if (result.Ms < 0) continue;
        ms.push_back(result.Ms);
        codes.push_back(result.Code);
      }
      if (ms.empty()) continue;
      std::sort(ms.begin(), ms.end());
      std::printf("N = %lld, %s: SIGTERM to exit %.1f / %.1f / %.1f ms, exit code", n,
                  LoopName(loop), ms.front(), ms[ms.size() / 2], ms.back());
      for (int code : codes) std::printf(" %d", code);
      std::printf("\n");
      std::fflush(stdout);
    }
  }
}
