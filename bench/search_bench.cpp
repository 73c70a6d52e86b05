// The extreme-Tm search and the exact extreme members.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "core/search/extremes.h"
#include "core/search/profile.h"
#include "core/search/search.h"
#include "core/thermo/thermo.h"
#include "io/clock.h"
#include "tests/support/search_reference.h"

namespace quillabet {
namespace {

// Gives the searches an observer whose three callbacks do nothing, so no reporting work is timed.
class Silent : public SearchObserver {
 public:
  void OnBuildingDone(const std::string&) override {}
  void OnImprovement(const std::string&, double) override {}
  void OnTick(long long, double) override {}
};

// Code-1 codons of the twenty amino acids.
const char* const kCodons[] = {"GCN", "TGY", "GAY", "GAR", "TTY", "GGN", "CAY",
                               "ATH", "AAR", "YTN", "ATG", "AAY", "CCN", "CAR",
                               "MGN", "WSN", "ACN", "GTN", "TGG", "TAY"};

// Joins aminoAcids codons, each picked with rng() % 20 from the twenty entries of kCodons, so the
// result has 3 × aminoAcids letters; 0 gives an empty string.
std::string CodonPrimer(std::mt19937_64& rng, int aminoAcids) {
  std::string s;
  for (int i = 0; i < aminoAcids; ++i) s += kCodons[rng() % 20];
  return s;
}

// The fixed seed makes every run build the same primers. Lengths and codons come from one stream
// in turn, so the first 50 primers of CodonPrimers(200, 6, 11) are those of CodonPrimers(50, 6,
// 11).
std::vector<std::string> CodonPrimers(int count, int minAa, int maxAa) {
  std::mt19937_64 rng(2024);
  std::vector<std::string> out;
  for (int i = 0; i < count; ++i)
    out.push_back(CodonPrimer(rng, minAa + static_cast<int>(rng() % (maxAa - minAa + 1))));
  return out;
}

// The building phase (and a single trial): a negative limit stops after one.
void BuildingPhase(benchmark::State& state, const std::string& input, bool reference) {
  Silent silent;
  ReactionConditions c;
  // Constant draws and a clock fixed at 0 make every iteration repeat the same work, whatever the
  // wall time.
  RandomSource random = [] { return 0.5; };
  Clock clock = [] { return 0.0; };
  for (auto _ : state) {
    // The reference implementation from the test support code runs on the same input, so the two
    // timings can be compared.
    if (reference) {
      benchmark::DoNotOptimize(
          SearchExtremeTmReference(input, SearchDirection::Lowest, -1, c, silent, random, clock));
    } else {
      benchmark::DoNotOptimize(
          SearchExtremeTm(input, SearchDirection::Lowest, -1, c, silent, random, clock, false));
    }
  }
}
void BM_BuildingPhase(benchmark::State& state, std::string input) {
  BuildingPhase(state, input, false);
}
void BM_BuildingPhaseWholeText(benchmark::State& state, std::string input) {
  BuildingPhase(state, input, true);
}
// These 30 letters are the first ten codons of kCodons in order.
BENCHMARK_CAPTURE(BM_BuildingPhase, primer30, std::string("GCNTGYGAYGARTTYGGNCAYATHAARYTN"))
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_BuildingPhaseWholeText, primer30_wholeText,
                  std::string("GCNTGYGAYGARTTYGGNCAYATHAARYTN"))
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_BuildingPhase, n200, std::string(200, 'N'))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BuildingPhaseWholeText, n200_wholeText, std::string(200, 'N'))
    ->Unit(benchmark::kMillisecond);
// The 2000-letter input is timed only for the main search, with no reference counterpart.
BENCHMARK_CAPTURE(BM_BuildingPhase, n2000, std::string(2000, 'N'))->Unit(benchmark::kMillisecond);

// Improvement trials per second on degenerate primers of 20-35 letters.
void BM_ImprovementTrials(benchmark::State& state) {
  // Sixteen primers of 7 to 11 codons, taken in turn.
  const std::vector<std::string> primers = CodonPrimers(16, 7, 11);
  Silent silent;
  ReactionConditions c;
  long long trials = 0;
  std::mt19937_64 rng(1);
  // Each random draw counts as one trial, so the rate counter below is draws per second of
  // measured time.
  RandomSource random = [&] {
    ++trials;
    return UniformDraw(rng());
  };
  double now = 0;
  Clock clock = [&] { return now += 1e-5; };  // 20,000 trials per search
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(SearchExtremeTm(primers[i++ % primers.size()], SearchDirection::Lowest,
                                             0.2, c, silent, random, clock, false));
  }
  // kIsRate divides the total trials by the benchmark's elapsed time.
  state.counters["trials_per_second"] =
      benchmark::Counter(static_cast<double>(trials), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ImprovementTrials)->Unit(benchmark::kMillisecond);

