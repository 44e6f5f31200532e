/*
 * Converts between code page 852 and UTF-8 at run time, and checks UTF-8. Towards UTF-8, each byte
 * is looked up in kCp852ToUnicode and encoded into a buffer the caller provides, or appended to a
 * string. The way back decodes one character at a time and stops at the first that has no byte.
 * Utf8CharLength and IsUtf8 judge the form alone, so a text can pass them and still be refused by
 * Utf8ToCp852.
 */
#include "platform/text/cp852.h"

namespace {

// The UTF-8 form of a code point below U+10000 (every code page 852
// character's) into out, room for 3; returns its length.
size_t BmpCodePointToUtf8(char32_t cp, char* out) {
  if (cp < 0x80) {
    out[0] = static_cast<char>(cp);
    return 1;
  }
  if (cp < 0x800) {
    // For example, U+00E9 becomes C3 A9.
    out[0] = static_cast<char>(0xC0 | (cp >> 6));
    out[1] = static_cast<char>(0x80 | (cp & 0x3F));
    return 2;
  }
  // For example, U+2588 becomes E2 96 88.
  out[0] = static_cast<char>(0xE0 | (cp >> 12));
  out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
  out[2] = static_cast<char>(0x80 | (cp & 0x3F));
  return 3;
}

}  // namespace

size_t Cp852CharToUtf8(unsigned char b, char* out) {
  return BmpCodePointToUtf8(kCp852ToUnicode[b], out);
}

size_t CodePointToUtf8(char32_t cp, char* out) {
  if (cp < 0x10000) return BmpCodePointToUtf8(cp, out);
  out[0] = static_cast<char>(0xF0 | (cp >> 18));
  out[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
  out[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
  out[3] = static_cast<char>(0x80 | (cp & 0x3F));
  return 4;
}

size_t Cp852ToUtf8(std::string_view bytes, char* out) {
  size_t n = 0;
  for (unsigned char b : bytes) n += Cp852CharToUtf8(b, out + n);
  return n;
}

std::string Cp852ToUtf8(std::string_view bytes) {
  std::string out;
  // Two bytes a character is only a first guess: box-drawing characters take three, and the string
  // then grows.
  out.reserve(bytes.size() * 2);
  char utf8[3];
  for (unsigned char b : bytes) out.append(utf8, Cp852CharToUtf8(b, utf8));
  return out;
}

bool Utf8ToCp852(std::string_view utf8, std::string& cp852) {
  // Cleared before utf8 is read, so utf8 must not view this same string. On failure it holds the
  // characters converted so far.
  cp852.clear();
  while (!utf8.empty()) {
    TUtf8Char c = DecodeUtf8Char(utf8);
    if (c.Length <= 0) return false;
    cp852 += static_cast<char>(c.Byte);
    utf8.remove_prefix(static_cast<size_t>(c.Length));
  }
  return true;
}

int Utf8CharLength(std::string_view utf8) {
  if (utf8.empty()) return 0;
  unsigned char lead = static_cast<unsigned char>(utf8[0]);
  if (lead < 0x80) return 1;
  // C0 and C1 could only start overlong forms, and F5 and above would pass U+10FFFF.
  int length = lead >= 0xC2 && lead <= 0xDF   ? 2
               : lead >= 0xE0 && lead <= 0xEF ? 3
               : lead >= 0xF0 && lead <= 0xF4 ? 4
                                              : -1;
  if (length < 0) return -1;
  // The second byte's range: narrower after E0 (overlong), ED (surrogates),
  // F0 (overlong) and F4 (past U+10FFFF).
  unsigned char low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
  unsigned char high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
  for (int k = 1; k < length; ++k) {
    if (static_cast<size_t>(k) >= utf8.size()) return 0;
    unsigned char next = static_cast<unsigned char>(utf8[static_cast<size_t>(k)]);
    // ED A0 80 would be the surrogate U+D800: A0 is above the limit 9F, so the result is -1.
    if (k == 1 ? next < low || next > high : (next & 0xC0) != 0x80) return -1;
  }
  return length;
}

bool IsUtf8(std::string_view text) {
  while (!text.empty()) {
    if (static_cast<unsigned char>(text[0]) < 0x80) {
      text.remove_prefix(1);
      continue;
    }
    int length = Utf8CharLength(text);
    // A character cut off at the end (length 0) fails here too.
    if (length <= 0) return false;
    text.remove_prefix(static_cast<size_t>(length));
  }
  return true;
}
