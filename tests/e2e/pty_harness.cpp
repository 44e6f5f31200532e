/*
 * Runs a program on a pseudo-terminal and plays the terminal itself with libvterm. Keys are
 * encoded by the emulator and written to the master side; the program's output is read from there,
 * fed back to the emulator, and the screen methods read its cells. There is no reader thread:
 * output is taken in and the program's end noticed only inside Pump, so a test must wait or linger
 * before it looks at the screen or the exit code. Programs without a terminal run through pipes
 * instead and share only the child's set-up and the folder helpers.
 */
#include "e2e/pty_harness.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include "support/descriptors.h"

namespace {

using Clock = std::chrono::steady_clock;

// A fresh folder under $TMPDIR (or /tmp).
std::filesystem::path MakeFolder() {
  // An empty TMPDIR counts as unset. mkdtemp replaces the X's in place, so pattern holds the real
  // name afterwards.
  const char* root = std::getenv("TMPDIR");
  std::string pattern = std::string(root && *root ? root : "/tmp") + "/tablagen-e2e-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  return pattern;
}

// The child's whole environment: nothing inherited but what is set here.
std::vector<std::string> ChildEnvironment(const TPtyOptions& options,
                                          const std::filesystem::path& folder) {
  std::vector<std::string> env = {"PATH=/usr/local/bin:/usr/bin:/bin", "HOME=" + folder.string()};
  if (!options.Term.empty()) env.push_back("TERM=" + options.Term);
  if (!options.Lang.empty()) env.push_back("LANG=" + options.Lang);
  env.insert(env.end(), options.Environment.begin(), options.Environment.end());
  if (options.UnderShell) {
    // WaitForShellPrompt looks for exactly this prompt. HOME is the test folder, so without the
    // empty HISTFILE bash could leave its history file among the files a test lists.
    env.push_back("PS1=$ ");
    env.push_back("HISTFILE=");
  }
  return env;
}

// In the child, before exec: default signal handling, no core files, the
// test folder as working directory, the redirections asked for, no other
// descriptor, and the limits asked for.
void PrepareChild(const TPtyOptions& options, const std::filesystem::path& folder) {
  // Blocked and ignored signals survive execve, so whatever the test runner had set would
  // otherwise reach the program.
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  for (int sig = 1; sig < NSIG; ++sig) signal(sig, SIG_DFL);
  rlimit noCore{0, 0};
  setrlimit(RLIMIT_CORE, &noCore);
  // Each step that fails here has its own exit code, 120 to 124, so a broken set-up can be told
  // apart in the test's exit code. It comes before the redirections, so relative paths in them are
  // meant from the test folder.
  if (chdir(folder.c_str()) != 0) _exit(120);
  if (!options.StdinFrom.empty()) {
    int fd = open(options.StdinFrom.c_str(), O_RDONLY);
    if (fd < 0 || dup2(fd, 0) < 0) _exit(121);
    close(fd);
  }
  if (!options.StdoutTo.empty()) {
    int fd = open(options.StdoutTo.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || dup2(fd, 1) < 0) _exit(122);
    close(fd);
  }
  // Must come before close_range, which would close the descriptor to be copied.
  if (options.StdoutFd >= 0 && dup2(options.StdoutFd, 1) < 0) _exit(123);
  close_range(3, ~0U, 0);  // nothing of the test's (or ctest's) reaches the program
  // After the redirections, so that a stream asked to be closed stays closed.
  for (int fd : options.ClosedStreams) close(fd);
  // Last, so that a tight limit cannot hinder the opens above. Soft and hard limit are set alike:
  // with RLIMIT_NOFILE at 4 and the three standard streams open, the program can open descriptor 3
  // and no more.
  for (const auto& [resource, value] : options.Limits) {
    rlimit limit{value, value};
    if (setrlimit(resource, &limit) != 0) _exit(124);
  }
}

// The pointer arrays point into the strings of args and env, which must live until execve. There
// is no search along PATH, so args[0] must be a path; execve returns only when it fails, and 127
// then reports that.
[[noreturn]] void Exec(const std::vector<std::string>& args, const std::vector<std::string>& env) {
  std::vector<char*> argv, envp;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  argv.push_back(nullptr);
  envp.push_back(nullptr);
  execve(argv[0], argv.data(), envp.data());
  _exit(127);
}

// The lead byte carries the length and the top bits, each following byte six bits more. U+0151
// gives 0xC0 | 5 = C5, then 0x80 | 0x11 = 91.
void AppendUtf8(std::string& out, uint32_t cp) {
  char bytes[4];
  size_t n;
  if (cp < 0x80) {
    bytes[0] = static_cast<char>(cp), n = 1;
  } else if (cp < 0x800) {
    bytes[0] = static_cast<char>(0xC0 | (cp >> 6)), n = 2;
  } else if (cp < 0x10000) {
    bytes[0] = static_cast<char>(0xE0 | (cp >> 12)), n = 3;
  } else {
    bytes[0] = static_cast<char>(0xF0 | (cp >> 18)), n = 4;
  }
  for (size_t i = 1; i < n; ++i)
    bytes[i] = static_cast<char>(0x80 | ((cp >> (6 * (n - 1 - i))) & 0x3F));
  out.append(bytes, n);
}

// The reverse of AppendUtf8 for valid UTF-8; nothing is checked here, so deliberately broken bytes
// belong in SendBytes. The mask 0x3F >> extra keeps the lead byte's own bits: C5 91 gives 5, then
// 5 << 6 | 0x11 = 0x151.
std::vector<uint32_t> CodePoints(std::string_view utf8) {
  std::vector<uint32_t> out;
  for (size_t i = 0; i < utf8.size();) {
    unsigned char c = static_cast<unsigned char>(utf8[i]);
    int extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
    uint32_t cp = extra == 0 ? c : c & (0x3F >> extra);
    for (int k = 1; k <= extra && i + k < utf8.size(); ++k)
      cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    out.push_back(cp);
    i += 1 + extra;
  }
  return out;
}

// ANSI colour index back to the PC's: blue and red, cyan and yellow swap.
int PcColour(const VTermColor& colour, bool foreground) {
  // -1 stands for the terminal's default colour, -2 for one outside the sixteen.
  if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour))
    return -1;
  if (!VTERM_COLOR_IS_INDEXED(&colour)) return -2;
  static constexpr int kSwap[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  int index = colour.indexed.idx;
  // The low three bits are swapped and the bright bit is kept: ANSI red 1 becomes 4, bright red 9
  // becomes 12.
  return index < 16 ? kSwap[index & 7] + (index & 8) : -2;
}

