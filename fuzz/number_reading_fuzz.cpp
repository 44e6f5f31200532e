// Parses arbitrary bytes as a number token and compares the outcome with a
// reference that checks the grammar by hand and converts with the C library.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "platform/text/number_syntax.h"

namespace {

// An empty string fails too, so an empty token, a lone sign and a lone "$" are refused without
// checks of their own.
bool AllOf(std::string_view s, bool (*pred)(char)) {
  for (char c : s)
    if (!pred(c)) return false;
  return !s.empty();
}

bool IsDecimalDigit(char c) {
  return c >= '0' && c <= '9';
}
bool IsHexDigit(char c) {
  return IsDecimalDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Leaves only the digits that count toward the size limits below, so "$0000000001" passes as one
// digit. All zeros become "0", which still converts.
std::string_view WithoutLeadingZeros(std::string_view digits) {
  size_t first = digits.find_first_not_of('0');
  return first == std::string_view::npos ? std::string_view("0") : digits.substr(first);
}

std::optional<int32_t> Reference(std::string_view token) {
  bool negative = false;
  if (!token.empty() && (token[0] == '+' || token[0] == '-')) {
    negative = token[0] == '-';
    token.remove_prefix(1);
  }
  if (!token.empty() && token[0] == '$') {
    std::string_view digits = token.substr(1);
    if (!AllOf(digits, IsHexDigit)) return std::nullopt;
    digits = WithoutLeadingZeros(digits);
    // Eight hex digits fill 32 bits exactly; a ninth significant one cannot fit.
    if (digits.size() > 8) return std::nullopt;
    unsigned long long bits = std::strtoull(std::string(digits).c_str(), nullptr, 16);
    // The digits are a 32-bit pattern, so the upper half stands for negative values: $FFFFFFFF is
    // 4294967295 - 4294967296 = -1, and -$FFFFFFFF is therefore 1.
    long long value = bits >= 0x80000000ull ? static_cast<long long>(bits) - 0x100000000ll
                                            : static_cast<long long>(bits);
    if (negative) value = -value;
    if (value > INT32_MAX) value -= 0x100000000ll;  // only -(-2^31) gets here
    return static_cast<int32_t>(value);
  }
  if (!AllOf(token, IsDecimalDigit)) return std::nullopt;
  std::string_view digits = WithoutLeadingZeros(token);
  // INT32_MAX has ten digits, so a longer number is out of range anyway, and strtoll never sees
  // one it could overflow on.
  if (digits.size() > 10) return std::nullopt;
  long long value = std::strtoll(std::string(digits).c_str(), nullptr, 10);
  // The sign goes in before the range test, so -2147483648 is accepted while 2147483648 is
  // refused.
  if (negative) value = -value;
  if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view token(reinterpret_cast<const char*>(data), size);
  std::optional<int32_t> got = ParseIntegerToken(token);
  std::optional<int32_t> expected = Reference(token);
  if (got != expected) {
    std::fprintf(stderr, "token \"%.*s\": got %s%d, expected %s%d\n", static_cast<int>(size),
                 token.data(), got ? "" : "none ", got.value_or(0), expected ? "" : "none ",
                 expected.value_or(0));
    std::abort();
  }
  return 0;
}
