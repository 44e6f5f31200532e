// Code page 852: the program's one character set. Every text it shows or
// writes is a sequence of these bytes; the source keeps its texts as UTF-8
// and turns them into code page 852 at compile time with Cp852("...").
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Unicode code point of every code page 852 byte (0x00-0x7F are ASCII).
inline constexpr char32_t kCp852ToUnicode[256] = {
    // clang-format off
    // 0x00 (0x00-0x7F: the ASCII range, control codes included, maps to itself)
    0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F,
    // 0x10
    0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x1B, 0x1C, 0x1D, 0x1E, 0x1F,
    // 0x20
    0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28, 0x29, 0x2A, 0x2B, 0x2C, 0x2D, 0x2E, 0x2F,
    // 0x30
    0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F,
    // 0x40
    0x40, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4A, 0x4B, 0x4C, 0x4D, 0x4E, 0x4F,
    // 0x50
    0x50, 0x51, 0x52, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5A, 0x5B, 0x5C, 0x5D, 0x5E, 0x5F,
    // 0x60
    0x60, 0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6A, 0x6B, 0x6C, 0x6D, 0x6E, 0x6F,
    // 0x70
    0x70, 0x71, 0x72, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7A, 0x7B, 0x7C, 0x7D, 0x7E, 0x7F,
    // 0x80
    U'Ç', U'ü', U'é', U'â', U'ä', U'ů', U'ć', U'ç', U'ł', U'ë', U'Ő', U'ő', U'î', U'Ź', U'Ä', U'Ć',
    // 0x90
    U'É', U'Ĺ', U'ĺ', U'ô', U'ö', U'Ľ', U'ľ', U'Ś', U'ś', U'Ö', U'Ü', U'Ť', U'ť', U'Ł', U'×', U'č',
    // 0xA0
    U'á', U'í', U'ó', U'ú', U'Ą', U'ą', U'Ž', U'ž', U'Ę', U'ę', U'¬', U'ź', U'Č', U'ş', U'«', U'»',
    // 0xB0
    U'░', U'▒', U'▓', U'│', U'┤', U'Á', U'Â', U'Ě', U'Ş', U'╣', U'║', U'╗', U'╝', U'Ż', U'ż', U'┐',
    // 0xC0
    U'└', U'┴', U'┬', U'├', U'─', U'┼', U'Ă', U'ă', U'╚', U'╔', U'╩', U'╦', U'╠', U'═', U'╬', U'¤',
    // 0xD0
    U'đ', U'Đ', U'Ď', U'Ë', U'ď', U'Ň', U'Í', U'Î', U'ě', U'┘', U'┌', U'█', U'▄', U'Ţ', U'Ů', U'▀',
    // 0xE0
    U'Ó', U'ß', U'Ô', U'Ń', U'ń', U'ň', U'Š', U'š', U'Ŕ', U'Ú', U'ŕ', U'Ű', U'ý', U'Ý', U'ţ', U'´',
    // 0xF0 (0xF0 is the soft hyphen, 0xFF the no-break space)
    0x00AD, U'˝', U'˛', U'ˇ', U'˘', U'§', U'÷', U'¸', U'°', U'¨', U'˙', U'ű', U'Ř', U'ř', U'■', 0x00A0,
    // clang-format on
};

// The code page 852 byte of a code point, or -1 when the code page lacks it.
constexpr int Cp852FromUnicode(char32_t cp) {
  if (cp < 0x80) return static_cast<int>(cp);
  for (int b = 0x80; b < 256; ++b)
    if (kCp852ToUnicode[b] == cp) return b;
  return -1;
}

// A UTF-8 source text turned into code page 852 bytes at compile time.
template <size_t N>
struct TCp852Text {
  char Data[N] = {};
  size_t Len = 0;
  constexpr std::string_view View() const { return {Data, Len}; }
  constexpr operator std::string_view() const { return View(); }
};

// The UTF-8 sequence at the start of utf8 as a code page 852 byte. Length is
// the sequence's length, 0 when utf8 ends inside it, and -1 when it is not
// UTF-8 (overlong forms included) or names a character the code page lacks.
struct TUtf8Char {
  int Length = 0;
  unsigned char Byte = 0;
};
constexpr TUtf8Char DecodeUtf8Char(std::string_view utf8) {
  if (utf8.empty()) return {0, 0};
  unsigned char lead = static_cast<unsigned char>(utf8[0]);
  if (lead < 0x80) return {1, lead};
  // Code page 852 reaches no further than U+25A0: two or three bytes.
  size_t length = (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : 0;
  if (length == 0) return {-1, 0};
  char32_t cp = lead & (length == 2 ? 0x1F : 0x0F);
  for (size_t k = 1; k < length; ++k) {
    if (k >= utf8.size()) return {0, 0};
    unsigned char next = static_cast<unsigned char>(utf8[k]);
    if ((next & 0xC0) != 0x80) return {-1, 0};
    cp = (cp << 6) | (next & 0x3F);
  }
  if (cp < (length == 2 ? 0x80u : 0x800u)) return {-1, 0};
  int b = Cp852FromUnicode(cp);
  if (b < 0) return {-1, 0};
  return {static_cast<int>(length), static_cast<unsigned char>(b)};
}

// The conversion itself; a text that is not UTF-8 of code page 852
// characters throws, which stops the compilation when it runs at compile
// time.
template <size_t N>
constexpr TCp852Text<N> ConvertToCp852(const char (&utf8)[N]) {
  TCp852Text<N> out;
  for (std::string_view rest(utf8, N - 1); !rest.empty();) {
    TUtf8Char c = DecodeUtf8Char(rest);
    if (c.Length <= 0) throw "not a character of code page 852";
    out.Data[out.Len++] = static_cast<char>(c.Byte);
    rest.remove_prefix(static_cast<size_t>(c.Length));
  }
  return out;
}

// A text literal in code page 852, always converted at compile time.
template <size_t N>
consteval TCp852Text<N> Cp852(const char (&utf8)[N]) {
  return ConvertToCp852(utf8);
}

// UTF-8 form of code page 852 bytes (host file names, display).
std::string Cp852ToUtf8(std::string_view bytes);
// The UTF-8 form of one byte into out (room for 3); returns its length.
size_t Cp852CharToUtf8(unsigned char b, char* out);
// The UTF-8 form of bytes into out (room for 3 a byte), allocating nothing;
// returns its length.
size_t Cp852ToUtf8(std::string_view bytes, char* out);
// The UTF-8 form of a code point into out (room for 3 below U+10000, else
// 4); returns its length.
size_t CodePointToUtf8(char32_t cp, char* out);

// The length of the UTF-8 character at the start of utf8, whatever its code
// point: 1 to 4; 0 when utf8 ends inside it, nothing wrong so far; -1 when
// it is not UTF-8 (a stray continuation byte, an overlong form, a surrogate,
// a code point past U+10FFFF).
int Utf8CharLength(std::string_view utf8);
// Whether the whole text is UTF-8 (the empty text and ASCII are).
bool IsUtf8(std::string_view text);

// The code page 852 form of a UTF-8 text (a host file name, an argument);
// false when it is not UTF-8 or holds a character the code page lacks.
bool Utf8ToCp852(std::string_view utf8, std::string& cp852);
