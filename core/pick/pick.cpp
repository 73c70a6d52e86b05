/*
 * Picks degenerate primers from an alignment and pairs them. AlignmentIndex stores per-column
 * letter bitsets and letter codes, and keeps only the columns that are at most half gaps.
 * SolveWindows splits the window starts over threads, and SolveStarts grows each window one kept
 * position at a time while grouping sequences with equal letters. For each window, WindowSolver
 * looks for the letter sets that match the most sequence weight under the degeneracy cap; it uses
 * a branch and bound over whole strings for nucleotides and over positions for protein codons, and
 * falls back to a greedy pass once its node budget runs out. PickPrimerPairs keeps the best
 * forward primer per start and the best reverse primer per end, then intersects their
 * matched-sequence bitsets for every pair within the product range. It ranks the pairs by
 * coverage, degeneracy and Tm gap, and finally by dimer stability.
 */
#include "core/pick/pick.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <map>
#include <thread>

#include "core/fold/checks.h"
#include "core/fold/fold.h"
#include "core/search/extremes.h"
#include "core/sequence/sequence.h"

namespace quillabet {
namespace {

// The letter order fixes the bit order of every mask in this file: bit i of a base mask stands for
// kNucleotideLetters[i], and a residue's bit is its index in kResidueLetters, so residue sets fit
// in 20 bits.
constexpr std::string_view kNucleotideLetters = "ACGT";
constexpr std::string_view kResidueLetters = "ACDEFGHIKLMNPQRSTVWY";

// Returns the letter's index in the alphabet of the kind; any character not listed, lowercase
// included, gives npos just like a gap.
std::size_t LetterOf(char c, SequenceKind kind) {
  const std::string_view letters =
      kind == SequenceKind::Nucleotide ? kNucleotideLetters : kResidueLetters;
  return letters.find(c);  // npos for a gap or an ambiguous letter
}

// The IUPAC code of a set of bases (bit i: kNucleotideLetters[i]).
char BaseCode(std::uint32_t bases) {
  // Takes the first code in kBaseCodes whose base set equals the mask exactly, so a mask that no
  // code spells out gives '-'.
  for (char code : kBaseCodes) {
    std::uint32_t mask = 0;
    for (char b : CodeBases(code)) mask |= 1u << kNucleotideLetters.find(b);
    if (mask == bases) return code;
  }
  return '-';
}

// The reverse of BaseCode: a code whose bases are A and G gives bit 0 | bit 2 = 5.
std::uint32_t BasesOf(char code) {
  std::uint32_t mask = 0;
  for (char b : CodeBases(code)) mask |= 1u << kNucleotideLetters.find(b);
  return mask;
}

// One choice for one position: the code, the letters it matches and its
// share of the degeneracy.
struct Option {
  // Bitmask of the letters this choice matches; for a codon triplet it can include residues beyond
  // the ones it was built for.
  std::uint32_t matched = 0;
  // How many concrete bases or codons the code stands for, which is the product of the base counts
  // at each codon position.
  double factor = 1;
  std::string code;
};

// The choices a position offers, given the letters the still-matched
// sequences have there.
class OptionTable {
 public:
  // Nucleotide tables need no precomputation, because a base set is its own code.
  OptionTable(SequenceKind kind, CodonTableId code) : kind_(kind) {
    if (kind_ == SequenceKind::Nucleotide) return;
    // For each residue and codon position, collects every base used by any codon that translates
    // to it; codons whose translation is not one of the 20 letters add nothing.
    for (int c = 0; c < 64; ++c) {
      const std::string codon = CodonAt(c);
      const std::size_t r = kResidueLetters.find(TranslateCodon(codon, code));
      if (r == std::string_view::npos) continue;
      for (int i = 0; i < 3; ++i) residueBases_[r][i] |= BasesOf(codon[i]);
    }
    // Covers every triplet of 4-bit base masks, packed as m0 << 8 | m1 << 4 | m2. Triplets with an
    // empty mask keep factor 0 and no residues.
    for (std::uint32_t t = 0; t < 4096; ++t) {
      const std::uint32_t m[3] = {t >> 8, (t >> 4) & 15, t & 15};
      if (!m[0] || !m[1] || !m[2]) continue;
      // The number of codons in the triplet: for masks {A}, {ACGT}, {C} this is 1 * 4 * 1 = 4.
      tripletFactor_[t] =
          static_cast<double>(std::popcount(m[0]) * std::popcount(m[1]) * std::popcount(m[2]));
      for (int c = 0; c < 64; ++c) {
        // Reads codon index c as the base indexes c/16, c/4%4 and c%4 in the three masks. Every
        // codon inside the triplet adds the residue it encodes.
        if ((m[0] >> (c / 16) & 1) && (m[1] >> (c / 4 % 4) & 1) && (m[2] >> (c % 4) & 1)) {
          const std::size_t r = kResidueLetters.find(TranslateCodon(CodonAt(c), code));
          if (r != std::string_view::npos) tripletResidues_[t] |= 1u << r;
        }
      }
    }
  }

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

 private:
  // Unions, over every residue bit in `letters`, that residue's codon bases at each position. For
  // example, two residues using only A and only C at the first position give A|C there.
  std::uint32_t Triplet(std::uint32_t letters) const {
    std::uint32_t m[3] = {0, 0, 0};
    for (; letters; letters &= letters - 1) {
      const auto r = static_cast<std::size_t>(std::countr_zero(letters));
      for (int i = 0; i < 3; ++i) m[i] |= residueBases_[r][i];
    }
    return m[0] << 8 | m[1] << 4 | m[2];
  }

  // Expands a packed triplet into its matched residues, its codon count and three base codes.
  Option TripletOption(std::uint32_t t) const {
    const std::uint32_t m[3] = {t >> 8, (t >> 4) & 15, t & 15};
    return {tripletResidues_[t],
            static_cast<double>(std::popcount(m[0]) * std::popcount(m[1]) * std::popcount(m[2])),
            std::string{BaseCode(m[0]), BaseCode(m[1]), BaseCode(m[2])}};
  }

