// Shared by the files of the primer picker: the letters and codes of a
// position, the window solver (its nucleotide and protein searches live in
// their own files), the window sweep and the set operations on the alignment
// index.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <deque>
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

  // The same for a codon whose third base is left out: its first two bases
  // decide the residues, and the third is not part of the primer.
  std::pair<double, std::uint32_t> TruncatedPrice(std::uint32_t residues) const {
    const std::uint32_t t = Triplet(residues) | 15u;
    return {tripletFactor_[t] / 4, tripletResidues_[t]};
  }
  std::string TruncatedCode(std::uint32_t residues) const {
    return TripletOption(Triplet(residues)).code.substr(0, 2);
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

// What a window's primer must be. Positions are counted from the primer's
// 3' end.
struct SolverRules {
  double cap = 256;
  std::size_t mismatches = 0;  // nucleotide: mismatches a covered string may have
  std::size_t tail = 0;        // nucleotide: 3'-terminal positions that must match
  std::size_t plain = 0;       // nucleotide: 3'-terminal positions of one base
  std::size_t slack = 0;       // sequences of coverage worth giving up for less degeneracy
  bool truncatedEnd = false;   // protein: the 3'-terminal codon leaves out its wobble base
};

// The best letter sets for a window: a branch and bound, the best found so
// far beyond the budget.
class WindowSolver {
 public:
  WindowSolver(const OptionTable& options, bool nucleotide, std::size_t budget)
      : options_(options), nucleotide_(nucleotide), budget_(budget) {}

  // `strings` heaviest first, letters from the 3' end. Of the primers within
  // the slack of the best coverage under the cap, the least degenerate (then
  // the most covering). `seed`, when given, is a primer of the window to
  // start from.
  Solution Solve(const std::vector<Distinct>& strings, std::size_t n, const SolverRules& rules,
                 const std::vector<std::uint32_t>* seed = nullptr);

  // The degeneracy share and the matched letters of a set at one position.
  std::pair<double, std::uint32_t> Price(std::size_t j, std::uint32_t set) const {
    if (set == 0) return {1.0, 0};
    if (!nucleotide_ && j == 0 && rules_.truncatedEnd) return options_.TruncatedPrice(set);
    return options_.Price(set);
  }
  // Whether a string with these lacking positions is covered under the rules.
  bool Fits(std::size_t lacking, bool tailLacking) const {
    return !tailLacking && lacking <= rules_.mismatches;
  }

 private:
  Solution SolveAt(double cap);
  // The best primer found of each degeneracy, over all the searches of a
  // window: the seeds of the searches at lower caps, and the slack's answer
  // when the search at the cap ran out of budget.
  Solution& Kept(double degeneracy);
  void Keep(const Solution& s) {
    Solution& kept = Kept(s.degeneracy);
    if (s.covered > kept.covered) kept.covered = s.covered, kept.sets = s.sets;
  }
  Solution Seeded(double cap) const;
  std::size_t CoverageOf(const std::vector<std::uint32_t>& sets, double* degeneracy) const;

  using Lacking = std::array<std::uint64_t, 2>;

  // Nucleotide windows (nucleotide_search.cpp): letter by letter, each taken
  // or left out for good.
  static constexpr std::size_t kMaxNucleotides = 128;  // bits of Lacking
  static_assert(kMaxPickLength <= kMaxNucleotides);
  void SearchNucleotide();
  void Additions(double degeneracy, std::vector<double>& added) const;
  bool Promising(std::size_t covered, double degeneracy, std::vector<double>& shares);
  void Take(std::size_t j, std::uint32_t letter);
  void Untake(std::size_t j, std::uint32_t letter);
  void Branch(double degeneracy, std::size_t covered, std::size_t depth);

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
  void Codons(std::size_t j, std::uint32_t present, std::vector<std::uint32_t>& codons);
  double CodonFactor(std::size_t j, std::uint32_t triplet) const {
    return options_.TripletFactor(triplet) / (j == 0 && rules_.truncatedEnd ? 4 : 1);
  }
  void Choices(std::size_t j, std::uint32_t seen, double base, double most,
               const std::size_t* weight, std::vector<Child>& children);
  std::uint32_t ResiduesOf(std::size_t j, std::uint32_t triplet) const;

  Solution Greedy();

  const OptionTable& options_;
  bool nucleotide_;
  double cap_ = 256;
  SolverRules rules_;
  std::size_t budget_;
  const std::vector<Distinct>* strings_ = nullptr;
  std::size_t n_ = 0;
  std::vector<std::uint32_t> sets_;
  std::vector<double> factor_;
  std::vector<std::size_t> order_;
  // The nucleotide search: for each string, the positions whose set lacks
  // its base and those whose base is left out for good; for each position,
  // the letters present, left out, and the strings with each letter.
  std::vector<Lacking> lacking_, blocked_;
  std::vector<std::uint32_t> present_, excluded_;
  std::vector<std::vector<std::uint32_t>> holders_;
  Lacking tailMask_ = {0, 0};
  std::deque<std::vector<std::uint32_t>> open_;
  std::vector<double> shares_, added_;
  mutable std::vector<double> additionTable_;
  // Protein positions: the residues the window's strings have at each, the
  // codons of their sets (cheapest first) and the least factor of a codon
  // that matches each residue there.
  std::vector<std::vector<std::uint32_t>> codons_;
  std::vector<std::array<double, 32>> least_;
  std::vector<Level> levels_;
  // need_[i * (n_ + 1) + depth]: the least degeneracy that string i needs at
  // the positions from `depth` on in the search order.
  std::vector<double> need_;
  // Choices' table of the matched residues it has seen.
  std::vector<std::uint32_t> slotStamp_ = std::vector<std::uint32_t>(8192, 0);
  std::vector<std::uint32_t> slotChild_ = std::vector<std::uint32_t>(8192, 0);
  std::uint32_t generation_ = 0;
  Solution best_;
  std::vector<Solution> kept_;
  std::size_t nodes_ = 0;
  bool aborted_ = false;
};

// On settings.threads threads: with `grown`, GrownWindowPrimers, otherwise
// BestWindowPrimers.
std::vector<WindowPrimer> SolveWindows(const AlignmentIndex& index, const PickSettings& settings,
                                       std::size_t firstPosition, std::size_t endPosition,
                                       bool grown);

}  // namespace quillabet::pick_internal
