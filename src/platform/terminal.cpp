// The ncurses terminal adapter.
//
// What goes to the terminal, besides ncurses' own screen updates:
//   - nothing of the alternate screen: the smcup that newterm queues is
//     flushed into /dev/null, and smcup and rmcup are blanked, so neither
//     endwin nor a resume after Ctrl-Z switches screens;
//   - at the end, after endwin, the terminal's cup sequence that puts the
//     cursor where the model's cursor is, so that the shell prompt (or the
//     run-time error report) follows the program's last line;
//   - after a crash signal, from the handler: the modes found at start,
//     then ESC [ 0 m (attributes off), ESC [ ? 25 h (cursor on) and CR LF.
// Terminal modes: cbreak, no echo, no CR/NL translation, keypad keys, and
// through termios no flow control (Ctrl-S and Ctrl-Q are keys), no IEXTEN
// (Ctrl-V and Ctrl-O are keys), no quit character (Ctrl-\ is a key); ISIG
// stays, so the interrupt key raises SIGINT: the break key.
#include "platform/terminal.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <cwchar>
#include <string_view>

#include "platform/console.h"
#include "platform/program_exit.h"
#include "platform/terminal_glyphs.h"
#include "platform/terminal_keys.h"

// Last: <term.h> defines macros with short names (lines, columns, tab ...).
#include <curses.h>
#include <term.h>

namespace {

constexpr long kDrawIntervalNs = 20'000'000;  // at most about 50 redraws a second
constexpr int kStartupAttribute = 0x07;       // a terminal cannot tell the cell under the cursor
constexpr int kDefaultRows = 25;
constexpr int kEscDelayMs = 25;  // unless ESCDELAY says otherwise
constexpr int kExitTerminalGone = 128 + SIGHUP;

// ---- State ----

FILE* gTty = nullptr;
int gTtyFd = -1;
termios gFoundModes;  // as the terminal was found, for the crash handler
bool gStarted = false;

volatile std::sig_atomic_t gTerminateSignal = 0;  // SIGTERM or SIGHUP arrived
volatile std::sig_atomic_t gContinued = 0;        // SIGCONT: modes and screen to restore

// How each code page 852 byte is drawn: a character, plus A_ALTCHARSET when it
// comes from the line-drawing set.
struct TGlyph {
  wchar_t Ch;
  attr_t Attrs;
};
TGlyph gGlyphs[256];

// How each attribute byte is drawn. Hidden: the foreground cannot be told from
// the background on this terminal, so the cell is drawn as a blank.
struct TColour {
  attr_t Attrs;
  short Pair;
  bool Hidden;
};
TColour gColours[256];

uint64_t gDrawnGeneration = ~uint64_t{0};
uint64_t gDrawnBells = 0;
timespec gLastDraw{};

// The last blocking read was interrupted by a signal.
bool gAfterInterrupt = false;

// A key read after an Esc that turned out to start no Alt key.
bool gHavePushedKey = false;
int gPushedResult = ERR;
wint_t gPushedChar = 0;

int PutToTty(int c) {
  return putc(c, gTty);
}

const char* TerminalString(const char* capability) {
  char* s = tigetstr(capability);
  return s == reinterpret_cast<char*>(-1) ? nullptr : s;
}

// ---- Signals ----

void OnBreak(int) {
  BreakPressed = 1;
}
void OnTerminate(int sig) {
  gTerminateSignal = sig;
}
void OnContinue(int) {
  gContinued = 1;
}

void OnCrash(int sig) {
  static const char kReset[] = "\033[0m\033[?25h\r\n";
  tcsetattr(gTtyFd, TCSANOW, &gFoundModes);
  ssize_t ignored = write(gTtyFd, kReset, sizeof kReset - 1);
  (void)ignored;
  signal(sig, SIG_DFL);
  raise(sig);
}

void Handle(int sig, void (*handler)(int), int flags) {
  struct sigaction sa {};
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = flags;  // no SA_RESTART: a key wait must end when one comes
  sigaction(sig, &sa, nullptr);
}

// Before newterm: ncurses leaves alone the signals that have a handler.
// SIGTSTP and SIGWINCH stay with ncurses (suspend, and KEY_RESIZE).
void InstallSignalHandlers() {
  Handle(SIGINT, OnBreak, 0);
  Handle(SIGTERM, OnTerminate, 0);
  Handle(SIGHUP, OnTerminate, 0);
  Handle(SIGCONT, OnContinue, 0);
  for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGQUIT})
    Handle(sig, OnCrash, SA_RESETHAND | SA_NODEFER);
}

// ---- Drawing ----

bool LocaleCanShow(wchar_t ch) {
  if (ch < 0x80) return true;
  char bytes[MB_LEN_MAX];
  std::mbstate_t state{};
  return std::wcrtomb(bytes, ch, &state) != static_cast<size_t>(-1) && wcwidth(ch) == 1;
}

