// The text console: the write statements on the run's screen model
// (Run.Screen, Run.TextAttribute, Run.StartupAttribute), unechoed key input
// with extended keys (Run.PendingScanCode), pauses and the break key. What
// it shows on and reads from is the run's TConsoleBackend: the terminal in
// the program, the page in a browser, scripted keys in tests and benchmarks.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/text/screen_model.h"

// A key as a backend delivers it: a character code 0..255, or
// kExtendedKey + the PC scan code of a function, cursor or editing key, or
// kIgnoredKey (pc_keys.h), read and dropped.
inline constexpr int kExtendedKey = 256;
// A wait that ended without a key (the break key was pressed).
inline constexpr int kNoKey = -1;

struct TConsoleBackend {
  virtual ~TConsoleBackend() = default;
  // Shows the screen, then waits for a key. Returns kNoKey at once when the
  // break key is pressed (BreakPressed is then set).
  virtual int ReadKey(const TScreen& screen) = 0;
  // Called after every write statement; may redraw (at most every so often).
  virtual void ScreenChanged(const TScreen&) {}
  // The bytes of each write statement and the width they were written in,
  // before ScreenChanged: the text as written, not yet wrapped or scrolled.
  virtual void Written(std::string_view bytes, int width) {
    (void)bytes;
    (void)width;
  }
  // Shows the screen now.
  virtual void Flush(const TScreen&) {}
  virtual void Pause(int tenths) { (void)tenths; }
  // Drops keys typed but not yet read.
  virtual void DiscardKeys() {}
};

// Starts the console on a backend: a screen of the given height, all blank in
// the start-up attribute (blink bit cleared), which becomes TextAttribute.
// Null: no backend, every key is Enter. The console is written to and read
// only once started.
void StartConsole(TConsoleBackend* backend, int rows = kStandardRows,
                  uint8_t startupAttribute = kStandardAttribute);

// ---- Attributes ----
void SetForeground(int c);
void SetBackground(int c);
void SetHighIntensity();
void RestoreStartupAttribute();
void ClearScreen();

// ---- Writing ----
// Each call is one write statement of a single item. While an input/output
// error is pending it writes nothing. A value shorter than width is preceded
// by blanks; nothing is ever cut.
void ConWrite(std::string_view text, int width = 0);
void ConWriteChar(char c, int width = 0);
void ConWriteInt(long long n, int width = 0);
void ConWriteLn();

// ---- Keys ----
// PendingScanCode if set (clearing it), else the next key: a character code,
// or 0 with the scan code left in PendingScanCode. Nothing is echoed.
int ReadKeyNoEcho();
void PauseTenths(int n);

// Shows the screen now (before the program ends).
void FlushConsole();
// Ends the run when the break key was pressed (BreakPressed, the signal
// flag): waiting keys are discarded, "^C" and a line end written, exit code
// 255.
void CheckBreak();