  SequenceKind kind_;
  // Per residue, the bases its codons use at each of the three codon positions.
  std::uint32_t residueBases_[20][3] = {};
  // Indexed by the packed triplet; entries stay zero for triplets that contain an empty mask.
  std::uint32_t tripletResidues_[4096] = {};
  double tripletFactor_[4096] = {};
};

// Counts the set bits over `words` 64-bit words.
std::size_t Count(const std::uint64_t* bits, std::size_t words) {
  std::size_t n = 0;
  for (std::size_t w = 0; w < words; ++w) n += static_cast<std::size_t>(std::popcount(bits[w]));
  return n;
}

// The sequences of `from` whose letter at the column is one of `letters`.
void KeepMatching(const AlignmentIndex& index, std::size_t column, std::uint32_t letters,
                  const std::uint64_t* from, std::uint64_t* to) {
  const std::size_t words = index.Words();
  // `to` is cleared before `from` is read, so the two must be separate buffers of index.Words()
  // words each.
  for (std::size_t w = 0; w < words; ++w) to[w] = 0;
  for (std::size_t a = 0; a < index.Letters(); ++a) {
    if (!(letters >> a & 1)) continue;
    const std::uint64_t* bits = index.LetterBits(column, a);
    for (std::size_t w = 0; w < words; ++w) to[w] |= bits[w];
  }
  for (std::size_t w = 0; w < words; ++w) to[w] &= from[w];
}

// The distinct letter strings of a window's matchable sequences, each with
// the number of sequences that have it.
struct Distinct {
  // One letter index per free window position; values stay below 32, which is the size of the
  // per-letter weight arrays below.
  std::vector<std::uint8_t> letters;
  // How many sequences share this exact string.
  std::size_t weight = 0;
};

struct Solution {
  std::vector<std::uint32_t> sets;  // the letters chosen at each position
  // Total weight of the strings that the chosen sets match at every position.
  std::size_t covered = 0;
  // Starts infinite so that any real solution with equal coverage beats an empty one.
  double degeneracy = std::numeric_limits<double>::infinity();
  bool exact = true;
  // Compares coverage first and then lower degeneracy; a full tie is not a win, so the first
  // solution found at a tie is kept.
  bool Beats(std::size_t c, double d) const {
    return c > covered || (c == covered && d < degeneracy);
  }
};

// The best letter sets for a window: a branch and bound over the distinct
// strings, greedy beyond the budget.
class WindowSolver {
 public:
  // cap is the largest allowed product of position factors; budget is the node count after which
  // the exact search stops.
  WindowSolver(OptionTable& options, bool nucleotide, double cap, std::size_t budget)
      : options_(options), nucleotide_(nucleotide), cap_(cap), budget_(budget) {}

  // `strings` heaviest first.
  Solution Solve(const std::vector<Distinct>& strings, std::size_t n) {
    // Every per-position vector is resized to n and reset here, so one solver can serve window
    // after window.
    strings_ = &strings;
    n_ = n;
    sets_.assign(n, 0);
    matched_.assign(n, 0);
    factor_.assign(n, 1);
    state_.assign(strings.size(), kOpen);
    best_ = Solution();
    best_.covered = 0;
    nodes_ = 0;
    aborted_ = false;
    if (!strings.empty() && nucleotide_) {
      // A Lacking value holds 128 bits, so this path takes at most 128 positions. Every string
      // starts out lacking all of them.
      Lacking all = {0, 0};
      for (std::size_t j = 0; j < n; ++j) all[j / 64] |= std::uint64_t{1} << (j % 64);
      lacking_.assign(strings.size(), all);
      Search(1.0);
    }
    if (!strings.empty() && !nucleotide_) {
      std::vector<std::size_t> alive(strings.size());
      for (std::size_t i = 0; i < alive.size(); ++i) alive[i] = i;
      // The positions where the strings disagree most first: their losses
      // bound the rest early.
      std::vector<std::size_t> top(n, 0);
      // For each position, the weight of its commonest letter.
      for (std::size_t j = 0; j < n; ++j) {
        std::size_t weight[32] = {};
        for (const Distinct& x : strings) weight[x.letters[j]] += x.weight;
        top[j] = *std::max_element(weight, weight + 32);
      }
      order_.resize(n);
      for (std::size_t j = 0; j < n; ++j) order_[j] = j;
      // Sorts by ascending majority weight. If position 0's commonest residue holds 9 of 10
      // sequences and position 1's holds 5, position 1 is searched first.
      std::stable_sort(order_.begin(), order_.end(),
                       [&](std::size_t a, std::size_t b) { return top[a] < top[b]; });
      SearchColumns(0, alive, 1.0);
    }
    // A cut-off search may miss better sets, so the greedy answer competes with the partial best,
    // and the result is marked as not exact.
    if (aborted_) {
      const Solution greedy = Greedy();
      if (best_.Beats(greedy.covered, greedy.degeneracy)) best_ = greedy;
      best_.exact = false;
    }
    return best_;
  }

  // The degeneracy share and the matched letters of a set at one position.
  std::pair<double, std::uint32_t> Price(std::uint32_t set) const {
    // Factor 1 keeps the running product neutral for an unset position, where OptionTable would
    // give 0.
    if (set == 0) return {1.0, 0};
    return options_.Price(set);
  }

 private:
  enum : std::uint8_t { kOpen, kExcluded };

  // The degeneracy after each further added letter, cheapest first, while
  // the cap allows: added[t] is the least degeneracy with t + 1 more letters.
  std::vector<double> Additions(double degeneracy) const {
    // Simulates adding one letter at a time to the current nucleotide sets. A position may hold at
    // most four letters.
    std::vector<std::size_t> size(n_);
    for (std::size_t j = 0; j < n_; ++j)
      size[j] = static_cast<std::size_t>(std::popcount(sets_[j]));
    std::vector<double> added;
    for (;;) {
      std::size_t pick = n_;
      for (std::size_t j = 0; j < n_; ++j) {
        // A first letter costs nothing; after that (k+1)/k falls with k.
        const auto rank = [&](std::size_t i) { return size[i] == 0 ? 5 : size[i]; };
        // A first letter costs nothing, so rank 5 puts empty positions first; among the rest, the
        // largest set grows most cheaply.
        if (size[j] < 4 && (pick == n_ || rank(j) > rank(pick))) pick = j;
      }
      if (pick == n_) return added;
      // Example with d = 2, set sizes {1, 2} and cap 8: 2·3/2 = 3, then 3·4/3 = 4, then 4·2/1 = 8,
      // then 12 is over the cap, so added = {3, 4, 8}.
      const double next = degeneracy * static_cast<double>(size[pick] + 1) /
                          static_cast<double>(std::max<std::size_t>(size[pick], 1));
      if (next > cap_) return added;
      degeneracy = next;
      ++size[pick];
      added.push_back(degeneracy);
    }
  }