// rchar + wchar of a process that has not been reaped yet, -1 when unknown.
long long ProcessIoBytes(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/io");
  long long total = -1;
  for (std::string line; std::getline(in, line);)
    if (line.rfind("rchar: ", 0) == 0 || line.rfind("wchar: ", 0) == 0)
      total = (total < 0 ? 0 : total) + std::stoll(line.substr(7));
  return total;
}

std::vector<std::string> FolderFiles(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  // Directory order is unspecified; sorting lets tests compare with a fixed list.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

// ---- Start and end ----

TPtyRun::TPtyRun(TPtyOptions options)
    : Folder_(options.SharedFolder.empty() ? MakeFolder() : options.SharedFolder),
      OwnsFolder_(options.SharedFolder.empty()) {
  Vt_ = vterm_new(options.Rows, options.Cols);
  vterm_set_utf8(Vt_, 1);
  vterm_output_set_callback(Vt_, WriteToProgram, this);
  Screen_ = vterm_obtain_screen(Vt_);
  static const VTermScreenCallbacks kCallbacks = {
      nullptr, nullptr, nullptr, OnTermProp, OnBell, nullptr, nullptr, nullptr,
  };
  vterm_screen_set_callbacks(Screen_, &kCallbacks, this);
  // Without this libvterm refuses the switch to the alternate screen.
  vterm_screen_enable_altscreen(Screen_, 1);
  vterm_screen_reset(Screen_, 1);

  winsize size{};
  size.ws_row = static_cast<unsigned short>(options.Rows);
  size.ws_col = static_cast<unsigned short>(options.Cols);
  int slave = -1;
  if (openpty(&Master_, &slave, nullptr, nullptr, &size) != 0)
    throw std::runtime_error("openpty failed");
  // Taken before the fork, so these are the modes no program has touched yet.
  tcgetattr(slave, &ModesBefore_);
  fcntl(Master_, F_SETFD, FD_CLOEXEC);

  std::vector<std::string> env = ChildEnvironment(options, Folder_);
  std::vector<std::string> args = {options.Program};
  args.insert(args.end(), options.Args.begin(), options.Args.end());
  // The shell gets neither the program nor options.Args; the program's name is typed at its prompt
  // below. Pid_ is then bash, so signals and the exit code are the shell's.
  if (options.UnderShell) args = {"/bin/bash", "--norc", "--noprofile", "-i"};

  Pid_ = fork();
  if (Pid_ < 0) throw std::runtime_error("fork failed");
  if (Pid_ == 0) {
    close(Master_);
    // Starts a new session with the slave as controlling terminal and as descriptors 0, 1 and 2.
    if (login_tty(slave) != 0) _exit(119);
    PrepareChild(options, Folder_);
    Exec(args, env);
  }
  // If the parent kept the slave open, reading the master would never report the end of output,
  // and WaitForExit would run into its timeout.
  close(slave);

  if (options.UnderShell) {
    if (!WaitForShellPrompt())
      throw std::runtime_error("bash gave no prompt; the screen:\n" + ScreenText());
    Type(options.Program + "\r");
  }
}

// SIGKILL ends a stopped program too. A shared folder is left to the run that made it, so that run
// must outlive those sharing it.
TPtyRun::~TPtyRun() {
  if (Pid_ > 0 && !Exited_) {
    kill(Pid_, SIGKILL);
    waitpid(Pid_, nullptr, 0);
  }
  if (Master_ >= 0) close(Master_);
  vterm_free(Vt_);
  std::error_code ignored;
  if (OwnsFolder_) std::filesystem::remove_all(Folder_, ignored);
}

// ---- Keys and signals ----

void TPtyRun::Type(std::string_view utf8) {
  for (uint32_t cp : CodePoints(utf8)) vterm_keyboard_unichar(Vt_, cp, VTERM_MOD_NONE);
}

void TPtyRun::Key(VTermKey key, VTermModifier mod) {
  vterm_keyboard_key(Vt_, key, mod);
}

void TPtyRun::FunctionKey(int n, VTermModifier mod) {
  vterm_keyboard_key(Vt_, static_cast<VTermKey>(VTERM_KEY_FUNCTION(n)), mod);
}

void TPtyRun::Ctrl(char letter) {
  vterm_keyboard_unichar(Vt_, letter, VTERM_MOD_CTRL);
}

// Goes past the emulator's key encoding, so any bytes, even invalid ones, arrive as given.
void TPtyRun::SendBytes(std::string_view bytes) {
  WriteToProgram(bytes.data(), bytes.size(), this);
}

void TPtyRun::Signal(int sig) {
  // Once reaped, the process number may belong to another process, so nothing is sent.
  if (Pid_ > 0 && !Exited_) kill(Pid_, sig);
}

// Closing the master hangs up the terminal. From here on Pump only watches for the program's end,
// and keys typed are dropped.
void TPtyRun::HangUp() {
  close(Master_);
  Master_ = -1;
  OutputEnded_ = true;
}

void TPtyRun::Resize(int rows, int cols) {
  // The emulator changes first, so that what the program draws on the SIGWINCH caused by the ioctl
  // meets a screen of the new size.
  vterm_set_size(Vt_, rows, cols);
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(cols);
  ioctl(Master_, TIOCSWINSZ, &size);
}

void TPtyRun::WriteToProgram(const char* bytes, size_t len, void* self) {
  auto* run = static_cast<TPtyRun*>(self);
  // A write may take only part of the bytes. On an error other than EINTR the rest is dropped
  // silently, as when the program has already gone.
  while (len > 0) {
    ssize_t n = write(run->Master_, bytes, len);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes += n;
    len -= static_cast<size_t>(n);
  }
}

void TPtyRun::Collect(const char* bytes, size_t len, void* text) {
  static_cast<std::string*>(text)->append(bytes, len);
}

// Diverts the emulator's output for one key, so the program receives nothing. The bytes depend on
// the modes the program has set: Up is ESC [ A, or ESC O A in application cursor mode.
std::string TPtyRun::KeyBytes(VTermKey key) {
  std::string bytes;
  vterm_output_set_callback(Vt_, Collect, &bytes);
  vterm_keyboard_key(Vt_, key, VTERM_MOD_NONE);
  vterm_output_set_callback(Vt_, WriteToProgram, this);
  return bytes;
}

int TPtyRun::OnTermProp(VTermProp prop, VTermValue* value, void* self) {
  auto* run = static_cast<TPtyRun*>(self);
  // Stays set once the alternate screen was on, while CursorVisible_ follows each change.
  if (prop == VTERM_PROP_ALTSCREEN && value->boolean) run->AltScreenEverOn_ = true;
  if (prop == VTERM_PROP_CURSORVISIBLE) run->CursorVisible_ = value->boolean;
  return 1;
}

int TPtyRun::OnBell(void* self) {
  ++static_cast<TPtyRun*>(self)->Bells_;
  return 1;
}

// ---- Waiting ----

void TPtyRun::Pump(std::chrono::milliseconds wait) {
  // One call reads at most one buffer, so callers loop.
  Reap();
  if (OutputEnded_) {
    // Nothing is left to poll; the short sleep keeps waiting loops from spinning, and its cap lets
    // them notice the exit soon.
    if (wait.count() > 0) usleep(static_cast<useconds_t>(std::min<long>(wait.count(), 20) * 1000));
    return;
  }
  pollfd p{Master_, POLLIN, 0};
  int ready = poll(&p, 1, static_cast<int>(wait.count()));
  if (ready <= 0) return;
  char buf[8192];
  ssize_t n = read(Master_, buf, sizeof buf);
  if (n > 0)
    vterm_input_write(Vt_, buf, static_cast<size_t>(n));
  else if (n == 0 || (errno != EINTR && errno != EAGAIN))
    OutputEnded_ = true;  // Linux: EIO once every holder of the other side has closed it
}

void TPtyRun::Reap() {
  if (Exited_ || Pid_ <= 0) return;
  // Ended, but not reaped yet: its I/O counts can still be read.
  siginfo_t info{};
  // WNOWAIT leaves the process unreaped. With WNOHANG a running child also gives 0, but si_pid
  // stays 0, hence the second test.
  if (waitid(P_PID, static_cast<id_t>(Pid_), &info, WEXITED | WNOHANG | WNOWAIT) != 0 ||
      info.si_pid != Pid_)
    return;
  // Must precede waitpid, after which the /proc entry is gone.
  FinalIoBytes_ = ProcessIoBytes(Pid_);
  int status = 0;
  if (waitpid(Pid_, &status, 0) != Pid_) return;
  Exited_ = true;
  if (WIFEXITED(status)) ExitCode_ = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) KilledBy_ = WTERMSIG(status);
}

