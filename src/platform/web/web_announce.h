// What the page's live region says, read off the screen's cells as a
// sighted user reads them: at a key wait, the warnings just written and the
// cursor's row; at the run's end, its last lines. And whether the cursor
// stands after a count prompt, for a phone's keyboard. No page is touched,
// so it is tested without a browser.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/text/screen_model.h"

// The screen as it stood at the last key wait.
struct TScreenSeen {
  std::vector<TCell> Cells;  // row by row
  uint64_t LinesScrolled = 0;
};

// Lines of UTF-8 text, each ending in '\n', blanks at a line's end left out:
// the rows in a blinking attribute that changed since seen (the program's
// warnings, such as a refused name's two lines), in order, then the cursor's
// row (the prompt and what is typed), or where that is blank the nearest row
// above it that is not. seen becomes the screen as it is now.
std::string KeyWaitAnnouncement(const TScreen& s, TScreenSeen& seen);

// The last two rows at or above the cursor that are not blank and changed
// since seen, in order: the report or the "^C" that ended the run.
std::string EndAnnouncement(const TScreen& s, const TScreenSeen& seen);

// True when the cursor's row, up to the cursor, begins with one of the
// prompts (code page 852 text).
bool CursorAfterPrompt(const TScreen& s, const std::vector<std::string>& prompts);
