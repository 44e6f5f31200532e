#include "generator/vocabulary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/iconv_cp852.h"

namespace {

const std::vector<std::string> kSurnames = {
    "Nagy",    "Malgot",    "Timkó",     "Micu",       "Várnai",  "Lukács", "Nyoszoli", "Lázár",
    "Simkó",   "Sófalvy",   "Váradi",    "Chák",       "Kárpáti", "Fekete", "Dadi",     "Kormos",
    "Farkas",  "Czipot",    "Egri",      "Kima",       "Barna",   "Apkó",   "Balázs",   "Boér",
    "Bujtor",  "Bukovszky", "Gáspár",    "Jaszovszky", "Ivacs",   "Kövi",   "Kulik",    "Borsos",
    "Daku",    "Élô",       "Flanek",    "Földi",      "Farkas",  "Altai",  "Avar",     "Bradics",
    "Majda",   "Pallos",    "Sebestyén", "Szekeres",   "Szônyi",  "Vasi",   "Major",    "Méhi",
    "Sárvári", "Szatmári",  "Ödön",      "Tök",        "Ürömi",   "Áron",   "Ákos",
};

const std::vector<std::string> kFirstNames = {
    // women's
    "Ágota",
    "Erika",
    "Júlia",
    "Andrea",
    "Enikô",
    "Éva",
    "Zsuzsanna",
    "Margit",
    "Ágnes",
    "Nóra",
    "Anna",
    "Katalin",
    "Gabriella",
    "Irma",
    "Anikó",
    "Ágnes",
    "Kamilla",
    "Éva",
    "Tünde",
    "Katalin",
    // men's
    "Dezsô",
    "Sándor",
    "Gyula",
    "Károly",
    "Ernô",
    "Elemér",
    "Gábor",
    "Ferenc",
    "József",
    "István",
    "Aladár",
    "Gábor",
    "Gyula",
    "Emil",
    "Miklós",
    "József",
    "Lajos",
    "Gyula",
    "József",
    "Endre",
    "Ferenc",
    "György",
    "Attila",
    "Pál",
    "Antal",
    "Ottó",
    "János",
    "Sándor",
    "Lajos",
    "László",
    "István",
    "Kálmán",
    "Béla",
    "József",
    "Ferenc",
    "Ödön",
    "Áron",
    "Ákos",
};

const std::vector<std::string> kStreetKinds = {"ut", "utca", "krt.", "ter", "dülô"};

// Compares table entries first..first+expected.size()-1 with the expected texts.
template <size_t N>
void ExpectEntries(const char* table, const std::array<String40, N>& entries, int first,
                   const std::vector<std::string>& expected) {
  ASSERT_TRUE(IconvFromCp852("UTF-8", "a")) << "iconv knows no CP852";
  ASSERT_EQ(N, first + expected.size()) << table;
  for (size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(IconvFromCp852("UTF-8", entries[first + i].View()).value_or("<not code page 852>"),
              expected[i])
        << table << "[" << first + i << "]";
}

TEST(Vocabulary, EntriesDecodeAsWritten) {
  ExpectEntries("Surnames", Surnames, 1, kSurnames);
  ExpectEntries("FirstNames", FirstNames, 1, kFirstNames);
  ExpectEntries("StreetKinds", StreetKinds, 0, kStreetKinds);
  EXPECT_EQ(Surnames[0].Len, 0);
  EXPECT_EQ(FirstNames[0].Len, 0);
}

// ô is byte 93 and never 8B (ő); é is 82, as the married suffix needs.
TEST(Vocabulary, AccentedBytes) {
  EXPECT_EQ(Surnames[34].View(), "\x90l\x93");  // Élô
  EXPECT_EQ(Surnames[45].View(), "Sz\x93nyi");
  EXPECT_EQ(FirstNames[21].View(), "Dezs\x93");
  EXPECT_EQ(StreetKinds[4].View(), "d\x81l\x93");
  EXPECT_EQ(FirstNames[50].View(), "L\xA0szl\xA2");
  auto expectNoDoubleAcuteO = [](const char* name, const auto& table) {
    for (const String40& s : table)
      EXPECT_EQ(s.View().find('\x8B'), std::string_view::npos) << name << ": " << s.View();
  };
  expectNoDoubleAcuteO("Surnames", Surnames);
  expectNoDoubleAcuteO("FirstNames", FirstNames);
  expectNoDoubleAcuteO("StreetKinds", StreetKinds);
}

TEST(Vocabulary, StreetsAreSurnamesThenFirstNames) {
  std::vector<std::string> expected = {""};
  for (int i = 1; i <= kSurnameCount; ++i) expected.emplace_back(Surnames[i].View());
  for (int i = 1; i <= kFirstNameCount; ++i) expected.emplace_back(FirstNames[i].View());
  ASSERT_EQ(Streets.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(std::string(Streets[i].View()), expected[i]) << "Streets[" << i << "]";
  EXPECT_EQ(IconvFromCp852("UTF-8", Streets[56].View()), "Ágota");
  EXPECT_EQ(IconvFromCp852("UTF-8", Streets[113].View()), "Ákos");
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
