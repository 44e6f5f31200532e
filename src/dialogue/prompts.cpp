/*
 * Builds the two parameter screens from two asking loops that read typed lines from Run.Input.
 * Each screen shows its title, gets a new data file and then a count, and leaves the results in
 * Run. A refused name or a count not above 0 repeats its prompt; the data file already exists when
 * the count is asked.
 */
#include "dialogue/prompts.h"

#include "dialogue/keyboard_input.h"
#include "dialogue/new_data_file.h"
#include "dialogue/prompt_texts.h"
#include "dialogue/title_screen.h"
#include "platform/console/console.h"
#include "platform/run/run.h"
#include "platform/text/cp852.h"

namespace {

constexpr int kErrorForeground = 132;  // red, blinking
constexpr int kTextForeground = 0;     // black

constexpr auto kCannotOpen = Cp852("A file nem nyitható meg:");
constexpr auto kFileExists = Cp852("  Ilyen file már van.");
constexpr auto kBadFileName = Cp852("  Hibás file-név.");

constexpr auto kBaseTitle = Cp852("Tábla-input-generálás -- Alap-paraméterek");
constexpr auto kQueryTitle = Cp852("Tábla-input-generálás -- Keresô-paraméterek");

void WriteRefusal(std::string_view reason) {
  SetForeground(kErrorForeground);
  ConWrite(kCannotOpen);
  ConWriteLn();
  ConWrite(reason);
  ConWriteLn();
  SetForeground(kTextForeground);
}

// Tries the bound file: refused when it exists or cannot be created,
// otherwise created and left open for writing.
bool TryCreateDataFile(TTextFile& file) {
  switch (CreateDataFile(file).Outcome) {
    case TNewDataFile::Created:
      return true;
    case TNewDataFile::Exists:
      WriteRefusal(kFileExists);
      return false;
    case TNewDataFile::ScratchName:
    case TNewDataFile::NotCreatable:
      break;
  }
  WriteRefusal(kBadFileName);
  return false;
}

}  // namespace

void AskDataFileName(std::string& name, TTextFile& file) {
  do {
    ConWrite(kFileNamePrompt);
    name = ReadLongText(Run.Input);
    // ReadLongText stops before the CR; without this skip the next read would meet the rest of
    // this line.
    ReadLn(Run.Input);
    Assign(file, DataFileName(name));
  } while (!TryCreateDataFile(file));
}

int32_t AskCount(std::string_view prompt, TSite caller) {
  int32_t count;
  do {
    ConWrite(prompt);
    CheckIO(caller);
    // An unparsable number gives 0, so the loop turns and CheckIO meets the pending error; a typed
    // 0 parses and just prompts again.
    count = ReadInteger(Run.Input);
    ReadLn(Run.Input);
  } while (count <= 0);
  return count;
}

void AskBaseParameters() {
  ShowTitle(kBaseTitle, 0);
  AskDataFileName(Run.BaseFileName, Run.BaseFile);
  Run.ElementCount = AskCount(kBaseCountPrompt);
}

void AskQueryParameters() {
  ShowTitle(kQueryTitle, 0);
  AskDataFileName(Run.QueryFileName, Run.QueryFile);
  Run.QueryCount = AskCount(kQueryCountPrompt);
}
