// Ranked primer pairs from simulated families: a virus-sized nucleotide
// alignment and Pfam-sized protein alignments.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "core/alignment/alignment.h"
#include "core/pick/pick.h"

namespace quillabet {
namespace {

// Twenty clades around one ancestor: each clade differs from it at a share
// `clade` of the columns, each member from its clade at `member`; three in ten
// members have a deletion of up to 30 columns, and thirty columns are
// insertions that one member in twenty holds.
Alignment SimulatedFamily(SequenceKind kind, std::size_t sequences, std::size_t columns,
                          double clade, double member) {
  std::mt19937 rng(1);
  const std::string letters = kind == SequenceKind::Nucleotide ? "ACGT" : "ACDEFGHIKLMNPQRSTVWY";
  std::uniform_int_distribution<std::size_t> letter(0, letters.size() - 1), column(0, columns - 1);
  std::uniform_real_distribution<double> chance(0, 1);
  std::string ancestor;
  for (std::size_t c = 0; c < columns; ++c) ancestor += letters[letter(rng)];
  std::vector<std::string> clades(20, ancestor);
  for (std::string& c : clades) {
    for (char& x : c) {
      if (chance(rng) < clade) x = letters[letter(rng)];
    }
  }
  std::vector<bool> insertion(columns, false);
  for (int i = 0; i < 30; ++i) insertion[column(rng)] = true;
  Alignment a;
  a.kind = kind;
  for (std::size_t s = 0; s < sequences; ++s) {
    std::string row = clades[s % clades.size()];
    for (char& x : row) {
      if (chance(rng) < member) x = letters[letter(rng)];
    }
    if (chance(rng) < 0.3) {
      const std::size_t start = column(rng) % (columns - 30);
      row.replace(start, 1 + column(rng) % 30, 1 + column(rng) % 30, '-');
      row.resize(columns, '-');
    }
    std::string aligned;
    for (std::size_t c = 0; c < columns; ++c) {
      aligned += row[c];
      if (insertion[c]) aligned += chance(rng) < 0.05 ? letters[letter(rng)] : '-';
    }
    a.names.push_back("s" + std::to_string(s));
    a.rows.push_back(std::move(aligned));
  }
  return a;
}

void Pairs(benchmark::State& state, SequenceKind kind, std::size_t sequences, std::size_t columns,
           double clade, double member) {
  const Alignment a = SimulatedFamily(kind, sequences, columns, clade, member);
  PickSettings settings;
  settings.threads = 2;
  PickResult result;
  for (auto _ : state) {
    const AlignmentIndex index(a);
    result = PickPrimerPairs(index, settings);
    benchmark::DoNotOptimize(result);
  }
  state.counters["pairs"] = static_cast<double>(result.pairs.size());
  state.counters["windows"] = static_cast<double>(result.windows);
  state.counters["heuristic"] = static_cast<double>(result.heuristicWindows);
}

BENCHMARK_CAPTURE(Pairs, nucleotide_2000x30000, SequenceKind::Nucleotide, 2000, 30000, 0.05, 0.005)
    ->Iterations(1)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(Pairs, protein_500x300, SequenceKind::Protein, 500, 300, 0.15, 0.05)
    ->Iterations(1)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kSecond);
// A family as diverse as many Pfam seeds.
BENCHMARK_CAPTURE(Pairs, protein_500x300_diverse, SequenceKind::Protein, 500, 300, 0.4, 0.15)
    ->Iterations(1)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kSecond);

}  // namespace
}  // namespace quillabet
