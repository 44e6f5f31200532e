// How code page 852 bytes are shown: characters one column wide, and
// stand-ins for locales that lack them.
#include "platform/terminal/terminal_glyphs.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cwchar>
#include <cwctype>
#include <map>
#include <string>

#include "platform/text/cp852.h"
#include "support/iconv_cp852.h"

namespace {

// Runs the test body under the C.UTF-8 locale, then restores the old one.
class GlyphTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Old = std::setlocale(LC_ALL, nullptr);
    ASSERT_NE(std::setlocale(LC_ALL, "C.UTF-8"), nullptr);
  }
  void TearDown() override { std::setlocale(LC_ALL, Old.c_str()); }
  std::string Old;
};

// The C library's ASCII transliteration of one code page 852 byte.
std::string Transliterated(unsigned char byte) {
  return IconvFromCp852("ASCII//TRANSLIT", std::string(1, static_cast<char>(byte))).value_or("");
}

// A terminal cell holds one column: every byte's character is one wide.
TEST_F(GlyphTest, EveryCharacterIsOneColumnWide) {
  for (int b = 0; b < 256; ++b) {
    char32_t ch = DisplayCharacter(static_cast<uint8_t>(b));
    EXPECT_EQ(wcwidth(static_cast<wchar_t>(ch)), 1)
        << "byte " << std::hex << b << ": U+" << static_cast<uint32_t>(ch);
    if (b >= 0x20 && b != 0x7F) {
      EXPECT_EQ(ch, kCp852ToUnicode[b]) << "byte " << std::hex << b;
    }
  }
}

// The stand-in for a letter is its base letter, as the C library spells it.
TEST_F(GlyphTest, LettersFallBackToTheirBaseLetter) {
  int letters = 0;
  for (int b = 0x80; b < 256; ++b) {
    if (!std::iswalpha(static_cast<wint_t>(kCp852ToUnicode[b]))) continue;
    std::string base = Transliterated(static_cast<unsigned char>(b));
    if (base.size() != 1 || !std::isalpha(static_cast<unsigned char>(base[0]))) continue;
    ++letters;
    EXPECT_EQ(GlyphFallback(static_cast<uint8_t>(b)).Ascii, base[0]) << "byte " << std::hex << b;
  }
  EXPECT_GE(letters, 75);  // the table is checked, not skipped
}

// Every byte has a printable ASCII stand-in; ASCII stands for itself.
TEST_F(GlyphTest, EveryByteHasAPrintableStandIn) {
  for (int b = 0; b < 256; ++b) {
    char ascii = GlyphFallback(static_cast<uint8_t>(b)).Ascii;
    EXPECT_TRUE(ascii >= 0x20 && ascii < 0x7F) << "byte " << std::hex << b;
    if (b >= 0x20 && b < 0x7F) {
      EXPECT_EQ(ascii, b);
    }
  }
  EXPECT_EQ(GlyphFallback(0x00).Ascii, ' ');
}

// Lines, corners and shades come from the terminal's line-drawing set, with
// the same shape (double lines drawn single).
TEST_F(GlyphTest, BoxDrawingUsesTheLineDrawingSet) {
  // The VT100 line-drawing letters and the single-line characters they draw.
  const std::map<char, char32_t> kVt100 = {
      {'j', U'┘'}, {'k', U'┐'}, {'l', U'┌'}, {'m', U'└'}, {'n', U'┼'}, {'q', U'─'}, {'t', U'├'},
      {'u', U'┤'}, {'v', U'┴'}, {'w', U'┬'}, {'x', U'│'}, {'a', U'▒'}, {'0', U'█'}, {'f', U'°'},
  };
  const std::map<char32_t, char32_t> kSingle = {
      {U'═', U'─'}, {U'║', U'│'}, {U'╗', U'┐'}, {U'╝', U'┘'}, {U'╚', U'└'},
      {U'╔', U'┌'}, {U'╣', U'┤'}, {U'╠', U'├'}, {U'╩', U'┴'}, {U'╦', U'┬'},
      {U'╬', U'┼'}, {U'░', U'▒'}, {U'▓', U'▒'},
  };
  int boxes = 0;
  for (int b = 0x80; b < 256; ++b) {
    char32_t ch = kCp852ToUnicode[b];
    char line = GlyphFallback(static_cast<uint8_t>(b)).LineDrawing;
    bool box = (ch >= 0x2500 && ch < 0x2580) || ch == U'░' || ch == U'▒' || ch == U'▓';
    if (!box) continue;
    ++boxes;
    ASSERT_TRUE(kVt100.count(line)) << "byte " << std::hex << b << " has no line drawing";
    char32_t shape = kSingle.count(ch) ? kSingle.at(ch) : ch;
    EXPECT_EQ(kVt100.at(line), shape) << "byte " << std::hex << b;
  }
  EXPECT_EQ(boxes, 25);
  EXPECT_EQ(GlyphFallback(0xB1).LineDrawing, 'a');   // ▒, the program's separator
  EXPECT_EQ(GlyphFallback(0xA0).LineDrawing, '\0');  // á has none
}

}  // namespace
