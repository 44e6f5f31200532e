#include "platform/terminal/terminal_glyphs.h"

namespace {

// Stand-ins, sixteen bytes to a line. ASCII: base letters of the accented
// letters, '#' for blocks and shades, '|', '-' and '+' for lines and
// corners. Line drawing (' ': none): double lines become single ones, the
// three shades the checkerboard; ncurses maps these letters onto what the
// terminal has, ASCII at worst.
constexpr char kControlAscii[] =
    " oo****oooooodd*"   // 0x00
    "><|!PS-|^v><L-^v";  // 0x10
constexpr char kControlLineDrawing[] =
    "    `  ~        "   // 0x00
    "+,      -.+,  -.";  // 0x10
constexpr char kDeleteAscii = '^';

constexpr char kUpperAscii[] =
    "CueaauccleOoiZAC"     // 0x80
    "ELlooLlSsOUTtLxc"     // 0x90
    "aiouAaZzEe-zCs<>"     // 0xA0
    "###|+AAES+|++Zz+"     // 0xB0
    "++++-+Aa+++++-+*"     // 0xC0
    "dDDEdNIIe++#_TU-"     // 0xD0
    "OsONnnSsRUrUyYt'"     // 0xE0
    "-\",^^S/,o\"'uRr# ";  // 0xF0
constexpr char kUpperLineDrawing[] =
    "                "   // 0x80
    "                "   // 0x90
    "                "   // 0xA0
    "aaaxu    uxkj  k"   // 0xB0
    "mvwtqn  mlvwtqn "   // 0xC0
    "         jl0    "   // 0xD0
    "                "   // 0xE0
    "        f       ";  // 0xF0

static_assert(sizeof kControlAscii == 33 && sizeof kControlLineDrawing == 33);
static_assert(sizeof kUpperAscii == 129 && sizeof kUpperLineDrawing == 129);

}  // namespace

TGlyphFallback GlyphFallback(uint8_t byte) {
  if (byte < 0x20) {
    char line = kControlLineDrawing[byte];
    return {kControlAscii[byte], line == ' ' ? '\0' : line};
  }
  if (byte == 0x7F) return {kDeleteAscii, '\0'};
  if (byte < 0x80) return {static_cast<char>(byte), '\0'};
  char line = kUpperLineDrawing[byte - 0x80];
  return {kUpperAscii[byte - 0x80], line == ' ' ? '\0' : line};
}
