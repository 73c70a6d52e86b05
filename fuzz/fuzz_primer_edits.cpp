// Reverse complement, gap removal and the N/I exchange of any primer text.
#include <algorithm>
#include <cstdint>
#include <string>

#include "core/sequence/sequence.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quillabet;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::string upper = ToUpper(text);
  FUZZ_CHECK(upper.size() == text.size());

  const std::string rc = ReverseComplement(text);
  FUZZ_CHECK(rc.size() == text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = upper[text.size() - 1 - i];
    FUZZ_CHECK(IsNucleotideCode(c) == IsNucleotideCode(rc[i]));
    // Characters outside the table keep themselves at the mirrored position.
    if (!IsNucleotideCode(c)) FUZZ_CHECK(rc[i] == c);
  }
  // An involution on the upper-cased text; equal to itself exactly when
  // self-complementary.
  FUZZ_CHECK(ReverseComplement(rc) == upper);
  FUZZ_CHECK(ReverseComplement(upper) == rc);
  // The degeneracy is a product of per-letter factors that complementing keeps.
  const double d = CountDegeneracy(text);
  if (d <= kDegeneracyCap) FUZZ_CHECK(CountDegeneracy(rc) == d);

  const std::string gapless = DeleteGaps(text);
  FUZZ_CHECK(gapless.find('-') == std::string::npos);
  FUZZ_CHECK(gapless.size() ==
             text.size() - static_cast<std::size_t>(std::count(text.begin(), text.end(), '-')));
  FUZZ_CHECK(DeleteGaps(gapless) == gapless);
  // Order and case of the other characters are kept.
  std::size_t j = 0;
  for (char c : text) {
    if (c != '-') FUZZ_CHECK(gapless[j++] == c);
  }

  const std::string toI = ConvertNToI(text), toN = ConvertIToN(text);
  FUZZ_CHECK(toI.size() == text.size() && toN.size() == text.size());
  FUZZ_CHECK(toI.find('N') == std::string::npos && toN.find('I') == std::string::npos);
  FUZZ_CHECK(ToUpper(toI) == toI && ToUpper(toN) == toN);
  FUZZ_CHECK(ConvertIToN(toI) == toN);
  FUZZ_CHECK(ConvertNToI(toN) == toI);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (upper[i] != 'N' && upper[i] != 'I') FUZZ_CHECK(toI[i] == upper[i] && toN[i] == upper[i]);
  }
  // Inosine adds no degeneracy: N to I never raises the count.
  if (d <= kDegeneracyCap) FUZZ_CHECK(CountDegeneracy(toI) <= d);
  return 0;
}
