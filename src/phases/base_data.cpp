/*
 * Writes the base file: a first line with the element count, then three lines per element for
 * name, address and phone. GenerateBaseData asks for the parameters and seeds the random source on
 * request, and only then calls WriteBaseData, which starts generating at once. Each field goes
 * through WriteField, which also puts it on screen in the listed variant.
 */
#include "phases/base_data.h"

#include "dialogue/prompts.h"
#include "dialogue/run_state.h"
#include "dialogue/title_screen.h"
#include "generator/random_source.h"
#include "generator/record_generator.h"
#include "phases/listing.h"
#include "phases/numbered_loop.h"
#include "phases/question_texts.h"
#include "phases/upcase.h"
#include "phases/work_watch.h"
#include "platform/console/console.h"
#include "platform/files/text_file.h"
#include "platform/process/io_result.h"
#include "platform/process/termination.h"
#include "platform/text/cp852.h"

namespace {

constexpr auto kTitle = Cp852("Tábla-input-generálás -- Alapadatok generálása");

// Screen columns of one element line: counter, name, address, phone.
constexpr int kCounterWidth = 5;
// A listing row takes 5 + 25 + 1 + 37 + 1 + 10 = 79 columns, separators included. The counter's
// width is a minimum, so 100000 shifts its row by one column.
constexpr int kNameWidth = 25;
constexpr int kAddressWidth = 37;
constexpr int kPhoneWidth = 10;

// One field of an element: a line of the base file and, when the work is
// listed, its column on screen.
template <bool kListed>
void WriteField(const String40& field, int width, bool lastOnLine, TSite caller = {}) {
  WriteLine(BaseFile, field);
  CheckIO(caller);
  if constexpr (kListed) {
    ConWrite(field, width);
    if (lastOnLine)
      ConWriteLn();
    else
      ConWriteChar(kListingSeparator);
    CheckIO(caller);
  }
}

template <bool kListed>
void WriteElements() {
  ForEachNumber(1, ElementCount, [](int32_t i) {
    CheckTermination();
    if constexpr (kListed) WriteListingNumber(i, kCounterWidth);
    WriteField<kListed>(GenerateName(), kNameWidth, false);
    WriteField<kListed>(GenerateAddress(), kAddressWidth, false);
    WriteField<kListed>(GeneratePhone(), kPhoneWidth, true);
    ReportAdvance(i);
  });
}

}  // namespace

void GenerateBaseData() {
  ShowTitle(kTitle, 0);
  AskBaseParameters();

  ConWrite(kRandomQuestion);
  CheckIO();
  if (UpCase(ReadKeyNoEcho()) == 'I') SeedFromClock();

  WriteBaseData();
}

void WriteBaseData() {
  WriteLine(BaseFile, ElementCount);
  CheckIO();
  // The choice is made once for the whole loop, so the unlisted variant carries no console code.
  if (WorkWatch.Listing) {
    ConWriteInt(ElementCount, kListingCountWidth);
    ConWriteLn();
    CheckIO();
    WriteElements<true>();
  } else {
    WriteElements<false>();
  }

  Close(BaseFile);
  CheckIO();
}
