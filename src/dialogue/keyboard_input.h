// The keyboard as a text file: every time its buffer is used up it takes one
// edited line (the text, then CR LF), so typed lines are read with the text
// file reads (ReadText255, ReadLn, ReadInteger).
#pragma once

#include "platform/files/text_file.h"

// Open for reading from the start of the program.
extern TTextFile Input;

// Open for reading with nothing typed yet and an empty line buffer (the
// state at program start, for tests and benchmarks).
void ResetKeyboardInput();
