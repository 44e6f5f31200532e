/*
 * Runs the interactive dialogue from the introduction to the end of the run, and words the key
 * check's answer for both the screen and a scripted run. RunMainSequence works on the shared Run
 * record, so BeginRun must come first, with what DialogueStart returns or a start built on it.
 * Control passes straight through the phases and never comes back to the caller.
 */
#include "program/main_sequence.h"

#include "dialogue/keyboard_input.h"
#include "dialogue/title_screen.h"
#include "phases/base_data.h"
#include "phases/key_check.h"
#include "phases/listing.h"
#include "phases/merge.h"
#include "phases/queries.h"
#include "platform/console/console.h"
#include "platform/run/run.h"
#include "platform/text/cp852.h"

namespace {

constexpr int kTitleForeground = 0;   // black
constexpr int kTitleBackground = 15;  // light grey (only the low three bits count)

constexpr auto kIntroTitle = Cp852("Tábla-input-generálás");
constexpr auto kAnswerQuestion = Cp852("Van-e kulcsismétlôdés a file-ban?: ");
constexpr std::string_view kTrue = "TRUE";
constexpr std::string_view kFalse = "FALSE";

// A line of the introduction in code page 852: at most one screen line.
using TIntroLine = TCp852Text<81>;
template <size_t N>
consteval TIntroLine IntroLine(const char (&utf8)[N]) {
  auto text = ConvertToCp852(utf8);
  // Reaching this throw during constant evaluation is a compile error, not a run-time exception.
  // The length is taken after conversion, so "á", two bytes in UTF-8, counts once: 80 characters
  // pass, 81 do not.
  if (text.Len > 80) throw "an introduction line longer than the screen";
  TIntroLine line;
  // Copied into one common type, so that literals of different lengths can share an array.
  for (size_t i = 0; i < text.Len; ++i) line.Data[i] = text.Data[i];
  line.Len = text.Len;
  return line;
}

// The introduction below the title, one entry per screen line; "" is an
// empty line. Line 11 spells "első" with ő and line 17 "elsô" with ô.
constexpr TIntroLine kIntroduction[] = {
    IntroLine(""),
    IntroLine(" 1. Tábla-alapadatok generálása: 1. file (teljes elem),"),
    IntroLine(" 2. Tábla lekérdezô adatok generálása: 2. file (csak kulcs)."),
    IntroLine(" 3. A két fenti file eggyé egyesítése: Tábla-adatok + Kulcs-adatok."),
    IntroLine(""),
    IntroLine("Tudnivalók a generált file-okról:"),
    IntroLine(""),
    IntroLine("  Az alap adatok file-ja Név+Cím+Tel.szám (TElem) adathármasokból áll."),
    IntroLine("  E 3 adat szerepel majd a generalt TEXT-ben, soronkent 1 adattal."),
    IntroLine("  (Azaz 1 elem adatai 3 sorban,"),
    IntroLine("   kivéve az első sort, amely az elemek száma.)"),
    IntroLine(""),
    IntroLine("  A kereso file-ban csak kulcsok (nevek) szerepelnek."),
    IntroLine("  A file elejen garantaltan olyanok, amelyek az alap adatok"),
    IntroLine("  közt is elofordulnak."),
    IntroLine("  (Azaz 1 keresô kulcs 1 sorban;"),
    IntroLine("   kivéve az elsô sort, amely a kulcsok száma.)"),
};

void WriteIntroLine(std::string_view text) {
  // An empty entry still ends its line, which leaves the blank row.
  if (!text.empty()) ConWrite(text);
  ConWriteLn();
}

}  // namespace

void ShowKeyCheckAnswer(bool keysRepeat) {
  ConWrite(kAnswerQuestion);
  ConWrite(keysRepeat ? kTrue : kFalse);
  ConWriteLn();
}

std::string KeyCheckAnswerLine(bool keysRepeat) {
  // Stays in code page 852; KeyCheckWork converts it to UTF-8 and adds the line end.
  std::string line(kAnswerQuestion.View());
  line += keysRepeat ? kTrue : kFalse;
  return line;
}

TRunStart DialogueStart() {
  TRunStart start;
  start.Watch = ScreenListing();
  return start;
}

void RunMainSequence() {
  OpenKeyboardInput();
  SetForeground(kTitleForeground);
  SetBackground(kTitleBackground);
  ShowTitle(kIntroTitle, 0);
  for (const TIntroLine& line : kIntroduction) WriteIntroLine(line.View());
  ShowTitle("", -1);
  GenerateBaseData();
  WaitKey();
  Run.KeysRepeat = CheckKeyRepetition();
  ShowKeyCheckAnswer(Run.KeysRepeat);
  WaitKey();
  GenerateQueries();
  WaitKey();
  // Joins the base data and the queries, so both must have been generated by now.
  MergeFiles();
  // Stop does not return, so held console output has to go out first.
  FlushConsole();
  Stop(TStopKind::Normal, kExitNormal);
}
