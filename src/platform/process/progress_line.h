// A progress line on standard error, for runs without the dialogue: drawn
// over itself in place, only when standard error is a terminal.
#pragma once

#include <string_view>

bool StandardErrorIsTerminal();
// Draws text (one short line) over the line drawn before.
void ShowProgressLine(std::string_view text);
// Blanks out the line drawn and puts the cursor back at its start; nothing
// when no line is drawn.
void ClearProgressLine();
