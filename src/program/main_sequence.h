// The program's whole control flow.
#pragma once

#include <string>

// The answer line of the key check: "Van-e kulcsismétlôdés a file-ban?: "
// and TRUE or FALSE.
void ShowKeyCheckAnswer(bool keysRepeat);
// The same line as text, without its line end (code page 852).
std::string KeyCheckAnswerLine(bool keysRepeat);
// The introduction, the four phases with the key waits between them, the
// answer of the key check; ends the run with exit code 0.
[[noreturn]] void RunMainSequence();
