// The program's screen texts, written once for every test: in UTF-8 as a
// terminal shows them, and in namespace cp852 as the bytes the program
// writes into its screen model. A text here is what the program writes,
// blanks included; a terminal row drops the trailing ones.
#pragma once

#include <string_view>

#include "platform/text/cp852.h"

// ---- The introduction ----
inline constexpr char kIntroTitle[] = "Tábla-input-generálás";
// The lines below the title, row by row from row 1; "" is an empty row.
inline constexpr std::string_view kIntroduction[] = {
    "",
    " 1. Tábla-alapadatok generálása: 1. file (teljes elem),",
    " 2. Tábla lekérdezô adatok generálása: 2. file (csak kulcs).",
    " 3. A két fenti file eggyé egyesítése: Tábla-adatok + Kulcs-adatok.",
    "",
    "Tudnivalók a generált file-okról:",
    "",
    "  Az alap adatok file-ja Név+Cím+Tel.szám (TElem) adathármasokból áll.",
    "  E 3 adat szerepel majd a generalt TEXT-ben, soronkent 1 adattal.",
    "  (Azaz 1 elem adatai 3 sorban,",
    "   kivéve az első sort, amely az elemek száma.)",
    "",
    "  A kereso file-ban csak kulcsok (nevek) szerepelnek.",
    "  A file elejen garantaltan olyanok, amelyek az alap adatok",
    "  közt is elofordulnak.",
    "  (Azaz 1 keresô kulcs 1 sorban;",
    "   kivéve az elsô sort, amely a kulcsok száma.)",
};
inline constexpr std::string_view kIntroLastLine = kIntroduction[16];

// ---- Prompts ----
inline constexpr char kBaseParametersTitle[] = "Tábla-input-generálás -- Alap-paraméterek";
inline constexpr char kQueryTitle[] = "Tábla-input-generálás -- Keresô-paraméterek";
inline constexpr char kFileNamePrompt[] = "Adat file neve (*.dat):";
inline constexpr char kCannotOpen[] = "A file nem nyitható meg:";
inline constexpr char kFileExists[] = "  Ilyen file már van.";
inline constexpr char kBadFileName[] = "  Hibás file-név.";
inline constexpr char kElementCountPrompt[] = "Elemszám:";
inline constexpr char kQueryCountPrompt[] = "Lekérdezés-szám:";

// ---- Phases ----
inline constexpr char kRandomQuestion[] = "\"Teljesen\" véletlen adatgenerálás? (I/.) ";
inline constexpr char kKeyCheckTitle[] = "Tábla-input-generálás -- Van-e kulcsismétlôdés";
inline constexpr char kAnswerLine[] = "Van-e kulcsismétlôdés a file-ban?: ";
inline constexpr char kMergeQuestion[] = "Egyesítsük a file-okat? (I/N):";
inline constexpr char kSeparator[] = "▒";  // between the fields of a listed line

// The same texts as code page 852 bytes.
namespace cp852 {
inline constexpr auto kIntroTitle = Cp852(::kIntroTitle);
inline constexpr auto kBaseParametersTitle = Cp852(::kBaseParametersTitle);
inline constexpr auto kQueryTitle = Cp852(::kQueryTitle);
inline constexpr auto kFileNamePrompt = Cp852(::kFileNamePrompt);
inline constexpr auto kCannotOpen = Cp852(::kCannotOpen);
inline constexpr auto kFileExists = Cp852(::kFileExists);
inline constexpr auto kBadFileName = Cp852(::kBadFileName);
inline constexpr auto kElementCountPrompt = Cp852(::kElementCountPrompt);
inline constexpr auto kQueryCountPrompt = Cp852(::kQueryCountPrompt);
inline constexpr auto kRandomQuestion = Cp852(::kRandomQuestion);
inline constexpr auto kKeyCheckTitle = Cp852(::kKeyCheckTitle);
inline constexpr auto kAnswerLine = Cp852(::kAnswerLine);
inline constexpr auto kMergeQuestion = Cp852(::kMergeQuestion);
inline constexpr auto kSeparator = Cp852(::kSeparator);
}  // namespace cp852
