// The protein window search: position by position over the residue sets the
// still-matched strings allow.
#include <algorithm>
#include <limits>

#include "core/pick/pick_internal.h"

namespace quillabet::pick_internal {

// Position by position over the sets of residues the still-matched
// strings have there: a codon of a set can match residues outside it, so
// the strings alone do not decide the sets.
void WindowSolver::SearchColumns(std::size_t depth, const std::vector<std::size_t>& alive,
                                 double degeneracy) {
  if (aborted_) return;
  if (++nodes_ > budget_) {
    aborted_ = true;
    return;
  }
  const std::vector<Distinct>& strings = *strings_;
  std::size_t total = 0;
  for (std::size_t i : alive) total += strings[i].weight;
  if (total == 0 || !best_.Beats(total, degeneracy)) return;
  if (depth == n_) {
    best_.covered = total;
    best_.degeneracy = degeneracy;
    best_.sets = sets_;
    return;
  }
  // The residues present at each open position, and their weights here.
  const std::size_t j = order_[depth];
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
  std::vector<std::pair<std::uint32_t, std::size_t>> frontier = {{0u, 0}};
  while (!frontier.empty()) {
    const auto [set, from] = frontier.back();
    frontier.pop_back();
    for (std::size_t k = from; k < present.size(); ++k) {
      const std::uint32_t grown = set | present[k];
      const auto [factor, matched] = Price(grown);
      if (degeneracy * factor * rest > cap_) continue;
      frontier.push_back({grown, k + 1});
      // Sets that match the same residues differ only in price.
      const std::uint32_t here = matched & seenAt[j];
      auto same = std::find_if(children.begin(), children.end(),
                               [&](const Child& c) { return c.matched == here; });
      if (same != children.end()) {
        if (factor < same->factor) same->set = grown, same->factor = factor;
        continue;
      }
      std::size_t w = 0;
      for (std::uint32_t m = here; m; m &= m - 1) w += weight[std::countr_zero(m)];
      children.push_back({grown, here, factor, w});
    }
  }
  std::stable_sort(children.begin(), children.end(), [](const Child& a, const Child& b) {
    return a.weight != b.weight ? a.weight > b.weight : a.factor < b.factor;
  });
  std::vector<std::size_t> next;
  for (const Child& c : children) {
    if (c.weight < best_.covered) break;  // heaviest first: none of the rest can win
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
    for (std::size_t i : alive) {
      if (c.matched >> strings[i].letters[j] & 1) next.push_back(i);
    }
    sets_[j] = c.set;
    SearchColumns(depth + 1, next, degeneracy * c.factor);
    if (aborted_) return;
  }
  sets_[j] = 0;
}

}  // namespace quillabet::pick_internal
