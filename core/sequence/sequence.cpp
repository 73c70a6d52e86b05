/*
 * Builds one 256-entry table of complements and degeneracy factors from CodeBases at compile time,
 * and runs every per-character query through it. Characters outside the table have factor 0.
 * CountDegeneracy, ReverseComplement and the case conversions accept lower case by upper-casing
 * first.
 */
#include "core/sequence/sequence.h"

#include <array>

#include "core/sequence/number.h"

namespace quillabet {
namespace {

struct CodeInfo {
  char complement;
  unsigned char factor;  // 0: not a table character
};

// The complement of a code is the code whose bits equal the pairing bits of its own. For example,
// R (A|G = 5) pairs as T|C = 10, which is Y, and N pairs as N.
constexpr std::array<CodeInfo, 256> MakeCodeTable() {
  std::array<CodeInfo, 256> t{};
  for (char code : kBaseCodes) {
    // The complement stands for the pairing bases.
    const unsigned pairing = PairingBits(BaseBits(code));
    char complement = code;
    for (char other : kBaseCodes) {
      if (BaseBits(other) == pairing) complement = other;
    }
    t[static_cast<unsigned char>(code)] = {complement,
                                           static_cast<unsigned char>(CodeBases(code).size())};
  }
  t['I'] = {'I', 1};  // deoxyinosine: one molecule, no degeneracy
  t['-'] = {'-', 1};  // gap
  return t;
}

constexpr std::array<CodeInfo, 256> kCodes = MakeCodeTable();

const CodeInfo& Info(char c) { return kCodes[static_cast<unsigned char>(c)]; }

}  // namespace

char ToUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

std::string ToUpper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = ToUpper(c);
  return out;
}

bool IsNucleotideCode(char c) { return Info(c).factor != 0; }

std::size_t FindNonCode(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The character is upper-cased first, so lower-case codes are accepted.
    if (!IsNucleotideCode(ToUpper(text[i]))) return i;
  }
  return std::string_view::npos;
}

char ComplementCode(char code) { return IsNucleotideCode(code) ? Info(code).complement : code; }

double CountDegeneracy(std::string_view sequence) {
  if (sequence.empty()) return 0;
  double product = 1;
  for (char c : sequence) {
    const unsigned char factor = Info(ToUpper(c)).factor;
    // Factors of 1, and the factor 0 of characters outside the table, leave the product unchanged.
    if (factor > 1) product *= factor;
    // Returns as soon as the product exceeds the cap, before any further factor could overflow it.
    if (product > kDegeneracyCap) return product;
  }
  return product;
}

std::string FormatDegeneracyLabel(std::string_view fieldText) {
  if (fieldText.empty()) return {};
  const double d = CountDegeneracy(fieldText);
  std::string label = "degeneracy";
  label += d > kDegeneracyCap ? std::string("Overflow") : FormatNumber(d);
  label += " ; ";
  // The length counts every byte, gaps included.
  label += FormatNumber(static_cast<double>(fieldText.size()));
  label += "nt";
  return label;
}

std::string ReverseComplement(std::string_view text) {
  std::string out(text);
  ReverseComplementInPlace(out);
  return out;
}

void ReverseComplementInPlace(std::string& text) {
  // One table lookup per byte: whole chromosomes pass through here.
  static const auto complement = [] {
    std::array<char, 256> table{};
    // Built on first use. Each byte is upper-cased and then complemented, so bytes outside the
    // table come out upper-cased.
    for (int b = 0; b < 256; ++b) table[b] = ComplementCode(ToUpper(static_cast<char>(b)));
    return table;
  }();
  const char* table = complement.data();
  const auto map = [table](char c) { return table[static_cast<unsigned char>(c)]; };
  // Both ends at once: one pass over the text.
  char* front = text.data();
  char* back = front + text.size();
  // Each step swaps and complements the two outer bytes. For an odd length the middle byte is
  // complemented on its own afterwards: "ACG" gives "CGT".
  while (back - front >= 2) {
    --back;
    const char first = map(*front);
    *front++ = map(*back);
    *back = first;
  }
  if (back - front == 1) *front = map(*front);
}

std::string DeleteGaps(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c != '-') out += c;
  }
  return out;
}

namespace {
std::string UpperAndReplace(std::string_view text, char from, char to) {
  // Upper-casing comes before the replacement, so a lower-case "n" or "i" is converted too.
  std::string out = ToUpper(text);
  for (char& c : out) {
    if (c == from) c = to;
  }
  return out;
}
}  // namespace

std::string ConvertNToI(std::string_view text) { return UpperAndReplace(text, 'N', 'I'); }
std::string ConvertIToN(std::string_view text) { return UpperAndReplace(text, 'I', 'N'); }

}  // namespace quillabet
