#include "phases/base_data.h"

#include "dialogue/prompts.h"
#include "dialogue/title_screen.h"
#include "generator/random_source.h"
#include "generator/record_generator.h"
#include "phases/numbered_loop.h"
#include "phases/question_texts.h"
#include "phases/upcase.h"
#include "phases/work_watch.h"
#include "platform/console/console.h"
#include "platform/files/text_file.h"
#include "platform/run/run.h"
#include "platform/text/cp852.h"

namespace {

constexpr auto kTitle = Cp852("Tábla-input-generálás -- Alapadatok generálása");

// One field of an element: a line of the base file, then told to the watch
// (the dialogue lists it). The test is located at the caller's statement.
void WriteField(const String40& field, TItemPart part, TSite caller = {}) {
  WriteLine(Run.BaseFile, field);
  CheckIO(caller);
  WatchItemWritten(part, field);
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
  WriteLine(Run.BaseFile, Run.ElementCount);
  CheckIO();
  WatchPlanned(TWorkUnit::Elements, Run.ElementCount);
  ForEachNumber(1, Run.ElementCount, [](int32_t i) {
    CheckTermination();
    WatchItemBegun(i);
    WriteField(GenerateName(), TItemPart::Name);
    WriteField(GenerateAddress(), TItemPart::Address);
    WriteField(GeneratePhone(), TItemPart::Phone);
    ReportAdvance(i);
  });
  Close(Run.BaseFile);
  CheckIO();
  WatchFinished();
}
