// The signals the terminal adapter acts on. The handlers only record what
// came, except for the signals that end the process: those give the terminal
// back at once (its modes as found, attributes off, the cursor shown) and
// then end the process by the same signal.
#pragma once

#include <termios.h>

// Installs the handlers (before newterm: ncurses leaves alone the signals
// that have one). ttyFd is the terminal, foundModes its modes as found.
// SIGINT is the break key, SIGTERM and SIGHUP end the run, SIGCONT asks for
// the modes and the screen back; SIGTSTP and SIGWINCH stay with ncurses
// (suspend, and KEY_RESIZE).
void InstallSignalHandlers(int ttyFd, const termios& foundModes);

// The SIGTERM or SIGHUP that arrived, or 0.
int TerminateSignal();
// Whether SIGCONT arrived since the last call.
bool TakeContinued();
