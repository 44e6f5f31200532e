// The grammar of a number typed at a count prompt.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// An optional sign, then decimal digits in the signed 32-bit range, or "$"
// and hexadecimal digits of at most 32 significant bits taken as a 32-bit
// two's-complement pattern (negated after a "-"). Anything else: no value.
std::optional<int32_t> ParseIntegerToken(std::string_view token);

// Plain decimal digits (no sign, no blanks, no "$") of a value of at most
// max; anything else, the empty text included: no value.
std::optional<uint64_t> ParseDecimalDigits(std::string_view digits, uint64_t max);
