// The protein window search: position by position over the residue sets the
// still-matched strings allow.
#include <algorithm>
#include <array>
#include <limits>
#include <tuple>

#include "core/pick/pick_internal.h"

namespace quillabet::pick_internal {

// Every codon that joins the codons (`own`, by residue) of a set of
// `present` residues and keeps the degeneracy (`base` times the codon's
// factor) within the cap, into triplets_: each is reached by joining one
// more residue to a codon already reached. A codon over the cap has no
// cheaper join, so it is not grown.
void WindowSolver::Reach(std::uint32_t present, double base, const std::uint32_t* own) {
  if (++generation_ == 0) {
    std::fill(stamp_.begin(), stamp_.end(), 0);
    generation_ = 1;
  }
  triplets_.clear();
  const auto reach = [&](std::uint32_t t) {
    if (t == 0 || stamp_[t] == generation_ || base * options_.TripletFactor(t) > cap_) return;
    stamp_[t] = generation_;
    triplets_.push_back(t);
  };
  for (std::uint32_t m = present; m; m &= m - 1) reach(own[std::countr_zero(m)]);
  for (std::size_t i = 0; i < triplets_.size(); ++i) {
    for (std::uint32_t m = present; m; m &= m - 1) reach(triplets_[i] | own[std::countr_zero(m)]);
  }
}

// The choices at one position: one codon per set of present residues it
// matches, the cheapest. Sets of residues with the same codon are one choice,
// so the search runs over the codons.
void WindowSolver::Choices(std::uint32_t present, double base, const std::size_t* weight,
                           std::vector<Child>& children) {
  std::uint32_t own[32];
  for (std::uint32_t m = present; m; m &= m - 1) {
    const auto r = static_cast<std::size_t>(std::countr_zero(m));
    own[r] = options_.ResidueTriplet(r);
  }
  Reach(present, base, own);
  // Codons that match the same present residues differ only in price; of
  // equal prices, the one that translates to fewer residues, then the
  // lowest, is kept, so that the choice does not hang on the order above.
  const auto key = [&](std::uint32_t t) {
    return std::make_tuple(options_.TripletResidues(t) & present, options_.TripletFactor(t),
                           std::popcount(options_.TripletResidues(t)), t);
  };
  std::sort(triplets_.begin(), triplets_.end(),
            [&](std::uint32_t a, std::uint32_t b) { return key(a) < key(b); });
  children.clear();
  for (std::size_t i = 0; i < triplets_.size(); ++i) {
    const std::uint32_t t = triplets_[i], matched = options_.TripletResidues(t) & present;
    if (i > 0 && (options_.TripletResidues(triplets_[i - 1]) & present) == matched) continue;
    // The residue set of the codon: every present residue whose codons it holds.
    std::uint32_t set = 0;
    std::size_t w = 0;
    for (std::uint32_t m = present; m; m &= m - 1) {
      const auto r = static_cast<std::size_t>(std::countr_zero(m));
      if ((own[r] & ~t) == 0) set |= 1u << r;
      if (matched >> r & 1) w += weight[r];
    }
    children.push_back({set, matched, options_.TripletFactor(t), w});
  }
  std::stable_sort(children.begin(), children.end(), [](const Child& a, const Child& b) {
    return a.weight != b.weight ? a.weight > b.weight : a.factor < b.factor;
  });
}

void WindowSolver::SearchProtein() {
  const std::vector<Distinct>& strings = *strings_;
  std::vector<std::size_t> alive(strings.size());
  for (std::size_t i = 0; i < alive.size(); ++i) alive[i] = i;
  // The positions where the strings disagree most first: their losses
  // bound the rest early.
  std::vector<std::size_t> top(n_, 0);
  std::vector<std::uint32_t> present(n_, 0);
  for (std::size_t j = 0; j < n_; ++j) {
    std::size_t weight[32] = {};
    for (const Distinct& x : strings) {
      weight[x.letters[j]] += x.weight;
      present[j] |= 1u << x.letters[j];
    }
    top[j] = *std::max_element(weight, weight + 32);
  }
  order_.resize(n_);
  levels_.resize(n_);
  for (std::size_t j = 0; j < n_; ++j) order_[j] = j;
  std::stable_sort(order_.begin(), order_.end(),
                   [&](std::size_t a, std::size_t b) { return top[a] < top[b]; });
  // The least factor of a codon that matches each residue, at each position:
  // every codon the search can choose there is among those reached from all
  // the residues present at the start.
  std::vector<std::array<double, 32>> least(n_);
  std::uint32_t own[32] = {};
  for (std::size_t r = 0; r < kResidueLetters.size(); ++r) own[r] = options_.ResidueTriplet(r);
  for (std::size_t j = 0; j < n_; ++j) {
    least[j].fill(std::numeric_limits<double>::infinity());
    Reach(present[j], 1.0, own);
    for (std::uint32_t t : triplets_) {
      for (std::uint32_t m = options_.TripletResidues(t); m; m &= m - 1) {
        double& f = least[j][static_cast<std::size_t>(std::countr_zero(m))];
        f = std::min(f, options_.TripletFactor(t));
      }
    }
  }
  need_.assign(strings.size() * (n_ + 1), 1.0);
  for (std::size_t i = 0; i < strings.size(); ++i) {
    double* need = &need_[i * (n_ + 1)];
    for (std::size_t d = n_; d-- > 0;) {
      need[d] = need[d + 1] * least[order_[d]][strings[i].letters[order_[d]]];
    }
  }
  SearchColumns(0, alive, 1.0);
}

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
  // At most the strings whose least needs fit under the cap can be matched.
  std::size_t total = 0, bound = 0;
  for (std::size_t i : alive) {
    total += strings[i].weight;
    if (degeneracy * need_[i * (n_ + 1) + depth] <= cap_) bound += strings[i].weight;
  }
  if (bound == 0 || !best_.Beats(bound, degeneracy)) return;
  if (depth == n_) {
    best_.covered = total;
    best_.degeneracy = degeneracy;
    best_.sets = sets_;
    return;
  }
  // The residues present at each open position, and their weights here.
  Level& level = levels_[depth];
  std::vector<std::uint32_t>& seenAt = level.seenAt;
  seenAt.assign(n_, 0);
  const std::size_t j = order_[depth];
  std::size_t weight[32] = {};
  for (std::size_t i : alive) {
    for (std::size_t d = depth; d < n_; ++d) {
      seenAt[order_[d]] |= 1u << strings[i].letters[order_[d]];
    }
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
  if (!best_.Beats(bound, degeneracy * rest)) return;
  Choices(seenAt[j], degeneracy * rest, weight, level.children);
  std::vector<std::size_t>& next = level.next;
  for (const Child& c : level.children) {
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
