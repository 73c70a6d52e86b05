// The degenerate nucleotide alphabet (IUPAC codes, deoxyinosine I and the gap
// "-") and the editing operations on primers. Texts are byte strings: one byte
// is one character, as the window hands them over.
#pragma once

#include <string>
#include <string_view>

namespace quillabet {

// The bases each of the fifteen base codes stands for, in A C G T order;
// empty for I, the gap and any other character (upper case only). Every table
// of the core that says what a code means is built from, or checked against,
// this one.
constexpr std::string_view CodeBases(char code) {
  switch (code) {
    case 'A': return "A";
    case 'C': return "C";
    case 'G': return "G";
    case 'T': return "T";
    case 'R': return "AG";
    case 'Y': return "CT";
    case 'K': return "GT";
    case 'M': return "AC";
    case 'S': return "CG";
    case 'W': return "AT";
    case 'B': return "CGT";
    case 'D': return "AGT";
    case 'H': return "ACT";
    case 'V': return "ACG";
    case 'N': return "ACGT";
    default: return "";
  }
}
inline constexpr std::string_view kBaseCodes = "ACGTRYKMSWBDHVN";

// The bases of a code as bits A=1, C=2, G=4, T=8; 0 for I, the gap and any
// other character.
constexpr unsigned BaseBits(char code) {
  unsigned bits = 0;
  for (char b : CodeBases(code)) bits |= 1u << std::string_view("ACGT").find(b);
  return bits;
}
// The bases a primer's letter may pair as, as bits like BaseBits:
// deoxyinosine pairs as any base.
constexpr unsigned PrimerBaseBits(char code) {
  return code == 'I' ? BaseBits('N') : BaseBits(code);
}
// The bits of the pairing bases: A<->T (bits 0, 3), C<->G (1, 2).
constexpr unsigned PairingBits(unsigned bits) {
  return ((bits & 1u) << 3) | ((bits & 8u) >> 3) | ((bits & 2u) << 1) | ((bits & 4u) >> 1);
}

// True when `order` lists the bases of `code`, each once, in any order: the
// modules keep their own orders (which decide ties) and check them with this.
constexpr bool ListsBasesOf(char code, std::string_view order) {
  const std::string_view bases = CodeBases(code);
  if (order.size() != bases.size()) return false;
  for (char b : bases) {
    int seen = 0;
    for (char o : order) seen += o == b;
    if (seen != 1) return false;
  }
  return true;
}

// Upper-cases ASCII letters only; every other byte is kept.
std::string ToUpper(std::string_view text);
char ToUpper(char c);

// True for the seventeen characters of the code table (A C G T R Y K M S W B
// D H V N I -), upper case only.
bool IsNucleotideCode(char c);

// Where the first character outside the code table is (either case), or
// std::string_view::npos when every character is a code.
std::size_t FindNonCode(std::string_view text);

// The complement of a table character; any other character is returned as is.
char ComplementCode(char code);

// Number of plain sequences a degenerate text stands for: 0 for the empty
// text, otherwise the product of the factors, stopping as soon as it exceeds
// 1e300 so that it never overflows.
double CountDegeneracy(std::string_view sequence);
constexpr double kDegeneracyCap = 1e300;

// The label under a primer field, as "degeneracy 24 ;  14nt" or
// "degeneracyOverflow ;  500nt"; empty for an empty field.
std::string FormatDegeneracyLabel(std::string_view fieldText);

// Reversed, upper-cased, every table character replaced by its complement.
// Characters outside the table keep themselves at their mirrored position.
std::string ReverseComplement(std::string_view text);
// The same, without a second copy of the text.
void ReverseComplementInPlace(std::string& text);
std::string DeleteGaps(std::string_view text);
std::string ConvertNToI(std::string_view text);
std::string ConvertIToN(std::string_view text);

}  // namespace quillabet
