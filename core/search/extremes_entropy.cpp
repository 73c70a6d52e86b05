// The programmes indexed by the entropy sum s: the least and greatest h of
// every s over the members of a class, and the best member read back from
// them. For a fixed s the Tm is monotone in h, so those two are the only
// candidates of each s. s is counted in units of the tables' common divisor.

#include "core/search/extremes_entropy.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

namespace quillabet::search_internal {
namespace {

struct STable {
  std::int64_t lo = 0;                   // s of index 0, in units
  std::vector<std::int32_t> minH, maxH;  // kNoMin / kNoMax where no member has that s
  bool Empty() const { return minH.empty(); }
};
// Sentinels far beyond any sum, which stay recognisable after additions.
constexpr std::int32_t kNoMin = 1'000'000'000;
constexpr std::int32_t kNoMax = -1'000'000'000;
bool Reached(std::int32_t minH) { return minH < kNoMin / 2; }

// The inner loop of the programmes indexed by s, written for the vectoriser:
// the tables never overlap.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
[[gnu::optimize("tree-vectorize"), gnu::target_clones("avx2", "sse4.1", "default")]]
#endif
void ShiftedMinMax(std::int32_t* __restrict tmin, std::int32_t* __restrict tmax,
                   const std::int32_t* __restrict fmin, const std::int32_t* __restrict fmax,
                   std::size_t n, std::int32_t dh) {
  for (std::size_t i = 0; i < n; ++i) {
    tmin[i] = std::min(tmin[i], fmin[i] + dh);
    tmax[i] = std::max(tmax[i], fmax[i] + dh);
  }
}

// Adds the members of `from`, shifted by a term, to `into`.
void MergeShifted(STable& into, const STable& from, const Term& term, int unit) {
  if (from.Empty()) return;
  const std::int64_t lo = from.lo + term.s / unit;
  const std::int64_t hi = lo + static_cast<std::int64_t>(from.minH.size()) - 1;
  if (into.Empty()) {
    into.lo = lo;
    into.minH.assign(from.minH.size(), kNoMin);
    into.maxH.assign(from.minH.size(), kNoMax);
  } else if (lo < into.lo || hi >= into.lo + static_cast<std::int64_t>(into.minH.size())) {
    const std::int64_t newLo = std::min(lo, into.lo);
    const std::int64_t newHi =
        std::max(hi, into.lo + static_cast<std::int64_t>(into.minH.size()) - 1);
    STable grown;
    grown.lo = newLo;
    grown.minH.assign(static_cast<std::size_t>(newHi - newLo + 1), kNoMin);
    grown.maxH.assign(grown.minH.size(), kNoMax);
    std::copy(into.minH.begin(), into.minH.end(), grown.minH.begin() + (into.lo - newLo));
    std::copy(into.maxH.begin(), into.maxH.end(), grown.maxH.begin() + (into.lo - newLo));
    into = std::move(grown);
  }
  ShiftedMinMax(into.minH.data() + (lo - into.lo), into.maxH.data() + (lo - into.lo),
                from.minH.data(), from.maxH.data(), from.minH.size(), term.h);
}

STable Single() {
  STable t;
  t.minH = {0};
  t.maxH = {0};
  return t;
}

// Chain completions by s: back[p][code] covers the positions p.. given the
// letters before p (as a left side code).
std::vector<std::array<STable, 16>> ChainTables(const Problem& problem, int unit) {
  const int n = problem.length;
  std::vector<std::array<STable, 16>> back(n + 1);
  auto valid = [&](int p, int code) {
    if ((code & 3) >= problem.Count(p - 1) || (code >> 2) >= problem.Count(p - 2)) return false;
    return (code >> 2) == 0 || LeftSide(problem, p - 1, code).y == kI;
  };
  for (int code = 0; code < 16; ++code) {
    if (!valid(n, code)) continue;
    const Side side = LeftSide(problem, n - 1, code);
    MergeShifted(back[n][code], Single(), EndTerm(*problem.t, side.x, side.y), unit);
  }
  for (int p = n - 1; p >= 0; --p) {
    for (int code = 0; code < 16; ++code) {
      if (!valid(p, code)) continue;
      const Side side = LeftSide(problem, p - 1, code);
      for (int i = 0; i < problem.options[p].count; ++i) {
        if (!problem.Allowed(p, i)) continue;
        const Letter c = problem.options[p].letters[i];
        MergeShifted(back[p][code], back[p + 1][NextCode(code, i, c)],
                     LeftTerm(*problem.t, side.x, side.y, c, p == 0), unit);
      }
    }
  }
  return back;
}

// Pair completions by s: inner[k][state] covers the pairs k.. and the middle
// given the state after k pairs.
std::vector<std::vector<STable>> PairTables(const Problem& problem, Mode mode, int unit) {
  const int pairs = problem.length / 2;
  std::vector<std::vector<STable>> inner(pairs + 1, std::vector<STable>(kStates));
  ForEachClose(
      problem, mode, StatesAfter(problem, mode, pairs),
      [&](int st, const Term& term, int) { MergeShifted(inner[pairs][st], Single(), term, unit); });
  for (int k = pairs - 1; k >= 0; --k) {
    ForEachPairTransition(problem, mode, k, StatesAfter(problem, mode, k),
                          [&](int from, int to, const Term& term, int, int) {
                            MergeShifted(inner[k][from], inner[k + 1][to], term, unit);
                          });
  }
  return inner;
}

// The outer pairs by s: one table per state (empty where unreached).
using Level = std::vector<STable>;

Level StartLevel() {
  Level level(kStates);
  level[0] = Single();
  return level;
}

std::vector<int> Reached(const Level& level) {
  std::vector<int> states;
  for (int st = 0; st < kStates; ++st) {
    if (!level[st].Empty()) states.push_back(st);
  }
  return states;
}

// Merges every transition that forEach lists into a new level, sizing each
// table once.
template <class ForEach>
Level Advance(const Level& cur, int size, int unit, ForEach&& forEach) {
  std::vector<std::int64_t> lo(size, std::numeric_limits<std::int64_t>::max());
  std::vector<std::int64_t> hi(size, std::numeric_limits<std::int64_t>::min());
  forEach([&](int from, int to, const Term& term) {
    const std::int64_t l = cur[from].lo + term.s / unit;
    lo[to] = std::min(lo[to], l);
    hi[to] = std::max(hi[to], l + static_cast<std::int64_t>(cur[from].minH.size()) - 1);
  });
  Level next(size);
  for (int st = 0; st < size; ++st) {
    if (lo[st] > hi[st]) continue;
    next[st].lo = lo[st];
    next[st].minH.assign(static_cast<std::size_t>(hi[st] - lo[st] + 1), kNoMin);
    next[st].maxH.assign(next[st].minH.size(), kNoMax);
  }
  forEach(
      [&](int from, int to, const Term& term) { MergeShifted(next[to], cur[from], term, unit); });
  return next;
}

Level StepPairs(const Problem& problem, Mode mode, int k, const Level& cur, int unit) {
  return Advance(cur, kStates, unit, [&](auto&& f) {
    ForEachPairTransition(problem, mode, k, Reached(cur),
                          [&](int from, int to, const Term& term, int, int) { f(from, to, term); });
  });
}

// The members by s once every pair is placed (empty when there is none).
STable ClosePairs(const Problem& problem, Mode mode, const Level& cur, int unit) {
  Level done = Advance(cur, 1, unit, [&](auto&& f) {
    ForEachClose(problem, mode, Reached(cur),
                 [&](int st, const Term& term, int) { f(st, 0, term); });
  });
  return std::move(done[0]);
}

// The class's best member from the tables: its Tm first, then the letters
// fixed from the left, each the first that still attains that Tm.
class ByEntropy {
 public:
  ByEntropy(const Problem& problem, const TmOrder& order, int unit)
      : problem_(problem), work_(problem), order_(order), unit_(unit) {}

