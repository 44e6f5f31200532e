// UTF-8 and UTF-16, the two forms the Windows edition meets: its texts and
// names are UTF-8, the Windows API takes and gives UTF-16. Plain code, so it
// is tested on every system.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The UTF-16 form of a UTF-8 text. A byte that is not UTF-8 (or a surrogate
// coded in UTF-8) becomes U+FFFD.
std::u16string Utf8ToUtf16(std::string_view utf8);
// The same into out, which has room for room units (NUL included), with
// nothing allocated; false, and out empty, when it does not fit.
bool Utf8ToUtf16(std::string_view utf8, char16_t* out, size_t room);
// The UTF-8 form of a UTF-16 text; a surrogate without its pair becomes U+FFFD.
std::string Utf16ToUtf8(std::u16string_view utf16);
