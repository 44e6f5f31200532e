// A progress line on standard error, for runs without the dialogue: drawn
// over itself in place, only when standard error is a terminal. Only a
// carriage return and blanks: any terminal, no escape sequences.
#pragma once

#include <cstddef>
#include <string_view>

struct TProgressLine {
  static constexpr size_t kMax = 120;  // a longer text is cut
  size_t Shown = 0;                    // characters of the line on the terminal now
  // What clears it: CR, Shown blanks, CR; kept ready, so that a stop clears
  // the line with one write, a signal handler included.
  char Clear[kMax + 2] = {};
};

bool StandardErrorIsTerminal();
// Draws text (one short line) over the line drawn before.
void ShowProgressLine(TProgressLine& line, std::string_view text);
// Blanks out the line drawn and puts the cursor back at its start; nothing
// when no line is drawn. One write of the bytes kept ready: async-signal-safe.
void ClearProgressLine(TProgressLine& line);