  ClassResult Solve(Mode mode, const ClassConstants& k) {
    ClassResult r;
    r.empty = false;
    const int n = problem_.length;
    std::int64_t h = 0, s = 0;
    if (mode == Mode::All) {
      const auto back = ChainTables(problem_, unit_);
      r.value = *BestOfTable(back[0][0], k);
      WalkChain(problem_, &work_, [&](int p, const Term& upTo, int next) {
        return Attains(back[p + 1][next], upTo.h, upTo.s, k, r.value);
      });
    } else if (mode == Mode::Pal) {
      // The left letters decide the member, so the fixed part is one state.
      const auto inner = PairTables(problem_, mode, unit_);
      r.value = *BestOfTable(inner[0][0], k);
      int state = 0;
      const int pairs = n / 2;
      for (int pair = 0; pair < pairs; ++pair) {
        bool done = false;
        ForEachPairTransition(
            problem_, mode, pair, {state}, [&](int, int to, const Term& term, int ia, int) {
              if (done || !Attains(inner[pair + 1][to], h + term.h, s + term.s, k, r.value)) return;
              done = true;
              work_.only[pair] = static_cast<std::int8_t>(ia);
              h += term.h;
              s += term.s;
              state = to;
            });
      }
      if (n % 2 == 1) {
        bool done = false;
        ForEachClose(problem_, mode, {state}, [&](int, const Term& term, int ic) {
          if (done || !Attains(Single(), h + term.h, s + term.s, k, r.value)) return;
          done = true;
          work_.only[pairs] = static_cast<std::int8_t>(ic);
        });
      }
    } else {
      SolveNonByS(k, r);
    }
    r.member = FixedMember(work_, mode);
    return r;
  }

