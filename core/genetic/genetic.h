// Genetic codes (codon usage tables) and translation in both directions.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace quillabet {

// NCBI genetic-code number: 1-6, 9-16, 21-23.
using CodonTableId = int;

struct GeneticCodeEntry {
  CodonTableId id;
  const char* listText;  // the entry of the drop-down lists
};
// The seventeen codes in list order.
const std::array<GeneticCodeEntry, 17>& GeneticCodes();
bool IsValidCodonTableId(int id);

// A plain codon (three upper-case letters from A C G T) under a code: the
// amino-acid letter, "*" for a stop or "-" for an absent codon.
char TranslateCodon(std::string_view codon, CodonTableId table);

// The twenty codon-display texts of a code, in the order A C D E ... W Y.
const std::array<std::string, 20>& CodonDisplay(CodonTableId table);

// Amino-acid text (any characters) into a degenerate forward primer.
std::string ReverseTranslate(std::string_view aminoAcids, CodonTableId table);

// The plain codons a triplet (up to three characters) stands for, in the
// fixed order; empty when it stands for none.
std::vector<std::string> ExpandTriplet(std::string_view triplet);
std::string TranslateTriplet(std::string_view triplet, CodonTableId table);
std::string DecodeTriplet(std::string_view triplet, CodonTableId table);
// A degenerate primer into amino acids: the best of the three reading frames.
std::string ForwardTranslate(std::string_view primer, CodonTableId table);

// What the sequence decoder window shows for the text of its input field.
struct DecoderView {
  std::string codons;   // "AAA     AAT     ..." or "---"
  std::string results;  // "K     N     " or "-"
  std::string degeneracy;        // " 4"
  std::string aminoAcidEntries;  // " 2"
};
DecoderView UpdateDecoder(std::string_view text, CodonTableId table);

}  // namespace quillabet
