// The keyboard as a text file (Run.Input): every time its buffer is used up
// it takes one edited line (the text, then CR LF), so typed lines are read
// with the text file reads (ReadLongText, ReadLn, ReadInteger).
#pragma once

// Opens Run.Input for reading, with nothing typed yet and an empty line
// buffer: the keyboard as the dialogue starts.
void OpenKeyboardInput();
