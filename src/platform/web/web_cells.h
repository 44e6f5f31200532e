// The screen's cells as the page shows them: one row as HTML, a span for
// each run of cells in one attribute, the characters as Unicode. No page is
// touched, so it is tested without a browser.
//
// A span's classes name its colours and blink: "fN" the foreground 0-15 and
// "bN" the background 0-7 (the PC's colour numbers), "k" blinking; the cell
// under the cursor is a span of its own with the class "c" too. The page's
// style sheet gives them their look.
#pragma once

#include <string>

#include "platform/text/screen_model.h"

// Appends the HTML of one row of cells (TScreen::kColumns of them) to out;
// cursorCol is the cursor's column on this row, or -1.
void AppendRowHtml(const TCell* cells, int cursorCol, std::string& out);
