// The protein window search: position by position over the codons of the
// residue sets a position allows, bounded by what each string still needs.
#include <algorithm>
#include <array>
#include <limits>
#include <tuple>

#include "core/pick/pick_internal.h"

namespace quillabet::pick_internal {
namespace {

// The degeneracies a codon can have, in order.
constexpr double kFactors[] = {1, 2, 3, 4, 6, 8, 9, 12, 16, 18, 24, 27, 32, 36, 48, 64};

}  // namespace

// The codons a position offers: every codon that joins the codons of a set of
// the residues `present` there, within the cap, cheapest first (then the one
// that translates to fewer residues, then the lowest, so that ties do not
// hang on the order they are found in). Each is reached by joining one more
// residue's codons to a codon already reached; a codon over the cap has no
// cheaper join, so it is not grown.
void WindowSolver::Codons(std::size_t j, std::uint32_t present,
                          std::vector<std::uint32_t>& codons) {
  // A codon without its third base joins the residues' first two.
  const std::uint32_t third = j == 0 && rules_.truncatedEnd ? 15u : 0u;
  std::vector<bool> reached(4096, false);
  codons.clear();
  const auto reach = [&](std::uint32_t t) {
    t |= third;
    if (reached[t] || CodonFactor(j, t) > cap_) return;
    reached[t] = true;
    codons.push_back(t);
  };
  for (std::uint32_t m = present; m; m &= m - 1) {
    reach(options_.ResidueTriplet(static_cast<std::size_t>(std::countr_zero(m))));
  }
  for (std::size_t i = 0; i < codons.size(); ++i) {
    for (std::uint32_t m = present; m; m &= m - 1) {
      reach(codons[i] | options_.ResidueTriplet(static_cast<std::size_t>(std::countr_zero(m))));
    }
  }
  const auto key = [&](std::uint32_t t) {
    return std::make_tuple(CodonFactor(j, t), std::popcount(options_.TripletResidues(t)), t);
  };
  std::sort(codons.begin(), codons.end(),
            [&](std::uint32_t a, std::uint32_t b) { return key(a) < key(b); });
}

// The choices at position j: of the codons that match the same residues of
// `seen` (those the still-matched strings have there), the first, so the
// cheapest; none dearer than `most` or than the cap allows after `base`.
// Heaviest first, then cheapest.
void WindowSolver::Choices(std::size_t j, std::uint32_t seen, double base, double most,
                           const std::size_t* weight, std::vector<Child>& children) {
  // Open addressing by the matched residues; a slot is free unless stamped
  // with this call's generation.
  if (++generation_ == 0) {
    std::fill(slotStamp_.begin(), slotStamp_.end(), 0);
    generation_ = 1;
  }
  const std::size_t slots = slotStamp_.size();
  children.clear();
  for (std::uint32_t t : codons_[j]) {
    const double factor = CodonFactor(j, t);
    if (base * factor > cap_ || factor > most) break;
    const std::uint32_t matched = options_.TripletResidues(t) & seen;
    if (matched == 0) continue;
    std::size_t slot = (matched * 2654435761u) % slots;
    while (slotStamp_[slot] == generation_ && children[slotChild_[slot]].matched != matched) {
      slot = (slot + 1) % slots;
    }
    if (slotStamp_[slot] == generation_) continue;
    slotStamp_[slot] = generation_;
    slotChild_[slot] = static_cast<std::uint32_t>(children.size());
    std::size_t w = 0;
    for (std::uint32_t m = matched; m; m &= m - 1) w += weight[std::countr_zero(m)];
    children.push_back({t, matched, factor, w});
  }
  std::sort(children.begin(), children.end(), [](const Child& a, const Child& b) {
    if (a.weight != b.weight) return a.weight > b.weight;
    return a.factor != b.factor ? a.factor < b.factor : a.matched < b.matched;
  });
}

// The residues of position j whose codons all join into the codon: a set
// whose own codon is that one.
std::uint32_t WindowSolver::ResiduesOf(std::size_t j, std::uint32_t triplet) const {
  std::uint32_t set = 0;
  for (std::uint32_t m = present_[j]; m; m &= m - 1) {
    const auto r = static_cast<std::size_t>(std::countr_zero(m));
    if ((options_.ResidueTriplet(r) & ~triplet) == 0) set |= 1u << r;
  }
  return set;
}

void WindowSolver::SearchProtein() {
  const std::vector<Distinct>& strings = *strings_;
  std::vector<std::size_t> alive(strings.size());
  for (std::size_t i = 0; i < alive.size(); ++i) alive[i] = i;
  // The positions where the strings disagree most first: their losses
  // bound the rest early.
  std::vector<std::size_t> top(n_, 0);
  present_.assign(n_, 0);
  for (std::size_t j = 0; j < n_; ++j) {
    std::size_t weight[32] = {};
    for (const Distinct& x : strings) {
      weight[x.letters[j]] += x.weight;
      present_[j] |= 1u << x.letters[j];
    }
    top[j] = *std::max_element(weight, weight + 32);
  }
  order_.resize(n_);
  levels_.resize(n_);
  for (std::size_t j = 0; j < n_; ++j) order_[j] = j;
  std::stable_sort(order_.begin(), order_.end(),
                   [&](std::size_t a, std::size_t b) { return top[a] < top[b]; });
  // Each position's codons, and the least factor of one that matches each
  // residue there.
  codons_.resize(n_);
  least_.resize(n_);
  for (std::size_t j = 0; j < n_; ++j) {
    Codons(j, present_[j], codons_[j]);
    least_[j].fill(std::numeric_limits<double>::infinity());
    for (std::uint32_t t : codons_[j]) {
      for (std::uint32_t m = options_.TripletResidues(t); m; m &= m - 1) {
        double& f = least_[j][static_cast<std::size_t>(std::countr_zero(m))];
        f = std::min(f, CodonFactor(j, t));
      }
    }
  }
  need_.assign(strings.size() * (n_ + 1), 1.0);
  for (std::size_t i = 0; i < strings.size(); ++i) {
    double* need = &need_[i * (n_ + 1)];
    for (std::size_t d = n_; d-- > 0;) {
      need[d] = need[d + 1] * least_[order_[d]][strings[i].letters[order_[d]]];
    }
  }
  SearchColumns(0, alive, 1.0);
}

// Position by position over the codons of residue sets: a codon can match
// residues outside its set, so the strings alone do not decide the choices.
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
    Keep(best_);
    return;
  }
  // The residues the strings have at each open position, and their weights here.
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
  // Each later position costs at least the cheapest codon that matches one
  // of the residues there.
  double rest = 1;
  for (std::size_t d = depth + 1; d < n_; ++d) {
    double cheapest = std::numeric_limits<double>::infinity();
    for (std::uint32_t m = seenAt[order_[d]]; m; m &= m - 1) {
      cheapest = std::min(cheapest, least_[order_[d]][std::countr_zero(m)]);
    }
    rest *= cheapest;
  }
  if (!best_.Beats(bound, degeneracy * rest)) return;
  // A codon of factor f matches only residues whose least factor here is at
  // most f, and leaves only the strings whose least needs beyond fit under
  // the cap with it; the choices need go no further than the largest factor
  // whose strings could still win.
  double useful = 0;
  for (double f : kFactors) {
    if (degeneracy * rest * f > cap_) break;
    std::size_t w = 0;
    for (std::size_t i : alive) {
      if (least_[j][strings[i].letters[j]] <= f &&
          degeneracy * f * need_[i * (n_ + 1) + depth + 1] <= cap_) {
        w += strings[i].weight;
      }
    }
    if (w > 0 && best_.Beats(w, degeneracy * f)) useful = f;
  }
  if (useful == 0) return;
  Choices(j, seenAt[j], degeneracy * rest, useful, weight, level.children);
  // A choice can match at most the strings with one of its residues here
  // whose least needs beyond fit under the cap with its factor: their
  // weights by residue, for each factor the choices have.
  level.fits.clear();
  const auto fitting = [&](double factor) -> const std::array<std::size_t, 32>& {
    for (const auto& [f, fit] : level.fits) {
      if (f == factor) return fit;
    }
    auto& [f, fit] = level.fits.emplace_back(factor, std::array<std::size_t, 32>{});
    for (std::size_t i : alive) {
      if (degeneracy * factor * need_[i * (n_ + 1) + depth + 1] <= cap_) {
        fit[strings[i].letters[j]] += strings[i].weight;
      }
    }
    return fit;
  };
  std::vector<std::size_t>& next = level.next;
  for (const Child& c : level.children) {
    if (c.weight < best_.covered) break;  // heaviest first: none of the rest can win
    if (!best_.Beats(c.weight, degeneracy * c.factor)) continue;
    const std::array<std::size_t, 32>& fit = fitting(c.factor);
    std::size_t reachable = 0;
    for (std::uint32_t m = c.matched; m; m &= m - 1) reachable += fit[std::countr_zero(m)];
    if (reachable == 0 || !best_.Beats(reachable, degeneracy * c.factor)) continue;
    sets_[j] = ResiduesOf(j, c.triplet);
    if (depth + 1 == n_) {
      // The last position: the heaviest, then cheapest, choice is the answer here.
      best_.covered = c.weight;
      best_.degeneracy = degeneracy * c.factor;
      best_.sets = sets_;
      Keep(best_);
      break;
    }
    next.clear();
    for (std::size_t i : alive) {
      if (c.matched >> strings[i].letters[j] & 1) next.push_back(i);
    }
    SearchColumns(depth + 1, next, degeneracy * c.factor);
    if (aborted_) return;
  }
  sets_[j] = 0;
}

}  // namespace quillabet::pick_internal
