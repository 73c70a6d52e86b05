// Translation of long inputs: a 100,000-character degenerate primer forward
// and a 100,000-letter protein in reverse.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "core/genetic/genetic.h"

namespace {

// Seeds its generator with 1 on every call, so the same alphabet and length always give the same
// text. Each position of the alphabet is drawn with equal chance, so a letter listed more than
// once comes up more often.
std::string RandomText(const std::string& alphabet, std::size_t length) {
  std::mt19937 rng(1);
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  std::string text(length, ' ');
  for (char& c : text) c = alphabet[pick(rng)];
  return text;
}

constexpr std::size_t kLength = 100000;

void BM_ForwardTranslate(benchmark::State& state) {
  // ACGT appears three times among the 24 codes, so about half the characters are plain bases and
  // the rest are degenerate codes or I.
  const std::string primer = RandomText("ACGTACGTACGTRYKMSWBDHVNI", kLength);
  const int code = static_cast<int>(state.range(0));
  quillabet::ForwardTranslate("ACG", code);  // builds the code's triplet table
  for (auto _ : state) benchmark::DoNotOptimize(quillabet::ForwardTranslate(primer, code));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kLength));
}
BENCHMARK(BM_ForwardTranslate)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond);

void BM_ReverseTranslate(benchmark::State& state) {
  // 41 characters, upper- and lower-case residues plus '*', each drawn with equal chance.
  const std::string protein = RandomText("ACDEFGHIKLMNPQRSTVWY*acdefghiklmnpqrstvwy", kLength);
  const int code = static_cast<int>(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(quillabet::ReverseTranslate(protein, code));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kLength));
}
BENCHMARK(BM_ReverseTranslate)->Arg(1)->Arg(12)->Unit(benchmark::kMillisecond);

// The decoder window's work on every keystroke, for the largest triplet.
void BM_UpdateDecoderNnn(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(quillabet::UpdateDecoder("NNN", 3));
}
BENCHMARK(BM_UpdateDecoderNnn)->Unit(benchmark::kMicrosecond);

}  // namespace
