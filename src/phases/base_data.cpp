#include "phases/base_data.h"

#include "dialogue/main_sequence.h"
#include "dialogue/prompts.h"
#include "dialogue/run_state.h"
#include "generator/random_source.h"
#include "generator/record_generator.h"
#include "phases/numbered_loop.h"
#include "phases/upcase.h"
#include "platform/console.h"
#include "platform/cp852.h"
#include "platform/io_result.h"
#include "platform/text_file.h"

namespace {

constexpr auto kTitle = Cp852("Tábla-input-generálás -- Alapadatok generálása");
constexpr auto kRandomQuestion = Cp852("\"Teljesen\" véletlen adatgenerálás? (I/.) ");
constexpr char kSeparator = '\xB1';  // ▒

// Screen columns of one element line: counter, name, address, phone.
constexpr int kCounterWidth = 5;
constexpr int kNameWidth = 25;
constexpr int kAddressWidth = 37;
constexpr int kPhoneWidth = 10;
constexpr int kCountWidth = 9;

void WriteField(const String40& field, int width, bool lastOnLine, TSite caller = {}) {
  WriteLine(BaseFile, field);
  CheckIO(caller);
  ConWrite(field, width);
  if (lastOnLine)
    ConWriteLn();
  else
    ConWriteChar(kSeparator);
  CheckIO(caller);
}

}  // namespace

void GenerateBaseData() {
  ShowTitle(kTitle, 0);
  AskBaseParameters();

  ConWrite(kRandomQuestion);
  CheckIO();
  if (UpCase(ReadKeyNoEcho()) == 'I') SeedFromClock();

  WriteLine(BaseFile, ElementCount);
  CheckIO();
  ConWriteInt(ElementCount, kCountWidth);
  ConWriteLn();
  CheckIO();

  ForEachNumber(1, ElementCount, [](int32_t i) {
    SetHighIntensity();
    ConWriteInt(i, kCounterWidth);
    CheckIO();
    RestoreStartupAttribute();
    WriteField(GenerateName(), kNameWidth, false);
    WriteField(GenerateAddress(), kAddressWidth, false);
    WriteField(GeneratePhone(), kPhoneWidth, true);
  });

  Close(BaseFile);
  CheckIO();
}
