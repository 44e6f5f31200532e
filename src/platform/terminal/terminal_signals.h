// The signals the terminal adapter acts on. The handlers of the break key,
// SIGTERM, SIGHUP and SIGCONT only record what came. Every other signal whose
// default action ends the process gives the terminal back at once (its modes
// as found, attributes and colours off, the cursor and the keypad in their
// normal modes) and then ends the process by the same signal (exit status
// 128 + its number); SIGPIPE from a write to the terminal itself ends the
// run as the terminal gone.
#pragma once

#include <signal.h>

// The exit code when the terminal is gone (hung up, at its end, or a broken
// pipe to it), as after SIGHUP.
inline constexpr int kExitTerminalGone = 128 + SIGHUP;

// Installs the handlers (before newterm: ncurses leaves alone the signals
// that have one). The terminal they give back is the one terminal_restore.h
// keeps. SIGINT is the break key, SIGTERM and SIGHUP end the run (the
// request termination.h keeps), SIGCONT asks for the modes and the screen
// back; SIGTSTP and SIGWINCH stay with ncurses (suspend, and KEY_RESIZE). A
// signal other than these that was ignored when the program started stays
// ignored; SIGXFSZ is the file services'.
void InstallSignalHandlers();
// Puts back the handling every signal had before InstallSignalHandlers.
void RemoveSignalHandlers();
// Whether SIGCONT arrived since the last call.
bool TakeContinued();

// The signals whose handlers only record (SIGINT, SIGTERM, SIGHUP, SIGCONT,
// and ncurses' SIGWINCH) held back for the life of the object: flags checked
// meanwhile cannot miss one that lands between the check and the wait,
// because Wait lets them in only inside the wait itself, atomically.
struct TSignalsHeld {
  TSignalsHeld();
  ~TSignalsHeld();
  TSignalsHeld(const TSignalsHeld&) = delete;
  TSignalsHeld& operator=(const TSignalsHeld&) = delete;

  enum TWaitResult {
    kReady,     // fd has input
    kGone,      // fd is at its end or hung up: the terminal is gone
    kSignal,    // a signal came (its handler has run)
    kTimedOut,  // timeoutMs passed
  };
  // Waits for input on fd (none: fd < 0) for at most timeoutMs (-1: no
  // limit) or until a signal comes.
  TWaitResult Wait(int fd, int timeoutMs) const;

  sigset_t Before;  // the mask to go back to
};

// For tests: hook is called inside Wait, with the signals still held, just
// before the wait begins (null: nothing).
void SetBeforeWaitHook(void (*hook)());
