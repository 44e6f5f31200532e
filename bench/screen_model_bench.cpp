// Cost of writing element lines to the console's screen model: a 79-column
// line and its line end per iteration, so every iteration scrolls.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "generator/random_source.h"
#include "generator/record_generator.h"
#include "platform/console/console.h"
#include "platform/text/screen_model.h"

namespace {

void BM_WriteLineToModel(benchmark::State& state) {
  TScreen screen;
  InitScreen(screen, kStandardRows, kStandardAttribute);
  const std::string line(79, 'x');
  for (auto _ : state) {
    WriteBytes(screen, line.data(), line.size(), 0x07);
    WriteBytes(screen, "\r\n", 2, 0x07);
    benchmark::DoNotOptimize(screen.Top);
  }
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(state.iterations() * 81);
}
BENCHMARK(BM_WriteLineToModel);

// The same line as the base data listing writes it: counter, three padded
// fields and separators, through the console's write statements.
void BM_WriteElementLineThroughConsole(benchmark::State& state) {
  StartConsole(nullptr);
  const std::string name = "Nagy Laszlo", address = "Balazs utca 68", phone = "1313404";
  int i = 0;
  for (auto _ : state) {
    SetHighIntensity();
    ConWriteInt(++i, 5);
    RestoreStartupAttribute();
    ConWrite(name, 25);
    ConWriteChar('\xB1');
    ConWrite(address, 37);
    ConWriteChar('\xB1');
    ConWrite(phone, 10);
    ConWriteLn();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WriteElementLineThroughConsole);

// The whole listing of the base data phase for N = 655,359: the element
// lines as the phase writes them (fields from a table of generated ones),
// with every row of the screen read as a redraw reads it every 16,384
// lines (about every 20 ms at the phase's speed) and at the end.
void BM_BaseDataListing655359(benchmark::State& state) {
  constexpr int kElements = 655359;
  constexpr int kDrawEvery = 16384;
  struct TFields {
    String40 Name, Address, Phone;
  };
  std::vector<TFields> fields(4096);
  ::Run.RandomState = 0;
  for (TFields& f : fields) f = {GenerateName(), GenerateAddress(), GeneratePhone()};
  StartConsole(nullptr);
  unsigned seen = 0;
  auto draw = [&] {
    for (int r = 0; r < ::Run.Screen.Rows; ++r)
      seen += ::Run.Screen.At(r, r % TScreen::kColumns).Ch;
  };
  for (auto _ : state) {
    for (int i = 1; i <= kElements; ++i) {
      const TFields& f = fields[static_cast<size_t>(i) % fields.size()];
      SetHighIntensity();
      ConWriteInt(i, 5);
      RestoreStartupAttribute();
      ConWrite(f.Name, 25);
      ConWriteChar('\xB1');
      ConWrite(f.Address, 37);
      ConWriteChar('\xB1');
      ConWrite(f.Phone, 10);
      ConWriteLn();
      if (i % kDrawEvery == 0) draw();
    }
    draw();
  }
  benchmark::DoNotOptimize(seen);
  state.SetItemsProcessed(state.iterations() * kElements);
}
BENCHMARK(BM_BaseDataListing655359)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