// The inputs are captured by value, and each iteration takes the next one in turn.
void BM_FindExtremeMember(benchmark::State& state, std::vector<std::string> inputs,
                          SearchDirection d, ReactionConditions c) {
  std::size_t i = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(FindExtremeMember(inputs[i++ % inputs.size()], d, c));
}

// Sets only method, application and primer concentration; every other field keeps
// ReactionConditions' default.
ReactionConditions With(TmMethod m, ApplicationMode a, double primer = 500) {
  ReactionConditions c;
  c.method = m;
  c.application = a;
  c.primerConc = primer;
  return c;
}

const ReactionConditions kDefault;
// Hybridization mode with the Original equation, used by the self-complementary and profile cases.
const ReactionConditions kHybridization = With(TmMethod::Original, ApplicationMode::Hybridization);
// A primer concentration far beyond any real mix: the Tm equation's
// denominator changes sign between members, the slowest exact path.
ReactionConditions SignChange() {
  ReactionConditions c = With(TmMethod::SantaLucia, ApplicationMode::Pcr);
  // Only the monovalent field departs from With's values, and primerConc stays at 500.
  c.monovalent = 1e33;
  return c;
}
const ReactionConditions kSignChange = SignChange();

// The same 200 primers serve the lowest and highest cases, so the two directions are timed on
// identical inputs.
BENCHMARK_CAPTURE(BM_FindExtremeMember, codon17to35_lowest, CodonPrimers(200, 6, 11),
                  SearchDirection::Lowest, kDefault)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FindExtremeMember, codon17to35_highest, CodonPrimers(200, 6, 11),
                  SearchDirection::Highest, kDefault)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FindExtremeMember, n40_lowest, std::vector<std::string>{std::string(40, 'N')},
                  SearchDirection::Lowest, kDefault)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FindExtremeMember, n40_highest, std::vector<std::string>{std::string(40, 'N')},
                  SearchDirection::Highest, kDefault)
    ->Unit(benchmark::kMicrosecond);
// The best member of the whole set is self-complementary and the class of the
// others must be solved on its own.
BENCHMARK_CAPTURE(BM_FindExtremeMember, n60_selfComplementary_highest,
                  std::vector<std::string>{std::string(60, 'N')}, SearchDirection::Highest,
                  kDefault)
    ->Unit(benchmark::kMicrosecond);
// The lowest direction under hybridization conditions, on the same 60 N as the highest case above.
BENCHMARK_CAPTURE(BM_FindExtremeMember, n60_selfComplementary_lowestHybridization,
                  std::vector<std::string>{std::string(60, 'N')}, SearchDirection::Lowest,
                  kHybridization)
    ->Unit(benchmark::kMicrosecond);
// The sign-change cases are reported in milliseconds, as they take the slow path described above.
BENCHMARK_CAPTURE(BM_FindExtremeMember, n60_signChange_lowest,
                  std::vector<std::string>{std::string(60, 'N')}, SearchDirection::Lowest,
                  kSignChange)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FindExtremeMember, n60_signChange_highest,
                  std::vector<std::string>{std::string(60, 'N')}, SearchDirection::Highest,
                  kSignChange)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FindExtremeMember, n30_signChange_highest,
                  std::vector<std::string>{std::string(30, 'N')}, SearchDirection::Highest,
                  kSignChange)
    ->Unit(benchmark::kMillisecond);
// Exact lowest member of 2000 N, on the same scale as the n2000 building-phase case.
BENCHMARK_CAPTURE(BM_FindExtremeMember, n2000_lowest,
                  std::vector<std::string>{std::string(2000, 'N')}, SearchDirection::Lowest,
                  kDefault)
    ->Unit(benchmark::kMillisecond);

// The whole search of a long random primer under a short limit on the real
// clock: the building phase takes its time from the limit, so a run lasts
// about the limit (0.1 s) plus the exact finish's budget at most.
void BM_SearchLongPrimer(benchmark::State& state) {
  // One stream of seed 30000 builds the input and then feeds the search's draws, so the draws
  // depend on the primer's length.
  std::mt19937_64 rng(30000);
  std::string input;
  // Each letter is drawn with rng() % 15 from the fifteen nucleotide codes.
  for (int i = 0; i < state.range(0); ++i) input += "ACGTRYKMSWBDHVN"[rng() % 15];
  Silent silent;
  ReactionConditions c;
  RandomSource random = [&] { return UniformDraw(rng()); };
  for (auto _ : state) {
    // The clock is rebuilt each iteration, so each search counts from its own start.
    Clock clock = SecondsSince(std::chrono::steady_clock::now());
    benchmark::DoNotOptimize(
        SearchExtremeTm(input, SearchDirection::Lowest, 0.1, c, silent, random, clock));
  }
}
// Three iterations of real time suffice, as each run is bounded by the 0.1 s limit plus the exact
// finish.
BENCHMARK(BM_SearchLongPrimer)
    ->Arg(30000)
    ->Arg(100000)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// How often the random search alone (20,000 trials) ends on the exact
