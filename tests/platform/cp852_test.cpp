// The code page 852 table against the C library's own CP852 converter, and
// the compile-time conversion of UTF-8 source literals.
#include "platform/cp852.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

namespace {

// One byte converted by iconv from CP852 into the given encoding.
std::string IconvFromCp852(const char* to, unsigned char byte) {
  iconv_t cd = iconv_open(to, "CP852");
  EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1)) << "iconv lacks CP852";
  if (cd == reinterpret_cast<iconv_t>(-1)) return {};
  char in[1] = {static_cast<char>(byte)};
  char out[8];
  char* inPtr = in;
  char* outPtr = out;
  size_t inLeft = 1, outLeft = sizeof out;
  size_t done = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
  iconv_close(cd);
  EXPECT_NE(done, static_cast<size_t>(-1)) << "byte " << int{byte};
  return std::string(out, sizeof out - outLeft);
}

TEST(Cp852, TableMatchesTheCLibrary) {
  for (int b = 0; b < 256; ++b) {
    std::string utf32 = IconvFromCp852("UTF-32LE", static_cast<unsigned char>(b));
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
    EXPECT_EQ(Cp852ToUtf8(byte), IconvFromCp852("UTF-8", static_cast<unsigned char>(b)))
        << "byte " << std::hex << b;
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
