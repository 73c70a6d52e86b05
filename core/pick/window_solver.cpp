// The window solver's entry: the exact search for the window's kind of
// letters at the cap, then at the least degeneracy that stays within the
// slack, and the greedy primer it falls back to beyond the node budget.
#include <algorithm>
#include <tuple>

#include "core/pick/pick_internal.h"

namespace quillabet::pick_internal {
namespace {

// The degeneracies a primer can have under the cap: products of code and
// codon sizes, so of 2s and 3s.
std::vector<double> Degeneracies(double cap) {
  std::vector<double> all;
  for (double a = 1; a <= cap; a *= 2) {
    for (double b = a; b <= cap; b *= 3) all.push_back(b);
  }
  std::sort(all.begin(), all.end());
  return all;
}

}  // namespace

Solution WindowSolver::Solve(const std::vector<Distinct>& strings, std::size_t n,
                             const SolverRules& rules, const std::vector<std::uint32_t>* seed) {
  strings_ = &strings;
  n_ = n;
  rules_ = rules;
  kept_.clear();
  if (seed && seed->size() == n) {
    Solution s;
    s.covered = CoverageOf(*seed, &s.degeneracy);
    s.sets = *seed;
    if (s.degeneracy <= rules.cap) Keep(s);
  }
  Solution best = SolveAt(rules.cap);
  if (best.covered == 0 || rules.slack == 0) return best;
  const std::size_t floor = best.covered > rules.slack ? best.covered - rules.slack : 1;
  if (!best.exact) {
    // Of the primers found, the least degenerate within the slack.
    for (const Solution& s : kept_) {
      if (s.covered >= floor && (s.degeneracy < best.degeneracy ||
                                 (s.degeneracy == best.degeneracy && s.covered > best.covered))) {
        best = s;
      }
    }
    best.exact = false;
    return best;
  }
  // The least degeneracy whose best reaches the slack's floor: coverage
  // grows with the cap, so a bisection over the possible degeneracies.
  std::vector<double> caps = Degeneracies(best.degeneracy);
  while (!caps.empty() && caps.back() >= best.degeneracy) caps.pop_back();
  bool exact = true;
  std::size_t lo = 0, hi = caps.size();
  while (lo < hi) {
    const std::size_t mid = (lo + hi) / 2;
    Solution s = SolveAt(caps[mid]);
    exact = exact && s.exact;
    if (s.covered >= floor) {
      best = std::move(s);
      hi = mid;
    } else {
      lo = mid + 1;
    }
  }
  best.exact = exact;
  return best;
}

Solution& WindowSolver::Kept(double degeneracy) {
  for (Solution& s : kept_) {
    if (s.degeneracy == degeneracy) return s;
  }
  Solution& s = kept_.emplace_back();
  s.degeneracy = degeneracy;
  return s;
}

// The coverage of letter sets under the rules, and their degeneracy.
std::size_t WindowSolver::CoverageOf(const std::vector<std::uint32_t>& sets,
                                     double* degeneracy) const {
  std::vector<std::uint32_t> matched(n_);
  double d = 1;
  for (std::size_t j = 0; j < n_; ++j) {
    const auto [f, m] = Price(j, sets[j]);
    d *= f;
    matched[j] = nucleotide_ ? sets[j] : m;
  }
  if (degeneracy) *degeneracy = d;
  std::size_t covered = 0;
  for (const Distinct& x : *strings_) {
    std::size_t lacking = 0;
    bool tail = false;
    for (std::size_t j = 0; j < n_; ++j) {
      if (matched[j] >> x.letters[j] & 1) continue;
      ++lacking;
      tail = tail || j < rules_.tail;
    }
    covered += Fits(lacking, tail) ? x.weight : 0;
  }
  return covered;
}

// The best primer found so far under the cap.
Solution WindowSolver::Seeded(double cap) const {
  Solution best;
  for (const Solution& s : kept_) {
    if (s.degeneracy <= cap && s.covered > 0 && best.Beats(s.covered, s.degeneracy)) best = s;
  }
  return best;
}

Solution WindowSolver::SolveAt(double cap) {
  cap_ = cap;
  sets_.assign(n_, 0);
  factor_.assign(n_, 1);
  best_ = Seeded(cap);
  nodes_ = 0;
  aborted_ = false;
  if (!strings_->empty() && nucleotide_) SearchNucleotide();
  if (!strings_->empty() && !nucleotide_) SearchProtein();
  if (aborted_) {
    const Solution greedy = Greedy();
    if (greedy.covered > 0) Keep(greedy);
    if (best_.Beats(greedy.covered, greedy.degeneracy)) best_ = greedy;
    best_.exact = false;
  }
  return best_;
}

// The commonest letters, then one letter at a time where it covers the
// most further sequences.
Solution WindowSolver::Greedy() {
  const std::vector<Distinct>& strings = *strings_;
  Solution s;
  s.sets.assign(n_, 0);
  for (std::size_t j = 0; j < n_; ++j) {
    std::vector<std::size_t> count(32, 0);
    for (const Distinct& x : strings) count[x.letters[j]] += x.weight;
    const auto top =
        static_cast<std::uint32_t>(std::max_element(count.begin(), count.end()) - count.begin());
    s.sets[j] = 1u << top;
  }
  double d = 1;
  std::size_t now = CoverageOf(s.sets, &d);
  if (d > cap_) return Solution();
  for (;;) {
    std::vector<std::uint32_t> matched(n_);
    for (std::size_t j = 0; j < n_; ++j)
      matched[j] = nucleotide_ ? s.sets[j] : Price(j, s.sets[j]).second;
    // Strings one letter short of covered gain from a letter they lack:
    // gains[j * 32 + letter].
    std::vector<std::size_t> gains(n_ * 32, 0);
    std::size_t lacking[kMaxPickLength];
    for (const Distinct& x : strings) {
      std::size_t count = 0, tail = 0;
      for (std::size_t j = 0; j < n_; ++j) {
        if (matched[j] >> x.letters[j] & 1) continue;
        lacking[count++] = j;
        tail += j < rules_.tail;
      }
      if (Fits(count, tail > 0)) continue;
      const std::size_t loose = count - tail;
      const bool tailShort = tail == 1 && loose <= rules_.mismatches;
      if (!tailShort && !(tail == 0 && loose == rules_.mismatches + 1)) continue;
      for (std::size_t k = 0; k < count; ++k) {
        if (!tailShort || lacking[k] < rules_.tail) {
          gains[lacking[k] * 32 + x.letters[lacking[k]]] += x.weight;
        }
      }
    }
    std::size_t bestCovered = now, bestJ = 0;
    std::uint32_t bestSet = 0;
    double bestD = 0;
    for (std::size_t at = 0; at < gains.size(); ++at) {
      const std::size_t j = at / 32, w = gains[at];
      if (w == 0 || (nucleotide_ && j < rules_.plain)) continue;
      const std::uint32_t grown = s.sets[j] | 1u << (at % 32);
      double nd = 0;
      std::size_t c = now + w;
      if (nucleotide_) {
        nd = d / Price(j, s.sets[j]).first * Price(j, grown).first;
      } else {
        // A wider codon can match more than the one residue.
        std::vector<std::uint32_t> trial = s.sets;
        trial[j] = grown;
        c = CoverageOf(trial, &nd);
      }
      if (nd > cap_) continue;
      if (c > bestCovered || (c == bestCovered && c > now && nd < bestD)) {
        bestCovered = c, bestJ = j, bestSet = grown, bestD = nd;
      }
    }
    if (bestCovered <= now) {
      s.covered = now;
      s.degeneracy = d;
      return s;
    }
    s.sets[bestJ] = bestSet;
    d = bestD;
    now = bestCovered;
  }
}

}  // namespace quillabet::pick_internal
