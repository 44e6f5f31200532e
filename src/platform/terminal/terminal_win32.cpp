// The Windows console adapter: the console API on the console itself
// (CONIN$ and CONOUT$: redirected standard streams change nothing).
//
// What it does to the console, and gives back at every end (a normal end,
// the break, a run-time error, a closed window, a crash):
//   - the code pages: 852 for input and output, the ones found put back;
//   - the input mode: key records only (no line input, no echo, no mouse or
//     window events, no virtual terminal input), Ctrl-C still the system's,
//     so that it reaches the control handler; the mode found put back;
//   - the text attribute and the cursor's size and visibility, put back as
//     found, and the cursor left after the program's last line, where the
//     prompt that follows belongs.
// The screen model is drawn at the window's top left as it was at start, in
// the normal screen buffer, with cells and their attributes sent only where
// they changed (a few dozen times a second at most, and always before a key
// wait, a pause and the end). Nothing is resized: the screen is as tall as
// the window was at start, and of its 80 columns those that fit the window
// are shown. The console has no blinking text: the blink bit is not drawn.
// The signal catch (signals_win32.cpp) takes Ctrl-C and Ctrl-Break as the
// break key, and a closed window, a logoff or a shutdown as a hang-up (exit
// code 129), and wakes this adapter's waits.
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/console/cell_glyphs.h"
#include "platform/console/console.h"
#include "platform/console/pc_keys.h"
#include "platform/process/signals.h"
#include "platform/run/run.h"
#include "platform/run/stop.h"
#include "platform/terminal/terminal.h"
#include "platform/terminal/windows_keys.h"
#include "platform/text/utf16.h"

