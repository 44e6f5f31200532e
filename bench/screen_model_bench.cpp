// Cost of writing element lines to the console's screen model: a 79-column
// line and its line end per iteration, so every iteration scrolls.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/console.h"
#include "platform/screen_model.h"

namespace {

void BM_WriteLineToModel(benchmark::State& state) {
  TScreen screen;
  InitScreen(screen, 25, 0x07);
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
  StartConsole(nullptr, 25, 0x07);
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

}  // namespace

BENCHMARK_MAIN();
