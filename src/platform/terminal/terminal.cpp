// The ncurses terminal adapter.
//
// What goes to the terminal, besides ncurses' own screen updates:
//   - nothing of the alternate screen: the smcup that newterm queues is
//     flushed into /dev/null, and smcup and rmcup are blanked, so neither
//     endwin nor a resume after Ctrl-Z switches screens;
//   - at the end, after endwin, the terminal's cup sequence that puts the
//     cursor where the model's cursor is, so that the shell prompt (or the
//     run-time error report) follows the program's last line;
//   - at the short path of a signal that ends the process: the modes
//     found at start, then, from the terminal's description, what endwin
//     sends at a normal end, op and sgr0 (colours and attributes off) and
//     rmkx (the keypad's normal mode), with cnorm (the cursor's normal
//     modes, which endwin sends only after a change the program never
//     makes), and CR LF.
// Terminal modes: cbreak, no echo, no CR/NL translation, keypad keys, and
// through termios no flow control (Ctrl-S and Ctrl-Q are keys), no IEXTEN
// (Ctrl-V and Ctrl-O are keys), no quit character (Ctrl-\ is a key); ISIG
// stays, so the interrupt key raises SIGINT: the break key.
#include "platform/terminal/terminal.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <cwchar>
#include <string_view>

#include "platform/console/console.h"
#include "platform/console/pc_keys.h"
#include "platform/process/signals.h"
#include "platform/run/run.h"
#include "platform/terminal/terminal_colours.h"
#include "platform/terminal/terminal_glyphs.h"
#include "platform/terminal/terminal_keys.h"
#include "platform/terminal/terminal_restore.h"
#include "platform/terminal/terminal_signals.h"

// Last: <term.h> defines macros with short names (lines, columns, tab ...).
#include <curses.h>
#include <term.h>

namespace {

constexpr long kDrawIntervalNs = 20'000'000;  // at most about 50 redraws a second
// While output flows faster than the clock ticks, the clock is read only
// every so many write statements (doubling up to this many); a statement
// that finds the clock moved since its last reading makes it read again at
// the next one.
constexpr int kMaxStatementsPerClockRead = 32;
constexpr int kEscDelayMs = 25;  // unless ESCDELAY says otherwise

// ---- State ----

// How each code page 852 byte is drawn: a character, plus A_ALTCHARSET when it
// comes from the line-drawing set.
struct TGlyph {
  wchar_t Ch;
  attr_t Attrs;
};

// How each attribute byte is drawn. Hidden: the foreground cannot be told from
// the background on this terminal, so the cell is drawn as a blank.
struct TColour {
  attr_t Attrs;
  short Pair;
  bool Hidden;
};

// The adapter's own state: the terminal as it draws and reads it (the run's
// screen model is the run record's; the terminal as found is kept by
// terminal_restore.h).
struct TTerminal {
  FILE* Tty = nullptr;  // on the descriptor terminal_restore.h keeps
  bool Started = false;
  TGlyph Glyphs[256];
  TColour Colours[256];
  uint64_t DrawnGeneration = ~uint64_t{0};
  uint64_t DrawnBells = 0;
  timespec LastDraw{};
  timespec LastClockRead{};
  int StatementsPerClockRead = 1;
  int StatementsToClockRead = 1;
  // An input read after an Esc that turned out to start no Alt key.
  bool HavePushedKey = false;
  int PushedInput = 0;
  // The bytes of a character that has begun to arrive.
  TCharacterBytes CharacterBytes;
  // Where tputs hands the terminal's strings while they are collected.
  std::string* Collected = nullptr;
};
TTerminal gTerminal;

int PutToTty(int c) {
  return putc(c, gTerminal.Tty);
}

const char* TerminalString(const char* capability) {
  char* s = tigetstr(capability);
  return s == reinterpret_cast<char*>(-1) ? nullptr : s;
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
      gTerminal.Glyphs[b] = {ch, A_NORMAL};
      continue;
    }
    TGlyphFallback fallback = GlyphFallback(static_cast<uint8_t>(b));
    if (fallback.LineDrawing != 0) {
      chtype acs = NCURSES_ACS(fallback.LineDrawing);
      gTerminal.Glyphs[b] = {static_cast<wchar_t>(acs & A_CHARTEXT),
                             static_cast<attr_t>(acs & A_ATTRIBUTES)};
    } else {
      gTerminal.Glyphs[b] = {static_cast<wchar_t>(fallback.Ascii), A_NORMAL};
    }
  }
}

