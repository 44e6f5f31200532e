// What each code page 852 byte looks like on the host terminal: its Unicode
// character, and the stand-in for a locale whose character set lacks it (an
// ASCII character, or a character of the terminal's line-drawing set).
#pragma once

#include <cstdint>

#include "platform/console/cell_glyphs.h"

struct TGlyphFallback {
  char Ascii;        // a printable ASCII stand-in: a letter's base letter, '+' for a corner
  char LineDrawing;  // the VT100 line-drawing letter ('q' a horizontal line, 'a' the
                     // checkerboard, as ncurses' ACS_ names use them), or 0 for none
};

// The stand-in for byte when the locale cannot show DisplayCharacter(byte).
TGlyphFallback GlyphFallback(uint8_t byte);