bool TPtyRun::WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  auto deadline = Clock::now() + timeout;
  for (;;) {
    // Tested before the deadline and once more after the last output. Once the program has ended
    // and its output is read, the screen cannot change, so waiting stops early.
    if (done()) return true;
    if (Clock::now() >= deadline || (Exited_ && OutputEnded_)) return false;
    Pump(20ms);
  }
}

bool TPtyRun::WaitForText(std::string_view utf8, std::chrono::milliseconds timeout) {
  // Rows are trimmed and joined by newlines, so text that wraps over two rows is not found here;
  // FlowingText serves for that.
  return WaitUntil([&] { return ScreenText().find(utf8) != std::string::npos; }, timeout);
}

bool TPtyRun::WaitForTextGone(std::string_view utf8, std::chrono::milliseconds timeout) {
  // Holds at once if the text has not appeared yet, so wait for it to come first.
  return WaitUntil([&] { return ScreenText().find(utf8) == std::string::npos; }, timeout);
}

bool TPtyRun::WaitForExit(std::chrono::milliseconds timeout) {
  auto deadline = Clock::now() + timeout;
  // Both are needed: the last output may still be unread when the process has ended.
  while (!(Exited_ && OutputEnded_)) {
    if (Clock::now() >= deadline) return false;
    Pump(20ms);
  }
  return true;
}