// Colour pairs defined for the terminal's colours, and every attribute byte's
// pair and video attributes.
void BuildColours() {
  bool started = has_colors() && start_color() == OK;
  if (started) use_default_colors();  // also keeps endwin from clearing the last line
  TColourMode mode = ChooseColourMode(started, started ? COLORS : 0, started ? COLOR_PAIRS : 0);
  for (int pair = 1; pair <= PairCount(mode); ++pair) {
    TPairColours colours = PairColours(mode, pair);
    init_pair(static_cast<short>(pair), colours.Fg, colours.Bg);
  }
  for (int attr = 0; attr < 256; ++attr) {
    TCellColour c = CellColour(mode, static_cast<uint8_t>(attr));
    attr_t attrs = A_NORMAL;
    if (c.Bold) attrs |= A_BOLD;
    if (c.Blink) attrs |= A_BLINK;
    if (c.Reverse) attrs |= A_REVERSE;
    gTerminal.Colours[attr] = {attrs, c.Pair, c.Hidden};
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
      const TColour& colour = gTerminal.Colours[row[c].Attr];
      const TGlyph& glyph = gTerminal.Glyphs[colour.Hidden ? ' ' : row[c].Ch];
      wchar_t text[2] = {glyph.Ch, L'\0'};
      cchar_t cell;
      setcchar(&cell, text, glyph.Attrs | colour.Attrs, colour.Pair, nullptr);
      mvwadd_wch(stdscr, r, c, &cell);
    }
  }
  if (rows > 0 && cols > 0)
    wmove(stdscr, std::min(s.CursorRow, rows - 1), std::min(s.CursorCol, cols - 1));
  if (s.Bells != gTerminal.DrawnBells) {
    gTerminal.DrawnBells = s.Bells;
    beep();
  }
  wrefresh(stdscr);
  gTerminal.DrawnGeneration = s.Generation;
  gTerminal.LastDraw = CoarseNow();
}

void DrawIfChanged(const TScreen& s) {
  if (s.Generation != gTerminal.DrawnGeneration || s.Bells != gTerminal.DrawnBells) Draw(s);
}

// Everything repainted on the next draw (after a resize or a resume).
void RepaintAll() {
  clearok(curscr, TRUE);
  gTerminal.DrawnGeneration = ~uint64_t{0};
}

// Acts on SIGTERM, SIGHUP (the run ends) and SIGCONT (modes and screen back:
// after kill -STOP, the shell has put its own modes in place).
void HandleSignalFlags() {
  CheckTermination();
  if (TakeContinued()) {
    reset_prog_mode();
    RepaintAll();
  }
}

// ---- Keys ----
// Input is read only once it has arrived (the wait is TSignalsHeld::Wait),
// through ncurses with keypad decoding, a byte or a key code at a time; the
// bytes of characters are decoded here, so that one that is no character is
// dropped instead of stopping the keyboard.

constexpr int kNoInput = -3;    // nothing has arrived
constexpr int kInputGone = -4;  // the terminal is gone

// What has arrived (a pushed-back input first): a byte, a key code, or
// kNoInput or kInputGone.
int ReadArrived() {
  if (gTerminal.HavePushedKey) {
    gTerminal.HavePushedKey = false;
    return gTerminal.PushedInput;
  }
  errno = 0;
  int input = wgetch(stdscr);
  if (input != ERR) return input;
  return errno == EIO ? kInputGone : kNoInput;
}

void PushBack(int input) {
  gTerminal.HavePushedKey = true;
  gTerminal.PushedInput = input;
}

// After an Esc: the Alt form of the key that came with it, nothing for the
// rest of an escape sequence ncurses does not know, otherwise Esc itself.
int ReadAfterEscape() {
  int next = ReadArrived();
  if (next == kNoInput) return 27;
  if (next == kInputGone) return next;
  if (next == '[') {
    // A control sequence: parameter and intermediate bytes up to a final one.
    while ((next = ReadArrived()) >= 0x20 && next < 0x40) {
    }
    if (next == kInputGone) return next;
    if (next != kNoInput && !(next >= 0x40 && next < 0x7F)) PushBack(next);
    return kIgnoredKey;
  }
  if (next == 'O') {
    int final = ReadArrived();
    if (final == kNoInput) return DecodeAltCharacter('O');
    return final == kInputGone ? final : kIgnoredKey;
  }
  if (next < KEY_MIN) {
    int alt = DecodeAltCharacter(static_cast<char32_t>(next));
    if (alt != kIgnoredKey) return alt;
  }
  PushBack(next);
  return 27;
}

