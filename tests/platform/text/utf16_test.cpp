// UTF-8 to UTF-16 and back, as the Windows edition converts names and texts.
#include "platform/text/utf16.h"

#include <gtest/gtest.h>

namespace {

struct TRoundCase {
  const char* What;
  std::string Utf8;
  std::u16string Utf16;
};

// Each row is checked in both directions, so it must be an exact inverse. Malformed input can't go
// here: its U+FFFD would not convert back to the original bytes.
const TRoundCase kBothWays[] = {
    {"empty", "", u""},
    {"ASCII", "alap.dat", u"alap.dat"},
    {"two-byte letters", "árvíztűrő", u"árvíztűrő"},
    {"three-byte characters", "▒╔═╗", u"▒╔═╗"},
    {"beyond the BMP: a surrogate pair", "a\xF0\x9F\x98\x80z", u"a\U0001F600z"},
    {"the highest code point", "\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
};

TEST(Utf16, ConvertsBothWays) {
  for (const TRoundCase& c : kBothWays) {
    EXPECT_EQ(Utf8ToUtf16(c.Utf8), c.Utf16) << c.What;
    EXPECT_EQ(Utf16ToUtf8(c.Utf16), c.Utf8) << c.What;
  }
}

// A malformed sequence gives one U+FFFD for each byte that fits no valid character: ED A0 80 gives
// three, since A0 may not follow ED.
TEST(Utf16, WhatIsNotUtf8BecomesTheReplacementCharacter) {
  const struct {
    const char* What;
    std::string Utf8;
    std::u16string Utf16;
  } cases[] = {
      {"a stray continuation byte", "a\x80z", u"a\uFFFDz"},
      {"a lead byte at the end", "a\xC3", u"a\uFFFD"},
      {"a lead byte before a letter", "\xC3z", u"\uFFFDz"},
      {"an overlong slash", "\xC0\xAF", u"\uFFFD\uFFFD"},
      {"a surrogate in UTF-8", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
      {"past U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
  };
  for (const auto& c : cases) EXPECT_EQ(Utf8ToUtf16(c.Utf8), c.Utf16) << c.What;
}

TEST(Utf16, ALoneSurrogateBecomesTheReplacementCharacter) {
  EXPECT_EQ(Utf16ToUtf8(u"a\xD800z"), "a\xEF\xBF\xBDz");
  // A low surrogate with no high one before it; the next case is a high one with nothing after it.
  EXPECT_EQ(Utf16ToUtf8(u"a\xDC00"), "a\xEF\xBF\xBD");
  EXPECT_EQ(Utf16ToUtf8(u"\xDBFF"), "\xEF\xBF\xBD");
}

TEST(Utf16, IntoAFixedBufferOnlyWhatFits) {
  // The x fill shows that the call writes the NUL itself, as the string below is read up to it.
  char16_t out[6] = {u'x', u'x', u'x', u'x', u'x', u'x'};
  ASSERT_TRUE(Utf8ToUtf16("ár", out, 6));
  EXPECT_EQ(std::u16string(out), u"ár");
  // Five units and the NUL fill six exactly; a sixth unit does not fit.
  ASSERT_TRUE(Utf8ToUtf16("abcde", out, 6));
  EXPECT_EQ(std::u16string(out), u"abcde");
  EXPECT_FALSE(Utf8ToUtf16("abcdef", out, 6));
  // The buffer still held "abcde", so this shows that a failed call empties it.
  EXPECT_EQ(out[0], u'\0');
  // Size 0 has no room even for the NUL.
  EXPECT_FALSE(Utf8ToUtf16("a", out, 0));
}

}  // namespace
