// Nearest-neighbour sums and the self-complementarity test of any text.
#include <cstdint>
#include <string>

#include "core/sequence/sequence.h"
#include "core/thermo/thermo.h"
#include "core/thermo/thermo_internal.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quillabet;
  fuzz::FuzzInput input(data, size);
  const std::uint8_t choice = input.Byte();
  const InosineSet set = choice % 2 ? InosineSet::High : InosineSet::Low;
  const std::string text = ToUpper(input.Rest());
  if (text.empty()) return 0;  // callers never pass the empty text

  const bool selfComplementary = IsSelfComplementary(text);
  FUZZ_CHECK(selfComplementary == (ReverseComplement(text) == text));

  const NearestNeighborSums excluded = SumNearestNeighbors(text, set, true);
  const NearestNeighborSums included = SumNearestNeighbors(text, set, false);
  // Excluding drops only positive enthalpies and keeps every entropy.
  FUZZ_CHECK(excluded.dS == included.dS);
  FUZZ_CHECK(excluded.dH <= included.dH);
  // Per step at most |-10.6| kcal/mol, per end +2.3.
  const auto bound = static_cast<std::int64_t>(1100 * (text.size() + 2));
  FUZZ_CHECK(included.dH <= bound && included.dH >= -bound);

  const bool hasInosine = text.find('I') != std::string::npos;
  const bool plain = text.find_first_not_of("ACGT") == std::string::npos;
  if (!hasInosine) {
    // The two sets differ only in the steps with I.
    FUZZ_CHECK(SumNearestNeighbors(text, InosineSet::Low, true) ==
               SumNearestNeighbors(text, InosineSet::High, true));
  }
  if (plain) {
    // The Watson-Crick parameters describe a duplex: the complementary
    // strand, read the other way, has the same sums.
    FUZZ_CHECK(SumNearestNeighbors(ReverseComplement(text), set, true) == excluded);
  }
  if (text.find_first_of("ACGTI") == std::string::npos) {
    // Nothing in any table: only the symmetry term can count.
    FUZZ_CHECK(excluded == (selfComplementary ? kSymmetryTerm : NearestNeighborSums{}));
  }
  return 0;
}
