// String40: a text of 0 to 40 code page 852 bytes, as every generated field
// and every key is. Longer values are cut to their first 40 bytes.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

struct String40 {
  static constexpr int kMax = 40;
  uint8_t Len = 0;
  char Ch[kMax];

  constexpr String40() : Ch{} {}
  String40(std::string_view s) : Ch{} { Assign(s); }

  void Assign(std::string_view s) {
    Len = static_cast<uint8_t>(s.size() < kMax ? s.size() : kMax);
    std::memcpy(Ch, s.data(), Len);
  }
  // Appends what still fits; the rest is cut.
  void Append(std::string_view s) {
    size_t room = kMax - Len;
    size_t n = s.size() < room ? s.size() : room;
    std::memcpy(Ch + Len, s.data(), n);
    Len = static_cast<uint8_t>(Len + n);
  }
  void Append(char c) {
    if (Len < kMax) Ch[Len++] = c;
  }
  std::string_view View() const { return {Ch, Len}; }
  operator std::string_view() const { return View(); }
  bool operator==(const String40& o) const { return View() == o.View(); }
};
