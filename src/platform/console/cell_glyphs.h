// What a cell of the screen shows: the character of its code page 852 byte,
// as every display of the screen draws it.
#pragma once

#include <cstdint>

// The character a cell holding byte shows. Control codes have the PC's
// glyphs (0x01 is a smiling face, 0x7F a house); 0x00 is blank.
char32_t DisplayCharacter(uint8_t byte);