bool TPtyRun::WaitForShellPrompt(std::chrono::milliseconds timeout) {
  return WaitUntil(
      [&] {
        VTermPos at = Cursor();
        // The prompt is "$ ", but Row trims the blank, so the cursor's column shows that it was
        // printed.
        return at.col == 2 && Row(at.row) == "$";
      },
      timeout);
}

// Unlike a plain sleep this goes on reading, so the program cannot block on a full terminal
// buffer.
void TPtyRun::Linger(std::chrono::milliseconds time) {
  auto deadline = Clock::now() + time;
  while (Clock::now() < deadline) Pump(10ms);
}

// ---- The screen ----

TCellView TPtyRun::Cell(int row, int col) const {
  VTermScreenCell cell{};
  vterm_screen_get_cell(Screen_, VTermPos{row, col}, &cell);
  TCellView view;
  // A cell with nothing written in it reads as a blank.
  if (cell.chars[0] == 0) {
    view.Text.push_back(' ');  // not = " ": GCC 12 warns wrongly on that (-Wrestrict)
  } else {
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i)
      AppendUtf8(view.Text, cell.chars[i]);
  }
  view.Fg = PcColour(cell.fg, true);
  view.Bg = PcColour(cell.bg, false);
  view.Bold = cell.attrs.bold;
  view.Blink = cell.attrs.blink;
  view.Reverse = cell.attrs.reverse;
  return view;
}