 private:
  std::optional<TmValue> BestOfTable(const STable& t, const ClassConstants& k) const {
    std::optional<TmValue> best;
    for (std::size_t i = 0; i < t.minH.size(); ++i) {
      if (!Reached(t.minH[i])) continue;
      const std::int64_t s = (t.lo + static_cast<std::int64_t>(i)) * unit_;
      for (std::int32_t h : {t.minH[i], t.maxH[i]}) {
        const TmValue v = k.Value(h, s);
        if (!best || order_.Better(v, *best)) best = v;
      }
    }
    return best;
  }

  // Whether a fixed part with sums (h0, s0) and some completion in the table
  // reach the target value. For a fixed s the Tm is monotone in h, so the
  // target, being optimal, can only be met at the least or greatest h.
  bool Attains(const STable& t, std::int64_t h0, std::int64_t s0, const ClassConstants& k,
               const TmValue& target) const {
    const long double goal = target.zero ? 0 : static_cast<long double>(target.num) / target.den;
    for (std::size_t i = 0; i < t.minH.size(); ++i) {
      if (!Reached(t.minH[i])) continue;
      const std::int64_t s = s0 + (t.lo + static_cast<std::int64_t>(i)) * unit_;
      for (std::int32_t h : {t.minH[i], t.maxH[i]}) {
        const TmValue v = k.Value(h0 + h, s);
        if (v.zero != target.zero) {
          if (order_.Equal(v, target)) return true;
          continue;
        }
        if (!v.zero) {
          const long double ratio = static_cast<long double>(v.num) / v.den;
          if (std::fabs(ratio - goal) > 1e-6L * (1 + std::fabs(goal))) continue;
        }
        if (order_.Equal(v, target)) return true;
      }
    }
    return false;
  }

  // Runs the pairs from level `from` on, filling the later levels, and returns
  // the closed table.
  STable SweepLevels(const Problem& p, int from, std::vector<Level>& levels) const {
    const int pairs = p.length / 2;
    for (int j = from; j < pairs; ++j) levels[j + 1] = StepPairs(p, Mode::Non, j, levels[j], unit_);
    return ClosePairs(p, Mode::Non, levels[pairs], unit_);
  }

  // The left letters (option indices) of one member that attains the target,
  // traced back through the levels of a sweep: an entry that is the least (or
  // greatest) h of its state and s comes from an entry that is the least (or
  // greatest) of its own.
  std::optional<std::vector<int>> Trace(const Problem& p, const std::vector<Level>& levels,
                                        const STable& closed, const ClassConstants& k,
                                        const TmValue& target) const {
    const int pairs = p.length / 2;
    std::int64_t s = 0;
    std::int32_t h = 0;
    bool least = true, found = false;
    for (std::size_t i = 0; i < closed.minH.size() && !found; ++i) {
      if (!Reached(closed.minH[i])) continue;
      for (bool useLeast : {true, false}) {
        const std::int32_t hh = useLeast ? closed.minH[i] : closed.maxH[i];
        const std::int64_t ss = closed.lo + static_cast<std::int64_t>(i);
        if (!found && order_.Equal(k.Value(hh, ss * unit_), target)) {
          found = true;
          least = useLeast;
          h = hh;
          s = ss;
        }
      }
    }
    if (!found) return std::nullopt;
    auto holds = [&](const STable& t, std::int64_t ss, std::int32_t hh) {
      const std::int64_t i = ss - t.lo;
      if (t.Empty() || i < 0 || i >= static_cast<std::int64_t>(t.minH.size())) return false;
      return (least ? t.minH[i] : t.maxH[i]) == hh && Reached(t.minH[i]);
    };
    int state = -1;
    ForEachClose(p, Mode::Non, Reached(levels[pairs]), [&](int st, const Term& term, int) {
      if (state < 0 && holds(levels[pairs][st], s - term.s / unit_, h - term.h)) {
        state = st;
        s -= term.s / unit_;
        h -= term.h;
      }
    });
    std::vector<int> left(pairs, 0);
    // Among the predecessors, the one with the earliest left letter: the
    // member then tends to be the first in the choice orders, which spares
    // trials.
    for (int j = pairs - 1; j >= 0 && state >= 0; --j) {
      const int to = state;
      state = -1;
      Term step;
      ForEachPairTransition(p, Mode::Non, j, Reached(levels[j]),
                            [&](int from, int next, const Term& term, int ia, int) {
                              if (next != to || (state >= 0 && ia >= left[j])) return;
                              if (holds(levels[j][from], s - term.s / unit_, h - term.h)) {
                                state = from;
                                left[j] = ia;
                                step = term;
                              }
                            });
      s -= step.s / unit_;
      h -= step.h;
    }
    if (state < 0) return std::nullopt;
    return left;
  }

