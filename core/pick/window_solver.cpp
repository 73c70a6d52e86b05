// The window solver's entry: the exact search for the window's kind of
// letters, and the greedy primer it falls back to beyond the node budget.
#include <algorithm>
#include <map>
#include <tuple>

#include "core/pick/pick_internal.h"

namespace quillabet::pick_internal {

// `strings` heaviest first.
Solution WindowSolver::Solve(const std::vector<Distinct>& strings, std::size_t n) {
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
    Lacking all = {0, 0};
    for (std::size_t j = 0; j < n; ++j) all[j / 64] |= std::uint64_t{1} << (j % 64);
    lacking_.assign(strings.size(), all);
    Search(1.0);
  }
  if (!strings.empty() && !nucleotide_) SearchProtein();
  if (aborted_) {
    const Solution greedy = Greedy();
    if (best_.Beats(greedy.covered, greedy.degeneracy)) best_ = greedy;
    best_.exact = false;
  }
  return best_;
}

// The commonest letters, then one letter at a time where it matches the
// most further sequences.
Solution WindowSolver::Greedy() {
  const std::vector<Distinct>& strings = *strings_;
  Solution s;
  s.sets.assign(n_, 0);
  std::vector<double> factor(n_, 1);
  std::vector<std::uint32_t> matched(n_, 0);
  double d = 1;
  for (std::size_t j = 0; j < n_; ++j) {
    std::vector<std::size_t> count(32, 0);
    for (const Distinct& x : strings) count[x.letters[j]] += x.weight;
    const auto top =
        static_cast<std::uint32_t>(std::max_element(count.begin(), count.end()) - count.begin());
    s.sets[j] = 1u << top;
    std::tie(factor[j], matched[j]) = Price(s.sets[j]);
    d *= factor[j];
  }
  if (d > cap_) return Solution();
  for (;;) {
    // Strings missed at exactly one position gain from a letter there.
    std::map<std::pair<std::size_t, std::uint32_t>, std::size_t> gains;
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

}  // namespace quillabet::pick_internal
