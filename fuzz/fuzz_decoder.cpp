// The sequence decoder window's view of any input text under every code.
#include <cstdint>
#include <string>

#include "core/genetic/genetic.h"
#include "core/sequence/number.h"
#include "core/sequence/sequence.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quillabet;
  // The first byte picks one of the seventeen genetic codes through CodeFromByte, and the
  // remaining bytes are the field text.
  const auto [code, text] = fuzz::ReadCodedText(data, size);

  const DecoderView view = UpdateDecoder(text, code);
  // Only the first three characters count.
  const std::string_view first = text.substr(0, 3);
  // Comparing against the view of just the first three characters shows that anything typed after
  // them changes nothing.
  const DecoderView same = UpdateDecoder(first, code);
  FUZZ_CHECK(view.codons == same.codons && view.results == same.results &&
             view.degeneracy == same.degeneracy && view.aminoAcidEntries == same.aminoAcidEntries);

  // Codons are expanded only for a full triplet; shorter text expands to nothing, and ToUpper
  // makes lowercase letters expand the same way.
  const std::vector<std::string> codons =
      first.size() == 3 ? ExpandTriplet(ToUpper(first)) : std::vector<std::string>{};
  // The degeneracy field is the codon count written as a number, so an empty expansion shows as 0.
  FUZZ_CHECK(view.degeneracy == FormatNumber(static_cast<double>(codons.size())), "'%s'",
             view.degeneracy.c_str());
  const double entries = ReadNumber(view.aminoAcidEntries);
  // The entry count must already be in the canonical text FormatNumber gives it.
  FUZZ_CHECK(view.aminoAcidEntries == FormatNumber(entries));
  if (codons.empty()) {
    FUZZ_CHECK(view.codons == "---" && view.results == "-" && entries == 0);
    return 0;
  }
  // Each codon and five blanks; each entry padded to six.
  FUZZ_CHECK(view.codons.size() == 8 * codons.size());
  for (std::size_t i = 0; i < codons.size(); ++i) {
    // Each codon takes 8 characters, the three bases and five blanks, in expansion order.
    FUZZ_CHECK(view.codons.substr(8 * i, 8) == codons[i] + "     ");
  }
  FUZZ_CHECK(view.results.size() == 6 * static_cast<std::size_t>(entries));
  // There is at least one entry and never more entries than codons.
  FUZZ_CHECK(entries >= 1 && entries <= static_cast<double>(codons.size()));
  return 0;
}
