#include "phases/queries.h"

#include "dialogue/prompts.h"
#include "dialogue/run_state.h"
#include "dialogue/title_screen.h"
#include "generator/random_source.h"
#include "generator/record_generator.h"
#include "phases/base_elements.h"
#include "phases/listing.h"
#include "phases/numbered_loop.h"
#include "phases/work_watch.h"
#include "platform/console/console.h"
#include "platform/files/text_file.h"
#include "platform/process/io_result.h"
#include "platform/process/termination.h"
#include "platform/text/cp852.h"

namespace {

constexpr auto kTitle = Cp852("Tábla-input-generálás -- Lekérdezések generálása");
constexpr int kCounterWidth = 6;
constexpr int kKeyWidth = 33;

// The next key taken from the base file: the name of the element at the
// reading position; then a random number of whole elements is skipped.
String40 TakeBaseKey() {
  String40 key = ReadBaseKey();
  // The bound is 32 bits wide, so the spacing holds at any element count.
  uint32_t skip = RandomBelow(static_cast<uint32_t>(ElementCount / 10)) + 1;
  for (uint32_t j = 1; j <= skip; ++j) {
    CheckTermination();
    if (!BaseElementLeft()) break;
    SkipBaseElement();
  }
  return key;
}

template <bool kListed>
void WriteKeys() {
  ForEachNumber(1, QueryCount, [](int32_t q) {
    CheckTermination();
    if constexpr (kListed) WriteListingNumber(q, kCounterWidth);

    String40 key = BaseElementLeft() ? TakeBaseKey() : GenerateName();

    WriteLine(QueryFile, key);
    CheckIO();
    if constexpr (kListed) {
      ConWrite(key, kKeyWidth);
      ConWriteChar(kListingSeparator);
      CheckIO();
    }
    ReportAdvance(q);
  });
}

}  // namespace

void GenerateQueries() {
  ShowTitle(kTitle, 0);
  AskQueryParameters();
  WriteQueries();
}

void WriteQueries() {
  WriteLine(QueryFile, QueryCount);
  CheckIO();
  if (WorkWatch.Listing) {
    ConWriteInt(QueryCount, kListingCountWidth);
    ConWriteLn();
    CheckIO();
  }

  OpenBaseElements();

  if (WorkWatch.Listing)
    WriteKeys<true>();
  else
    WriteKeys<false>();

  Close(QueryFile);
  CheckIO();
  Close(BaseFile);
  CheckIO();
}
