// Text for the user on a stream of the process: a command's report, its
// messages, --help, in UTF-8.
#pragma once

#include <cstdio>
#include <string_view>

// Puts text on stream; false when the stream took less. On Windows a stream
// that is the console gets the text through WriteConsoleW, in UTF-16, so that
// its letters show whatever the console's code page (what the stream holds
// goes first); anywhere else, and on every other system, the bytes go
// through the stream as they are. On Windows a pipe whose reader went away
// ends the run as the broken pipe does on Linux (SIGPIPE, 141), at its next
// check. Allocates nothing.
bool PutText(FILE* stream, std::string_view text);
