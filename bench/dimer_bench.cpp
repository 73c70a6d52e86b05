// The dimer search per keystroke and on pasted texts: a 40-letter primer, and
// 100,000 and 200,000 characters of several kinds for each phase (the
// self-dimer of one primer and the primer-set search).
#include <benchmark/benchmark.h>

#include <array>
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

// Kinds of pasted text; the benchmark argument is the index.
enum Kind { kIupac, kAllN, kAllA, kLineBreaks, kJunk, kKinds };
constexpr std::array<const char*, kKinds> kKindNames = {"random IUPAC", "all N", "all A",
                                                        "CR LF only", "mixed junk"};

std::string PastedText(Kind kind, std::size_t length, unsigned seed) {
  std::mt19937 rng(seed);
  std::string s(length, ' ');
  switch (kind) {
    case kIupac: {
      static const std::string codes = "ACGTRYKMSWBDHVN";
      for (char& c : s) c = codes[rng() % codes.size()];
      break;
    }
    case kAllN: s.assign(length, 'N'); break;
    case kAllA: s.assign(length, 'A'); break;
    case kLineBreaks:
      for (std::size_t i = 0; i < length; ++i) s[i] = i % 2 == 0 ? '\r' : '\n';
      break;
    case kJunk: {
      // A pasted sequence file: numbered lines of lower-case bases, blanks
      // and line breaks, now and then other bytes.
      static const std::string bytes = "acgtnACGT  0123456789\r\n>|-_*I\t";
      for (char& c : s) c = bytes[rng() % bytes.size()];
      break;
    }
    case kKinds: break;
  }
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

// The self-dimer phase of a pasted primer: args kind, length.
void BM_SelfDimerPhase(benchmark::State& state) {
  const Kind kind = static_cast<Kind>(state.range(0));
  const std::string primer = PastedText(kind, static_cast<std::size_t>(state.range(1)), 3);
  for (auto _ : state) benchmark::DoNotOptimize(quillabet::FindSelfDimer(primer));
  state.SetLabel(kKindNames[kind]);
}
BENCHMARK(BM_SelfDimerPhase)
    ->ArgsProduct({{kIupac, kAllN, kAllA, kLineBreaks, kJunk}, {100000}})
    ->Args({kIupac, 200000})
    ->Args({kAllN, 200000})
    ->Args({kIupac, 40})
    ->Args({kIupac, 10000})
    ->Unit(benchmark::kMillisecond);

// The primer-set phase with a pasted forward primer: args kind, forward
// length, reverse length (random IUPAC).
void BM_PrimerSetPhase(benchmark::State& state) {
  const Kind kind = static_cast<Kind>(state.range(0));
  const std::string forward = PastedText(kind, static_cast<std::size_t>(state.range(1)), 4);
  const std::string reverse = PastedText(kIupac, static_cast<std::size_t>(state.range(2)), 5);
  for (auto _ : state) benchmark::DoNotOptimize(quillabet::FindPrimerSetDimer(forward, reverse));
  state.SetLabel(kKindNames[kind]);
}
BENCHMARK(BM_PrimerSetPhase)
    ->ArgsProduct({{kIupac, kAllN, kAllA, kLineBreaks, kJunk}, {100000}, {100000}})
    ->Args({kIupac, 100000, 40})
    ->Args({kIupac, 100000, 2000})
    ->Args({kIupac, 200000, 200000})
    ->Args({kIupac, 40, 40})
    ->Unit(benchmark::kMillisecond);

// A whole run after a change of a pasted forward primer, both primers long.
void BM_SearchDimersPasted(benchmark::State& state) {
  const std::string forward = PastedText(kIupac, static_cast<std::size_t>(state.range(0)), 6);
  const std::string reverse = PastedText(kIupac, static_cast<std::size_t>(state.range(0)), 7);
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        quillabet::SearchDimers(quillabet::ChangedPrimer::Forward, forward, reverse, 70, ""));
  }
}
BENCHMARK(BM_SearchDimersPasted)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