  // The class of members that are not self-complementary, by s. The left
  // letters of the pairs are fixed from the outside in, each trial running the
  // inner pairs anew from the cached outer levels; with every left letter fixed,
  // the middle and then the right letters (from the inside out) are tested
  // against the cached outer tables and the fixed inner part.
  void SolveNonByS(const ClassConstants& k, ClassResult& r) {
    const Mode mode = Mode::Non;
    const int n = problem_.length, pairs = n / 2;
    auto attainsTarget = [&](const STable& t) {
      return !t.Empty() && Attains(t, 0, 0, k, r.value);
    };
    // outer[j]: the first j pairs with their left letters fixed so far; the
    // levels after the one being decided are scratch space for the trials.
    std::vector<Level> outer(pairs + 1);
    outer[0] = StartLevel();
    const STable all = SweepLevels(work_, 0, outer);
    r.value = *BestOfTable(all, k);
    // One member attaining the target with the letters fixed so far: its
    // letter is accepted without a trial, and only the letters before it in
    // the choice order need one.
    std::vector<int> member = *Trace(work_, outer, all, k, r.value);
    auto lastAllowed = [&](int p) {
      int last = 0;
      for (int i = 0; i < work_.options[p].count; ++i) {
        if (problem_.Allowed(p, i)) last = i;
      }
      return last;
    };
    for (int pair = 0; pair < pairs; ++pair) {
      for (int i = 0; i < work_.options[pair].count; ++i) {
        if (!problem_.Allowed(pair, i)) continue;
        work_.only[pair] = static_cast<std::int8_t>(i);
        if (i != member[pair]) {
          const STable closed = SweepLevels(work_, pair, outer);
          if (closed.Empty() || !Attains(closed, 0, 0, k, r.value)) continue;
          member = *Trace(work_, outer, closed, k, r.value);
        }
        outer[pair + 1] = StepPairs(work_, mode, pair, outer[pair], unit_);
        break;
      }
    }
    if (n % 2 == 1) {
      const int last = lastAllowed(pairs);
      for (int i = 0; i <= last; ++i) {
        if (!problem_.Allowed(pairs, i)) continue;
        work_.only[pairs] = static_cast<std::int8_t>(i);
        if (i == last || attainsTarget(ClosePairs(work_, mode, outer[pairs], unit_))) break;
      }
    }
    // inner[st]: the sums of the fixed inner part after the state st.
    std::vector<std::optional<Term>> inner(kStates);
    ForEachClose(work_, mode, StatesAfter(work_, mode, pairs),
                 [&](int st, const Term& term, int) { inner[st] = term; });
    for (int pair = pairs - 1; pair >= 0; --pair) {
      const int rp = n - 1 - pair;
      const int last = lastAllowed(rp);
      const std::vector<int> from = Reached(outer[pair]);
      for (int i = 0; i <= last; ++i) {
        if (!problem_.Allowed(rp, i)) continue;
        work_.only[rp] = static_cast<std::int8_t>(i);
        bool found = i == last;
        ForEachPairTransition(
            work_, mode, pair, from, [&](int st, int to, const Term& term, int, int) {
              found = found || (inner[to] && Attains(outer[pair][st], term.h + inner[to]->h,
                                                     term.s + inner[to]->s, k, r.value));
            });
        if (found) break;
      }
      std::vector<std::optional<Term>> outerInner(kStates);
      ForEachPairTransition(work_, mode, pair, StatesAfter(work_, mode, pair),
                            [&](int st, int to, const Term& term, int, int) {
                              if (inner[to]) outerInner[st] = term + *inner[to];
                            });
      inner = std::move(outerInner);
    }
  }

  const Problem& problem_;
  Problem work_;
  TmOrder order_;
  int unit_;
};

}  // namespace

ClassResult BestMemberByEntropy(const Problem& problem, Mode mode, const ClassConstants& k,
                                const TmOrder& order, int unit) {
  return ByEntropy(problem, order, unit).Solve(mode, k);
}

}  // namespace quillabet::search_internal
