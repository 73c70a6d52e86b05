// One nearest-neighbour Tm evaluation (the extreme-Tm search runs many of
// them) and the annealing temperature for an ordinary and a huge product.
#include <benchmark/benchmark.h>

#include <string>

#include "core/thermo/thermo.h"

namespace quillabet {
namespace {

// The conditions are built once outside the loop, so only the Tm evaluation is timed.
void BM_NearestNeighborTmLow(benchmark::State& state, std::string sequence) {
  const ReactionConditions conditions;
  for (auto _ : state) {
    // Marks the text as possibly changed each iteration, so the compiler cannot lift the
    // evaluation of an unchanged string out of the loop.
    benchmark::DoNotOptimize(sequence.data());
    benchmark::DoNotOptimize(NearestNeighborTmLow(sequence, conditions));
  }
}
BENCHMARK_CAPTURE(BM_NearestNeighborTmLow, plain20, std::string("GCGCATTAGCCGATCGATTA"));
// Thirty letters with three deoxyinosines.
BENCHMARK_CAPTURE(BM_NearestNeighborTmLow, inosine30,
                  std::string("CCIGGIAAIGATTACGCGCATTAGCCGATC"));

void BM_SumNearestNeighbors(benchmark::State& state) {
  const std::string sequence = "CCIGGIAAIGATTACGCGCATTAGCCGATC";
  for (auto _ : state) {
    benchmark::DoNotOptimize(sequence.data());
    benchmark::DoNotOptimize(SumNearestNeighbors(sequence, InosineSet::High, true));
  }
}
BENCHMARK(BM_SumNearestNeighbors);

// Same primer pair each time; only the product length changes, 500 bp against 1e9.
void BM_AnnealingTemperature(benchmark::State& state, double productLength) {
  const ReactionConditions conditions;
  for (auto _ : state) {
    benchmark::DoNotOptimize(AnnealingTemperatureCaption(
        "GCGCATTAGCCGATCGATTA", "TTAGGCATCCGATAGCTAAC", productLength, conditions));
  }
}
BENCHMARK_CAPTURE(BM_AnnealingTemperature, length500, 500.0);
BENCHMARK_CAPTURE(BM_AnnealingTemperature, length1e9, 1e9);

}  // namespace
}  // namespace quillabet
