// The terminal as the program found it, kept in one place for every way out:
// its descriptor, its modes before the program changed them, and the bytes
// that undo what the program turns on (attributes and colours, the cursor's
// modes, the keypad's mode), prepared once the terminal's description is
// known, so that a signal handler can give the terminal back without
// computing anything.
#pragma once

#include <termios.h>

#include <string_view>

// Keeps the terminal's descriptor and its modes as found.
void KeepFoundTerminal(int fd, const termios& modes);
// The terminal's descriptor (-1 before KeepFoundTerminal and after
// ForgetFoundTerminal).
int TerminalFd();
// The bytes that give the terminal back its attributes and modes; a longer
// text than kMaxRestoreBytes keeps its start.
inline constexpr int kMaxRestoreBytes = 256;
void SetRestoreBytes(std::string_view bytes);
// Nothing is kept any more (the start failed; the descriptor is closed).
void ForgetFoundTerminal();

// Gives the terminal back, from a signal handler as well: its modes as
// found, then the restore bytes and a line end. Async-signal-safe.
void RestoreFoundTerminal();
// The modes alone, for a terminal that takes no more output. Async-signal-safe.
void RestoreFoundModes();
