/*
 * Builds the word tables that names and addresses are drawn from, entirely at compile time. Each
 * entry is converted from UTF-8 to code page 852 as the table is initialised, so no conversion is
 * left for the run. The street names are not written out but joined from the surnames and first
 * names, so editing either list changes the streets too. Draws pick entries by index, so order and
 * repeats decide what a given random state generates.
 */
#include "generator/vocabulary.h"

#include "platform/text/cp852.h"

namespace {

// A table entry written as UTF-8 and stored as code page 852 bytes.
template <size_t N>
consteval String40 Word(const char (&utf8)[N]) {
  auto bytes = ConvertToCp852(utf8);
  // Reaching a throw during constant evaluation is a compile error, so an overlong entry stops the
  // build.
  if (bytes.Len > String40::kMax) throw "table entry longer than 40 characters";
  String40 word;
  // The length counts converted bytes: "Élô" is five bytes in UTF-8 but three here.
  for (size_t i = 0; i < bytes.Len; ++i) word.Ch[i] = bytes.Data[i];
  word.Len = static_cast<uint8_t>(bytes.Len);
  return word;
}

constexpr String40 kUnused;  // entry 0 of a 1-based table

}  // namespace

// clang-format off
extern constexpr std::array<String40, kSurnameCount + 1> Surnames = {
    kUnused,
    /*  1 */ Word("Nagy"),     Word("Malgot"),   Word("Timkó"),     Word("Micu"),      Word("Várnai"),
    /*  6 */ Word("Lukács"),   Word("Nyoszoli"), Word("Lázár"),     Word("Simkó"),     Word("Sófalvy"),
    /* 11 */ Word("Váradi"),   Word("Chák"),     Word("Kárpáti"),   Word("Fekete"),    Word("Dadi"),
    /* 16 */ Word("Kormos"),   Word("Farkas"),   Word("Czipot"),    Word("Egri"),      Word("Kima"),
    /* 21 */ Word("Barna"),    Word("Apkó"),     Word("Balázs"),    Word("Boér"),      Word("Bujtor"),
    /* 26 */ Word("Bukovszky"), Word("Gáspár"),  Word("Jaszovszky"), Word("Ivacs"),    Word("Kövi"),
    /* 31 */ Word("Kulik"),    Word("Borsos"),   Word("Daku"),      Word("Élô"),       Word("Flanek"),
    /* 36 */ Word("Földi"),    Word("Farkas"),   Word("Altai"),     Word("Avar"),      Word("Bradics"),
    /* 41 */ Word("Majda"),    Word("Pallos"),   Word("Sebestyén"), Word("Szekeres"),  Word("Szônyi"),
    /* 46 */ Word("Vasi"),     Word("Major"),    Word("Méhi"),      Word("Sárvári"),   Word("Szatmári"),
    /* 51 */ Word("Ödön"),     Word("Tök"),      Word("Ürömi"),     Word("Áron"),      Word("Ákos"),
};

// Women's names must stay together at the front: GenerateName takes a woman's name from the first
// kWomensFirstNameCount entries and a husband's from those after them. A repeated name is drawn
// more often; Gyula, at 23, 33 and 38, comes up three times as often as Emil.
extern constexpr std::array<String40, kFirstNameCount + 1> FirstNames = {
    kUnused,
    // Women's names.
    /*  1 */ Word("Ágota"),    Word("Erika"),    Word("Júlia"),     Word("Andrea"),    Word("Enikô"),
    /*  6 */ Word("Éva"),      Word("Zsuzsanna"), Word("Margit"),   Word("Ágnes"),     Word("Nóra"),
    /* 11 */ Word("Anna"),     Word("Katalin"),  Word("Gabriella"), Word("Irma"),      Word("Anikó"),
    /* 16 */ Word("Ágnes"),    Word("Kamilla"),  Word("Éva"),       Word("Tünde"),     Word("Katalin"),
    // Men's names.
    /* 21 */ Word("Dezsô"),    Word("Sándor"),   Word("Gyula"),     Word("Károly"),    Word("Ernô"),
    /* 26 */ Word("Elemér"),   Word("Gábor"),    Word("Ferenc"),    Word("József"),    Word("István"),
    /* 31 */ Word("Aladár"),   Word("Gábor"),    Word("Gyula"),     Word("Emil"),      Word("Miklós"),
    /* 36 */ Word("József"),   Word("Lajos"),    Word("Gyula"),     Word("József"),    Word("Endre"),
    /* 41 */ Word("Ferenc"),   Word("György"),   Word("Attila"),    Word("Pál"),       Word("Antal"),
    /* 46 */ Word("Ottó"),     Word("János"),    Word("Sándor"),    Word("Lajos"),     Word("László"),
    /* 51 */ Word("István"),   Word("Kálmán"),   Word("Béla"),      Word("József"),    Word("Ferenc"),
    /* 56 */ Word("Ödön"),     Word("Áron"),     Word("Ákos"),
};

// Counted from 0, so GenerateAddress uses its draw as the index without adding 1.
extern constexpr std::array<String40, kStreetKindCount> StreetKinds = {
    /* 0 */ Word("ut"), Word("utca"), Word("krt."), Word("ter"), Word("dülô"),
};
// clang-format on

namespace {

// Surnames keep their own index and first names follow: with 55 surnames, "Ágota" is street 56. A
// kStreetCount below the sum of both counts would index past the array and fail to compile.
consteval std::array<String40, kStreetCount + 1> JoinStreetNames() {
  std::array<String40, kStreetCount + 1> streets{};
  for (int i = 1; i <= kSurnameCount; ++i) streets[i] = Surnames[i];
  for (int i = 1; i <= kFirstNameCount; ++i) streets[kSurnameCount + i] = FirstNames[i];
  return streets;
}

}  // namespace

// Must come after both source tables, whose values it needs at compile time.
extern constexpr std::array<String40, kStreetCount + 1> Streets = JoinStreetNames();
