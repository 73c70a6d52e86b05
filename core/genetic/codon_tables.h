// Internal to core/genetic: the 64-codon tables shared by both directions of
// translation. Codons are numbered 16 * first + 4 * second + third base, with
// the bases numbered A 0, C 1, G 2, T 3.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "core/genetic/genetic.h"

namespace quillabet::genetic_detail {

// 0-3 for A C G T (upper case only), -1 for anything else.
constexpr int BaseIndex(char c) {
  switch (c) {
    case 'A': return 0;
    case 'C': return 1;
    case 'G': return 2;
    case 'T': return 3;
    default: return -1;
  }
}
constexpr char kBases[] = "ACGT";
constexpr int kCodonCount = 64;
constexpr std::size_t kCodeCount = 17;  // the genetic codes offered

// A set of codes, as a bit set over their numbers.
using CodeSet = std::uint32_t;
constexpr CodeSet kAllCodes = ~CodeSet{0};
constexpr CodeSet Only(std::initializer_list<CodonTableId> ids) {
  CodeSet set = 0;
  for (CodonTableId id : ids) set |= CodeSet{1} << id;
  return set;
}
constexpr CodeSet AllBut(CodonTableId id) { return ~Only({id}); }
// Whether a set holds a code; false for numbers that are no code at all.
constexpr bool Holds(CodeSet set, CodonTableId id) {
  return id >= 0 && id < 32 && (set & (CodeSet{1} << id)) != 0;
}

// The list position of a code (0 to 16); throws std::invalid_argument for a
// number that is none of the seventeen.
int CodePosition(CodonTableId table);

// The amino-acid letter, "*" or "-" of every codon under a code.
const std::array<char, kCodonCount>& CodonTable(CodonTableId table);

}  // namespace quillabet::genetic_detail