  // Whether adding letters can still beat the best: each unmatched string
  // spreads its weight over the letters it lacks, so t added letters gain at
  // most the t largest shares.
  bool Promising(std::size_t covered, double degeneracy, std::vector<double>& shares) const {
    const std::vector<double> added = Additions(degeneracy);
    const std::size_t top = std::min(added.size(), shares.size());
    std::partial_sort(shares.begin(), shares.begin() + static_cast<std::ptrdiff_t>(top),
                      shares.end(), std::greater<>());
    double gain = 0;
    // Step t stands for t + 1 added letters and their t + 1 largest shares, all compared at the
    // least degeneracy those letters can cost.
    for (std::size_t t = 0; t < added.size() && t < shares.size(); ++t) {
      gain += shares[t];
      // The shares are fractions of integer weights, so the epsilon keeps rounding error from
      // flooring a whole count down by one.
      const auto reached =
          static_cast<std::size_t>(std::floor(static_cast<double>(covered) + gain + 1e-9));
      if (best_.Beats(reached, added[t])) return true;
    }
    return false;
  }

  // Marks, for every string, the positions whose code lacks its base.
  using Lacking = std::array<std::uint64_t, 2>;
  void MarkLacking(std::size_t j) {
    const std::vector<Distinct>& strings = *strings_;
    const std::uint64_t bit = std::uint64_t{1} << (j % 64);
    for (std::size_t i = 0; i < strings.size(); ++i) {
      std::uint64_t& word = lacking_[i][j / 64];
      // Bit j is set exactly when the string's letter at j falls outside what position j now
      // matches.
      word = (matched_[j] >> strings[i].letters[j] & 1) ? word & ~bit : word | bit;
    }
  }

  // Nucleotide windows: each string in turn, heaviest first.
  void Search(double degeneracy) {
    if (aborted_) return;
    // Each call counts as one node; past the budget every pending call returns at once and Solve
    // switches to Greedy.
    if (++nodes_ > budget_) {
      aborted_ = true;
      return;
    }
    const std::vector<Distinct>& strings = *strings_;
    // The first include branch puts a letter at every position, so an empty first set means
    // nothing has been chosen yet. Until then no string counts as covered, and each string's cost
    // is not estimated.
    const bool started = sets_[0] != 0;
    std::size_t covered = 0, reachable = 0;
    std::size_t branch = strings.size();
    std::vector<double> shares(n_ * 4, 0);
    for (std::size_t i = 0; i < strings.size(); ++i) {
      if (state_[i] == kExcluded) continue;
      const Lacking& lack = lacking_[i];
      if (started && lack[0] == 0 && lack[1] == 0) {
        covered += strings[i].weight;
        continue;
      }
      // Estimates the degeneracy if this string alone were added to the current sets, stopping
      // once it passes the cap.
      double d = degeneracy;
      for (std::size_t w = 0; w < 2 && started; ++w) {
        for (std::uint64_t m = lack[w]; m && d <= cap_; m &= m - 1) {
          const std::size_t j = w * 64 + static_cast<std::size_t>(std::countr_zero(m));
          // Divides out the position's current factor and multiplies in the factor of the set
          // widened by this string's letter.
          d = d / factor_[j] * Price(sets_[j] | 1u << strings[i].letters[j]).first;
        }
      }
      if (d > cap_) continue;
      reachable += strings[i].weight;
      // Strings are heaviest first, so the branch string is the heaviest one that is still
      // reachable and unmatched.
      if (branch == strings.size()) branch = i;
      // Spreads the string's weight evenly over what it lacks: a weight of 6 lacking 3 positions
      // puts 2 on each (position, letter) pair.
      const double share = static_cast<double>(strings[i].weight) /
                           static_cast<double>(std::popcount(lack[0]) + std::popcount(lack[1]));
      for (std::size_t w = 0; w < 2; ++w) {
        for (std::uint64_t m = lack[w]; m; m &= m - 1) {
          const std::size_t j = w * 64 + static_cast<std::size_t>(std::countr_zero(m));
          shares[j * 4 + strings[i].letters[j]] += share;
        }
      }
    }
    // Any node after the first choice is a complete set assignment, so it is recorded whenever it
    // beats the best.
    if (started && best_.Beats(covered, degeneracy)) {
      best_.covered = covered;
      best_.degeneracy = degeneracy;
      best_.sets = sets_;
    }
    // No open string can still be added, so no deeper node can change the result.
    if (branch == strings.size()) return;
    // Even matching every reachable string at the current degeneracy would not win.
    if (!best_.Beats(covered + reachable, degeneracy)) return;
    if (!Promising(covered, degeneracy, shares)) return;
    // Either the string is matched (its letters join the sets, and no string
    // set aside may become matched) or it is set aside for good.
    std::vector<std::size_t> changed;
    std::vector<std::uint32_t> oldSets;
    std::vector<double> oldFactors;
    double d = degeneracy;
    // The include branch widens each position by the branch string's letter, saving the old set
    // and factor so they can be restored.
    for (std::size_t j = 0; j < n_; ++j) {
      const std::uint32_t grown = sets_[j] | 1u << strings[branch].letters[j];
      if (grown == sets_[j]) continue;
      changed.push_back(j);
      oldSets.push_back(sets_[j]);
      oldFactors.push_back(factor_[j]);
      const auto [f, m] = Price(grown);
      d = d / factor_[j] * f;
      sets_[j] = grown;
      matched_[j] = m;
      factor_[j] = f;
      MarkLacking(j);
    }
    // An excluded string that becomes fully matched is rejected so that the same set assignment is
    // not reached through two branches.
    bool allowed = d <= cap_;
    for (std::size_t i = 0; allowed && i < strings.size(); ++i) {
      allowed = state_[i] != kExcluded || lacking_[i][0] != 0 || lacking_[i][1] != 0;
    }
    if (allowed) Search(d);
    // Restores the sets, factors and lacking bits exactly before taking the exclude branch.
    for (std::size_t k = 0; k < changed.size(); ++k) {
      const std::size_t j = changed[k];
      sets_[j] = oldSets[k];
      matched_[j] = Price(oldSets[k]).second;
      factor_[j] = oldFactors[k];
      MarkLacking(j);
    }
    // The string stays excluded for the whole exclude subtree and reopens on the way back up.
    state_[branch] = kExcluded;
    Search(degeneracy);
    state_[branch] = kOpen;
  }