void BuildGlyphs() {
  for (int b = 0; b < 256; ++b) {
    wchar_t ch = static_cast<wchar_t>(DisplayCharacter(static_cast<uint8_t>(b)));
    if (LocaleCanShow(ch)) {
      gGlyphs[b] = {ch, A_NORMAL};
      continue;
    }
    TGlyphFallback fallback = GlyphFallback(static_cast<uint8_t>(b));
    if (fallback.LineDrawing != 0) {
      chtype acs = NCURSES_ACS(fallback.LineDrawing);
      gGlyphs[b] = {static_cast<wchar_t>(acs & A_CHARTEXT),
                    static_cast<attr_t>(acs & A_ATTRIBUTES)};
    } else {
      gGlyphs[b] = {static_cast<wchar_t>(fallback.Ascii), A_NORMAL};
    }
  }
}

// PC colour order (blue 1, red 4) onto the terminal's (red 1, blue 4).
constexpr short kTerminalColour[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                      COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// 16 colours: pair 1 + bg * 16 + fg for every combination. 8 colours: bright
// foregrounds are bold, pair bg * 8 + fg; pair 0 is fixed (the terminal's
// default colours), so bright black on black uses it, and invisible text
// (foreground = background) is a blank on another pair. No colours: a light
// background is reverse video, bright is bold.
void BuildColours() {
  enum { kMono, kEight, kSixteen } mode = kMono;
  if (has_colors() && start_color() == OK) {
    use_default_colors();  // also keeps endwin from clearing the last line
    if (COLORS >= 16 && COLOR_PAIRS > 128)
      mode = kSixteen;
    else if (COLORS >= 8 && COLOR_PAIRS >= 64)
      mode = kEight;
  }
  if (mode == kSixteen) {
    for (int bg = 0; bg < 8; ++bg)
      for (int fg = 0; fg < 16; ++fg)
        init_pair(static_cast<short>(1 + bg * 16 + fg),
                  static_cast<short>(kTerminalColour[fg & 7] + (fg & 8)), kTerminalColour[bg]);
  } else if (mode == kEight) {
    for (int pair = 1; pair < 64; ++pair)
      init_pair(static_cast<short>(pair), kTerminalColour[pair & 7], kTerminalColour[pair >> 3]);
  }
  for (int attr = 0; attr < 256; ++attr) {
    int fg = attr & 0x0F, bg = (attr >> 4) & 7;
    TColour& c = gColours[attr];
    c = {(attr & 0x80) ? A_BLINK : A_NORMAL, 0, false};
    if (mode == kSixteen) {
      c.Pair = static_cast<short>(1 + bg * 16 + fg);
      continue;
    }
    c.Hidden = fg == bg;
    if (fg & 8) c.Attrs |= A_BOLD;
    if (mode == kEight)
      c.Pair = static_cast<short>(c.Hidden ? bg * 8 + ((bg + 1) & 7) : bg * 8 + (fg & 7));
    else if (bg != 0)
      c.Attrs |= A_REVERSE;
  }
}

timespec CoarseNow() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
  return now;
}

long NanosecondsSince(const timespec& then, const timespec& now) {
  return (now.tv_sec - then.tv_sec) * 1'000'000'000L + (now.tv_nsec - then.tv_nsec);
}

// Shows the model: the rows and columns that fit, then the cursor.
void Draw(const TScreen& s) {
  int rows = std::min(s.Rows, getmaxy(stdscr));
  int cols = std::min(TScreen::kColumns, getmaxx(stdscr));
  for (int r = 0; r < rows; ++r) {
    const TCell* row = s.Row(r);
    for (int c = 0; c < cols; ++c) {
      const TColour& colour = gColours[row[c].Attr];
      const TGlyph& glyph = gGlyphs[colour.Hidden ? ' ' : row[c].Ch];
      wchar_t text[2] = {glyph.Ch, L'\0'};
      cchar_t cell;
      setcchar(&cell, text, glyph.Attrs | colour.Attrs, colour.Pair, nullptr);
      mvwadd_wch(stdscr, r, c, &cell);
    }
  }
  if (rows > 0 && cols > 0)
    wmove(stdscr, std::min(s.CursorRow, rows - 1), std::min(s.CursorCol, cols - 1));
  if (s.Bells != gDrawnBells) {
    gDrawnBells = s.Bells;
    beep();
  }
  wrefresh(stdscr);
  gDrawnGeneration = s.Generation;
  gLastDraw = CoarseNow();
}

void DrawIfChanged(const TScreen& s) {
  if (s.Generation != gDrawnGeneration || s.Bells != gDrawnBells) Draw(s);
}

