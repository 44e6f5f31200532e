// The signals the terminal adapter waits with. Their handlers (installed by
// StartTerminal through platform/process/signals.h) only record what came:
// the break key (SIGINT), the requests to end (SIGTERM, SIGHUP), SIGCONT,
// and a write to the terminal whose pipe broke (the terminal gone); the
// adapter acts on them at its next key wait, write or pause.
#pragma once

#include <signal.h>

// The exit code when the terminal is gone (hung up, at its end, or a broken
// pipe to it), as after SIGHUP.
inline constexpr int kExitTerminalGone = 128 + SIGHUP;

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
