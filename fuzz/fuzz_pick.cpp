// Alignment text of any kind, and the best primers of its windows: every
// primer matches exactly the sequences it claims, under the cap.
#include <bit>
#include <cstdint>
#include <string>

#include "core/alignment/alignment.h"
#include "core/pick/pick.h"
#include "core/sequence/sequence.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quillabet;
  fuzz::FuzzInput input(data, size);
  const std::uint8_t choice = input.Byte();
  const std::uint8_t cap = input.Byte();
  // Choice % 3 selects the kind: 0 leaves it to detection, 1 forces nucleotide and 2 forces
  // protein. For example, choice 7 gives 7 % 3 = 1, so Nucleotide.
  const std::optional<SequenceKind> kind = choice % 3 == 0 ? std::nullopt
                                           : choice % 3 == 1
                                               ? std::optional(SequenceKind::Nucleotide)
                                               : std::optional(SequenceKind::Protein);
  AlignmentText text;
  try {
    text = ReadAlignment(input.Rest(), kind);
  } catch (const AlignmentError&) {
    return 0;
  }
  if (!text.alignment) return 0;
  const Alignment& a = *text.alignment;
  FUZZ_CHECK(a.rows.size() >= 2);
  // Small alignments keep each run short.
  if (a.rows.size() > 16 || a.Columns() > 80) return 0;
  const AlignmentIndex index(a);
  PickSettings settings;
  settings.minLength = a.kind == SequenceKind::Nucleotide ? 3 : 6;
  settings.maxLength = a.kind == SequenceKind::Nucleotide ? 6 : 9;
  // The cap runs from 1 to 64; for example, cap 200 gives 200 % 64 = 8, so 9.
  settings.maxDegeneracy = 1 + cap % 64;
  // A small node budget bounds the search work per run.
  settings.nodeBudget = 64;
  for (const WindowPrimer& w : BestWindowPrimers(index, settings, 0, index.Positions().size())) {
    if (w.primer.empty()) continue;
    FUZZ_CHECK(w.degeneracy <= settings.maxDegeneracy && CountDegeneracy(w.primer) == w.degeneracy,
               "%s", w.primer.c_str());
    std::size_t matched = 0;
    // Each matched sequence is one set bit in the returned words, so summing the popcounts counts
    // them.
    for (std::uint64_t word : MatchedSequences(index, w)) matched += std::popcount(word);
    FUZZ_CHECK(matched == w.covered, "%s covers %zu, not %zu", w.primer.c_str(), matched,
               w.covered);
  }
  return 0;
}
