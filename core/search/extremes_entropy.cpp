// The programmes indexed by the entropy sum s: the least and greatest h of
// every s over the members of a class. s is counted in units of the tables'
// common divisor.

#include <limits>

#include "core/search/extremes_internal.h"

namespace quillabet::extremes_internal {
namespace {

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

}  // namespace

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

}  // namespace quillabet::extremes_internal
