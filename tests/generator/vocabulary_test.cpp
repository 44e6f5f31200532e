// The word tables' bytes against the C library's own CP852 decoding: every
// word decodes to letters the vocabulary may hold, the tables keep their
// shape, and the entries at the edges the generator draws from are the
// right words.
#include "generator/vocabulary.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "support/iconv_cp852.h"

namespace {

// A word as the C library decodes its code page 852 bytes.
std::string Decoded(const String40& word) {
  return IconvFromCp852("UTF-8", word.View()).value_or("<not code page 852>");
}

// The characters a word is made of, in UTF-8: the Latin letters, the
// accented ones the vocabulary uses (ô, never ő), and the dot of "krt.".
bool IsWordCharacter(std::string_view c) {
  static constexpr std::string_view kAccented[] = {"á", "é", "í", "ó", "ö", "ô",
                                                   "ú", "ü", "Á", "É", "Ö", "Ü"};
  if (c.size() == 1)
    return (c[0] >= 'a' && c[0] <= 'z') || (c[0] >= 'A' && c[0] <= 'Z') || c == ".";
  for (std::string_view a : kAccented)
    if (c == a) return true;
  return false;
}

// The UTF-8 characters of a text, one string each.
std::vector<std::string> Characters(const std::string& utf8) {
  std::vector<std::string> out;
  for (size_t i = 0; i < utf8.size();) {
    size_t n = 1;
    while (i + n < utf8.size() && (static_cast<unsigned char>(utf8[i + n]) & 0xC0) == 0x80) ++n;
    out.push_back(utf8.substr(i, n));
    i += n;
  }
  return out;
}

// Every word of the table from first on: not empty, made of word
// characters, starting with a capital exactly when capitalised.
template <size_t N>
void ExpectWords(const char* table, const std::array<String40, N>& words, size_t first,
                 bool capitalised) {
  for (size_t i = first; i < N; ++i) {
    std::string word = Decoded(words[i]);
    std::vector<std::string> chars = Characters(word);
    ASSERT_FALSE(chars.empty()) << table << "[" << i << "] is empty";
    for (const std::string& c : chars)
      EXPECT_TRUE(IsWordCharacter(c)) << table << "[" << i << "] \"" << word << "\": " << c;
    bool startsUpper = (chars[0].size() == 1 && chars[0][0] >= 'A' && chars[0][0] <= 'Z') ||
                       chars[0] == "Á" || chars[0] == "É" || chars[0] == "Ö" || chars[0] == "Ü";
    EXPECT_EQ(startsUpper, capitalised) << table << "[" << i << "] \"" << word << "\"";
  }
}

TEST(Vocabulary, EveryWordDecodesToLettersOfTheVocabulary) {
  ASSERT_TRUE(IconvFromCp852("UTF-8", "a")) << "iconv knows no CP852";
  ExpectWords("Surnames", Surnames, 1, true);
  ExpectWords("FirstNames", FirstNames, 1, true);
  ExpectWords("StreetKinds", StreetKinds, 0, false);
  EXPECT_EQ(Surnames[0].Len, 0);
  EXPECT_EQ(FirstNames[0].Len, 0);
}

// The generator draws by index, so the words at the edges of each range are
// checked: the first and last of each table and the last woman's and first
// man's name.
TEST(Vocabulary, WordsAtTheEdgesOfEachRange) {
  struct TCase {
    const char* What;
    const String40& Word;
    const char* Expected;
  };
  const TCase kCases[] = {
      {"first surname", Surnames[1], "Nagy"},
      {"last surname", Surnames[kSurnameCount], "Ákos"},
      {"first woman's name", FirstNames[1], "Ágota"},
      {"last woman's name", FirstNames[kWomensFirstNameCount], "Katalin"},
      {"first man's name", FirstNames[kWomensFirstNameCount + 1], "Dezsô"},
      {"last first name", FirstNames[kFirstNameCount], "Ákos"},
      {"first street kind", StreetKinds[0], "ut"},
      {"last street kind", StreetKinds[kStreetKindCount - 1], "dülô"},
  };
  for (const TCase& c : kCases) EXPECT_EQ(Decoded(c.Word), c.Expected) << c.What;
}

TEST(Vocabulary, StreetsAreSurnamesThenFirstNames) {
  ASSERT_EQ(Streets.size(), 1u + kSurnameCount + kFirstNameCount);
  EXPECT_EQ(Streets[0].Len, 0);
  for (int i = 1; i <= kSurnameCount; ++i)
    EXPECT_EQ(Streets[i], Surnames[i]) << "Streets[" << i << "]";
  for (int i = 1; i <= kFirstNameCount; ++i)
    EXPECT_EQ(Streets[kSurnameCount + i], FirstNames[i]) << "Streets[" << kSurnameCount + i << "]";
}

// The longest words, which bound the longest name (33) and address (19).
TEST(Vocabulary, LongestEntries) {
  auto longest = [](const auto& table) {
    int n = 0;
    for (const String40& s : table) n = std::max<int>(n, s.Len);
    return n;
  };
  EXPECT_EQ(longest(Surnames), 10);
  EXPECT_EQ(longest(FirstNames), 9);
  EXPECT_EQ(longest(Streets), 10);
  EXPECT_EQ(longest(StreetKinds), 4);
}

}  // namespace