// Everything repainted on the next draw (after a resize or a resume).
void RepaintAll() {
  clearok(curscr, TRUE);
  gDrawnGeneration = ~uint64_t{0};
}

// Acts on SIGTERM, SIGHUP (the run ends) and SIGCONT (modes and screen back:
// after kill -STOP, the shell has put its own modes in place).
void HandleSignalFlags() {
  if (gTerminateSignal) ExitProgram(128 + gTerminateSignal);
  if (gContinued) {
    gContinued = 0;
    reset_prog_mode();
    RepaintAll();
  }
}

// ---- Keys ----

// The next input (a pushed-back one first); ERR with errno when none came.
int ReadInput(wint_t& ch) {
  if (gHavePushedKey) {
    gHavePushedKey = false;
    ch = gPushedChar;
    return gPushedResult;
  }
  errno = 0;
  return wget_wch(stdscr, &ch);
}

// Input that has already arrived, without waiting.
int ReadInputAtOnce(wint_t& ch) {
  nodelay(stdscr, TRUE);
  errno = 0;
  int result = wget_wch(stdscr, &ch);
  if (result == ERR && errno == EINTR) gAfterInterrupt = true;
  nodelay(stdscr, FALSE);
  return result;
}

void PushBack(int result, wint_t ch) {
  gHavePushedKey = true;
  gPushedResult = result;
  gPushedChar = ch;
}

// After an Esc: the Alt form of the key that came with it, nothing for the
// rest of an escape sequence ncurses does not know, otherwise Esc itself.
int ReadAfterEscape() {
  wint_t next;
  int result = ReadInputAtOnce(next);
  if (result == ERR) return 27;
  if (result == OK && next == '[') {
    // A control sequence: parameter and intermediate bytes up to a final one.
    while ((result = ReadInputAtOnce(next)) == OK && next >= 0x20 && next < 0x40) {
    }
    if (result != ERR && !(result == OK && next >= 0x40 && next < 0x7F)) PushBack(result, next);
    return kIgnoredKey;
  }
  if (result == OK && next == 'O') {
    wint_t final;
    if (ReadInputAtOnce(final) == ERR) return DecodeAltCharacter('O');
    return kIgnoredKey;
  }
  if (result == OK) {
    int alt = DecodeAltCharacter(next);
    if (alt != kIgnoredKey) return alt;
  }
  PushBack(result, next);
  return 27;
}

// ---- The console backend ----

struct TTerminalConsole : TConsoleBackend {
  int ReadKey(const TScreen& screen) override {
    for (;;) {
      HandleSignalFlags();
      DrawIfChanged(screen);
      if (BreakPressed) return kNoKey;
      wint_t ch;
      int result = ReadInput(ch);
      if (result == ERR) {
        // ncurses queues the ERR of an interrupted read and hands it out once
        // more on the next call.
        bool stale = gAfterInterrupt;
        gAfterInterrupt = errno == EINTR;
        if (gAfterInterrupt || stale) continue;
        ExitProgram(kExitTerminalGone);  // a blocking read failed: the terminal is gone
      }
      gAfterInterrupt = false;
      int key;
      if (result == KEY_CODE_YES) {
        if (ch == KEY_RESIZE) {
          RepaintAll();
          continue;
        }
        key = DecodeKeyCode(static_cast<int>(ch));
      } else {
        key = ch == 27 ? ReadAfterEscape() : DecodeCharacter(static_cast<char32_t>(ch));
      }
      if (key != kIgnoredKey) return key;
    }
  }

  void ScreenChanged(const TScreen& screen) override {
    HandleSignalFlags();
    if (screen.Generation == gDrawnGeneration) return;
    if (NanosecondsSince(gLastDraw, CoarseNow()) >= kDrawIntervalNs) Draw(screen);
  }

  void Flush(const TScreen& screen) override {
    HandleSignalFlags();
    DrawIfChanged(screen);
  }

  void Pause(int tenths) override {
    timespec left{tenths / 10, (tenths % 10) * 100'000'000L};
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
      if (BreakPressed) return;
      HandleSignalFlags();
      DrawIfChanged(Screen);
    }
  }

  void DiscardKeys() override {
    flushinp();
    gHavePushedKey = false;
  }
};

TTerminalConsole gConsole;

// ---- Start and end ----

// Gives the terminal back: modes and colours as found, the cursor where the
// model's cursor is. Safe to call more than once.
void StopTerminal() {
  if (!gStarted) return;
  gStarted = false;
  if (!isendwin()) endwin();
  int row = std::clamp(Screen.CursorRow, 0, std::max(LINES - 1, 0));
  int col = std::clamp(Screen.CursorCol, 0, std::max(COLS - 1, 0));
  if (const char* cup = TerminalString("cup")) tputs(tiparm(cup, row, col), 1, PutToTty);
  fflush(gTty);
}