// The next key of what has arrived: a key, kIgnoredKey (input that is no
// key, or part of a character), kNoInput or kInputGone.
int ReadArrivedKey() {
  int input = ReadArrived();
  if (input == kNoInput || input == kInputGone) return input;
  if (input >= KEY_MIN) {
    gTerminal.CharacterBytes.Count = 0;  // a key breaks off a character
    if (input == KEY_RESIZE) {
      RepaintAll();
      return kIgnoredKey;
    }
    return DecodeKeyCode(input);
  }
  char32_t ch;
  if (!AddCharacterByte(gTerminal.CharacterBytes, static_cast<unsigned char>(input), ch))
    return kIgnoredKey;
  return ch == 27 ? ReadAfterEscape() : DecodeCharacter(ch);
}

// ---- The console backend ----

struct TTerminalConsole : TConsoleBackend {
  // Signals are held from the flag checks to the wait, so none that comes
  // in between waits for the next key.
  int ReadKey(const TScreen& screen) override {
    TSignalsHeld held;
    for (;;) {
      HandleSignalFlags();
      DrawIfChanged(screen);
      if (BreakPressed) return kNoKey;
      int key = ReadArrivedKey();
      if (key == kInputGone) Stop(TStopKind::Termination, kExitTerminalGone);
      if (key == kNoInput && held.Wait(TerminalFd(), -1) == TSignalsHeld::kGone)
        Stop(TStopKind::Termination, kExitTerminalGone);
      if (key >= 0) return key;
    }
  }

  void ScreenChanged(const TScreen& screen) override {
    HandleSignalFlags();
    if (screen.Generation == gTerminal.DrawnGeneration || --gTerminal.StatementsToClockRead > 0)
      return;
    timespec now = CoarseNow();
    bool clockMoved = now.tv_sec != gTerminal.LastClockRead.tv_sec ||
                      now.tv_nsec != gTerminal.LastClockRead.tv_nsec;
    gTerminal.LastClockRead = now;
    gTerminal.StatementsPerClockRead =
        clockMoved ? 1 : std::min(2 * gTerminal.StatementsPerClockRead, kMaxStatementsPerClockRead);
    gTerminal.StatementsToClockRead = gTerminal.StatementsPerClockRead;
    if (NanosecondsSince(gTerminal.LastDraw, now) >= kDrawIntervalNs) Draw(screen);
  }

  void Flush(const TScreen& screen) override {
    HandleSignalFlags();
    DrawIfChanged(screen);
  }

  // Ends early for the break key; the other signals are acted on meanwhile.
  void Pause(int tenths) override {
    TSignalsHeld held;
    timespec start;
    clock_gettime(CLOCK_MONOTONIC, &start);
    for (;;) {
      if (BreakPressed) return;
      HandleSignalFlags();
      DrawIfChanged(Run.Screen);
      timespec now;
      clock_gettime(CLOCK_MONOTONIC, &now);
      long left = tenths * 100L - NanosecondsSince(start, now) / 1'000'000L;
      if (left <= 0) return;
      held.Wait(-1, static_cast<int>(left));
    }
  }

  void DiscardKeys() override {
    flushinp();
    gTerminal.HavePushedKey = false;
    gTerminal.CharacterBytes.Count = 0;
  }
};

TTerminalConsole gConsole;

// ---- Start and end ----

// Gives the terminal back: modes and colours as found, the cursor where the
// model's cursor is. Safe to call more than once.
void StopTerminal() {
  if (!gTerminal.Started) return;
  gTerminal.Started = false;
  if (!isendwin()) endwin();
  int row = std::clamp(Run.Screen.CursorRow, 0, std::max(LINES - 1, 0));
  int col = std::clamp(Run.Screen.CursorCol, 0, std::max(COLS - 1, 0));
  if (const char* cup = TerminalString("cup")) tputs(tiparm(cup, row, col), 1, PutToTty);
  fflush(gTerminal.Tty);
}

