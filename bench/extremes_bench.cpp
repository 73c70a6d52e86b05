// The exact extreme members of both directions, with the heap traffic of each
// call counted: tables allocated anew on every call cost page faults whenever
// the allocator returns them to the system, which a warm benchmark loop hides.
// The "cold" cases run one call each; bench/extremes_fresh.sh runs every case
// in a process of its own.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "core/search/extremes.h"
#include "core/thermo/thermo.h"

namespace {

std::atomic<long long> allocations{0};
std::atomic<long long> allocatedBytes{0};

}  // namespace

// Counting replacements of the global allocation functions; the compiler sees
// malloc and free meet through them and warns, wrongly.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  allocatedBytes.fetch_add(static_cast<long long>(size), std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace quillabet {
namespace {

void BothDirections(benchmark::State& state, const std::string& input,
                    const ReactionConditions& c) {
  const long long allocationsBefore = allocations.load();
  const long long bytesBefore = allocatedBytes.load();
  for (auto _ : state) {
    benchmark::DoNotOptimize(FindExtremeMember(input, SearchDirection::Lowest, c));
    benchmark::DoNotOptimize(FindExtremeMember(input, SearchDirection::Highest, c));
  }
  const double calls = static_cast<double>(state.iterations());
  state.counters["allocations_per_pair"] =
      static_cast<double>(allocations.load() - allocationsBefore) / calls;
  state.counters["bytes_per_pair"] =
      static_cast<double>(allocatedBytes.load() - bytesBefore) / calls;
}

void BM_ExtremesBothDirections(benchmark::State& state, std::string input, ReactionConditions c) {
  BothDirections(state, input, c);
}

ReactionConditions Hybridization() {
  ReactionConditions c;
  c.application = ApplicationMode::Hybridization;
  return c;
}

#define EXTREMES_CASE(name, input, conditions)                                 \
  BENCHMARK_CAPTURE(BM_ExtremesBothDirections, name, input, conditions)        \
      ->Unit(benchmark::kMicrosecond);                                         \
  BENCHMARK_CAPTURE(BM_ExtremesBothDirections, name##_cold, input, conditions) \
      ->Iterations(1)                                                          \
      ->Unit(benchmark::kMicrosecond)

EXTREMES_CASE(codon, std::string("GCNTGYGAYGARTTYGGNCAYATHAARYTN"), ReactionConditions{});
EXTREMES_CASE(n40, std::string(40, 'N'), ReactionConditions{});
EXTREMES_CASE(n60, std::string(60, 'N'), ReactionConditions{});
EXTREMES_CASE(n60_hybridization, std::string(60, 'N'), Hybridization());
EXTREMES_CASE(n200, std::string(200, 'N'), ReactionConditions{});

}  // namespace
}  // namespace quillabet