namespace {

constexpr UINT kCodePage = 852;
constexpr ULONGLONG kDrawIntervalMs = 20;  // at most about 50 redraws a second
// The console gone: as a hang-up (SIGHUP, 1) on Linux.
constexpr int kExitConsoleGone = 128 + 1;

// ---- State ----

// What was found at start, to give back.
struct TFoundConsole {
  UINT InputCodePage = 0;
  UINT OutputCodePage = 0;
  DWORD InputMode = 0;
  WORD Attributes = 0;
  CONSOLE_CURSOR_INFO Cursor{};
};

// The adapter's own: the console it draws on and reads from, as found and
// as drawn.
struct TConsoleHost {
  HANDLE In = INVALID_HANDLE_VALUE;
  HANDLE Out = INVALID_HANDLE_VALUE;
  // Set when a break or a request to end is recorded, so that a wait for a
  // key or a pause ends (the control handler runs on a thread of its own).
  HANDLE Wake = nullptr;
  bool Started = false;
  TFoundConsole Found;
  // Where the model is drawn: its top left cell in the buffer, and the part
  // of it the window shows.
  COORD Origin{};
  int Rows = 0;
  int Columns = 0;
  // The cells as last sent (Rows × 80); a cell that was never sent holds an
  // attribute no model cell has.
  std::vector<CHAR_INFO> Shown;
  COORD ShownCursor{-1, -1};
  uint64_t DrawnGeneration = ~uint64_t{0};
  uint64_t DrawnBells = 0;
  ULONGLONG LastDraw = 0;
  // The rest of a key held down: the console reports it once with a count.
  int RepeatedKey = kIgnoredKey;
  int Repeats = 0;
};
TConsoleHost gHost;

// ---- Drawing ----

CHAR_INFO CellInfo(const TCell& cell) {
  CHAR_INFO info;
  info.Char.UnicodeChar = static_cast<WCHAR>(DisplayCharacter(cell.Ch));
  info.Attributes = static_cast<WORD>(cell.Attr & 0x7F);
  return info;
}

// Sends one row's changed cells, from the first changed to the last.
void DrawRow(const TScreen& s, int r) {
  const TCell* row = s.Row(r);
  CHAR_INFO* shown = gHost.Shown.data() + static_cast<size_t>(r) * TScreen::kColumns;
  int first = -1, last = -1;
  for (int c = 0; c < gHost.Columns; ++c) {
    CHAR_INFO info = CellInfo(row[c]);
    if (info.Char.UnicodeChar == shown[c].Char.UnicodeChar &&
        info.Attributes == shown[c].Attributes)
      continue;
    shown[c] = info;
    if (first < 0) first = c;
    last = c;
  }
  if (first < 0) return;
  SMALL_RECT to = {
      static_cast<SHORT>(gHost.Origin.X + first), static_cast<SHORT>(gHost.Origin.Y + r),
      static_cast<SHORT>(gHost.Origin.X + last), static_cast<SHORT>(gHost.Origin.Y + r)};
  WriteConsoleOutputW(gHost.Out, shown + first, {static_cast<SHORT>(last - first + 1), 1}, {0, 0},
                      &to);
}

COORD CursorCell(const TScreen& s) {
  return {static_cast<SHORT>(gHost.Origin.X + std::min(s.CursorCol, gHost.Columns - 1)),
          static_cast<SHORT>(gHost.Origin.Y + std::min(s.CursorRow, gHost.Rows - 1))};
}

void Draw(const TScreen& s) {
  for (int r = 0; r < std::min(s.Rows, gHost.Rows); ++r) DrawRow(s, r);
  COORD cursor = CursorCell(s);
  if (cursor.X != gHost.ShownCursor.X || cursor.Y != gHost.ShownCursor.Y) {
    SetConsoleCursorPosition(gHost.Out, cursor);
    gHost.ShownCursor = cursor;
  }
  if (s.Bells != gHost.DrawnBells) {
    gHost.DrawnBells = s.Bells;
    DWORD written;
    WriteConsoleW(gHost.Out, L"\a", 1, &written, nullptr);
  }
  gHost.DrawnGeneration = s.Generation;
  gHost.LastDraw = GetTickCount64();
}

void DrawIfChanged(const TScreen& s) {
  if (s.Generation != gHost.DrawnGeneration || s.Bells != gHost.DrawnBells) Draw(s);
}

// ---- The break and the ends from outside ----

// The signal catch's call once it has recorded a break or a request to end.
void WakeTheWait() {
  SetEvent(gHost.Wake);
}

// ---- The console backend ----

// The next key of the record read: a key, or kIgnoredKey.
int KeyOfRecord(const INPUT_RECORD& record) {
  if (record.EventType != KEY_EVENT) return kIgnoredKey;
  const KEY_EVENT_RECORD& key = record.Event.KeyEvent;
  TWindowsKeyEvent event;
  event.KeyDown = key.bKeyDown != 0;
  event.VirtualKey = key.wVirtualKeyCode;
  event.Char = static_cast<char16_t>(key.uChar.UnicodeChar);
  event.ControlKeys = key.dwControlKeyState;
  int code = WindowsKeyCode(event);
  if (code != kIgnoredKey && event.KeyDown && key.wRepeatCount > 1) {
    gHost.RepeatedKey = code;
    gHost.Repeats = key.wRepeatCount - 1;
  }
  return code;
}

struct TWindowsConsole : TConsoleBackend {
  int ReadKey(const TScreen& screen) override {
    for (;;) {
      CheckTermination();
      DrawIfChanged(screen);
      if (BreakPressed) return kNoKey;
      if (gHost.Repeats > 0) {
        --gHost.Repeats;
        return gHost.RepeatedKey;
      }
      HANDLE waits[] = {gHost.In, gHost.Wake};
      DWORD woke = WaitForMultipleObjects(2, waits, FALSE, INFINITE);
      if (woke == WAIT_OBJECT_0 + 1) continue;  // the control handler: look at the flags again
      INPUT_RECORD record;
      DWORD read = 0;
      if (woke != WAIT_OBJECT_0 || !ReadConsoleInputW(gHost.In, &record, 1, &read))
        Stop(TStopKind::Termination, kExitConsoleGone);
      if (read == 0) continue;
      int key = KeyOfRecord(record);
      if (key != kIgnoredKey) return key;
    }
  }

  void ScreenChanged(const TScreen& screen) override {
    CheckTermination();
    if (screen.Generation == gHost.DrawnGeneration) return;
    if (GetTickCount64() - gHost.LastDraw >= kDrawIntervalMs) Draw(screen);
  }

  void Flush(const TScreen& screen) override {
    CheckTermination();
    DrawIfChanged(screen);
  }

  // Ends early for the break key; a request to end is acted on at once.
  void Pause(int tenths) override {
    ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(tenths) * 100;
    for (;;) {
      if (BreakPressed) return;
      CheckTermination();
      DrawIfChanged(Run.Screen);
      ULONGLONG now = GetTickCount64();
      if (now >= end) return;
      WaitForSingleObject(gHost.Wake, static_cast<DWORD>(end - now));
    }
  }

