#include "platform/text/cp852.h"

size_t Cp852CharToUtf8(unsigned char b, char* out) {
  return CodePointToUtf8(kCp852ToUnicode[b], out);
}

size_t CodePointToUtf8(char32_t cp, char* out) {
  if (cp < 0x80) {
    out[0] = static_cast<char>(cp);
    return 1;
  }
  if (cp < 0x800) {
    out[0] = static_cast<char>(0xC0 | (cp >> 6));
    out[1] = static_cast<char>(0x80 | (cp & 0x3F));
    return 2;
  }
  out[0] = static_cast<char>(0xE0 | (cp >> 12));
  out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
  out[2] = static_cast<char>(0x80 | (cp & 0x3F));
  return 3;
}

size_t Cp852ToUtf8(std::string_view bytes, char* out) {
  size_t n = 0;
  for (unsigned char b : bytes) n += Cp852CharToUtf8(b, out + n);
  return n;
}

std::string Cp852ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() * 2);
  char utf8[3];
  for (unsigned char b : bytes) out.append(utf8, Cp852CharToUtf8(b, utf8));
  return out;
}

bool Utf8ToCp852(std::string_view utf8, std::string& cp852) {
  cp852.clear();
  while (!utf8.empty()) {
    TUtf8Char c = DecodeUtf8Char(utf8);
    if (c.Length <= 0) return false;
    cp852 += static_cast<char>(c.Byte);
    utf8.remove_prefix(static_cast<size_t>(c.Length));
  }
  return true;
}
