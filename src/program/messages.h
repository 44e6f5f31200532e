// The program's messages to the user on an error stream, when it runs as a
// command: "tablagen: " and the text, then a line end.
#pragma once

#include <cstdio>

// Writes the message and flushes the stream. Its own failure is ignored:
// there is nowhere left to tell it, and the exit code still tells what went
// wrong. Allocates nothing for its own part (memory may have run out).
[[gnu::format(printf, 2, 3)]] void TellUser(FILE* err, const char* format, ...);
