// Ranked primer pairs from simulated families: a virus-sized nucleotide
// alignment and Pfam-sized protein alignments.
#include <benchmark/benchmark.h>

#include <algorithm>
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

// Sequences that each differ from one random ancestor at a share
// `divergence` of the columns, no gaps.
Alignment RandomDivergence(std::size_t sequences, std::size_t columns, double divergence) {
  std::mt19937 rng(3);
  std::uniform_int_distribution<int> base(0, 3), other(1, 3);
  std::uniform_real_distribution<double> chance(0, 1);
  std::string ancestor;
  for (std::size_t c = 0; c < columns; ++c) ancestor += "ACGT"[base(rng)];
  Alignment a;
  a.kind = SequenceKind::Nucleotide;
  for (std::size_t s = 0; s < sequences; ++s) {
    std::string row = ancestor;
    for (char& x : row) {
      if (chance(rng) < divergence) {
        x = "ACGT"[(std::string_view("ACGT").find(x) + static_cast<std::size_t>(other(rng))) % 4];
      }
    }
    a.names.push_back("s" + std::to_string(s));
    a.rows.push_back(std::move(row));
  }
  return a;
}

// A 16S-like family laid out as a NAST-style alignment: a 1,500-base gene of
// conserved stretches and nine variable regions, 5,000 sequences in 60
// genera of a few species each, spread over `columns` columns of which most
// are insertion columns a few sequences fill; one in five sequences is
// partial at either end.
Alignment SixteenSLike(std::size_t sequences, std::size_t columns) {
  constexpr std::size_t kGene = 1500;
  std::mt19937 rng(16);
  std::uniform_int_distribution<int> base(0, 3);
  std::uniform_real_distribution<double> chance(0, 1);
  // Variable regions: V1..V9, roughly where they lie on the gene.
  const std::size_t variable[9][2] = {{69, 99},     {137, 242},   {433, 497},
                                      {576, 682},   {822, 879},   {986, 1043},
                                      {1117, 1173}, {1243, 1294}, {1435, 1465}};
  std::vector<double> rate(kGene, 0.01);
  for (const auto& v : variable) {
    for (std::size_t p = v[0]; p < v[1]; ++p) rate[p] = 0.25;
  }
  const auto mutate = [&](std::string seq, double scale) {
    for (std::size_t p = 0; p < kGene; ++p) {
      if (chance(rng) < rate[p] * scale) seq[p] = "ACGT"[base(rng)];
    }
    return seq;
  };
  std::string root;
  for (std::size_t p = 0; p < kGene; ++p) root += "ACGT"[base(rng)];
  std::vector<std::string> genera, species;
  for (int g = 0; g < 60; ++g) genera.push_back(mutate(root, 1.0));
  for (std::size_t s = 0; s < 240; ++s) species.push_back(mutate(genera[s % 60], 0.3));
  // Which gene position each used column holds; the rest are insertions.
  std::vector<bool> used(columns, false);
  std::vector<std::size_t> order(columns);
  for (std::size_t c = 0; c < columns; ++c) order[c] = c;
  std::shuffle(order.begin(), order.end(), rng);
  std::sort(order.begin(), order.begin() + kGene);
  for (std::size_t p = 0; p < kGene; ++p) used[order[p]] = true;
  Alignment a;
  a.kind = SequenceKind::Nucleotide;
  for (std::size_t s = 0; s < sequences; ++s) {
    const std::string gene = mutate(species[s % species.size()], 0.05);
    std::size_t from = 0, to = kGene;
    if (chance(rng) < 0.2) from = static_cast<std::size_t>(chance(rng) * 300);
    if (chance(rng) < 0.2) to = kGene - static_cast<std::size_t>(chance(rng) * 300);
    std::string row;
    row.reserve(columns);
    std::size_t p = 0;
    for (std::size_t c = 0; c < columns; ++c) {
      if (used[c]) {
        row += p >= from && p < to ? gene[p] : '-';
        ++p;
      } else {
        row += p > from && p < to && chance(rng) < 0.02 ? "ACGT"[base(rng)] : '-';
      }
    }
    a.names.push_back("s" + std::to_string(s));
    a.rows.push_back(std::move(row));
  }
  return a;
}

void Run(benchmark::State& state, const Alignment& a) {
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
  state.counters["exact_share"] =
      result.windows
          ? 1 - static_cast<double>(result.heuristicWindows) / static_cast<double>(result.windows)
          : 1;
}

void Divergence(benchmark::State& state) { Run(state, RandomDivergence(2000, 30000, 0.03)); }
void SixteenS(benchmark::State& state) { Run(state, SixteenSLike(5000, 7700)); }

void Pairs(benchmark::State& state, SequenceKind kind, std::size_t sequences, std::size_t columns,
           double clade, double member) {
  Run(state, SimulatedFamily(kind, sequences, columns, clade, member));
}

// Every sequence 3 % from one ancestor at random columns: windows of many
// distinct strings, the hardest for the exact search.
BENCHMARK(Divergence)
    ->Name("nucleotide_2000x30000_random3")
    ->Iterations(1)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kSecond);
BENCHMARK(SixteenS)
    ->Name("sixteen_s_5000x7700")
    ->Iterations(1)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kSecond);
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
