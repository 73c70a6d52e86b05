// Forward translation, triplet translation and expansion of any primer text
// under every genetic code.
#include <algorithm>
#include <cstdint>
#include <set>
#include <string>

#include "core/genetic/genetic.h"
#include "core/sequence/sequence.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/fuzz_translation.h"

namespace {

// The number of bases a triplet position stands for in the expansion.
std::size_t ExpansionSize(char c) {
  switch (quillabet::ToUpper(c)) {
    case 'A':
    case 'C':
    case 'G':
    case 'T': return 1;
    case 'R':
    case 'Y':
    case 'K':
    case 'M':
    case 'S':
    case 'W': return 2;
    case 'B':
    case 'D':
    case 'H':
    case 'V': return 3;
    case 'N':
    case 'I': return 4;
    default: return 0;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quillabet;
  const auto [code, text] = fuzz::ReadCodedText(data, size);

  const std::string aa = ForwardTranslate(text, code);
  FUZZ_CHECK(aa.empty() == text.empty());
  FUZZ_CHECK(ForwardTranslate(ToUpper(text), code) == aa);
  // One result per triplet of the chosen frame; frames 2 and 3 start with a
  // dash of their own.
  const long results = fuzz::CountTripletResults(aa);
  FUZZ_CHECK(results >= 0, "'%s'", aa.c_str());
  const long n = static_cast<long>(text.size());
  if (n > 0) {
    const long frame1 = (n + 2) / 3, frame2 = 1 + (n + 1) / 3, frame3 = 1 + n / 3;
    FUZZ_CHECK(results == frame1 || results == frame2 || results == frame3,
               "%ld results for %ld letters", results, n);
  }

  // The triplets at the start of the text.
  for (std::size_t start = 0; start < std::min<std::size_t>(text.size(), 6); ++start) {
    const std::string_view triplet = text.substr(start, 3);
    const std::vector<std::string> codons = ExpandTriplet(triplet);
    std::size_t expected = triplet.size() == 3 ? 1 : 0;
    for (char c : triplet) expected *= ExpansionSize(c);
    FUZZ_CHECK(codons.size() == expected);
    FUZZ_CHECK(std::set<std::string>(codons.begin(), codons.end()).size() == codons.size());
    for (const std::string& codon : codons) {
      FUZZ_CHECK(codon.size() == 3 && codon.find_first_not_of("ACGT") == std::string::npos);
      FUZZ_CHECK(
          std::string(1, TranslateCodon(codon, code)).find_first_of("ACDEFGHIKLMNPQRSTVWY*-") == 0);
    }
    // Deoxyinosine expands as N.
    std::string asN = ConvertIToN(triplet);
    FUZZ_CHECK(ExpandTriplet(asN) == codons);

    const std::string translated = TranslateTriplet(triplet, code);
    FUZZ_CHECK(fuzz::TripletResultLength(translated) == translated.size(), "'%s'",
               translated.c_str());
    const std::string decoded = DecodeTriplet(triplet, code);
    FUZZ_CHECK(fuzz::TripletResultLength(decoded) == decoded.size(), "'%s'", decoded.c_str());
    if (codons.empty()) FUZZ_CHECK(translated == "-" && decoded == "-");
    if (codons.size() == 1) {
      FUZZ_CHECK(decoded == std::string(1, TranslateCodon(codons[0], code)));
    }
  }
  return 0;
}
