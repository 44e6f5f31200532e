// The program's whole control flow, and the title screen and key wait that
// every phase uses.
#pragma once

#include <string_view>

// pause < 0 waits for a key, otherwise pauses pause tenths of a second; then
// clears the screen and centres title on the first line.
void ShowTitle(std::string_view title, int pause);
// One unechoed key read, result ignored.
void WaitKey();
// The answer line of the key check: "Van-e kulcsismétlôdés a file-ban?: "
// and TRUE or FALSE.
void ShowKeyCheckAnswer(bool keysRepeat);
// The introduction, the four phases with the key waits between them, the
// answer of the key check; ends the run with exit code 0.
[[noreturn]] void RunMainSequence();
