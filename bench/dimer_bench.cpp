#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "core/dimer/dimer.h"

namespace {

std::string RandomPrimer(std::size_t length, unsigned seed) {
  static const std::string codes = "ACGTACGTACGTRYKMSWBDHVNI";
  std::mt19937 rng(seed);
  std::uniform_int_distribution<std::size_t> pick(0, codes.size() - 1);
  std::string s(length, 'A');
  for (char& c : s) c = codes[pick(rng)];
  return s;
}

// One keystroke with the automatic search on: the forward run of a pair of
// 40-letter primers.
void BM_SearchDimersKeystroke(benchmark::State& state) {
  const std::string forward = RandomPrimer(40, 1), reverse = RandomPrimer(40, 2);
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        quillabet::SearchDimers(quillabet::ChangedPrimer::Forward, forward, reverse, 70, ""));
  }
}
BENCHMARK(BM_SearchDimersKeystroke);

// A pasted long primer: its self-dimer and the set search against a 40-letter
// reverse primer, and against a second long primer.
void BM_SearchDimersLongPrimer(benchmark::State& state) {
  const std::string forward = RandomPrimer(static_cast<std::size_t>(state.range(0)), 3);
  const std::string reverse = RandomPrimer(static_cast<std::size_t>(state.range(1)), 4);
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        quillabet::SearchDimers(quillabet::ChangedPrimer::Forward, forward, reverse, 70, ""));
  }
  state.SetLabel(std::to_string(state.range(0)) + " x " + std::to_string(state.range(1)));
}
BENCHMARK(BM_SearchDimersLongPrimer)
    ->Args({10000, 40})
    ->Args({10000, 10000})
    ->Unit(benchmark::kMillisecond);

void BM_FindSelfDimer(benchmark::State& state) {
  const std::string primer = RandomPrimer(static_cast<std::size_t>(state.range(0)), 5);
  for (auto _ : state) benchmark::DoNotOptimize(quillabet::FindSelfDimer(primer));
}
BENCHMARK(BM_FindSelfDimer)->Arg(40)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
