// The code page 852 table against the C library's own CP852 converter, and
// the compile-time conversion of UTF-8 source literals.
#include "platform/text/cp852.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/iconv_cp852.h"

namespace {

// One byte converted by iconv from CP852 into the given encoding.
std::string IconvByte(const char* to, int byte) {
  std::optional<std::string> out = IconvFromCp852(to, std::string(1, static_cast<char>(byte)));
  EXPECT_TRUE(out.has_value()) << "iconv refuses byte " << byte << " as CP852";
  return out.value_or("");
}

TEST(Cp852, TableMatchesTheCLibrary) {
  for (int b = 0; b < 256; ++b) {
    std::string utf32 = IconvByte("UTF-32LE", b);
    ASSERT_EQ(utf32.size(), 4u) << "byte " << b;
    char32_t expected = static_cast<unsigned char>(utf32[0]) |
                        static_cast<unsigned char>(utf32[1]) << 8 |
                        static_cast<unsigned char>(utf32[2]) << 16 |
                        static_cast<char32_t>(static_cast<unsigned char>(utf32[3])) << 24;
    EXPECT_EQ(kCp852ToUnicode[b], expected) << "byte " << std::hex << b;
  }
}

TEST(Cp852, Utf8OfEveryByteMatchesTheCLibrary) {
  for (int b = 0; b < 256; ++b) {
    std::string byte(1, static_cast<char>(b));
    EXPECT_EQ(Cp852ToUtf8(byte), IconvByte("UTF-8", b)) << "byte " << std::hex << b;
  }
  EXPECT_EQ(Cp852ToUtf8("T\xA0"
                        "bla \xB1"),
            "Tábla ▒");
}

// Every character of the code page has exactly one byte, so texts survive the
// way to the screen and back from the keyboard.
TEST(Cp852, EveryCharacterHasOneByte) {
  for (int b = 0; b < 256; ++b) EXPECT_EQ(Cp852FromUnicode(kCp852ToUnicode[b]), b) << b;
  for (char32_t missing : {U'õ', U'€', U'ñ', U'→', char32_t{0x10FFFF}})
    EXPECT_EQ(Cp852FromUnicode(missing), -1) << static_cast<uint32_t>(missing);
}

TEST(Cp852, LiteralsConvertAtCompileTime) {
  // The accented letters the program's texts use, and the separator.
  constexpr auto kLetters = Cp852("áéíóöôőúüÁÉÖÜ▒");
  static_assert(kLetters.View().size() == 14);
  EXPECT_EQ(kLetters.View(), "\xA0\x82\xA1\xA2\x94\x93\x8B\xA3\x81\xB5\x90\x99\x9A\xB1");
  constexpr auto kMixed = Cp852("Van-e kulcsismétlôdés a file-ban?: ");
  EXPECT_EQ(std::string_view(kMixed),
            "Van-e kulcsism\x82tl\x93"
            "d\x82s a file-ban?: ");
  constexpr auto kEmpty = Cp852("");
  EXPECT_EQ(kEmpty.View(), "");
  constexpr auto kControls = Cp852("\t\r\n\x01");
  EXPECT_EQ(kControls.View(), "\t\r\n\x01");
}

}  // namespace

namespace {

struct TDecodeCase {
  const char* What;
  std::string Utf8;
  int Length;
  unsigned char Byte;
};

TEST(Cp852, DecodeUtf8Char) {
  const TDecodeCase kCases[] = {
      {"ASCII", "Ab", 1, 'A'},
      {"two bytes", "\xC3\xA1x", 2, 0xA0},       // á
      {"three bytes", "\xE2\x96\x92", 3, 0xB1},  // ▒
      {"no-break space", "\xC2\xA0", 2, 0xFF},
      // Cut short: the rest may follow.
      {"empty", "", 0, 0},
      {"a lead byte alone", "\xC3", 0, 0},
      {"two of three", "\xE2\x96", 0, 0},
      // Not UTF-8, or not in the code page.
      {"a continuation byte first", "\xA1", -1, 0},
      {"a lead byte then ASCII",
       "\xC3"
       "A",
       -1, 0},
      {"overlong", "\xC1\x81", -1, 0},
      {"overlong three bytes", "\xE0\x81\x81", -1, 0},
      {"four bytes", "\xF0\x9F\x98\x80", -1, 0},
      {"0xFF", "\xFF", -1, 0},
      {"the euro sign", "\xE2\x82\xAC", -1, 0},
      {"o with tilde", "\xC3\xB5", -1, 0},
  };
  for (const TDecodeCase& c : kCases) {
    TUtf8Char d = DecodeUtf8Char(c.Utf8);
    EXPECT_EQ(d.Length, c.Length) << c.What;
    if (c.Length > 0) {
      EXPECT_EQ(d.Byte, c.Byte) << c.What;
    }
  }
}

TEST(Cp852, Utf8ToCp852IsTheInverseOfEveryByte) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  std::string back;
  ASSERT_TRUE(Utf8ToCp852(Cp852ToUtf8(all), back));
  EXPECT_EQ(back, all);
  EXPECT_FALSE(Utf8ToCp852("k\xE2\x82\xAC", back));  // €
  EXPECT_FALSE(Utf8ToCp852("a\xC3", back));          // cut short
}

}  // namespace
