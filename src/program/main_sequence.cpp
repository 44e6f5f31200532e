#include "program/main_sequence.h"

#include "dialogue/run_state.h"
#include "dialogue/title_screen.h"
#include "phases/base_data.h"
#include "phases/key_check.h"
#include "phases/merge.h"
#include "phases/queries.h"
#include "platform/console.h"
#include "platform/cp852.h"
#include "platform/program_exit.h"

namespace {

constexpr int kTitleForeground = 0;   // black
constexpr int kTitleBackground = 15;  // light grey (only the low three bits count)

constexpr auto kIntroTitle = Cp852("Tábla-input-generálás");
constexpr auto kIntro1 = Cp852(" 1. Tábla-alapadatok generálása: 1. file (teljes elem),");
constexpr auto kIntro2 = Cp852(" 2. Tábla lekérdezô adatok generálása: 2. file (csak kulcs).");
constexpr auto kIntro3 =
    Cp852(" 3. A két fenti file eggyé egyesítése: Tábla-adatok + Kulcs-adatok.");
constexpr auto kIntro4 = Cp852("Tudnivalók a generált file-okról:");
constexpr auto kIntro5 =
    Cp852("  Az alap adatok file-ja Név+Cím+Tel.szám (TElem) adathármasokból áll.");
constexpr auto kIntro6 =
    Cp852("  E 3 adat szerepel majd a generalt TEXT-ben, soronkent 1 adattal.");
constexpr auto kIntro7 = Cp852("  (Azaz 1 elem adatai 3 sorban,");
constexpr auto kIntro8 = Cp852("   kivéve az első sort, amely az elemek száma.)");
constexpr auto kIntro9 = Cp852("  A kereso file-ban csak kulcsok (nevek) szerepelnek.");
constexpr auto kIntro10 = Cp852("  A file elejen garantaltan olyanok, amelyek az alap adatok");
constexpr auto kIntro11 = Cp852("  közt is elofordulnak.");
constexpr auto kIntro12 = Cp852("  (Azaz 1 keresô kulcs 1 sorban;");
constexpr auto kIntro13 = Cp852("   kivéve az elsô sort, amely a kulcsok száma.)");
constexpr auto kAnswerQuestion = Cp852("Van-e kulcsismétlôdés a file-ban?: ");

// The introduction below the title; an empty view is an empty line.
constexpr std::string_view kIntroduction[] = {
    {},      kIntro1, kIntro2, kIntro3, {},       kIntro4,  {},       kIntro5,  kIntro6,
    kIntro7, kIntro8, {},      kIntro9, kIntro10, kIntro11, kIntro12, kIntro13,
};

void WriteLine(std::string_view text) {
  if (!text.empty()) ConWrite(text);
  ConWriteLn();
}

}  // namespace

void RunMainSequence() {
  SetForeground(kTitleForeground);
  SetBackground(kTitleBackground);
  ShowTitle(kIntroTitle, 0);
  for (std::string_view line : kIntroduction) WriteLine(line);
  ShowTitle("", -1);
  GenerateBaseData();
  WaitKey();
  KeysRepeat = CheckKeyRepetition();
  ConWrite(kAnswerQuestion);
  ConWrite(KeysRepeat ? "TRUE" : "FALSE");
  ConWriteLn();
  WaitKey();
  GenerateQueries();
  WaitKey();
  MergeFiles();
  FlushConsole();
  ExitProgram(kExitNormal);
}
