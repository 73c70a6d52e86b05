// The thermodynamic dimer and hairpin check of a primer pair as the window
// runs it on a change: two 30-letter primers reverse-translated from
// peptides (degeneracy 6,144 and 32,768), each duplex mode, and the hairpin
// of each primer.
#include <benchmark/benchmark.h>

#include <string>

#include "core/fold/fold.h"
#include "core/genetic/genetic.h"
#include "core/sequence/sequence.h"

namespace {

using namespace quillabet;

const std::string& Forward() {
  static const std::string s = ReverseTranslate("DFKIWQEMHC", 1);
  return s;
}
const std::string& Reverse() {
  static const std::string s = ReverseComplement(ReverseTranslate("NPGYKWFDEA", 1));
  return s;
}

void BM_Duplex(benchmark::State& state) {
  const auto mode = static_cast<DuplexMode>(state.range(0));
  FoldConditions c;
  for (auto _ : state) benchmark::DoNotOptimize(MostStableDuplex(Forward(), Reverse(), mode, c));
  state.SetLabel(Forward() + " x " + Reverse());
}
BENCHMARK(BM_Duplex)->ArgName("mode")->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_AllThreeModes(benchmark::State& state) {
  FoldConditions c;
  for (auto _ : state)
    for (DuplexMode m : {DuplexMode::Any, DuplexMode::End1, DuplexMode::End2})
      benchmark::DoNotOptimize(MostStableDuplex(Forward(), Reverse(), m, c));
}
BENCHMARK(BM_AllThreeModes)->Unit(benchmark::kMillisecond);

void BM_Hairpin(benchmark::State& state) {
  const std::string& primer = state.range(0) == 0 ? Forward() : Reverse();
  FoldConditions c;
  for (auto _ : state) benchmark::DoNotOptimize(MostStableHairpin(primer, c));
  state.SetLabel(primer);
}
BENCHMARK(BM_Hairpin)->ArgName("primer")->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

}  // namespace
