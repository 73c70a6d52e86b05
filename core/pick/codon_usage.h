// Codon usage tables in EMBOSS's .cut layout, read from text.
#pragma once

#include <array>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/genetic/genetic.h"

namespace quillabet {

// How often each plain codon is used, indexed by CodonIndex.
struct CodonUsage {
  std::array<double, 64> count{};
};

// The index of a plain codon (A C G T, first letter slowest); -1 otherwise.
int CodonIndex(std::string_view codon);
std::string CodonAt(int index);

struct CodonUsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// "#" lines are comments; every other non-blank line is
// "CODON AA FRACTION FREQUENCY NUMBER". The NUMBER column is the count (the
// FREQUENCY column where NUMBER is absent). Throws CodonUsageError for a line
// that is not of that form and for a table without any codon.
CodonUsage ReadCodonUsage(std::string_view text);

// The codon of `residue` used most under `table`; ties go to the first in
// codon order. Empty when no codon of the table gives the residue.
std::string MostUsedCodon(const CodonUsage& usage, char residue, CodonTableId table);

}  // namespace quillabet
