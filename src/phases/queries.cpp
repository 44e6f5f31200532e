#include "phases/queries.h"

#include "dialogue/prompts.h"
#include "dialogue/title_screen.h"
#include "generator/random_source.h"
#include "generator/record_generator.h"
#include "phases/base_elements.h"
#include "phases/numbered_loop.h"
#include "phases/work_watch.h"
#include "platform/files/text_file.h"
#include "platform/run/run.h"
#include "platform/text/cp852.h"

namespace {

constexpr auto kTitle = Cp852("Tábla-input-generálás -- Lekérdezések generálása");

// The next key taken from the base file: the name of the element at the
// reading position; then a random number of whole elements is skipped.
String40 TakeBaseKey() {
  String40 key = ReadBaseKey();
  // The bound is 32 bits wide, so the spacing holds at any element count.
  uint32_t skip = RandomBelow(static_cast<uint32_t>(Run.ElementCount / 10)) + 1;
  for (uint32_t j = 1; j <= skip; ++j) {
    CheckTermination();
    if (!BaseElementLeft()) break;
    SkipBaseElement();
  }
  return key;
}

}  // namespace

void GenerateQueries() {
  ShowTitle(kTitle, 0);
  AskQueryParameters();
  WriteQueries();
}

void WriteQueries() {
  WriteLine(Run.QueryFile, Run.QueryCount);
  CheckIO();
  WatchPlanned(TWorkUnit::Keys, Run.QueryCount);

  OpenBaseElements();
  ForEachNumber(1, Run.QueryCount, [](int32_t q) {
    CheckTermination();
    WatchItemBegun(q);
    String40 key = BaseElementLeft() ? TakeBaseKey() : GenerateName();
    WriteLine(Run.QueryFile, key);
    CheckIO();
    WatchItemWritten(TItemPart::Key, key);
    ReportAdvance(q);
  });

  Close(Run.QueryFile);
  CheckIO();
  Close(Run.BaseFile);
  CheckIO();
  WatchFinished();
}
