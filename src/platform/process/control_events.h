// Windows only (signals_win32.cpp): the console's control handler as the
// system calls it, on a thread of its own, for its test (Wine cannot raise
// Ctrl-Break). True for an event it takes; a close, logoff or shutdown
// event does not return (the run ends the process meanwhile).
#pragma once

#include <cstdint>

bool TakeControlEvent(uint32_t event);