// The exit handler: the final screen, the terminal given back, then the
// report (on standard output, or on the terminal when that cannot take it)
// and the exit, with no destructors and no flushing of open files.
void EndRun(int code, std::string_view report) {
  if (gStarted) {
    DrawIfChanged(Screen);
    StopTerminal();
  }
  WriteReport(report);
  _exit(code);
}

// newterm has queued smcup (the alternate screen): that output goes to
// /dev/null, and the capability strings, which ncurses keeps in the storage
// tigetstr returns, are blanked for endwin and resume. The endwin here makes
// the next refresh send the terminal's initialisation again, on the normal
// screen, and repaint it whole.
void StayOnNormalScreen() {
  for (const char* capability : {"smcup", "rmcup"})
    if (char* s = const_cast<char*>(TerminalString(capability))) *s = '\0';
  typeahead(-1);  // also: an update is never cut short by typed keys
  int saved = dup(gTtyFd);
  int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (saved >= 0 && null >= 0) {
    dup2(null, gTtyFd);
    wrefresh(stdscr);
    dup2(saved, gTtyFd);
  }
  if (null >= 0) close(null);
  if (saved >= 0) close(saved);
  endwin();
}

void SetModes() {
  cbreak();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  termios modes;
  if (tcgetattr(gTtyFd, &modes) == 0) {
    modes.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF);
    modes.c_lflag &= ~static_cast<tcflag_t>(IEXTEN);
    modes.c_lflag |= ISIG;
    modes.c_cc[VQUIT] = _POSIX_VDISABLE;
    tcsetattr(gTtyFd, TCSANOW, &modes);
  }
  def_prog_mode();
  if (!std::getenv("ESCDELAY")) set_escdelay(kEscDelayMs);
}

int CapabilityKeyCode(const char* capability) {
  const char* s = TerminalString(capability);
  if (s == nullptr || *s == '\0') return 0;
  int code = key_defined(s);
  return code > 0 ? code : 0;
}

// Whether the terminal type is one to run on; asked before newterm, which
// would already set modes.
bool CheckTerminalType(std::string& failure) {
  const char* type = std::getenv("TERM");
  std::string name = type && *type ? type : "";
  int status = 0;
  if (setupterm(nullptr, gTtyFd, &status) != OK) {
    // ncurses says only that it found no description; it may not have been
    // able to open one at all.
    int probe = open("/dev/null", O_RDONLY | O_CLOEXEC);
    int err = probe < 0 ? errno : 0;
    if (probe >= 0) close(probe);
    if (err == EMFILE || err == ENFILE)
      failure = "cannot read the terminal's description: too many open files";
    else
      failure = name.empty() ? "TERM is not set, so the terminal type is unknown"
                             : "unknown terminal type \"" + name + "\"";
    return false;
  }
  bool usable = TerminalString("cup") != nullptr && tigetflag("hc") <= 0;
  del_curterm(cur_term);
  if (!usable) failure = "the terminal type \"" + name + "\" cannot place the cursor";
  return usable;
}

int TerminalRows() {
  winsize size{};
  if (ioctl(gTtyFd, TIOCGWINSZ, &size) == 0 && size.ws_row > 0) return size.ws_row;
  return kDefaultRows;
}

}  // namespace

bool StartTerminal(std::string& failure) {
  std::setlocale(LC_ALL, "");
  gTtyFd = open("/dev/tty", O_RDWR | O_CLOEXEC);
  if (gTtyFd < 0) {
    failure = std::string("no terminal to run on (/dev/tty: ") + std::strerror(errno) + ")";
    return false;
  }
  if (tcgetattr(gTtyFd, &gFoundModes) != 0) {
    failure = std::string("/dev/tty is no terminal: ") + std::strerror(errno);
    close(gTtyFd);
    return false;
  }
  if (!CheckTerminalType(failure)) {
    close(gTtyFd);
    return false;
  }
  gTty = fdopen(gTtyFd, "r+");
  if (gTty == nullptr) {
    failure = std::string("cannot use /dev/tty: ") + std::strerror(errno);
    close(gTtyFd);
    return false;
  }
  setvbuf(gTty, nullptr, _IOFBF, 8192);
  InstallSignalHandlers();
  use_tioctl(TRUE);  // the window size from the terminal, not exported LINES/COLUMNS
  if (newterm(nullptr, gTty, gTty) == nullptr) {
    failure = "cannot start the terminal";
    return false;
  }
  gStarted = true;
  StayOnNormalScreen();
  SetModes();
  BuildColours();
  BuildGlyphs();
  BindCapabilityKeys(CapabilityKeyCode);
  StartConsole(&gConsole, TerminalRows(), kStartupAttribute);
  SetExitHandler(EndRun);
  return true;
}
