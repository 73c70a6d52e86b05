// The nucleotide window search: each distinct string in turn, heaviest
// first, is matched or set aside, bounded by how many bases still fit under
// the cap.
#include <algorithm>
#include <cmath>
#include <functional>

#include "core/pick/pick_internal.h"

namespace quillabet::pick_internal {

// The degeneracy after each further added letter, cheapest first, while
// the cap allows: added[t] is the least degeneracy with t + 1 more letters.
std::vector<double> WindowSolver::Additions(double degeneracy) const {
  std::vector<std::size_t> size(n_);
  for (std::size_t j = 0; j < n_; ++j) size[j] = static_cast<std::size_t>(std::popcount(sets_[j]));
  std::vector<double> added;
  for (;;) {
    std::size_t pick = n_;
    for (std::size_t j = 0; j < n_; ++j) {
      // A first letter costs nothing; after that (k+1)/k falls with k.
      const auto rank = [&](std::size_t i) { return size[i] == 0 ? 5 : size[i]; };
      if (size[j] < 4 && (pick == n_ || rank(j) > rank(pick))) pick = j;
    }
    if (pick == n_) return added;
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
bool WindowSolver::Promising(std::size_t covered, double degeneracy,
                             std::vector<double>& shares) const {
  const std::vector<double> added = Additions(degeneracy);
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
  std::vector<double> shares(n_ * 4, 0);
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
        d = d / factor_[j] * Price(sets_[j] | 1u << strings[i].letters[j]).first;
      }
    }
    if (d > cap_) continue;
    reachable += strings[i].weight;
    if (branch == strings.size()) branch = i;
    const double share = static_cast<double>(strings[i].weight) /
                         static_cast<double>(std::popcount(lack[0]) + std::popcount(lack[1]));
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
  std::vector<std::size_t> changed;
  std::vector<std::uint32_t> oldSets;
  std::vector<double> oldFactors;
  double d = degeneracy;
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
  bool allowed = d <= cap_;
  for (std::size_t i = 0; allowed && i < strings.size(); ++i) {
    allowed = state_[i] != kExcluded || lacking_[i][0] != 0 || lacking_[i][1] != 0;
  }
  if (allowed) Search(d);
  for (std::size_t k = 0; k < changed.size(); ++k) {
    const std::size_t j = changed[k];
    sets_[j] = oldSets[k];
    matched_[j] = Price(oldSets[k]).second;
    factor_[j] = oldFactors[k];
    MarkLacking(j);
  }
  state_[branch] = kExcluded;
  Search(degeneracy);
  state_[branch] = kOpen;
}

}  // namespace quillabet::pick_internal