// The terminal's give-back at a stop: the final screen, then the terminal as
// found (the report, on standard output or on the terminal, follows once
// everything is given back). A terminal whose pipe broke takes no more
// output: its modes alone. Inside a signal handler, from what was kept
// ready: the modes, then what endwin would send (op, sgr0, cnorm, rmkx).
void GiveBackTerminal(TGiveBack&, TGiveBackForm form) {
  if (form == TGiveBackForm::Safe) {
    RestoreFoundTerminal();
  } else if (TerminalWriteBroken) {
    RestoreFoundModes();
  } else if (gTerminal.Started) {
    DrawIfChanged(Run.Screen);
    StopTerminal();
  }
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
  int tty = TerminalFd();
  int saved = dup(tty);
  int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (saved >= 0 && null >= 0) {
    dup2(null, tty);
    wrefresh(stdscr);
    dup2(saved, tty);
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
  nodelay(stdscr, TRUE);  // reads come after the wait has seen input
  termios modes;
  if (tcgetattr(TerminalFd(), &modes) == 0) {
    modes.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF);
    modes.c_lflag &= ~static_cast<tcflag_t>(IEXTEN);
    modes.c_lflag |= ISIG;
    modes.c_cc[VQUIT] = _POSIX_VDISABLE;
    tcsetattr(TerminalFd(), TCSANOW, &modes);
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

// The sequences common terminals send, whatever the terminal's entry says:
// the table's meaning wins where the entry has the same sequence for another
// key (rxvt's Ctrl-F1, ESC [ 11 ^, is its "F23").
void DefineSequence(const char* sequence, int code) {
  define_key(sequence, code);
}

// The terminal's strings collected by tputs (its padding applied).
int CollectByte(int c) {
  gTerminal.Collected->push_back(static_cast<char>(c));
  return c;
}

// What the signal handlers send to give the terminal back, from the
// terminal's description: colours and attributes off, the cursor's and the
// keypad's normal modes.
void PrepareRestoreBytes() {
  std::string bytes;
  gTerminal.Collected = &bytes;
  for (const char* capability : {"op", "sgr0", "cnorm", "rmkx"})
    if (const char* s = TerminalString(capability)) tputs(s, 1, CollectByte);
  gTerminal.Collected = nullptr;
  SetRestoreBytes(bytes);
}

// Whether the terminal type is one to run on; asked before newterm, which
// would already set modes. A usable type's restore bytes are prepared here.
bool CheckTerminalType(std::string& failure) {
  const char* type = std::getenv("TERM");
  std::string name = type && *type ? type : "";
  int status = 0;
  if (setupterm(nullptr, TerminalFd(), &status) != OK) {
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
  if (usable) PrepareRestoreBytes();
  del_curterm(cur_term);
  if (!usable) failure = "the terminal type \"" + name + "\" cannot place the cursor";
  return usable;
}

int TerminalRows() {
  winsize size{};
  if (ioctl(TerminalFd(), TIOCGWINSZ, &size) == 0 && size.ws_row > 0) return size.ws_row;
  return kStandardRows;
}

// A start that failed after the terminal was opened: the descriptor closed
// (with the stream on it, if there is one) and nothing of it kept.
void CloseTerminal() {
  if (gTerminal.Tty != nullptr)
    fclose(gTerminal.Tty);
  else
    close(TerminalFd());
  gTerminal.Tty = nullptr;
  ForgetFoundTerminal();
}

}  // namespace

bool StartTerminal(std::string& failure) {
  std::setlocale(LC_ALL, "");
  int fd = open("/dev/tty", O_RDWR | O_CLOEXEC);
  if (fd < 0) {
    failure = std::string("no terminal to run on (/dev/tty: ") + std::strerror(errno) + ")";
    return false;
  }
  termios found;
  if (tcgetattr(fd, &found) != 0) {
    failure = std::string("/dev/tty is no terminal: ") + std::strerror(errno);
    close(fd);
    return false;
  }
  KeepFoundTerminal(fd, found);
  if (!CheckTerminalType(failure)) {
    CloseTerminal();
    return false;
  }
  gTerminal.Tty = fdopen(fd, "r+");
  if (gTerminal.Tty == nullptr) {
    failure = std::string("cannot use /dev/tty: ") + std::strerror(errno);
    CloseTerminal();
    return false;
  }
  setvbuf(gTerminal.Tty, nullptr, _IOFBF, 8192);
  // Before newterm: ncurses leaves alone the signals that have a handler.
  CatchRunSignals({TSignalEnding::Dialogue, fd, StopInHandler});
  use_tioctl(TRUE);  // the window size from the terminal, not exported LINES/COLUMNS
  if (newterm(nullptr, gTerminal.Tty, gTerminal.Tty) == nullptr) {
    failure = "cannot start the terminal";
    ReleaseRunSignals();
    CloseTerminal();
    return false;
  }
  gTerminal.Started = true;
  AddGiveBack(TGiveBackKind::Terminal, GiveBackTerminal);
  StayOnNormalScreen();
  SetModes();
  BuildColours();
  BuildGlyphs();
  BindCapabilityKeys(CapabilityKeyCode);
  ForEachKnownSequence(DefineSequence);
  // A terminal cannot tell the attribute of the cell under the cursor.
  StartConsole(&gConsole, TerminalRows(), kStandardAttribute);
  return true;
}