// extreme of codon-derived primers; reported as counters.
void BM_HeuristicReachesExtreme(benchmark::State& state, SearchDirection d) {
  const std::vector<std::string> primers = CodonPrimers(500, 6, 11);
  ReactionConditions c;
  Silent silent;
  // Reset at the start of every iteration, so the counters report the last pass over the primers.
  double hits = 0, worstGap = 0;
  for (auto _ : state) {
    hits = 0;
    worstGap = 0;
    // Reseeded each iteration, so every pass makes the same draws.
    std::mt19937_64 rng(1);
    RandomSource random = [&] { return UniformDraw(rng()); };
    for (const std::string& p : primers) {
      double now = 0;
      // A fresh clock for each primer: 2 / 1e-4 gives 20,000 clock readings, the same as the 0.2 /
      // 1e-5 above.
      Clock clock = [&] { return now += 1e-4; };
      const std::string found = SearchExtremeTm(p, d, 2, c, silent, random, clock, false);
      const std::string exact = FindExtremeMember(p, d, c);
      // Both members are compared by JudgingTm in the same direction, so a different member with
      // the same Tm still counts.
      const double gap = std::abs(JudgingTm(found, d, c) - JudgingTm(exact, d, c));
      // The 1e-9 tolerance absorbs rounding between two equal Tm values.
      if (gap < 1e-9) ++hits;
      worstGap = std::max(worstGap, gap);
    }
  }
  // 475 hits of the 500 primers gives 95.
  state.counters["reached_percent"] = 100 * hits / static_cast<double>(primers.size());
  state.counters["worst_gap_C"] = worstGap;
}
BENCHMARK_CAPTURE(BM_HeuristicReachesExtreme, lowest, SearchDirection::Lowest)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HeuristicReachesExtreme, highest, SearchDirection::Highest)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The Tm profile: every member counted up to 2^20 members, a sample above.
void BM_TmProfile(benchmark::State& state, std::vector<std::string> inputs, ReactionConditions c) {
  // Each iteration profiles the next input in turn.
  std::size_t i = 0;
  for (auto _ : state) {
    // The Low inosine set, the command's default.
    benchmark::DoNotOptimize(ProfileMemberTms(inputs[i++ % inputs.size()], InosineSet::Low, c));
  }
}
// 98,304 members.
BENCHMARK_CAPTURE(BM_TmProfile, codon98304, std::vector<std::string>{"YTNMGNWSNGGNACNATHGAY"},
                  kDefault)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TmProfile, codon17to35, CodonPrimers(50, 6, 11), kDefault)
    ->Unit(benchmark::kMillisecond);
// The most members counted one by one, spread over 60 letters.
BENCHMARK_CAPTURE(BM_TmProfile, exact1048576_60letters,
                  std::vector<std::string>{
                      "GCATNNNNNGCTAGCTAGGATCCATGCATCGATCGTAGCTANNNNNGATCGATCGATCGA"},
                  kDefault)
    ->Unit(benchmark::kMillisecond);
// 4^10 = 1,048,576 = 2^20, the largest count still counted member by member.
BENCHMARK_CAPTURE(BM_TmProfile, n10_exact1048576, std::vector<std::string>{std::string(10, 'N')},
                  kDefault)
    ->Unit(benchmark::kMillisecond);
// Twenty two-fold codes: many distinct sums to tell apart.
BENCHMARK_CAPTURE(BM_TmProfile, twofold20_exact1048576,
                  std::vector<std::string>{"RYSWKMRYSWKMRYSWKMRY"}, kDefault)
    ->Unit(benchmark::kMillisecond);
// Three-fold codes take the most random bits per letter.
BENCHMARK_CAPTURE(BM_TmProfile, threefold60_sampled, std::vector<std::string>{std::string(60, 'H')},
                  kDefault)
    ->Unit(benchmark::kMillisecond);
// Fifty primers of exactly 20 codons, 60 letters each.
BENCHMARK_CAPTURE(BM_TmProfile, codon60_sampled, CodonPrimers(50, 20, 20), kDefault)
    ->Unit(benchmark::kMillisecond);
// 4^60 members, far above 2^20, so a sample is taken.
BENCHMARK_CAPTURE(BM_TmProfile, n60_sampled, std::vector<std::string>{std::string(60, 'N')},
                  kDefault)
    ->Unit(benchmark::kMillisecond);
// The same 60 N under hybridization conditions, to compare with the PCR default.
BENCHMARK_CAPTURE(BM_TmProfile, n60_sampled_hybridization,
                  std::vector<std::string>{std::string(60, 'N')}, kHybridization)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quillabet
