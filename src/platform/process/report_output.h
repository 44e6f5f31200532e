// Where the text a stop leaves for the user goes once the run has given
// everything back: the run-time error report, on standard output.
#pragma once

#include <string_view>

// Puts the report on standard output; where that cannot take it (closed at
// start, a broken pipe, a full disk, or a write that a termination signal
// ended while it waited), on the terminal instead, and without a terminal on
// standard error. SIGPIPE does not end the process here, and a break,
// SIGTERM or SIGHUP ends only the write. Written once, just before the
// process ends: it leaves those signals' handling changed.
void WriteReport(std::string_view report);
// Standard output was closed when the process started (it is /dev/null
// now): the report goes to the terminal instead.
void NoteStandardOutputClosedAtStart();
bool StandardOutputClosedAtStart();

// The descriptors of the standard streams.
inline constexpr int kStandardOutput = 1;
inline constexpr int kStandardError = 2;

// True when all of text was written to fd. A write that a signal interrupted
// is retried, unless a break or a request to end came meanwhile.
bool WriteAll(int fd, std::string_view text);
// All of text written to fd, call after call until one fails (an
// interrupted call is made again); true when all was written.
// Async-signal-safe, errno kept: for a stop inside a signal handler.
bool WriteAllAtStop(int fd, std::string_view text);
