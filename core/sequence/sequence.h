// The degenerate nucleotide alphabet (IUPAC codes, deoxyinosine I and the gap
// "-") and the editing operations on primers. Texts are byte strings: one byte
// is one character, as the window hands them over.
#pragma once

#include <string>
#include <string_view>

namespace quillabet {

// Upper-cases ASCII letters only; every other byte is kept.
std::string ToUpper(std::string_view text);
char ToUpper(char c);

// True for the seventeen characters of the code table (A C G T R Y K M S W B
// D H V N I -), upper case only.
bool IsNucleotideCode(char c);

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
