// The console on the host terminal, through ncurses. The screen model is
// shown on the terminal's normal screen (never the alternate one) a few dozen
// times a second at most and always before a key wait, a pause and the end
// of the run; keys come back as the console's key codes; the terminal's
// interrupt key is the break key. Whatever way the run ends, the terminal is
// given back as it was found, with the cursor after the program's last line.
#pragma once

#include <string>

// Opens the terminal itself (/dev/tty; on Windows the console, CONIN$ and
// CONOUT$: redirected standard input and output change nothing) and starts the console on it with a
// screen as tall as the terminal (25 rows when it cannot tell) in light grey on black, catches the
// dialogue's signals, and adds the terminal to the run's give-backs: every
// stop gives it back before the report. Without a terminal, or with a terminal type that is unknown
// or cannot place the cursor, returns false with a one-line reason and has changed nothing.
bool StartTerminal(std::string& failure);
