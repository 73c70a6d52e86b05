// Genetic codes (codon usage tables) and translation in both directions.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace quillabet {

// NCBI genetic-code number: 1-6, 9-16, 21-23. Every function below that takes
// one throws std::invalid_argument for any other number.
using CodonTableId = int;

struct GeneticCodeEntry {
  CodonTableId id;
  const char* listText;  // the entry of the drop-down lists
};
// The seventeen codes in list order.
const std::array<GeneticCodeEntry, 17>& GeneticCodes();
bool IsValidCodonTableId(int id);

// A plain codon (three upper-case letters from A C G T) under a code: the
// amino-acid letter, "*" for a stop or "-" for an absent codon. Throws
// std::invalid_argument for anything that is not a plain codon.
char TranslateCodon(std::string_view codon, CodonTableId table);

// The twenty codon-display texts of a code, in the order A C D E ... W Y.
const std::array<std::string, 20>& CodonDisplay(CodonTableId table);

// Amino-acid text (any characters) into a degenerate forward primer: three
// characters for each character, and three for each bracket group "(...)" of
// five characters; "---" for whatever has no codon.
std::string ReverseTranslate(std::string_view aminoAcids, CodonTableId table);

// The plain codons a triplet stands for, first position varying slowest; empty
// when it stands for none (fewer than three characters, or a character outside
// the nucleotide codes; I counts as N). Lower case counts as upper case, and
// characters after the third are ignored, here and in the two functions below.
std::vector<std::string> ExpandTriplet(std::string_view triplet);
// The forward translation of one triplet: a letter, "*", "-", "(A/B)",
// "(AB*)" or a count group "( n )".
std::string TranslateTriplet(std::string_view triplet, CodonTableId table);
// The general decoding that TranslateTriplet falls back on: results ordered by
// the last codon that gave them.
std::string DecodeTriplet(std::string_view triplet, CodonTableId table);
// A degenerate primer into amino acids: the best of the three reading frames.
std::string ForwardTranslate(std::string_view primer, CodonTableId table);

// The two lists behind the decoder window, for the first three characters of
// a text: every plain codon, and the results, each amino acid and "*" once in
// the order of the last codon that gave it, plus one "-" for every absent
// codon.
struct DecodedTriplet {
  std::vector<std::string> codons;
  std::string results;  // one character per entry
};
DecodedTriplet ListTripletCodons(std::string_view text, CodonTableId table);

// What the sequence decoder window shows for the text of its input field.
struct DecoderView {
  std::string codons;            // "AAA     AAT     ..." or "---"
  std::string results;           // "K     N     " or "-"
  std::string degeneracy;        // " 4"
  std::string aminoAcidEntries;  // " 2"
};
DecoderView UpdateDecoder(std::string_view text, CodonTableId table);

}  // namespace quillabet
