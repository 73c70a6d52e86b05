// Target coverage: the scan of synthetic 1.5 kb targets (half of them holding
// a member of each primer, facing each other) with K mismatches, the whole
// per-target result with its member counts and duplex Tm, and reading FASTA.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/coverage/coverage.h"
#include "core/sequence/sequence.h"
#include "io/targets.h"

namespace {

using namespace quillabet;

constexpr const char* kForward = "GAYTTYAARATHGGNGARAT";
constexpr const char* kReverse = "GGCATYTCNCCDATYTTRAA";

// Builds the targets once, on the first call, and hands every benchmark the same 1,000 strings.
// The fixed seed 1 makes them the same from run to run, so timings compare like with like.
const std::vector<std::string>& Targets() {
  static const std::vector<std::string> targets = [] {
    std::mt19937 random(1);
    std::vector<std::string> t(1000);
    for (std::size_t i = 0; i < t.size(); ++i) {
      t[i].resize(1500);
      for (char& c : t[i]) c = "ACGT"[random() % 4];
      // Only the even-numbered targets, 500 of the 1,000, get the two primer sites. The forward
      // site fills letters 200 to 219 and the reverse complement fills 900 to 919, so a product
      // read from both spans 720 letters.
      if (i % 2 == 0) {
        std::memcpy(&t[i][200], "GACTTCAAGATCGGCGAGAT", 20);
        const std::string r = ReverseComplement("GGCATCTCGCCGATCTTGAA");
        std::memcpy(&t[i][900], r.data(), 20);
      }
    }
    return t;
  }();
  return targets;
}

// Total letters scanned per iteration, 1,000 × 1,500 = 1,500,000. It is reported as the byte
// count, so throughput is per letter.
std::size_t Letters() {
  std::size_t n = 0;
  for (const std::string& t : Targets()) n += t.size();
  return n;
}

void BM_CoverageScan(benchmark::State& state) {
  CoverageSettings s;
  // The benchmark argument K (0, 2 or 3) sets the number of mismatches allowed per primer site.
  s.rules.mismatches = static_cast<int>(state.range(0));
  const CoverageScanner scanner(kForward, kReverse, s);
  for (auto _ : state)
    for (const std::string& t : Targets()) benchmark::DoNotOptimize(scanner.Scan(t));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Letters()));
}
BENCHMARK(BM_CoverageScan)->ArgName("K")->Arg(0)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

void BM_CoverageLines(benchmark::State& state) {
  const CoverageScanner scanner(kForward, kReverse, CoverageSettings{});
  for (auto _ : state)
    for (const std::string& t : Targets())
      benchmark::DoNotOptimize(CoverageLine("pair", "t", *scanner.Scan(t)));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Letters()));
}
BENCHMARK(BM_CoverageLines)->Unit(benchmark::kMillisecond);

// The FASTA text is built once, outside the timed loop, at 70 letters to a line. Each 1,500-letter
// target therefore takes 21 full lines and one of 30 letters after its '>t' header.
void BM_ReadFasta(benchmark::State& state) {
  std::string fasta;
  for (const std::string& t : Targets()) {
    fasta += ">t\n";
    for (std::size_t i = 0; i < t.size(); i += 70) fasta += t.substr(i, 70) + "\n";
  }
  for (auto _ : state) {
    // The read position is reset and a fresh reader is built on each iteration. Every iteration
    // reads the whole text from the start, and the reader's setup is timed too.
    std::size_t at = 0;
    io::TargetReader reader([&](char* buffer, std::size_t size) {
      // Copies at most size bytes from the current position and advances it; once the text is used
      // up it returns 0.
      const std::size_t n = std::min(size, fasta.size() - at);
      std::memcpy(buffer, fasta.data() + at, n);
      at += n;
      return n;
    });
    io::TargetRecord record;
    while (reader.Next(record)) benchmark::DoNotOptimize(record.sequence.data());
  }
  // Headers and newlines count as well as bases, so this throughput is over the whole FASTA text,
  // not over Letters().
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fasta.size()));
}
BENCHMARK(BM_ReadFasta)->Unit(benchmark::kMillisecond);

}  // namespace