  // Position by position over the sets of residues the still-matched
  // strings have there: a codon of a set can match residues outside it, so
  // the strings alone do not decide the sets.
  void SearchColumns(std::size_t depth, const std::vector<std::size_t>& alive, double degeneracy) {
    if (aborted_) return;
    if (++nodes_ > budget_) {
      aborted_ = true;
      return;
    }
    const std::vector<Distinct>& strings = *strings_;
    std::size_t total = 0;
    for (std::size_t i : alive) total += strings[i].weight;
    // `alive` only shrinks deeper down, so its total weight bounds what this branch can still
    // cover.
    if (total == 0 || !best_.Beats(total, degeneracy)) return;
    // Every position has a set, and each alive string matches all of them, so total is the exact
    // coverage.
    if (depth == n_) {
      best_.covered = total;
      best_.degeneracy = degeneracy;
      best_.sets = sets_;
      return;
    }
    // The residues present at each open position, and their weights here.
    const std::size_t j = order_[depth];
    // Residues the alive strings show at each position not yet decided, plus the weights of the
    // current position's residues.
    std::vector<std::uint32_t> seenAt(n_, 0);
    std::size_t weight[32] = {};
    for (std::size_t i : alive) {
      for (std::size_t d = depth; d < n_; ++d)
        seenAt[order_[d]] |= 1u << strings[i].letters[order_[d]];
      weight[strings[i].letters[j]] += strings[i].weight;
    }
    // Each later position costs at least its cheapest residue's codon.
    double rest = 1;
    for (std::size_t d = depth + 1; d < n_; ++d) {
      double cheapest = std::numeric_limits<double>::infinity();
      for (std::uint32_t m = seenAt[order_[d]]; m; m &= m - 1) {
        cheapest = std::min(cheapest, Price(1u << std::countr_zero(m)).first);
      }
      rest *= cheapest;
    }
    std::vector<std::uint32_t> present;
    for (std::uint32_t m = seenAt[j]; m; m &= m - 1) present.push_back(1u << std::countr_zero(m));
    // Sets grow one residue at a time; a set over the cap has no cheaper superset.
    struct Child {
      std::uint32_t set, matched;
      double factor;
      std::size_t weight;
    };
    std::vector<Child> children;
    // A depth-first walk that builds each subset of `present` once, extending a set only with
    // residues after the last one added.
    std::vector<std::pair<std::uint32_t, std::size_t>> frontier = {{0u, 0}};
    while (!frontier.empty()) {
      const auto [set, from] = frontier.back();
      frontier.pop_back();
      for (std::size_t k = from; k < present.size(); ++k) {
        const std::uint32_t grown = set | present[k];
        const auto [factor, matched] = Price(grown);
        // A widened set never has a smaller triplet, so its supersets are over the cap as well and
        // are not pushed.
        if (degeneracy * factor * rest > cap_) continue;
        frontier.push_back({grown, k + 1});
        // Sets that match the same residues differ only in price.
        const std::uint32_t here = matched & seenAt[j];
        auto same = std::find_if(children.begin(), children.end(),
                                 [&](const Child& c) { return c.matched == here; });
        if (same != children.end()) {
          // Only the cheaper of two sets with the same matched residues is kept, because both lead
          // to the same strings.
          if (factor < same->factor) same->set = grown, same->factor = factor;
          continue;
        }
        std::size_t w = 0;
        // A set's weight is the weight of alive strings whose residue here the codon matches.
        for (std::uint32_t m = here; m; m &= m - 1) w += weight[std::countr_zero(m)];
        children.push_back({grown, here, factor, w});
      }
    }
    // Heaviest first, then cheapest, so the loop below can stop at the first child too light to
    // win.
    std::stable_sort(children.begin(), children.end(), [](const Child& a, const Child& b) {
      return a.weight != b.weight ? a.weight > b.weight : a.factor < b.factor;
    });
    std::vector<std::size_t> next;
    for (const Child& c : children) {
      if (c.weight < best_.covered) break;  // heaviest first: none of the rest can win
      // A child may be heavy enough yet already too degenerate to beat the best at equal coverage.
      if (!best_.Beats(c.weight, degeneracy * c.factor)) continue;
      if (depth + 1 == n_) {
        // The last position: the heaviest, then cheapest, set is the answer here.
        sets_[j] = c.set;
        best_.covered = c.weight;
        best_.degeneracy = degeneracy * c.factor;
        best_.sets = sets_;
        break;
      }
      next.clear();
      // Only the strings this child's codon matches stay alive below it.
      for (std::size_t i : alive) {
        if (c.matched >> strings[i].letters[j] & 1) next.push_back(i);
      }
      sets_[j] = c.set;
      SearchColumns(depth + 1, next, degeneracy * c.factor);
      if (aborted_) return;
    }
    // Clears the position so that sibling and parent branches see it as unset again.
    sets_[j] = 0;
  }

  // The commonest letters, then one letter at a time where it matches the
  // most further sequences.
  Solution Greedy() {
    const std::vector<Distinct>& strings = *strings_;
    Solution s;
    s.sets.assign(n_, 0);
    std::vector<double> factor(n_, 1);
    std::vector<std::uint32_t> matched(n_, 0);
    double d = 1;
    // Seeds each position with its most weighted letter; on a tie, max_element takes the lowest
    // index.
    for (std::size_t j = 0; j < n_; ++j) {
      std::vector<std::size_t> count(32, 0);
      for (const Distinct& x : strings) count[x.letters[j]] += x.weight;
      const auto top =
          static_cast<std::uint32_t>(std::max_element(count.begin(), count.end()) - count.begin());
      s.sets[j] = 1u << top;
      std::tie(factor[j], matched[j]) = Price(s.sets[j]);
      d *= factor[j];
    }
    // The seed alone is over the cap, so an empty Solution is returned, which Solve never prefers
    // to its own best.
    if (d > cap_) return Solution();
    for (;;) {
      // Strings missed at exactly one position gain from a letter there.
      std::map<std::pair<std::size_t, std::uint32_t>, std::size_t> gains;
      // A string missed at two or more positions cannot gain from a single letter, so the count
      // stops at 2.
      for (const Distinct& x : strings) {
        std::size_t misses = 0, where = 0;
        for (std::size_t j = 0; j < n_ && misses < 2; ++j) {
          if (!(matched[j] >> x.letters[j] & 1)) ++misses, where = j;
        }
        if (misses == 1) gains[{where, x.letters[where]}] += x.weight;
      }
      std::size_t bestGain = 0, bestJ = 0;
      std::uint32_t bestSet = 0;
      double bestD = 0;
      // The gain is the full coverage with the candidate in place, because a wider code can also
      // match strings missed elsewhere.
      for (const auto& [at, w] : gains) {
        const std::uint32_t grown = s.sets[at.first] | 1u << at.second;
        const auto [f, m] = Price(grown);
        // A wider code can match more than the one letter.
        std::size_t gain = 0;
        for (const Distinct& x : strings) {
          bool all = true;
          for (std::size_t j = 0; j < n_ && all; ++j) {
            all = (j == at.first ? m : matched[j]) >> x.letters[j] & 1;
          }
          gain += all ? x.weight : 0;
        }
        const double nd = d / factor[at.first] * f;
        if (nd > cap_) continue;
        // On equal gain the lower degeneracy wins.
        if (gain > bestGain || (gain == bestGain && nd < bestD)) {
          bestGain = gain, bestJ = at.first, bestSet = grown, bestD = nd;
        }
        (void)w;
      }
      std::size_t now = 0;
      for (const Distinct& x : strings) {
        bool all = true;
        for (std::size_t j = 0; j < n_ && all; ++j) all = matched[j] >> x.letters[j] & 1;
        now += all ? x.weight : 0;
      }
      // Stops when no candidate raises the coverage; each accepted step raises it strictly, so the
      // loop ends.
      if (bestGain <= now) {
        s.covered = now;
        s.degeneracy = d;
        return s;
      }
      s.sets[bestJ] = bestSet;
      std::tie(factor[bestJ], matched[bestJ]) = Price(bestSet);
      d = bestD;
    }
  }