  void DiscardKeys() override {
    FlushConsoleInputBuffer(gHost.In);
    gHost.Repeats = 0;
  }
};

TWindowsConsole gConsole;

// ---- Start and end ----

// Gives the console back as it was found, with the cursor after the
// program's last line. Safe to call more than once, and from a crash.
void StopConsole() {
  if (!gHost.Started) return;
  gHost.Started = false;
  SetConsoleMode(gHost.In, gHost.Found.InputMode);
  SetConsoleCP(gHost.Found.InputCodePage);
  SetConsoleOutputCP(gHost.Found.OutputCodePage);
  SetConsoleTextAttribute(gHost.Out, gHost.Found.Attributes);
  SetConsoleCursorInfo(gHost.Out, &gHost.Found.Cursor);
  SetConsoleCursorPosition(gHost.Out, CursorCell(Run.Screen));
}

// The console's give-back at a stop: the final screen, then the console as
// found (the report follows once everything is given back). After a crash
// the modes only.
void GiveBackConsole(TGiveBack&, TGiveBackForm form) {
  if (gHost.Started && form == TGiveBackForm::Full) DrawIfChanged(Run.Screen);
  StopConsole();
}

HANDLE OpenConsole(const wchar_t* name) {
  return CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                     nullptr, OPEN_EXISTING, 0, nullptr);
}

std::string LastErrorText() {
  wchar_t text[256];
  DWORD n = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                           GetLastError(), 0, text, 256, nullptr);
  while (n > 0 && (text[n - 1] == L'\r' || text[n - 1] == L'\n' || text[n - 1] == L'.')) --n;
  return Utf16ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(text), n));
}

void CloseConsole() {
  if (gHost.In != INVALID_HANDLE_VALUE) CloseHandle(gHost.In);
  if (gHost.Out != INVALID_HANDLE_VALUE) CloseHandle(gHost.Out);
  gHost.In = gHost.Out = INVALID_HANDLE_VALUE;
}

// Opens the console and reads what it is like; false with the reason.
bool FindConsole(std::string& failure, CONSOLE_SCREEN_BUFFER_INFO& buffer) {
  gHost.In = OpenConsole(L"CONIN$");
  gHost.Out = OpenConsole(L"CONOUT$");
  if (gHost.In == INVALID_HANDLE_VALUE || gHost.Out == INVALID_HANDLE_VALUE) {
    failure = "no console to run on (" + LastErrorText() + ")";
    return false;
  }
  if (!GetConsoleMode(gHost.In, &gHost.Found.InputMode) ||
      !GetConsoleScreenBufferInfo(gHost.Out, &buffer) ||
      !GetConsoleCursorInfo(gHost.Out, &gHost.Found.Cursor)) {
    failure = "the console cannot be used: " + LastErrorText();
    return false;
  }
  gHost.Found.InputCodePage = GetConsoleCP();
  gHost.Found.OutputCodePage = GetConsoleOutputCP();
  gHost.Found.Attributes = buffer.wAttributes;
  return true;
}

}  // namespace

bool StartTerminal(std::string& failure) {
  CONSOLE_SCREEN_BUFFER_INFO buffer;
  if (!FindConsole(failure, buffer)) {
    CloseConsole();
    return false;
  }
  gHost.Wake = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  if (gHost.Wake == nullptr) {
    failure = "the console cannot be used: " + LastErrorText();
    CloseConsole();
    return false;
  }
  gHost.Origin = {buffer.srWindow.Left, buffer.srWindow.Top};
  gHost.Rows = std::max(1, buffer.srWindow.Bottom - buffer.srWindow.Top + 1);
  gHost.Columns =
      std::clamp(buffer.srWindow.Right - buffer.srWindow.Left + 1, 1, TScreen::kColumns);
  // The attribute of the cell under the cursor, which the console can tell.
  WORD underCursor = buffer.wAttributes;
  DWORD read = 0;
  if (!ReadConsoleOutputAttribute(gHost.Out, &underCursor, 1, buffer.dwCursorPosition, &read) ||
      read != 1)
    underCursor = buffer.wAttributes;

  CatchRunSignals({TSignalEnding::Dialogue, -1, StopInHandler, WakeTheWait});
  gHost.Started = true;
  AddGiveBack(TGiveBackKind::Terminal, GiveBackConsole);
  SetConsoleCP(kCodePage);
  SetConsoleOutputCP(kCodePage);
  SetConsoleMode(gHost.In,
                 ENABLE_PROCESSED_INPUT | ENABLE_EXTENDED_FLAGS |
                     (gHost.Found.InputMode & (ENABLE_QUICK_EDIT_MODE | ENABLE_INSERT_MODE)));
  CHAR_INFO neverSent;
  neverSent.Char.UnicodeChar = 0;
  neverSent.Attributes = 0xFFFF;
  gHost.Shown.assign(static_cast<size_t>(gHost.Rows) * TScreen::kColumns, neverSent);
  StartConsole(&gConsole, gHost.Rows, static_cast<uint8_t>(underCursor & 0xFF));
  return true;
}
