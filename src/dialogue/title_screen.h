// The title screen that opens every phase, and the bare key wait between
// phases.
#pragma once

#include <string_view>

// pause < 0 waits for a key, otherwise pauses pause tenths of a second; then
// clears the screen and centres title on the first line.
void ShowTitle(std::string_view title, int pause);
// One unechoed key read, result ignored.
void WaitKey();
