/*
 * Turns typed text into integers with strict digit loops: one bad character or a value out of
 * range gives no value, never a partial result. The signed parser strips one sign, then a leading
 * "$" chooses between hexadecimal bits and a decimal magnitude. The sign is applied last.
 */
#include "platform/text/number_syntax.h"

namespace {

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Hex digits of at most 32 significant bits (leading zeros are free).
std::optional<uint32_t> ParseHex(std::string_view digits) {
  if (digits.empty()) return std::nullopt;
  uint32_t value = 0;
  for (char c : digits) {
    int d = HexDigitValue(c);
    // The top four bits must be clear before the shift, so a ninth significant digit fails, while
    // "0FFFFFFFF" passes because its zero leaves value at 0.
    if (d < 0 || (value >> 28) != 0) return std::nullopt;
    value = (value << 4) | static_cast<uint32_t>(d);
  }
  return value;
}

}  // namespace

std::optional<uint64_t> ParseDecimalDigits(std::string_view digits, uint64_t max) {
  if (digits.empty()) return std::nullopt;
  uint64_t value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<uint64_t>(c - '0');
    if (value > max) return std::nullopt;  // also before it could overflow
  }
  return value;
}

std::optional<int32_t> ParseIntegerToken(std::string_view token) {
  bool negative = false;
  if (!token.empty() && (token[0] == '+' || token[0] == '-')) {
    negative = token[0] == '-';
    token.remove_prefix(1);
  }
  if (!token.empty() && token[0] == '$') {
    std::optional<uint32_t> bits = ParseHex(token.substr(1));
    if (!bits) return std::nullopt;
    // Two's complement both ways: "-$80000000" wraps round to itself.
    uint32_t pattern = negative ? 0u - *bits : *bits;
    return static_cast<int32_t>(pattern);
  }
  constexpr uint64_t kMaxPositive = 2147483647;
  // "-2147483648" parses, "2147483648" does not.
  std::optional<uint64_t> magnitude = ParseDecimalDigits(token, kMaxPositive + (negative ? 1 : 0));
  if (!magnitude) return std::nullopt;
  // Negated in 64 bits, since the magnitude 2147483648 does not fit an int32_t.
  int64_t value = static_cast<int64_t>(*magnitude);
  return static_cast<int32_t>(negative ? -value : value);
}
