/*
 * Converts between UTF-8 and UTF-16, putting U+FFFD in place of malformed input instead of
 * failing. Both UTF-8 readers share one decoding loop that hands units to a callback, so the
 * allocating and the fixed-buffer form agree. The way back joins surrogate pairs before encoding.
 */
#include "platform/text/utf16.h"

#include "platform/text/cp852.h"

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// The code point at the start of utf8 and the bytes it takes (at least 1:
// a byte that starts no UTF-8 character stands for the replacement).
char32_t TakeUtf8(std::string_view utf8, size_t& length) {
  int n = Utf8CharLength(utf8);
  // Never 0, or the loop in ForEachUnit would not advance.
  length = n > 0 ? static_cast<size_t>(n) : 1;
  if (n <= 0) return kReplacement;
  unsigned char lead = static_cast<unsigned char>(utf8[0]);
  if (n == 1) return lead;
  // The mask keeps the lead byte's payload: 0x1F for two bytes, 0x0F for three, 0x07 for four.
  char32_t cp = lead & (0x7F >> n);
  for (size_t k = 1; k < length; ++k) cp = (cp << 6) | (static_cast<unsigned char>(utf8[k]) & 0x3F);
  return cp;
}

// Calls put with each UTF-16 unit of utf8.
template <typename TPut>
void ForEachUnit(std::string_view utf8, TPut put) {
  while (!utf8.empty()) {
    size_t length;
    char32_t cp = TakeUtf8(utf8, length);
    utf8.remove_prefix(length);
    if (cp < 0x10000) {
      put(static_cast<char16_t>(cp));
    } else {
      // U+1F600 leaves 0xF600, which splits into D83D and DE00.
      cp -= 0x10000;
      put(static_cast<char16_t>(0xD800 + (cp >> 10)));
      put(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    }
  }
}

void AppendUtf8(std::string& out, char32_t cp) {
  char bytes[4];
  out.append(bytes, CodePointToUtf8(cp, bytes));
}

}  // namespace

std::u16string Utf8ToUtf16(std::string_view utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  ForEachUnit(utf8, [&](char16_t unit) { out += unit; });
  return out;
}

bool Utf8ToUtf16(std::string_view utf8, char16_t* out, size_t room) {
  if (room == 0) return false;
  size_t n = 0;
  bool fits = true;
  ForEachUnit(utf8, [&](char16_t unit) {
    // One place stays free for the NUL; after the first unit that does not fit, n stands still.
    if (n + 1 < room)
      out[n++] = unit;
    else
      fits = false;
  });
  out[fits ? n : 0] = u'\0';
  return fits;
}

std::string Utf16ToUtf8(std::u16string_view utf16) {
  std::string out;
  out.reserve(utf16.size());
  for (size_t i = 0; i < utf16.size(); ++i) {
    char32_t unit = utf16[i];
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
        utf16[i + 1] <= 0xDFFF) {
      // The increment consumes the low half, so it is not read again as a lone surrogate.
      AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (utf16[++i] - 0xDC00));
    } else {
      AppendUtf8(out, unit >= 0xD800 && unit <= 0xDFFF ? kReplacement : unit);
    }
  }
  return out;
}