std::string TPtyRun::Row(int row) const {
  int rows, cols;
  vterm_get_size(Vt_, &rows, &cols);
  std::string text;
  for (int col = 0; col < cols; ++col) text += Cell(row, col).Text;
  // For a blank row find_last_not_of gives npos, and npos + 1 is 0, so the whole text is erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::string TPtyRun::ScreenText() const {
  int rows, cols;
  vterm_get_size(Vt_, &rows, &cols);
  std::string text;
  for (int row = 0; row < rows; ++row) text += Row(row) + "\n";
  return text;
}

// Rows follow each other untrimmed and without newlines, so text wrapped at the right edge stays
// in one piece.
std::string TPtyRun::FlowingText() const {
  int rows, cols;
  vterm_get_size(Vt_, &rows, &cols);
  std::string text;
  for (int row = 0; row < rows; ++row)
    for (int col = 0; col < cols; ++col) text += Cell(row, col).Text;
  return text;
}

VTermPos TPtyRun::Cursor() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(Vt_), &pos);
  return pos;
}

// Changes the emulated screen as if something other than the program had written to the terminal.
void TPtyRun::Scribble(std::string_view bytes) {
  vterm_input_write(Vt_, bytes.data(), bytes.size());
}

// ---- Modes, exit, files ----

termios TPtyRun::ModesNow() const {
  termios modes{};
  // On Linux the master shows the modes the program set on its side. After HangUp the result is
  // all zeros.
  if (Master_ >= 0) tcgetattr(Master_, &modes);
  return modes;
}

void TPtyRun::SetModes(const termios& modes) {
  tcsetattr(Master_, TCSANOW, &modes);
}

bool TPtyRun::Stopped() const {
  if (Pid_ <= 0 || Exited_) return false;
  // /proc/PID/stat: "PID (name) STATE ..."; the name may hold blanks.
  std::ifstream in("/proc/" + std::to_string(Pid_) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The last ')' is sought because the name may hold one too; the state letter stands two places
  // after it, as in "12 (a b) T".
  size_t end = stat.rfind(')');
  return end != std::string::npos && end + 2 < stat.size() && stat[end + 2] == 'T';
}

long long TPtyRun::IoBytes() const {
  return Exited_ ? FinalIoBytes_ : ProcessIoBytes(Pid_);
}

std::vector<std::string> TPtyRun::Files() const {
  return FolderFiles(Folder_);
}

std::string TPtyRun::ReadFile(const std::string& name) const {
  // A missing file reads as "", like an empty one; Files tells them apart.
  std::ifstream in(Folder_ / name, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

bool SameModes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

TDetachedRun RunWithoutTerminal(const std::vector<std::string>& args,
                                const std::function<void(const std::filesystem::path&)>& prepare) {
  std::filesystem::path folder = MakeFolder();
  // Runs before the program starts, so it can put files in its way.
  if (prepare) prepare(folder);
  std::vector<std::string> argv = {TABLAGEN_BINARY};
  argv.insert(argv.end(), args.begin(), args.end());
  int out[2], err[2];
  if (pipe(out) != 0 || pipe(err) != 0) throw std::runtime_error("pipe failed");
  TPtyOptions options;
  options.StdinFrom = "/dev/null";
  std::vector<std::string> env = ChildEnvironment(options, folder);
  pid_t pid = fork();
  if (pid == 0) {
    setsid();  // a new session: no controlling terminal, so no /dev/tty
    dup2(out[1], 1);
    dup2(err[1], 2);
    close(out[0]), close(out[1]), close(err[0]), close(err[1]);
    PrepareChild(options, folder);
    Exec(argv, env);
  }
  // While the parent holds a write end, reading the pipe would never come to its end.
  close(out[1]);
  close(err[1]);
  TDetachedRun run;
  run.Stdout = ReadAll(out[0]);  // the program writes little: no deadlock between the two
  run.Stderr = ReadAll(err[0]);
  close(out[0]);
  close(err[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  // A death by signal is given as shells do: SIGKILL, 9, becomes 137.
  run.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.Files = FolderFiles(folder);
  for (const std::string& name : run.Files) {
    // Folders stay in the list of names but have no bytes to read.
    if (!std::filesystem::is_regular_file(folder / name)) continue;
    std::ifstream in(folder / name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    run.FileBytes[name] = bytes.str();
  }
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  return run;
}
