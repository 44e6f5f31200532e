// The program's whole control flow.
#pragma once

#include <string>

#include "platform/run/run.h"

// The answer line of the key check: "Van-e kulcsismétlôdés a file-ban?: "
// and TRUE or FALSE.
void ShowKeyCheckAnswer(bool keysRepeat);
// The same line as text, without its line end (code page 852).
std::string KeyCheckAnswerLine(bool keysRepeat);
// What the dialogue starts its run with: its work listed on the screen. A
// front end adds its own (the page repaints while the work goes on, a test
// ends by a throw).
TRunStart DialogueStart();
// The dialogue, on the run begun: the keyboard opened, the introduction, the
// four phases with the key waits between them, the answer of the key check;
// ends the run with exit code 0.
[[noreturn]] void RunMainSequence();
