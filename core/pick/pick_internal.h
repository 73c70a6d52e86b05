// Shared by the files of the primer picker: the letters and codes of a
// position, the window solver (its nucleotide and protein searches live in
// their own files), the window sweep and the set operations on the alignment
// index.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/pick/pick.h"

namespace quillabet::pick_internal {

inline constexpr std::string_view kNucleotideLetters = "ACGT";
inline constexpr std::string_view kResidueLetters = "ACDEFGHIKLMNPQRSTVWY";

// The IUPAC code of a set of bases (bit i: kNucleotideLetters[i]).
char BaseCode(std::uint32_t bases);
// The bases of an IUPAC code, as such a set.
std::uint32_t BasesOf(char code);

// Nucleotides per consensus position: 1, or 3 for a residue.
inline std::size_t Unit(const AlignmentIndex& index) {
  return index.Kind() == SequenceKind::Nucleotide ? 1 : 3;
}

std::size_t Count(const std::uint64_t* bits, std::size_t words);

// The sequences of `from` whose letter at the column is one of `letters`.
void KeepMatching(const AlignmentIndex& index, std::size_t column, std::uint32_t letters,
                  const std::uint64_t* from, std::uint64_t* to);

// One choice for one position: the code, the letters it matches and its
// share of the degeneracy.
struct Option {
  std::uint32_t matched = 0;
  double factor = 1;
  std::string code;
};

// The choices a position offers, given the letters the still-matched
// sequences have there.
class OptionTable {
 public:
  OptionTable(SequenceKind kind, CodonTableId code);

  // The cheapest choice that matches every letter of `letters`.
  Option Cover(std::uint32_t letters) const {
    if (kind_ == SequenceKind::Nucleotide) {
      return {letters, static_cast<double>(std::popcount(letters)),
              std::string(1, BaseCode(letters))};
    }
    return TripletOption(Triplet(letters));
  }

  // The degeneracy share and the matched letters of the cheapest choice for
  // a set of letters, without building its code.
  std::pair<double, std::uint32_t> Price(std::uint32_t letters) const {
    if (kind_ == SequenceKind::Nucleotide) {
      return {static_cast<double>(std::popcount(letters)), letters};
    }
    const std::uint32_t t = Triplet(letters);
    return {tripletFactor_[t], tripletResidues_[t]};
  }

  // Protein positions. A triplet is three 4-bit base sets (first base in the
  // high bits); a residue's triplet joins all its codons.
  std::uint32_t ResidueTriplet(std::size_t residue) const {
    return residueBases_[residue][0] << 8 | residueBases_[residue][1] << 4 |
           residueBases_[residue][2];
  }
  double TripletFactor(std::uint32_t t) const { return tripletFactor_[t]; }
  std::uint32_t TripletResidues(std::uint32_t t) const { return tripletResidues_[t]; }

 private:
  std::uint32_t Triplet(std::uint32_t letters) const {
    std::uint32_t m[3] = {0, 0, 0};
    for (; letters; letters &= letters - 1) {
      const auto r = static_cast<std::size_t>(std::countr_zero(letters));
      for (int i = 0; i < 3; ++i) m[i] |= residueBases_[r][i];
    }
    return m[0] << 8 | m[1] << 4 | m[2];
  }

  Option TripletOption(std::uint32_t t) const;

  SequenceKind kind_;
  std::uint32_t residueBases_[20][3] = {};
  std::uint32_t tripletResidues_[4096] = {};
  double tripletFactor_[4096] = {};
};

// The distinct letter strings of a window's matchable sequences, each with
// the number of sequences that have it.
struct Distinct {
  std::vector<std::uint8_t> letters;
  std::size_t weight = 0;
};

struct Solution {
  std::vector<std::uint32_t> sets;  // the letters chosen at each position
  std::size_t covered = 0;
  double degeneracy = std::numeric_limits<double>::infinity();
  bool exact = true;
  bool Beats(std::size_t c, double d) const {
    return c > covered || (c == covered && d < degeneracy);
  }
};

// The best letter sets for a window: a branch and bound over the distinct
// strings, greedy beyond the budget.
class WindowSolver {
 public:
  WindowSolver(const OptionTable& options, bool nucleotide, double cap, std::size_t budget)
      : options_(options), nucleotide_(nucleotide), cap_(cap), budget_(budget) {}

