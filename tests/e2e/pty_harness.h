// Runs the built program in a pseudo-terminal whose screen is kept by
// libvterm, in a fresh temporary folder, so that a test can type keys, send
// signals, wait for text and then look at cells, colours, the cursor, the
// terminal modes, the exit code and the files written.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>
#include <termios.h>
#include <vterm.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using namespace std::chrono_literals;

// How long a wait lasts before it gives up (generous: CI machines are slow).
inline constexpr std::chrono::milliseconds kPatience = 10s;

struct TPtyOptions {
  std::string Program = TABLAGEN_BINARY;  // the program to run
  int Rows = 25;
  int Cols = 80;
  std::string Term = "xterm-256color";         // empty: TERM unset
  std::string Lang = "C.UTF-8";                // empty: LANG unset
  std::vector<std::string> Environment;        // more "NAME=value" entries
  std::vector<std::string> Args;               // the program's arguments
  std::string StdinFrom;                       // standard input from this path instead of the pty
  std::string StdoutTo;                        // standard output to this file of the folder
  int StdoutFd = -1;                           // standard output onto this descriptor of the test's
  std::vector<int> ClosedStreams;              // standard descriptors (0-2) closed for the program
  std::vector<std::pair<int, rlim_t>> Limits;  // soft and hard limits (RLIMIT_*) of the program
  // The folder of another run to share (that run removes it); empty: a fresh one.
  std::filesystem::path SharedFolder;
  // The program is started from an interactive bash (bash --norc -i), so that
  // job control (Ctrl-Z, fg) works; the exit code is then bash's.
  bool UnderShell = false;
};

// One cell as the terminal shows it. Colours are PC colour numbers (0-15 for
// the foreground, 0-7 for the background) read back from the terminal's
// ANSI ones; -1 is the terminal's default colour.
struct TCellView {
  std::string Text;  // UTF-8; a blank for an empty cell
  int Fg = -1;
  int Bg = -1;
  bool Bold = false;
  bool Blink = false;
  bool Reverse = false;
};

class TPtyRun {
 public:
  explicit TPtyRun(TPtyOptions options = {});
  ~TPtyRun();
  TPtyRun(const TPtyRun&) = delete;
  TPtyRun& operator=(const TPtyRun&) = delete;

  // ---- Keys and signals ----
  // Each character as typed on the keyboard ("\r" is Enter).
  void Type(std::string_view utf8);
  void Key(VTermKey key, VTermModifier mod = VTERM_MOD_NONE);
  void FunctionKey(int n, VTermModifier mod = VTERM_MOD_NONE);
  void Ctrl(char letter);  // Ctrl-C is the terminal's interrupt key
  // Bytes as the terminal would send them (unknown escape sequences).
  void SendBytes(std::string_view bytes);
  // To the program's process (bash's under UnderShell).
  void Signal(int sig);
  // Closes the terminal, as when its window is closed.
  void HangUp();
  // The terminal's new size, as a window manager would set it.
  void Resize(int rows, int cols);

  // ---- Waiting ----
  // Reads output until done() holds (true), or the time is up or the program
  // has ended without it (false).
  bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = kPatience);
  bool WaitForText(std::string_view utf8, std::chrono::milliseconds timeout = kPatience);
  bool WaitForTextGone(std::string_view utf8, std::chrono::milliseconds timeout = kPatience);
  // True once the process has ended and its output has been read.
  bool WaitForExit(std::chrono::milliseconds timeout = kPatience);
  // Under UnderShell: bash's prompt ("$ ") with the cursor after it.
  bool WaitForShellPrompt(std::chrono::milliseconds timeout = kPatience);
  // Reads output for a while (for checking that something does not happen).
  void Linger(std::chrono::milliseconds time);

  // ---- The screen ----
  std::string Row(int row) const;  // UTF-8, trailing blanks removed
  std::string ScreenText() const;  // all rows, each followed by '\n'
  // Every cell in reading order with nothing between rows: text that wrapped
  // at the last column reads on.
  std::string FlowingText() const;
  TCellView Cell(int row, int col) const;
  VTermPos Cursor() const;
  bool AltScreenEverOn() const { return AltScreenEverOn_; }
  bool CursorVisible() const { return CursorVisible_; }
  // The bytes the terminal would send for the key in the modes it is in now
  // (cursor keys and keypad: normal or application), without sending them.
  std::string KeyBytes(VTermKey key);
  int Bells() const { return Bells_; }
  // Writes bytes into the terminal emulator itself, as if the terminal had
  // lost what it showed (to see the program paint it again).
  void Scribble(std::string_view bytes);

  // ---- Modes, exit, files ----
  const termios& ModesBefore() const { return ModesBefore_; }
  termios ModesNow() const;
  // Puts modes in place on the terminal, as a shell does for itself.
  void SetModes(const termios& modes);
  // Whether the process is stopped (by SIGSTOP or the terminal's suspend key).
  bool Stopped() const;
  bool Exited() const { return Exited_; }
  int ExitCode() const { return ExitCode_; }  // -1 until it exited normally
  int KilledBy() const { return KilledBy_; }  // the signal that killed it, or 0
  pid_t Pid() const { return Pid_; }          // the program's process (bash's under UnderShell)
  // The bytes the process has read and written so far, files and terminal
  // alike (rchar + wchar of /proc/PID/io); once it has ended, in all.
  long long IoBytes() const;
  const std::filesystem::path& Folder() const { return Folder_; }
  std::vector<std::string> Files() const;  // names in the folder, sorted
  std::string ReadFile(const std::string& name) const;

 private:
  void Pump(std::chrono::milliseconds wait);
  void Reap();
  static void WriteToProgram(const char* bytes, size_t len, void* self);
  static void Collect(const char* bytes, size_t len, void* text);
  static int OnTermProp(VTermProp prop, VTermValue* value, void* self);
  static int OnBell(void* self);

  VTerm* Vt_ = nullptr;
  VTermScreen* Screen_ = nullptr;
  int Master_ = -1;
  pid_t Pid_ = -1;
  bool OutputEnded_ = false;
  bool Exited_ = false;
  int ExitCode_ = -1;
  int KilledBy_ = 0;
  long long FinalIoBytes_ = -1;
  bool AltScreenEverOn_ = false;
  bool CursorVisible_ = true;
  int Bells_ = 0;
  termios ModesBefore_{};
  std::filesystem::path Folder_;
  bool OwnsFolder_ = true;
};

// The line discipline flags and control characters of two terminal states.
bool SameModes(const termios& a, const termios& b);

// The program started with no controlling terminal at all (a new session,
// standard input from /dev/null, output into pipes), in a fresh folder.
struct TDetachedRun {
  int ExitCode = -1;
  std::string Stdout;
  std::string Stderr;
  std::vector<std::string> Files;                // what the run left in its folder
  std::map<std::string, std::string> FileBytes;  // and the content of its files
};
// prepare runs first, in the test, with the run's folder.
TDetachedRun RunWithoutTerminal(
    const std::vector<std::string>& args = {},
    const std::function<void(const std::filesystem::path&)>& prepare = {});
