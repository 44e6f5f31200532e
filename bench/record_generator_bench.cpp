// Speed of the record generator: whole elements (name, address, phone) as the
// base data phase makes them, and names alone as the query phase does.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "generator/random_source.h"
#include "generator/record_generator.h"

namespace {

void BM_GenerateElement(benchmark::State& state) {
  ::Run.RandomState = 0;
  int64_t bytes = 0;
  for (auto _ : state) {
    TElem elem;
    elem.Name = GenerateName();
    elem.Address = GenerateAddress();
    elem.Phone = GeneratePhone();
    benchmark::DoNotOptimize(elem);
    bytes += elem.Name.Len + elem.Address.Len + elem.Phone.Len;
  }
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_GenerateElement);

void BM_GenerateName(benchmark::State& state) {
  ::Run.RandomState = 0;
  int64_t bytes = 0;
  for (auto _ : state) {
    String40 name = GenerateName();
    benchmark::DoNotOptimize(name);
    bytes += name.Len;
  }
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_GenerateName);

void BM_RandomBelow(benchmark::State& state) {
  ::Run.RandomState = 0;
  for (auto _ : state) benchmark::DoNotOptimize(RandomBelow(55));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RandomBelow);

}  // namespace

BENCHMARK_MAIN();
