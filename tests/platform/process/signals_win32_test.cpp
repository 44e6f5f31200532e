// The console's control events as the signal catch takes them, the handler
// called as the system calls it: Wine cannot raise Ctrl-Break. Windows only.
#include <gtest/gtest.h>
#include <windows.h>

#include "platform/process/control_events.h"
#include "platform/process/signals.h"

namespace {

// Counts the calls of the wake callback, a plain function without arguments, which is why the
// count is a global; it is zeroed before each catch.
int gWakes = 0;
void CountWake() {
  ++gWakes;
}

struct TEventCase {
  DWORD Event;
  TSignalEnding Ending;
  int Break;        // BreakPressed after it
  int Termination;  // TerminationSignal after it
};

TEST(ControlEvents, CtrlBreakAndCtrlCAreTheBreakOrASigint) {
  const TEventCase cases[] = {
      {CTRL_BREAK_EVENT, TSignalEnding::Dialogue, 1, 0},
      {CTRL_C_EVENT, TSignalEnding::Dialogue, 1, 0},
      {CTRL_BREAK_EVENT, TSignalEnding::Command, 0, 2},
      {CTRL_C_EVENT, TSignalEnding::Command, 0, 2},
  };
  for (const TEventCase& c : cases) {
    // The flags outlive a row: without this the Command rows, which expect a Break of 0, would
    // find the 1 left by the Dialogue rows.
    BreakPressed = 0;
    TerminationSignal = 0;
    gWakes = 0;
    CatchRunSignals({c.Ending, -1, nullptr, CountWake});
    // StopRequests is not reset between rows, so the check is for a change from this value.
    std::sig_atomic_t requests = StopRequests;
    EXPECT_TRUE(TakeControlEvent(c.Event)) << c.Event;
    EXPECT_EQ(BreakPressed, c.Break) << c.Event;
    EXPECT_EQ(TerminationSignal, c.Termination) << c.Event;
    EXPECT_EQ(gWakes, 1) << c.Event << ": the wait is woken";
    EXPECT_NE(StopRequests, requests) << c.Event << ": a waiting write is told";
    ReleaseRunSignals();
  }
  // The last row leaves TerminationSignal at 2, which later tests in the same process would see.
  BreakPressed = 0;
  TerminationSignal = 0;
}

TEST(ControlEvents, OtherEventsAreLeftToTheNextHandler) {
  BreakPressed = 0;
  TerminationSignal = 0;
  gWakes = 0;
  CatchRunSignals({TSignalEnding::Dialogue, -1, nullptr, CountWake});
  // False passes the event on, and then no flag may be set and no wait woken.
  EXPECT_FALSE(TakeControlEvent(3));
  EXPECT_FALSE(TakeControlEvent(4));
  EXPECT_EQ(BreakPressed, 0);
  EXPECT_EQ(TerminationSignal, 0);
  EXPECT_EQ(gWakes, 0);
  ReleaseRunSignals();
}

}  // namespace
