// Reverse translation of any amino-acid text under every genetic code.
#include <cstdint>
#include <string>

#include "core/genetic/genetic.h"
#include "core/sequence/sequence.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quillabet;
  const auto [code, text] = fuzz::ReadCodedText(data, size);

  const std::string primer = ReverseTranslate(text, code);
  // Three letters per character, and per bracket group of five.
  const std::string upper = ToUpper(text);
  std::size_t units = 0;
  for (std::size_t i = 0; i < upper.size(); i += upper[i] == '(' ? 5 : 1) ++units;
  FUZZ_CHECK(primer.size() == 3 * units, "%zu letters for %zu units", primer.size(), units);
  for (char c : primer) FUZZ_CHECK(IsNucleotideCode(c) && c != 'I', "'%c'", c);
  FUZZ_CHECK(ReverseTranslate(upper, code) == primer);

  // Translating a primer made from amino-acid letters alone gives them back.
  static constexpr char kLetters[] = "ACDEFGHIKLMNPQRSTVWY";
  std::string peptide;
  for (char c : text) peptide += kLetters[static_cast<unsigned char>(c) % 20];
  const std::string back = ForwardTranslate(ReverseTranslate(peptide, code), code);
  FUZZ_CHECK(back == peptide, "code %d: %s -> %s", code, peptide.c_str(), back.c_str());
  return 0;
}
