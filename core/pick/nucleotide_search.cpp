// The nucleotide window search: letter by letter (the one that most
// uncovered strings share first), each taken into its position's code or
// left out for good, bounded by how many letters still fit under the cap and
// what they can add.
#include <algorithm>
#include <cmath>
#include <functional>

#include "core/pick/pick_internal.h"

namespace quillabet::pick_internal {
namespace {

// The degeneracy of a code by its set of bases; 1 for none yet.
constexpr double kCodeSize[16] = {1, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4};

// The set bits of a word, inline: the portable build has no popcount
// instruction, and std::popcount there is a library call.
inline std::size_t Bits(std::uint64_t x) {
  x -= (x >> 1) & 0x5555555555555555u;
  x = (x & 0x3333333333333333u) + ((x >> 2) & 0x3333333333333333u);
  x = (x + (x >> 4)) & 0x0f0f0f0f0f0f0f0fu;
  return static_cast<std::size_t>((x * 0x0101010101010101u) >> 56);
}

}  // namespace

// The degeneracy after each further added letter, cheapest first, while
// the cap allows: added[t] is the least degeneracy with t + 1 more letters.
// Each position has room for the letters not yet taken or left out; a first
// letter costs nothing. A table over the positions: least[t], the least
// factor of t letters on the positions so far.
void WindowSolver::Additions(double degeneracy, std::vector<double>& added) const {
  std::vector<double>& least = additionTable_;
  least.assign(1, 1.0);
  for (std::size_t j = 0; j < n_; ++j) {
    const auto size = static_cast<std::size_t>(std::popcount(sets_[j]));
    const std::size_t room =
        j < rules_.plain
            ? (size == 0 ? 1 : 0)
            : static_cast<std::size_t>(std::popcount(present_[j] & ~excluded_[j] & ~sets_[j]));
    if (room == 0) continue;
    const std::size_t before = least.size();
    least.resize(before + room, std::numeric_limits<double>::infinity());
    for (std::size_t t = before + room - 1; t > 0; --t) {
      for (std::size_t m = 1; m <= room && m <= t; ++m) {
        if (t - m >= before) continue;
        const double factor = size == 0 ? static_cast<double>(m)
                                        : static_cast<double>(size + m) / static_cast<double>(size);
        least[t] = std::min(least[t], least[t - m] * factor);
      }
    }
  }
  added.clear();
  for (std::size_t t = 1; t < least.size() && degeneracy * least[t] <= cap_; ++t) {
    added.push_back(degeneracy * least[t]);
  }
}

// Whether adding letters can still beat the best: each uncovered string
// that needs r more letters spreads its weight over the letters it lacks,
// r-th parts each, so t added letters gain at most the t largest shares.
bool WindowSolver::Promising(std::size_t covered, double degeneracy, std::vector<double>& shares) {
  std::vector<double>& added = added_;
  Additions(degeneracy, added);
  const std::size_t top = std::min(added.size(), shares.size());
  std::partial_sort(shares.begin(), shares.begin() + static_cast<std::ptrdiff_t>(top), shares.end(),
                    std::greater<>());
  double gain = 0;
  for (std::size_t t = 0; t < top; ++t) {
    gain += shares[t];
    const auto reached =
        static_cast<std::size_t>(std::floor(static_cast<double>(covered) + gain + 1e-9));
    if (best_.Beats(reached, added[t])) return true;
  }
  return false;
}

void WindowSolver::Take(std::size_t j, std::uint32_t letter) {
  sets_[j] |= 1u << letter;
  factor_[j] = kCodeSize[sets_[j]];
  const std::uint64_t bit = std::uint64_t{1} << (j % 64);
  for (std::uint32_t i : holders_[j * 4 + letter]) lacking_[i][j / 64] &= ~bit;
}

void WindowSolver::Untake(std::size_t j, std::uint32_t letter) {
  sets_[j] &= ~(1u << letter);
  factor_[j] = kCodeSize[sets_[j]];
  const std::uint64_t bit = std::uint64_t{1} << (j % 64);
  for (std::uint32_t i : holders_[j * 4 + letter]) lacking_[i][j / 64] |= bit;
}

void WindowSolver::SearchNucleotide() {
  const std::vector<Distinct>& strings = *strings_;
  Lacking all = {0, 0};
  for (std::size_t j = 0; j < n_; ++j) all[j / 64] |= std::uint64_t{1} << (j % 64);
  lacking_.assign(strings.size(), all);
  blocked_.assign(strings.size(), Lacking{0, 0});
  present_.assign(n_, 0);
  excluded_.assign(n_, 0);
  holders_.assign(n_ * 4, {});
  for (std::size_t i = 0; i < strings.size(); ++i) {
    for (std::size_t j = 0; j < n_; ++j) {
      present_[j] |= 1u << strings[i].letters[j];
      holders_[j * 4 + strings[i].letters[j]].push_back(static_cast<std::uint32_t>(i));
    }
  }
  tailMask_ = {0, 0};
  for (std::size_t j = 0; j < std::min(rules_.tail, n_); ++j) {
    tailMask_[j / 64] |= std::uint64_t{1} << (j % 64);
  }
  open_.resize(1);
  open_[0].resize(strings.size());
  for (std::size_t i = 0; i < strings.size(); ++i) open_[0][i] = static_cast<std::uint32_t>(i);
  Branch(1.0, 0, 0);
}

// One node: what the codes so far cover, the best so far when every
// position has a letter, then the letter to decide. A string covered or out
// of reach stays so below the node, so each node passes on only the strings
// still open (open_[depth + 1]) and the weight already covered.
void WindowSolver::Branch(double degeneracy, std::size_t covered, std::size_t depth) {
  if (aborted_) return;
  if (++nodes_ > budget_) {
    aborted_ = true;
    return;
  }
  const std::vector<Distinct>& strings = *strings_;
  // A position whose present letters are all left out takes a base none of
  // the strings has there; with all four present it has none to take.
  std::size_t empty = n_;
  Lacking plainFull = {0, 0};
  for (std::size_t j = 0; j < n_; ++j) {
    if (sets_[j] != 0) {
      if (j < rules_.plain) plainFull[j / 64] |= std::uint64_t{1} << (j % 64);
      continue;
    }
    if ((present_[j] & ~excluded_[j]) != 0) {
      if (empty == n_) empty = j;
    } else if (present_[j] == 15) {
      return;
    }
  }
  std::size_t open = 0;
  std::vector<double>& shares = shares_;
  shares.assign(n_ * 4, 0);
  if (open_.size() < depth + 2) open_.resize(depth + 2);
  std::vector<std::uint32_t>& next = open_[depth + 1];
  next.clear();
  for (std::uint32_t i : open_[depth]) {
    const Lacking& lack = lacking_[i];
    Lacking blocked, tail, free;
    std::size_t lacking = 0, tailLacking = 0, stuck = 0;
    for (std::size_t w = 0; w < 2; ++w) {
      blocked[w] = blocked_[i][w] | (lack[w] & plainFull[w]);
      tail[w] = lack[w] & tailMask_[w];
      free[w] = lack[w] & ~blocked[w];
      lacking += Bits(lack[w]);
      tailLacking += Bits(tail[w]);
      stuck += Bits(blocked[w]);
    }
    if ((blocked[0] & tailMask_[0]) != 0 || (blocked[1] & tailMask_[1]) != 0) continue;
    if (stuck > rules_.mismatches) continue;
    if (Fits(lacking, tailLacking != 0)) {
      covered += strings[i].weight;
      continue;
    }
    const std::size_t loose = lacking - tailLacking;
    const std::size_t needed =
        tailLacking + (loose > rules_.mismatches ? loose - rules_.mismatches : 0);
    open += strings[i].weight;
    next.push_back(i);
    const double share = static_cast<double>(strings[i].weight) / static_cast<double>(needed);
    for (std::size_t w = 0; w < 2; ++w) {
      for (std::uint64_t m = free[w]; m; m &= m - 1) {
        const std::size_t j = w * 64 + static_cast<std::size_t>(std::countr_zero(m));
        shares[j * 4 + strings[i].letters[j]] += share;
      }
    }
  }
  if (empty == n_ && covered > 0) {
    Solution& kept = Kept(degeneracy);
    if (covered > kept.covered || best_.Beats(covered, degeneracy)) {
      std::vector<std::uint32_t> sets = sets_;
      for (std::size_t j = 0; j < n_; ++j) {
        if (sets[j] == 0) sets[j] = 1u << std::countr_zero(~present_[j] & 15u);
      }
      if (covered > kept.covered) kept.covered = covered, kept.sets = sets;
      if (best_.Beats(covered, degeneracy)) {
        best_.covered = covered;
        best_.degeneracy = degeneracy;
        best_.sets = std::move(sets);
      }
    }
  }
  // Every position needs a letter even when no string gains from it.
  if ((open == 0 && empty == n_) || !best_.Beats(covered + open, degeneracy)) return;
  // The letter to decide: a first letter for an empty position, otherwise
  // the one with the largest share.
  std::size_t j = n_;
  std::uint32_t letter = 0;
  double most = 0;
  for (std::size_t p = empty == n_ ? 0 : empty; p < (empty == n_ ? n_ : empty + 1); ++p) {
    if (p < rules_.plain && sets_[p] != 0) continue;
    for (std::uint32_t m = present_[p] & ~excluded_[p] & ~sets_[p]; m; m &= m - 1) {
      const auto b = static_cast<std::uint32_t>(std::countr_zero(m));
      if (j == n_ || shares[p * 4 + b] > most) j = p, letter = b, most = shares[p * 4 + b];
    }
  }
  if (j == n_ || (empty == n_ && most == 0)) return;
  if (!Promising(covered, degeneracy, shares)) return;
  const double grown = degeneracy / factor_[j] * kCodeSize[sets_[j] | 1u << letter];
  if (grown <= cap_) {
    Take(j, letter);
    Branch(grown, covered, depth + 1);
    Untake(j, letter);
  }
  if (aborted_) return;
  excluded_[j] |= 1u << letter;
  const std::uint64_t bit = std::uint64_t{1} << (j % 64);
  for (std::uint32_t i : holders_[j * 4 + letter]) blocked_[i][j / 64] |= bit;
  Branch(degeneracy, covered, depth + 1);
  for (std::uint32_t i : holders_[j * 4 + letter]) blocked_[i][j / 64] &= ~bit;
  excluded_[j] &= ~(1u << letter);
}

}  // namespace quillabet::pick_internal