  OptionTable& options_;
  bool nucleotide_;
  double cap_;
  std::size_t budget_;
  const std::vector<Distinct>* strings_ = nullptr;
  std::size_t n_ = 0;
  std::vector<std::uint32_t> sets_, matched_;
  std::vector<double> factor_;
  std::vector<std::size_t> order_;
  std::vector<Lacking> lacking_;
  std::vector<std::uint8_t> state_;
  Solution best_;
  std::size_t nodes_ = 0;
  bool aborted_ = false;
};

// The number of bases one alignment position stands for: 1 for bases and 3 for a residue's codon.
std::size_t Unit(const AlignmentIndex& index) {
  return index.Kind() == SequenceKind::Nucleotide ? 1 : 3;
}

// The windows of the starts [first, end) on one thread. The sequences are
// split into classes of equal letters column by column, so that each window
// costs one pass over the sequences per column however long it is.
void SolveStarts(const AlignmentIndex& index, const PickSettings& settings, std::size_t first,
                 std::size_t end, bool shortestOnly, std::vector<WindowPrimer>& out) {
  const std::size_t unit = Unit(index);
  // Window bounds in positions. For protein with minLength 18 and maxLength 30, shortest is 6 and
  // longest is 10, or 6 when shortestOnly is set.
  const std::size_t shortest = std::max<std::size_t>(1, (settings.minLength + unit - 1) / unit);
  const std::size_t longest =
      shortestOnly ? std::min(shortest, settings.maxLength / unit) : settings.maxLength / unit;
  const auto& positions = index.Positions();
  const std::size_t sequences = index.Sequences(), letters = index.Letters();
  const bool nucleotide = index.Kind() == SequenceKind::Nucleotide;
  OptionTable table(index.Kind(), settings.code);
  // A nodeBudget of zero picks the default for the alignment kind.
  const std::size_t budget = settings.nodeBudget ? settings.nodeBudget
                             : nucleotide        ? 1024
                                                 : std::size_t{1} << 18;
  WindowSolver solver(table, nucleotide, settings.maxDegeneracy, budget);
  const bool clamp = !nucleotide && settings.mode == ProteinPrimerMode::Clamp;
  // Class id per sequence for the current window, or -1 once the sequence can no longer match.
  std::vector<std::int32_t> cls(sequences), renumber;
  std::vector<std::size_t> weight, representative;
  for (std::size_t p = first; p < end; ++p) {
    std::fill(cls.begin(), cls.end(), 0);
    std::size_t classes = 1;
    std::vector<std::size_t> columns;
    for (std::size_t n = 1; n <= longest && p + n <= positions.size(); ++n) {
      const std::size_t column = positions[p + n - 1];
      if (n > 1) {
        // Dropped columns lie between kept positions, so a sequence with a letter in one has an
        // insertion inside the window and is dropped.
        for (std::size_t c = positions[p + n - 2] + 1; c < column; ++c) {
          const std::uint8_t* row = index.ColumnLetters(c);
          for (std::size_t s = 0; s < sequences; ++s) {
            if (row[s] != AlignmentIndex::kGap) cls[s] = -1;
          }
        }
      }
      columns.push_back(column);
      // Maps each (old class, letter) pair to a new class, so the classes split one column at a
      // time.
      renumber.assign(classes * letters, -1);
      representative.clear();
      const std::uint8_t* row = index.ColumnLetters(column);
      for (std::size_t s = 0; s < sequences; ++s) {
        if (cls[s] < 0) continue;
        // A code that is not a letter of the alphabet drops the sequence from this start onward.
        if (row[s] >= letters) {
          cls[s] = -1;
          continue;
        }
        // The first sequence seen with a new pair becomes that class's representative.
        std::int32_t& id = renumber[static_cast<std::size_t>(cls[s]) * letters + row[s]];
        if (id < 0) {
          id = static_cast<std::int32_t>(representative.size());
          representative.push_back(s);
        }
        cls[s] = id;
      }
      // Kept at least 1 so that the next renumber table is never empty, even when every sequence
      // is dropped.
      classes = std::max<std::size_t>(representative.size(), 1);
      // Shorter windows still refine the classes so that longer ones can reuse them, but they are
      // not solved.
      if (n < shortest) continue;
      weight.assign(representative.size(), 0);
      for (std::size_t s = 0; s < sequences; ++s) {
        if (cls[s] >= 0) ++weight[static_cast<std::size_t>(cls[s])];
      }
      // Every member of a class has the same letters in the window's columns, so its
      // representative speaks for it.
      const auto letterAt = [&](std::size_t k, std::size_t j) {
        return index.ColumnLetters(columns[j])[representative[k]];
      };
      // fixed[j]: the clamp codon at position j, or none.
      const auto solve = [&](PrimerDirection direction,
                             const std::vector<std::optional<Option>>& fixed) {
        std::vector<std::size_t> free;
        for (std::size_t j = 0; j < n; ++j) {
          if (!fixed[j]) free.push_back(j);
        }
        std::vector<Distinct> strings;
        // Classes that conflict with a clamp codon can never be matched, so they are left out
        // before solving.
        for (std::size_t k = 0; k < representative.size(); ++k) {
          bool kept = true;
          for (std::size_t j = 0; j < n && kept; ++j) {
            kept = !fixed[j] || (fixed[j]->matched >> letterAt(k, j) & 1);
          }
          if (!kept) continue;
          Distinct d{{}, weight[k]};
          for (std::size_t j : free) d.letters.push_back(letterAt(k, j));
          strings.push_back(std::move(d));
        }
        // Solve expects strings heaviest first; the stable sort keeps classes of equal weight in
        // first-seen order.
        std::stable_sort(strings.begin(), strings.end(),
                         [](const Distinct& a, const Distinct& b) { return a.weight > b.weight; });
        const Solution s = solver.Solve(strings, free.size());
        WindowPrimer w;
        w.direction = direction;
        // A forward window is placed at its first column and a reverse window at its last.
        w.start = direction == PrimerDirection::Forward ? columns.front() : columns.back();
        w.firstPosition = p;
        w.positions = n;
        w.length = n * unit;
        w.exact = s.exact;
        // Returns with an empty primer, which PickPrimerPairs reads as no candidate for this slot.
        if (s.covered == 0) return w;
        for (std::size_t j = 0, f = 0; j < n; ++j) {
          if (fixed[j]) {
            w.primer += fixed[j]->code;
            w.matchedLetters.push_back(fixed[j]->matched);
            continue;
          }
          const std::uint32_t set = s.sets[f++];
          // Nucleotide sets are spelled as their exact code, with matched equal to the set itself.
          const Option o =
              nucleotide ? Option{set, 1, std::string(1, BaseCode(set))} : table.Cover(set);
          w.primer += o.code;
          w.matchedLetters.push_back(o.matched);
        }
        if (direction == PrimerDirection::Reverse) ReverseComplementInPlace(w.primer);
        w.degeneracy = s.degeneracy;
        w.covered = s.covered;
        return w;
      };
      if (!clamp) {
        // Matching does not depend on the strand, so one solved window serves both directions and
        // the reverse copy is only complemented.
        WindowPrimer forward =
            solve(PrimerDirection::Forward, std::vector<std::optional<Option>>(n));
        WindowPrimer reverse = forward;
        reverse.direction = PrimerDirection::Reverse;
        reverse.start = columns.back();
        ReverseComplementInPlace(reverse.primer);
        out.push_back(std::move(forward));
        out.push_back(std::move(reverse));
        continue;
      }
      // The clamp takes the most used codon of the commonest residue.
      std::vector<std::optional<Option>> consensus(n);
      for (std::size_t j = 0; j < n; ++j) {
        std::vector<std::size_t> count(letters, 0);
        for (std::size_t k = 0; k < representative.size(); ++k) count[letterAt(k, j)] += weight[k];
        const auto top =
            static_cast<std::size_t>(std::max_element(count.begin(), count.end()) - count.begin());
        consensus[j] = Option{
            1u << top, 1, MostUsedCodon(*settings.codonUsage, kResidueLetters[top], settings.code)};
      }
      for (PrimerDirection d : {PrimerDirection::Forward, PrimerDirection::Reverse}) {
        WindowPrimer w;
        // Tries a free core of four positions and falls back to three if four match nothing.
        for (std::size_t core : {std::size_t{4}, std::size_t{3}}) {
          std::vector<std::optional<Option>> fixed = consensus;
          for (std::size_t k = 0; k < std::min(core, n); ++k) {
            // Frees the positions at the primer's 3' end: the last positions for forward and the
            // first positions for reverse.
            fixed[d == PrimerDirection::Forward ? n - 1 - k : k].reset();
          }
          w = solve(d, fixed);
          if (w.covered > 0) break;
        }
        // The last attempt is kept even when it covers nothing.
        out.push_back(std::move(w));
      }
    }
  }
}

// Orders candidates by more coverage, then lower degeneracy, then shorter length.
bool BetterCandidate(const WindowPrimer& a, const WindowPrimer& b) {
  if (a.covered != b.covered) return a.covered > b.covered;
  if (a.degeneracy != b.degeneracy) return a.degeneracy < b.degeneracy;
  return a.length < b.length;
}

// Distance between two Tm intervals: [55, 60] and [62, 65] give 62 − 60 = 2, while overlapping
// intervals give 0.
double TmGap(double aMin, double aMax, double bMin, double bMax) {
  return std::max(0.0, std::max(aMin, bMin) - std::min(aMax, bMax));
}

}  // namespace

AlignmentIndex::AlignmentIndex(const Alignment& alignment)
    : kind_(alignment.kind),
      sequences_(alignment.rows.size()),
      words_((alignment.rows.size() + 63) / 64),
      letters_(alignment.kind == SequenceKind::Nucleotide ? 4 : 20) {
  const std::size_t columns = alignment.Columns();
  // Each column has letters_ + 1 bit rows of words_ words: one row per letter and a last row for
  // every non-gap entry.
  bits_.assign(columns * (letters_ + 1) * words_, 0);
  // Gaps keep kGap; any other character not in the alphabet becomes kUnknown.
  codes_.assign(columns * sequences_, kGap);
  for (std::size_t c = 0; c < columns; ++c) {
    std::size_t gaps = 0;
    for (std::size_t s = 0; s < sequences_; ++s) {
      const char x = alignment.rows[s][c];
      const std::uint64_t bit = std::uint64_t{1} << (s % 64);
      if (x == '-') {
        ++gaps;
        continue;
      }
      bits_[(c * (letters_ + 1) + letters_) * words_ + s / 64] |= bit;
      const std::size_t a = LetterOf(x, kind_);
      codes_[c * sequences_ + s] = kUnknown;
      if (a == std::string_view::npos) continue;
      bits_[(c * (letters_ + 1) + a) * words_ + s / 64] |= bit;
      codes_[c * sequences_ + s] = static_cast<std::uint8_t>(a);
    }
    // A column is kept when at most half its entries are gaps; with 10 sequences, 5 gaps keep it
    // and 6 drop it.
    if (gaps * 2 <= sequences_) positions_.push_back(c);
  }
}

namespace {

// Solves the starts [firstPosition, endPosition) in contiguous slices, one per thread. Each
// SolveStarts call builds its own table and solver and writes only its own part.
std::vector<WindowPrimer> SolveWindows(const AlignmentIndex& index, const PickSettings& settings,
                                       std::size_t firstPosition, std::size_t endPosition,
                                       bool shortestOnly) {
  endPosition = std::min(endPosition, index.Positions().size());
  if (firstPosition >= endPosition) return {};
  // Never uses more threads than there are starts.
  const std::size_t threads = std::max<std::size_t>(
      1, std::min<std::size_t>(settings.threads, endPosition - firstPosition));
  std::vector<std::vector<WindowPrimer>> parts(threads);
  const std::size_t span = (endPosition - firstPosition + threads - 1) / threads;
  std::vector<std::thread> workers;
  // With 5 starts and 4 threads the span is 2: threads 1 and 2 take [2, 4) and [4, 5), and thread
  // 3's slice would begin past the end, so it is skipped.
  for (std::size_t t = 1; t < threads; ++t) {
    const std::size_t a = firstPosition + t * span, b = std::min(endPosition, a + span);
    if (a < b) {
      workers.emplace_back(
          [&, t, a, b] { SolveStarts(index, settings, a, b, shortestOnly, parts[t]); });
    }
  }
  // The calling thread solves the first slice itself while the workers run.
  SolveStarts(index, settings, firstPosition, std::min(endPosition, firstPosition + span),
              shortestOnly, parts[0]);
  for (std::thread& w : workers) w.join();
  // Concatenating the parts in thread order keeps the windows ordered by start.
  std::vector<WindowPrimer> all = std::move(parts[0]);
  for (std::size_t t = 1; t < threads; ++t) {
    all.insert(all.end(), std::make_move_iterator(parts[t].begin()),
               std::make_move_iterator(parts[t].end()));
  }
  return all;
}

}  // namespace

// Solves every window length at each start, unlike PickPrimerPairs, which may limit the search to
// the shortest length.
std::vector<WindowPrimer> BestWindowPrimers(const AlignmentIndex& index,
                                            const PickSettings& settings, std::size_t firstPosition,
                                            std::size_t endPosition) {
  return SolveWindows(index, settings, firstPosition, endPosition, false);
}

// Returns a bitset over sequences of those matched by the primer's letter sets across its window,
// using the same rules as SolveStarts.
std::vector<std::uint64_t> MatchedSequences(const AlignmentIndex& index,
                                            const WindowPrimer& primer) {
  const std::size_t words = index.Words();
  std::vector<std::uint64_t> cur(words, 0), next(words);
  // A primer without one letter set per position, such as an uncovered window, matches nothing.
  if (primer.matchedLetters.size() != primer.positions) return cur;
  const auto& positions = index.Positions();
  std::fill(cur.begin(), cur.end(), ~std::uint64_t{0});
  for (std::size_t j = 0; j < primer.positions; ++j) {
    const std::size_t column = positions[primer.firstPosition + j];
    if (j > 0) {
      for (std::size_t c = positions[primer.firstPosition + j - 1] + 1; c < column; ++c) {
        // Clears, at each dropped column inside the window, the sequences that BaseBits marks,
        // just as SolveStarts drops sequences with a letter there.
        for (std::size_t w = 0; w < words; ++w) cur[w] &= ~index.BaseBits(c)[w];
      }
    }
    // Each position narrows the running set to sequences whose letter is in that position's
    // matched letters.
    KeepMatching(index, column, primer.matchedLetters[j], cur.data(), next.data());
    cur.swap(next);
  }
  return cur;
}

PrimerDetails DescribePrimer(const AlignmentIndex& index, const WindowPrimer& primer,
                             const ReactionConditions& conditions) {
  PrimerDetails d;
  if (primer.primer.empty()) return d;
  d.tmMin = NearestNeighborTmLow(
      FindExtremeMember(primer.primer, SearchDirection::Lowest, conditions), conditions);
  d.tmMax = NearestNeighborTmHigh(
      FindExtremeMember(primer.primer, SearchDirection::Highest, conditions), conditions);
  const FoldConditions fold = FoldConditionsFrom(conditions, 37);
  if (auto r = MostStableDuplex(primer.primer, primer.primer, DuplexMode::Any, fold)) {
    d.selfDimerDG = r->deltaG;
  }
  if (auto r = MostStableHairpin(primer.primer, fold)) d.hairpinDG = r->deltaG;
  // The 3' end: the last five bases, which a reverse primer reads at the
  // window's left end.
  const std::size_t unit = Unit(index);
  // The number of positions that span the last five bases: 5 for nucleotides and ceil(5/3) = 2 for
  // protein, capped by the window length.
  const std::size_t ends = std::min(primer.positions, (5 + unit - 1) / unit);
  const std::size_t words = index.Words();
  std::vector<std::uint64_t> cur(words, ~std::uint64_t{0}), next(words);
  for (std::size_t k = 0; k < ends && primer.matchedLetters.size() == primer.positions; ++k) {
    // A forward primer's 3' end is its last position; a reverse primer's is its first.
    const std::size_t j =
        primer.direction == PrimerDirection::Forward ? primer.positions - 1 - k : k;
    KeepMatching(index, index.Positions()[primer.firstPosition + j], primer.matchedLetters[j],
                 cur.data(), next.data());
    cur.swap(next);
  }
  d.threePrimeCovered = Count(cur.data(), words);
  double gc = 0;
  std::size_t run = 0;
  for (std::size_t i = 0; i < primer.primer.size(); ++i) {
    const std::string_view bases = CodeBases(primer.primer[i]);
    // A degenerate code adds its fraction of G and C bases, so a code with two bases, one of them
    // G or C, adds 0.5.
    for (char b : bases) gc += (b == 'G' || b == 'C') / static_cast<double>(bases.size());
    // Length of the current run of identical primer characters.
    run = i > 0 && primer.primer[i] == primer.primer[i - 1] ? run + 1 : 1;
    d.longestRun = std::max(d.longestRun, run);
  }
  d.gcPercent = 100 * gc / static_cast<double>(primer.primer.size());
  return d;
}

PickResult PickPrimerPairs(const AlignmentIndex& index, const PickSettings& settings) {
  PickResult result;
  const std::size_t count = index.Positions().size(), unit = Unit(index);
  std::vector<WindowPrimer> forward(count), reverse(count);
  // A longer window at the same start (forward) or end (reverse) never
  // matches more or needs less degeneracy than the shortest, except in clamp
  // mode, where the core moves with the length.
  const bool shortestOnly =
      index.Kind() == SequenceKind::Nucleotide || settings.mode == ProteinPrimerMode::Degenerate;
  constexpr std::size_t kChunk = 256;
  // Works in chunks of 256 starts so that progress can be reported, and the run cancelled, between
  // chunks. Window solving takes the first 90% of the progress range.
  for (std::size_t first = 0; first < count; first += kChunk) {
    if (settings.progress &&
        !settings.progress(0.9 * static_cast<double>(first) / static_cast<double>(count))) {
      throw PickCancelled();
    }
    for (WindowPrimer& w : SolveWindows(index, settings, first, first + kChunk, shortestOnly)) {
      ++result.windows;
      result.heuristicWindows += !w.exact;
      if (w.covered == 0) continue;
      // Forward candidates are keyed by their first position and reverse candidates by their last,
      // which is where a product begins and ends.
      const std::size_t at = w.direction == PrimerDirection::Forward
                                 ? w.firstPosition
                                 : w.firstPosition + w.positions - 1;
      WindowPrimer& held = w.direction == PrimerDirection::Forward ? forward[at] : reverse[at];
      // Only the best candidate per slot survives, so windows of different lengths compete here.
      if (held.primer.empty() || BetterCandidate(w, held)) held = std::move(w);
    }
  }
  // Pair coverage needs the matched sets; the Tm ranges are found on demand.
  std::vector<std::vector<std::uint64_t>> forwardSets(count), reverseSets(count);
  for (std::size_t p = 0; p < count; ++p) {
    if (!forward[p].primer.empty()) forwardSets[p] = MatchedSequences(index, forward[p]);
    if (!reverse[p].primer.empty()) reverseSets[p] = MatchedSequences(index, reverse[p]);
  }
  // Tm ranges are computed only for primers that reach a candidate pair and are cached per slot.
  std::vector<std::optional<std::pair<double, double>>> forwardTm(count), reverseTm(count);
  const auto tmRange = [&](const WindowPrimer& w, std::optional<std::pair<double, double>>& slot) {
    if (!slot) {
      const double low = NearestNeighborTmLow(
          FindExtremeMember(w.primer, SearchDirection::Lowest, settings.conditions),
          settings.conditions);
      const double high = NearestNeighborTmHigh(
          FindExtremeMember(w.primer, SearchDirection::Highest, settings.conditions),
          settings.conditions);
      slot = std::make_pair(low, high);
    }
    return *slot;
  };
  std::vector<std::size_t> order;
  for (std::size_t p = 0; p < count; ++p) {
    if (!forward[p].primer.empty()) order.push_back(p);
  }
  // Forward primers in BetterCandidate order, so their coverage never rises along the loop.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return BetterCandidate(forward[a], forward[b]);
  });
  // The leading pairs by coverage, degeneracy and Tm gap; the dimer check,
  // which is slow, then orders the pairs that tie on those.
  const std::size_t keep = std::max<std::size_t>(4 * settings.pairs, 64);
  std::vector<PrimerPair> top;
  // Smaller is better: higher coverage first, then lower total degeneracy, then a smaller Tm gap.
  const auto key = [](const PrimerPair& a) {
    return std::make_tuple(-static_cast<double>(a.covered),
                           a.forward.degeneracy + a.reverse.degeneracy, a.tmGap);
  };
  // The product range in positions. For protein with products of 100 to 300 bases, minSpan is 34
  // and maxSpan is 100.
  const std::size_t minSpan = (settings.minProduct + unit - 1) / unit;
  const std::size_t maxSpan = settings.maxProduct / unit;
  const std::size_t words = index.Words();
  for (std::size_t done = 0; done < order.size(); ++done) {
    if (settings.progress && done % 1024 == 0 &&
        !settings.progress(0.9 +
                           0.1 * static_cast<double>(done) / static_cast<double>(order.size()))) {
      throw PickCancelled();
    }
    const std::size_t p = order[done];
    const WindowPrimer& f = forward[p];
    // A pair covers no more than its forward primer, and later forwards cover no more than this
    // one, so none of them can enter a full list.
    if (top.size() == keep && f.covered < top.back().covered) break;
    // A zero minimum span or an empty span range allows no pair at all.
    if (minSpan == 0 || maxSpan < minSpan) break;
    // q is the reverse primer's last position, so the product spans q − p + 1 positions, inside
    // [minSpan, maxSpan].
    for (std::size_t q = p + minSpan - 1; q < count && q <= p + maxSpan - 1; ++q) {
      const WindowPrimer& r = reverse[q];
      // The reverse primer must start after the forward primer ends.
      if (r.primer.empty() || r.firstPosition < p + f.positions) continue;
      const double degeneracy = f.degeneracy + r.degeneracy;
      const auto worse = [&](std::size_t covered) {
        if (top.size() < keep) return false;
        const PrimerPair& last = top.back();
        return covered < last.covered ||
               (covered == last.covered &&
                degeneracy > last.forward.degeneracy + last.reverse.degeneracy);
      };
      // The smaller single coverage bounds the pair's coverage, so the popcount is skipped when
      // even that bound loses.
      if (worse(std::min(f.covered, r.covered))) continue;
      std::size_t covered = 0;
      // The pair covers the sequences matched by both primers.
      for (std::size_t w = 0; w < words; ++w) {
        covered += static_cast<std::size_t>(std::popcount(forwardSets[p][w] & reverseSets[q][w]));
      }
      if (covered == 0 || worse(covered)) continue;
      PrimerPair pair;
      pair.covered = covered;
      pair.forward = f;
      pair.reverse = r;
      pair.product = (q - p + 1) * unit;
      std::tie(pair.forwardTmMin, pair.forwardTmMax) = tmRange(f, forwardTm[p]);
      std::tie(pair.reverseTmMin, pair.reverseTmMax) = tmRange(r, reverseTm[q]);
      pair.tmGap =
          TmGap(pair.forwardTmMin, pair.forwardTmMax, pair.reverseTmMin, pair.reverseTmMax);
      // In a full list the new pair must rank strictly ahead of the last one.
      if (top.size() == keep && !(key(pair) < key(top.back()))) continue;
      // upper_bound places the pair after any with an equal key, so earlier pairs keep their place
      // among ties.
      const auto at = std::upper_bound(
          top.begin(), top.end(), pair,
          [&](const PrimerPair& a, const PrimerPair& b) { return key(a) < key(b); });
      top.insert(at, std::move(pair));
      if (top.size() > keep) top.pop_back();
    }
  }
  const FoldConditions fold = FoldConditionsFrom(settings.conditions, 37);
  // Checks both self-dimers and the cross-dimer, keeping the lowest ΔG as the pair's worst.
  for (PrimerPair& pair : top) {
    for (const auto& [a, b] : {std::make_pair(&pair.forward.primer, &pair.forward.primer),
                               std::make_pair(&pair.reverse.primer, &pair.reverse.primer),
                               std::make_pair(&pair.forward.primer, &pair.reverse.primer)}) {
      const auto dimer = MostStableDuplex(*a, *b, DuplexMode::Any, fold);
      if (dimer && (!pair.worstDimerDG || dimer->deltaG < *pair.worstDimerDG)) {
        pair.worstDimerDG = dimer->deltaG;
      }
    }
  }
  // A more stable dimer (lower ΔG) maps to a larger value and sorts later; a pair with no dimer
  // found sorts first among its ties.
  const auto weaker = [](const std::optional<double>& dg) {
    return dg ? -*dg : -std::numeric_limits<double>::infinity();
  };
  std::stable_sort(top.begin(), top.end(), [&](const PrimerPair& a, const PrimerPair& b) {
    return std::make_tuple(key(a), weaker(a.worstDimerDG)) <
           std::make_tuple(key(b), weaker(b.worstDimerDG));
  });
  // Cuts the ranked list down to the requested number of pairs.
  if (top.size() > settings.pairs) top.resize(settings.pairs);
  result.pairs = std::move(top);
  // Reports completion; the return value is not checked at this point.
  if (settings.progress) settings.progress(1.0);
  return result;
}

}  // namespace quillabet
