// The nucleotide window search: each distinct string in turn, heaviest
// first, is matched or set aside, bounded by how many bases still fit under
// the cap.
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
void WindowSolver::Additions(double degeneracy, std::vector<double>& added) const {
  std::size_t size[kMaxNucleotides];
  for (std::size_t j = 0; j < n_; ++j) size[j] = static_cast<std::size_t>(std::popcount(sets_[j]));
  added.clear();
  for (;;) {
    std::size_t pick = n_;
    for (std::size_t j = 0; j < n_; ++j) {
      // A first letter costs nothing; after that (k+1)/k falls with k.
      const auto rank = [&](std::size_t i) { return size[i] == 0 ? 5 : size[i]; };
      if (size[j] < 4 && (pick == n_ || rank(j) > rank(pick))) pick = j;
    }
    if (pick == n_) return;
    const double next = degeneracy * static_cast<double>(size[pick] + 1) /
                        static_cast<double>(std::max<std::size_t>(size[pick], 1));
    if (next > cap_) return;
    degeneracy = next;
    ++size[pick];
    added.push_back(degeneracy);
  }
}

// Whether adding letters can still beat the best: each unmatched string
// spreads its weight over the letters it lacks, so t added letters gain at
// most the t largest shares.
bool WindowSolver::Promising(std::size_t covered, double degeneracy, std::vector<double>& shares) {
  std::vector<double>& added = added_;
  Additions(degeneracy, added);
  const std::size_t top = std::min(added.size(), shares.size());
  std::partial_sort(shares.begin(), shares.begin() + static_cast<std::ptrdiff_t>(top), shares.end(),
                    std::greater<>());
  double gain = 0;
  for (std::size_t t = 0; t < added.size() && t < shares.size(); ++t) {
    gain += shares[t];
    const auto reached =
        static_cast<std::size_t>(std::floor(static_cast<double>(covered) + gain + 1e-9));
    if (best_.Beats(reached, added[t])) return true;
  }
  return false;
}

// Marks, for every string, the positions whose code lacks its base.
void WindowSolver::MarkLacking(std::size_t j) {
  const std::vector<Distinct>& strings = *strings_;
  const std::uint64_t bit = std::uint64_t{1} << (j % 64);
  for (std::size_t i = 0; i < strings.size(); ++i) {
    std::uint64_t& word = lacking_[i][j / 64];
    word = (matched_[j] >> strings[i].letters[j] & 1) ? word & ~bit : word | bit;
  }
}

// Nucleotide windows: each string in turn, heaviest first.
void WindowSolver::Search(double degeneracy) {
  if (aborted_) return;
  if (++nodes_ > budget_) {
    aborted_ = true;
    return;
  }
  const std::vector<Distinct>& strings = *strings_;
  const bool started = sets_[0] != 0;
  std::size_t covered = 0, reachable = 0;
  std::size_t branch = strings.size();
  std::vector<double>& shares = shares_;
  shares.assign(n_ * 4, 0);
  for (std::size_t i = 0; i < strings.size(); ++i) {
    if (state_[i] == kExcluded) continue;
    const Lacking& lack = lacking_[i];
    if (started && lack[0] == 0 && lack[1] == 0) {
      covered += strings[i].weight;
      continue;
    }
    double d = degeneracy;
    for (std::size_t w = 0; w < 2 && started; ++w) {
      for (std::uint64_t m = lack[w]; m && d <= cap_; m &= m - 1) {
        const std::size_t j = w * 64 + static_cast<std::size_t>(std::countr_zero(m));
        d = d / factor_[j] * kCodeSize[sets_[j] | 1u << strings[i].letters[j]];
      }
    }
    if (d > cap_) continue;
    reachable += strings[i].weight;
    if (branch == strings.size()) branch = i;
    const double share =
        static_cast<double>(strings[i].weight) / static_cast<double>(Bits(lack[0]) + Bits(lack[1]));
    for (std::size_t w = 0; w < 2; ++w) {
      for (std::uint64_t m = lack[w]; m; m &= m - 1) {
        const std::size_t j = w * 64 + static_cast<std::size_t>(std::countr_zero(m));
        shares[j * 4 + strings[i].letters[j]] += share;
      }
    }
  }
  if (started && best_.Beats(covered, degeneracy)) {
    best_.covered = covered;
    best_.degeneracy = degeneracy;
    best_.sets = sets_;
  }
  if (branch == strings.size()) return;
  if (!best_.Beats(covered + reachable, degeneracy)) return;
  if (!Promising(covered, degeneracy, shares)) return;
  // Either the string is matched (its letters join the sets, and no string
  // set aside may become matched) or it is set aside for good.
  const std::size_t undo = changed_.size();
  double d = degeneracy;
  for (std::size_t j = 0; j < n_; ++j) {
    const std::uint32_t grown = sets_[j] | 1u << strings[branch].letters[j];
    if (grown == sets_[j]) continue;
    changed_.push_back({j, sets_[j], factor_[j]});
    const double f = kCodeSize[grown];
    d = d / factor_[j] * f;
    sets_[j] = grown;
    matched_[j] = grown;
    factor_[j] = f;
    MarkLacking(j);
  }
  bool allowed = d <= cap_;
  for (std::size_t i = 0; allowed && i < strings.size(); ++i) {
    allowed = state_[i] != kExcluded || lacking_[i][0] != 0 || lacking_[i][1] != 0;
  }
  if (allowed) Search(d);
  while (changed_.size() > undo) {
    const Change& c = changed_.back();
    sets_[c.position] = matched_[c.position] = c.set;
    factor_[c.position] = c.factor;
    MarkLacking(c.position);
    changed_.pop_back();
  }
  state_[branch] = kExcluded;
  Search(degeneracy);
  state_[branch] = kOpen;
}

}  // namespace quillabet::pick_internal