  // `strings` heaviest first.
  Solution Solve(const std::vector<Distinct>& strings, std::size_t n);

  // The degeneracy share and the matched letters of a set at one position.
  std::pair<double, std::uint32_t> Price(std::uint32_t set) const {
    if (set == 0) return {1.0, 0};
    return options_.Price(set);
  }

 private:
  enum : std::uint8_t { kOpen, kExcluded };
  using Lacking = std::array<std::uint64_t, 2>;

  // Nucleotide windows (nucleotide_search.cpp).
  static constexpr std::size_t kMaxNucleotides = 128;  // bits of Lacking
  static_assert(kMaxPickLength <= kMaxNucleotides);
  void Additions(double degeneracy, std::vector<double>& added) const;
  bool Promising(std::size_t covered, double degeneracy, std::vector<double>& shares);
  void MarkLacking(std::size_t j);
  void Search(double degeneracy);

  // Protein windows (protein_search.cpp).
  struct Child {
    std::uint32_t triplet, matched;  // the codon; the present residues it matches
    double factor;
    std::size_t weight;
  };
  // What one depth of the protein search keeps while it recurses.
  struct Level {
    std::vector<std::uint32_t> seenAt;
    std::vector<Child> children;
    std::vector<std::size_t> next;
    std::vector<std::pair<double, std::array<std::size_t, 32>>> fits;
  };
  void SearchProtein();
  void SearchColumns(std::size_t depth, const std::vector<std::size_t>& alive, double degeneracy);
  void Codons(std::uint32_t present, std::vector<std::uint32_t>& codons);
  void Choices(std::size_t j, std::uint32_t seen, double base, double most,
               const std::size_t* weight, std::vector<Child>& children);
  std::uint32_t ResiduesOf(std::size_t j, std::uint32_t triplet) const;

  Solution Greedy();

  const OptionTable& options_;
  bool nucleotide_;
  double cap_;
  std::size_t budget_;
  const std::vector<Distinct>* strings_ = nullptr;
  std::size_t n_ = 0;
  std::vector<std::uint32_t> sets_, matched_;
  std::vector<double> factor_;
  std::vector<std::size_t> order_;
  std::vector<Lacking> lacking_;
  // The nucleotide search's scratch: the shares and additions of one node,
  // and the codes to restore after a branch.
  std::vector<double> shares_, added_;
  struct Change {
    std::size_t position;
    std::uint32_t set;
    double factor;
  };
  std::vector<Change> changed_;
  std::vector<std::uint8_t> state_;
  std::vector<Level> levels_;
  // Protein positions: the residues the window's strings have at each, the
  // codons of their sets (cheapest first) and the least factor of a codon
  // that matches each residue there.
  std::vector<std::uint32_t> present_;
  std::vector<std::vector<std::uint32_t>> codons_;
  std::vector<std::array<double, 32>> least_;
  // need_[i * (n_ + 1) + depth]: the least degeneracy that string i needs at
  // the positions from `depth` on in the search order.
  std::vector<double> need_;
  // Choices' table of the matched residues it has seen.
  std::vector<std::uint32_t> slotStamp_ = std::vector<std::uint32_t>(8192, 0);
  std::vector<std::uint32_t> slotChild_ = std::vector<std::uint32_t>(8192, 0);
  std::uint32_t generation_ = 0;
  Solution best_;
  std::size_t nodes_ = 0;
  bool aborted_ = false;
};

// The best primers of the windows starting at [firstPosition, endPosition),
// on settings.threads threads; with `shortestOnly`, the shortest length only.
std::vector<WindowPrimer> SolveWindows(const AlignmentIndex& index, const PickSettings& settings,
                                       std::size_t firstPosition, std::size_t endPosition,
                                       bool shortestOnly);

}  // namespace quillabet::pick_internal
