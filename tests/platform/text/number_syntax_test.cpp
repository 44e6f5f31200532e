/*
 * Runs ParseIntegerToken over one table of tokens, where a row pairs a token with the value it
 * must give, or std::nullopt where the token must be refused.
 */
#include "platform/text/number_syntax.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

struct TTokenCase {
  std::string Token;
  std::optional<int32_t> Value;
};

// The sign works on a hexadecimal value after its 32 bits are read as two's complement: -$FFFFFFFF
// is -1 negated, so 1, and -$80000000 comes out as INT32_MIN again, as 2147483648 does not fit.
// Zeros in front do not count towards the range, so $000000001 is 1 while $100000000 is refused.
const TTokenCase kTokenCases[] = {
    // Decimal, with and without a sign.
    {"0", 0},
    {"-5", -5},
    {"+12", 12},
    {"-0", 0},
    {"007", 7},
    {"2147483647", 2147483647},
    {"-2147483648", INT32_MIN},
    {"00000000000000000000002147483647", 2147483647},
    // Hexadecimal: 32 significant bits taken as two's complement.
    {"$1f", 31},
    {"$1F", 31},
    {"$aBcD", 0xABCD},
    {"+$10", 16},
    {"-$10", -16},
    {"$7FFFFFFF", 2147483647},
    {"$80000000", INT32_MIN},
    {"$FFFFFFFF", -1},
    {"-$FFFFFFFF", 1},
    {"-$80000000", INT32_MIN},
    {"$000000001", 1},
    {"$0000000000000000FFFFFFFF", -1},
    // Not numbers.
    {"", std::nullopt},
    {"2147483648", std::nullopt},
    {"-2147483649", std::nullopt},
    {"99999999999999999999", std::nullopt},
    {"4294967296", std::nullopt},
    {"12abc", std::nullopt},
    {"abc", std::nullopt},
    {"-", std::nullopt},
    {"+", std::nullopt},
    {"$", std::nullopt},
    {"-$", std::nullopt},
    {"1e5", std::nullopt},
    {"1.0", std::nullopt},
    {"$100000000", std::nullopt},
    {"$1g", std::nullopt},
    {"$$1", std::nullopt},
    {"--5", std::nullopt},
    {"+-5", std::nullopt},
    {"$-5", std::nullopt},
    {"5-", std::nullopt},
    {"0x1f", std::nullopt},
    {" 5", std::nullopt},
    {std::string("5\0", 2), std::nullopt},
    {"\xb5", std::nullopt},
};

TEST(NumberSyntax, TokenCases) {
  for (const TTokenCase& c : kTokenCases) EXPECT_EQ(ParseIntegerToken(c.Token), c.Value) << c.Token;
}

}  // namespace
