// The exact lowest- and highest-Tm members of a degenerate primer.
//
// Within one class of members (self-complementary or not) the reaction
// constants are fixed and Tm = 1000 kd h / Dz + C, where h and s are the
// integer sums (hundredths), K = kn / kd is the double of the equation's
// logarithmic part read as an exact binary fraction, and Dz = kd s + 100 kn
// has the sign of the denominator. When Dz has one sign over the class, the
// best ratio is found by Dinkelbach's iteration over exact integer linear
// minimisations, each a dynamic programme over the letters (every term reads
// at most four neighbouring letters). Otherwise a programme indexed by s keeps
// the least and greatest h of every s, which is enough since Tm is monotone in
// h for a fixed s. Ties go to the member first in the choice orders, read from
// the left.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>
#include <optional>

#include "core/search/letters.h"
#include "core/search/search.h"
#include "core/sequence/sequence.h"

namespace quillabet {
namespace {

using namespace search_internal;
using i128 = __int128;
using u128 = unsigned __int128;

// ---------------------------------------------------------------------------
// Exact arithmetic helpers.

struct U256 {
  u128 hi = 0, lo = 0;
};

U256 Multiply(u128 a, u128 b) {
  const std::uint64_t a0 = static_cast<std::uint64_t>(a), a1 = static_cast<std::uint64_t>(a >> 64);
  const std::uint64_t b0 = static_cast<std::uint64_t>(b), b1 = static_cast<std::uint64_t>(b >> 64);
  const u128 p00 = static_cast<u128>(a0) * b0, p01 = static_cast<u128>(a0) * b1;
  const u128 p10 = static_cast<u128>(a1) * b0, p11 = static_cast<u128>(a1) * b1;
  const u128 middle = (p00 >> 64) + static_cast<std::uint64_t>(p01) + static_cast<std::uint64_t>(p10);
  U256 r;
  r.lo = (middle << 64) | static_cast<std::uint64_t>(p00);
  r.hi = p11 + (p01 >> 64) + (p10 >> 64) + (middle >> 64);
  return r;
}

u128 Magnitude(i128 v) { return v < 0 ? -static_cast<u128>(v) : static_cast<u128>(v); }

// The sign of a*b - c*d, exactly.
int CompareProducts(i128 a, i128 b, i128 c, i128 d) {
  const int s1 = (a == 0 || b == 0) ? 0 : ((a < 0) != (b < 0) ? -1 : 1);
  const int s2 = (c == 0 || d == 0) ? 0 : ((c < 0) != (d < 0) ? -1 : 1);
  if (s1 != s2) return s1 < s2 ? -1 : 1;
  if (s1 == 0) return 0;
  const U256 p = Multiply(Magnitude(a), Magnitude(b)), q = Multiply(Magnitude(c), Magnitude(d));
  int m = p.hi != q.hi ? (p.hi < q.hi ? -1 : 1) : (p.lo != q.lo ? (p.lo < q.lo ? -1 : 1) : 0);
  return s1 > 0 ? m : -m;
}

// A Tm value: 0 exactly (a zero denominator or unusable conditions), or
// num / den + C.
struct TmValue {
  bool zero = true;
  i128 num = 0;
  i128 den = 1;  // > 0
};

// The sign of Tm(a) - Tm(b).
int CompareTm(const TmValue& a, const TmValue& b, double constantC) {
  if (a.zero && b.zero) return 0;
  if (!a.zero && !b.zero) return CompareProducts(a.num, b.den, b.num, a.den);
  // One value is 0, the other num/den + C: the constant part does not cancel.
  // The difference is never a rounding question for a real input, so a long
  // double decides.
  const TmValue& r = a.zero ? b : a;
  const long double tm = static_cast<long double>(r.num) / static_cast<long double>(r.den) +
                         static_cast<long double>(constantC);
  const int sign = tm < 0 ? -1 : (tm > 0 ? 1 : 0);
  return a.zero ? -sign : sign;
}

// ---------------------------------------------------------------------------
// The problem: the letter lists of the positions and the term tables.

struct Problem {
  int length = 0;
  std::vector<Choices> options;
  const TermTables* t = nullptr;

  Letter At(int pos, int index) const {
    return pos >= 0 && pos < length ? options[pos].letters[index] : kNone;
  }
  int Count(int pos) const { return pos >= 0 && pos < length ? options[pos].count : 1; }
  // only[p] >= 0 restricts position p to that letter of its options; the
  // state codes keep indexing the full options.
  std::vector<std::int8_t> only;
  bool Allowed(int pos, int index) const { return only[pos] < 0 || only[pos] == index; }
  Letter Chosen(int pos) const { return options[pos].letters[std::max<int>(only[pos], 0)]; }
};

Term operator+(Term a, const Term& b) { return Term{a.h + b.h, a.s + b.s}; }

// Left-to-right growth: letter c placed after y (and x before y). A step XI
// waits for the letter after it.
Term LeftTerm(const TermTables& t, Letter x, Letter y, Letter c, bool first) {
  Term r;
  if (y != kNone && !(IsBase(y) && c == kI)) r = r + t.Step(x, y, c, kNone);
  if (x != kNone && IsBase(x) && y == kI) r = r + t.Step(kNone, x, kI, c);
  if (first) r = r + t.init[c];
  return r;
}
// Right-to-left growth: letter c placed before v (and u after v). A step IY
// waits for the letter before it.
Term RightTerm(const TermTables& t, Letter u, Letter v, Letter c, bool last) {
  Term r;
  if (v != kNone && !(c == kI && IsBase(v))) r = r + t.Step(kNone, c, v, u);
  if (u != kNone && v == kI && IsBase(u)) r = r + t.Step(c, kI, u, kNone);
  if (last) r = r + t.init[c];
  return r;
}
// A left part ending p1 p2 meets a right part starting p3 p4.
Term JoinTerm(const TermTables& t, Letter p1, Letter p2, Letter p3, Letter p4) {
  Term r;
  if (p1 != kNone && IsBase(p1) && p2 == kI) r = r + t.Step(kNone, p1, kI, p3);
  if (p3 != kNone) r = r + t.Step(p1, p2, p3, p4);
  if (p4 != kNone && p3 == kI && IsBase(p4)) r = r + t.Step(p2, kI, p4, kNone);
  return r;
}
Term EndTerm(const TermTables& t, Letter x, Letter y) {
  Term r = t.init[y];
  if (x != kNone && IsBase(x) && y == kI) r = r + t.Step(kNone, x, kI, kNone);
  return r;
}

// A side of a growing text is its last letter (an index into the options of
// its position) and, only when that letter is I, the letter before it (an
// inosine step reads its other neighbour; no other step reads context).
// Code = before * 4 + last.
struct Side {
  Letter x, y;
};
Side LeftSide(const Problem& pr, int pos, int code) {  // pos: the last letter placed
  const Letter y = pr.At(pos, code & 3);
  return Side{y == kI ? pr.At(pos - 1, code >> 2) : kNone, y};
}
Side RightSide(const Problem& pr, int pos, int code) {
  const Letter v = pr.At(pos, code & 3);
  return Side{v == kI ? pr.At(pos + 1, code >> 2) : kNone, v};
}
int NextCode(int code, int index, Letter placed) { return (placed == kI ? (code & 3) << 2 : 0) | index; }

i128 Weighted(const Term& term, i128 wh, i128 ws) { return wh * term.h + ws * term.s; }

constexpr i128 kInfinite = static_cast<i128>(1) << 120;

// ---------------------------------------------------------------------------
// The chain programme over all members: linear weights, the member first in
// the choice orders among the minimisers.

struct LinearResult {
  bool feasible = false;
  i128 value = 0;
  std::vector<Letter> member;
  std::int64_t h = 0, s = 0;  // the member's sums without the symmetry term
};

// Fixes the letters from the left: at each position the first allowed letter
// that take(p, index, term, nextCode) accepts (the last one without asking).
// Returns the sums of the steps and ends placed, without the end term.
template <class Take>
Term WalkChain(const Problem& pr, Problem* fixed, Take&& take) {
  Term sums;
  int code = 0;
  for (int p = 0; p < pr.length; ++p) {
    const Side side = LeftSide(pr, p - 1, code);
    int last = -1;
    for (int i = 0; i < pr.options[p].count; ++i) {
      if (pr.Allowed(p, i)) last = i;
    }
    for (int i = 0; i <= last; ++i) {
      if (!pr.Allowed(p, i)) continue;
      const Letter c = pr.options[p].letters[i];
      const Term term = LeftTerm(*pr.t, side.x, side.y, c, p == 0);
      const int next = NextCode(code, i, c);
      if (i == last || take(p, sums + term, next)) {
        if (fixed) fixed->only[p] = static_cast<std::int8_t>(i);
        sums = sums + term;
        code = next;
        break;
      }
    }
  }
  const Side side = LeftSide(pr, pr.length - 1, code);
  return sums + EndTerm(*pr.t, side.x, side.y);
}

LinearResult MinimiseChain(const Problem& pr, i128 wh, i128 ws) {
  const int n = pr.length;
  const TermTables& t = *pr.t;
  // value[p][code]: the least weight of positions p.. given the letters before p.
  std::vector<std::array<i128, 16>> value(n + 1);
  for (int code = 0; code < 16; ++code) {
    const Side s = LeftSide(pr, n - 1, code);
    value[n][code] = Weighted(EndTerm(t, s.x, s.y), wh, ws);
  }
  for (int p = n - 1; p >= 0; --p) {
    for (int code = 0; code < 16; ++code) {
      if ((code & 3) >= pr.Count(p - 1) || (code >> 2) >= pr.Count(p - 2)) {
        value[p][code] = kInfinite;
        continue;
      }
      const Side s = LeftSide(pr, p - 1, code);
      if (s.y != kI && (code >> 2) != 0) {
        value[p][code] = kInfinite;
        continue;
      }
      i128 best = kInfinite;
      for (int i = 0; i < pr.options[p].count; ++i) {
        if (!pr.Allowed(p, i)) continue;
        const Letter c = pr.options[p].letters[i];
        const i128 v = Weighted(LeftTerm(t, s.x, s.y, c, p == 0), wh, ws) +
                       value[p + 1][NextCode(code, i, c)];
        best = std::min(best, v);
      }
      value[p][code] = best;
    }
  }
  LinearResult r;
  r.feasible = true;
  r.value = value[0][0];
  Problem fixed = pr;
  const Term sums = WalkChain(pr, &fixed, [&](int p, const Term& upTo, int next) {
    return Weighted(upTo, wh, ws) + value[p + 1][next] == r.value;
  });
  r.member.resize(n);
  for (int p = 0; p < n; ++p) r.member[p] = fixed.Chosen(p);
  r.h = sums.h;
  r.s = sums.s;
  return r;
}

// ---------------------------------------------------------------------------
// The two-ended programme: pairs of positions (k, n-1-k) from the outside in,
// which can require the member to be self-complementary (Pal) or not (Non).

enum class Mode { All, Pal, Non };

// State: left side code, right side code, flag (some pair does not complement).
inline int StateOf(int left, int right, int flag) { return (left * 16 + right) * 2 + flag; }
constexpr int kStates = 512;

// Calls visit(fromState, toState, term, ia, ib) for every transition of pair k.
template <class Visit>
void ForEachPairTransition(const Problem& pr, Mode mode, int k, const std::vector<int>& from,
                           Visit&& visit) {
  const TermTables& t = *pr.t;
  const int n = pr.length;
  const int lp = k, rp = n - 1 - k;
  for (int st : from) {
    const int flag = st & 1, right = (st >> 1) & 15, left = st >> 5;
    const Side ls = LeftSide(pr, lp - 1, left);
    const Side rs = RightSide(pr, rp + 1, right);
    for (int ia = 0; ia < pr.options[lp].count; ++ia) {
      if (!pr.Allowed(lp, ia)) continue;
      const Letter a = pr.options[lp].letters[ia];
      const Term lt = LeftTerm(t, ls.x, ls.y, a, k == 0);
      const int nl = NextCode(left, ia, a);
      for (int ib = 0; ib < pr.options[rp].count; ++ib) {
        if (!pr.Allowed(rp, ib)) continue;
        const Letter b = pr.options[rp].letters[ib];
        const int mismatch = b != kComplement[a];
        if (mode == Mode::Pal && mismatch) continue;
        const Term rt = RightTerm(t, rs.x, rs.y, b, k == 0);
        const int nf = mode == Mode::Non ? (flag | mismatch) : 0;
        visit(st, StateOf(nl, NextCode(right, ib, b), nf), lt + rt, ia, ib);
      }
    }
  }
}

// Calls close(state, term, ic) for every way to finish a state after all pairs
// (ic: the middle letter's index for an odd length, else -1).
template <class Close>
void ForEachClose(const Problem& pr, Mode mode, const std::vector<int>& from, Close&& close) {
  const TermTables& t = *pr.t;
  const int n = pr.length, pairs = n / 2;
  for (int st : from) {
    const int flag = st & 1, right = (st >> 1) & 15, left = st >> 5;
    const Side ls = LeftSide(pr, pairs - 1, left);
    const Side rs = RightSide(pr, n - pairs, right);
    if (n % 2 == 0) {
      if (mode == Mode::Non && !flag) continue;
      close(st, JoinTerm(t, ls.x, ls.y, rs.y, rs.x), -1);
      continue;
    }
    const int m = pairs;
    for (int ic = 0; ic < pr.options[m].count; ++ic) {
      if (!pr.Allowed(m, ic)) continue;
      const Letter c = pr.options[m].letters[ic];
      const bool self = kComplement[c] == c;
      if (mode == Mode::Pal && !self) continue;
      if (mode == Mode::Non && !(flag || !self)) continue;
      Term term = LeftTerm(t, ls.x, ls.y, c, m == 0);
      if (n == 1) term = term + t.init[c];
      term = term + JoinTerm(t, ls.y, c, rs.y, rs.x);
      close(st, term, ic);
    }
  }
}

std::vector<Letter> FixedMember(const Problem& pr, Mode mode) {
  // Every position (PAL: every left position and the middle) has one letter.
  std::vector<Letter> m(pr.length);
  for (int p = 0; p < pr.length; ++p) m[p] = pr.Chosen(p);
  if (mode == Mode::Pal) {
    for (int p = 0; p < pr.length / 2; ++p) m[pr.length - 1 - p] = kComplement[m[p]];
  }
  return m;
}

// The states after k pairs: left side, right side and (Non only) the flag.
std::vector<int> StatesAfter(const Problem& pr, Mode mode, int k) {
  if (k == 0) return {0};
  const int n = pr.length;
  std::vector<int> states;
  auto sides = [&](int pos, int neighbour) {
    std::vector<int> codes;
    for (int last = 0; last < pr.Count(pos); ++last) {
      const int before = pr.At(pos, last) == kI ? pr.Count(neighbour) : 1;
      for (int b = 0; b < before; ++b) codes.push_back(b << 2 | last);
    }
    return codes;
  };
  for (int left : sides(k - 1, k - 2)) {
    for (int right : sides(n - k, n - k + 1)) {
      if (mode == Mode::Pal) {
        // The right side mirrors the left one.
        const Side l = LeftSide(pr, k - 1, left), r = RightSide(pr, n - k, right);
        if (r.y != kComplement[l.y] || (l.y == kI && r.x != kComplement[l.x])) continue;
      }
      states.push_back(StateOf(left, right, 0));
      if (mode == Mode::Non) states.push_back(StateOf(left, right, 1));
    }
  }
  return states;
}

// The least weight over a class and the member first in the choice orders
// among those of least weight. A table of best completions (inner pairs and
// the middle) lets each letter be fixed from the left by testing it against
// the optimum: the left letters of the pairs from the outside in, the middle,
// then the right letters from the inside out.
LinearResult MinimisePairs(const Problem& pr, Mode mode, i128 wh, i128 ws) {
  const int n = pr.length, pairs = n / 2;
  using Table = std::array<i128, kStates>;
  std::vector<Table> completion(pairs + 1);
  std::vector<std::vector<int>> states(pairs + 1);
  for (int k = 0; k <= pairs; ++k) {
    states[k] = StatesAfter(pr, mode, k);
    completion[k].fill(kInfinite);
  }
  ForEachClose(pr, mode, states[pairs], [&](int st, const Term& term, int) {
    completion[pairs][st] = std::min(completion[pairs][st], Weighted(term, wh, ws));
  });
  for (int k = pairs - 1; k >= 0; --k) {
    const Table& inner = completion[k + 1];
    Table& here = completion[k];
    ForEachPairTransition(pr, mode, k, states[k], [&](int from, int to, const Term& term, int, int) {
      if (inner[to] != kInfinite) here[from] = std::min(here[from], Weighted(term, wh, ws) + inner[to]);
    });
  }
  LinearResult r;
  const i128 target = completion[0][0];
  if (target == kInfinite) return r;
  r.feasible = true;
  r.value = target;
  r.member.assign(n, kGap);

  // The left letters. outer[k]: least weight of the first k pairs over their
  // right letters, with the left letters fixed so far.
  Problem fixed = pr;
  std::vector<Table> outer(pairs + 1);
  for (Table& t : outer) t.fill(kInfinite);
  outer[0][0] = 0;
  std::vector<int> reached{0};
  for (int k = 0; k < pairs; ++k) {
    const Choices all = pr.options[k];
    for (int i = 0; i < all.count; ++i) {
      if (!pr.Allowed(k, i)) continue;
      fixed.only[k] = static_cast<std::int8_t>(i);
      Table next;
      next.fill(kInfinite);
      std::vector<int> nextReached;
      ForEachPairTransition(fixed, mode, k, reached, [&](int from, int to, const Term& term, int, int) {
        if (next[to] == kInfinite) nextReached.push_back(to);
        next[to] = std::min(next[to], outer[k][from] + Weighted(term, wh, ws));
      });
      i128 best = kInfinite;
      for (int st : nextReached) {
        if (completion[k + 1][st] != kInfinite) best = std::min(best, next[st] + completion[k + 1][st]);
      }
      if (best == target || i + 1 == all.count) {
        outer[k + 1] = next;
        reached = std::move(nextReached);
        break;
      }
    }
  }
  // The middle letter, then the right letters from the inside out. inner[st]:
  // the weight of the fixed inner part given the state before it.
  Table inner;
  inner.fill(kInfinite);
  if (n % 2 == 1) {
    const Choices all = pr.options[pairs];
    for (int i = 0; i < all.count; ++i) {
      if (!pr.Allowed(pairs, i)) continue;
      fixed.only[pairs] = static_cast<std::int8_t>(i);
      Table trial;
      trial.fill(kInfinite);
      i128 best = kInfinite;
      ForEachClose(fixed, mode, reached, [&](int st, const Term& term, int) {
        trial[st] = Weighted(term, wh, ws);
        best = std::min(best, outer[pairs][st] + trial[st]);
      });
      if (best == target || i + 1 == all.count) {
        ForEachClose(fixed, mode, states[pairs], [&](int st, const Term& term, int) {
          inner[st] = Weighted(term, wh, ws);
        });
        break;
      }
    }
  } else {
    ForEachClose(fixed, mode, states[pairs], [&](int st, const Term& term, int) {
      inner[st] = Weighted(term, wh, ws);
    });
  }
  std::vector<int> reachedAt = {0};
  for (int k = pairs - 1; k >= 0; --k) {
    // The states reached after k pairs with the fixed left letters.
    std::vector<int> from;
    for (int st : states[k]) {
      if (outer[k][st] != kInfinite) from.push_back(st);
    }
    const int rp = n - 1 - k;
    const Choices all = pr.options[rp];
    for (int i = 0; i < all.count; ++i) {
      if (!pr.Allowed(rp, i)) continue;
      fixed.only[rp] = static_cast<std::int8_t>(i);
      i128 best = kInfinite;
      ForEachPairTransition(fixed, mode, k, from, [&](int st, int to, const Term& term, int, int) {
        if (inner[to] != kInfinite) best = std::min(best, outer[k][st] + Weighted(term, wh, ws) + inner[to]);
      });
      if (best == target || i + 1 == all.count) break;
    }
    Table outerInner;
    outerInner.fill(kInfinite);
    ForEachPairTransition(fixed, mode, k, states[k], [&](int st, int to, const Term& term, int, int) {
      if (inner[to] != kInfinite) outerInner[st] = std::min(outerInner[st], Weighted(term, wh, ws) + inner[to]);
    });
    inner = outerInner;
  }
  for (int p = 0; p < n; ++p) r.member[p] = fixed.Chosen(p);
  const NearestNeighborSums sums = SumLetters(r.member.data(), n, *pr.t);
  r.h = sums.dH;
  r.s = sums.dS;
  return r;
}

// ---------------------------------------------------------------------------
// The programme indexed by s: the least and greatest h of every s over the
// members of a class. s is counted in units of the tables' common divisor.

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
    const std::int64_t newHi = std::max(hi, into.lo + static_cast<std::int64_t>(into.minH.size()) - 1);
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
std::vector<std::array<STable, 16>> ChainTables(const Problem& pr, int unit) {
  const int n = pr.length;
  std::vector<std::array<STable, 16>> back(n + 1);
  auto valid = [&](int p, int code) {
    if ((code & 3) >= pr.Count(p - 1) || (code >> 2) >= pr.Count(p - 2)) return false;
    return (code >> 2) == 0 || LeftSide(pr, p - 1, code).y == kI;
  };
  for (int code = 0; code < 16; ++code) {
    if (!valid(n, code)) continue;
    const Side side = LeftSide(pr, n - 1, code);
    MergeShifted(back[n][code], Single(), EndTerm(*pr.t, side.x, side.y), unit);
  }
  for (int p = n - 1; p >= 0; --p) {
    for (int code = 0; code < 16; ++code) {
      if (!valid(p, code)) continue;
      const Side side = LeftSide(pr, p - 1, code);
      for (int i = 0; i < pr.options[p].count; ++i) {
        if (!pr.Allowed(p, i)) continue;
        const Letter c = pr.options[p].letters[i];
        MergeShifted(back[p][code], back[p + 1][NextCode(code, i, c)],
                     LeftTerm(*pr.t, side.x, side.y, c, p == 0), unit);
      }
    }
  }
  return back;
}

// Pair completions by s: inner[k][state] covers the pairs k.. and the middle
// given the state after k pairs.
std::vector<std::vector<STable>> PairTables(const Problem& pr, Mode mode, int unit) {
  const int pairs = pr.length / 2;
  std::vector<std::vector<STable>> inner(pairs + 1, std::vector<STable>(kStates));
  ForEachClose(pr, mode, StatesAfter(pr, mode, pairs), [&](int st, const Term& term, int) {
    MergeShifted(inner[pairs][st], Single(), term, unit);
  });
  for (int k = pairs - 1; k >= 0; --k) {
    ForEachPairTransition(pr, mode, k, StatesAfter(pr, mode, k),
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
  forEach([&](int from, int to, const Term& term) { MergeShifted(next[to], cur[from], term, unit); });
  return next;
}

Level StepPairs(const Problem& pr, Mode mode, int k, const Level& cur, int unit) {
  return Advance(cur, kStates, unit, [&](auto&& f) {
    ForEachPairTransition(pr, mode, k, Reached(cur),
                          [&](int from, int to, const Term& term, int, int) { f(from, to, term); });
  });
}

// The members by s once every pair is placed (empty when there is none).
STable ClosePairs(const Problem& pr, Mode mode, const Level& cur, int unit) {
  Level done = Advance(cur, 1, unit, [&](auto&& f) {
    ForEachClose(pr, mode, Reached(cur), [&](int st, const Term& term, int) { f(st, 0, term); });
  });
  return std::move(done[0]);
}


// ---------------------------------------------------------------------------
// The constants of a class.

struct ClassConstants {
  bool zero = false;  // every member's Tm is 0 (unusable conditions)
  i128 kn = 0, kd = 1;
  int symmetryS = 0;  // the symmetry term's dS for self-complementary members

  i128 Dz(std::int64_t s) const { return kd * (s + symmetryS) + 100 * kn; }
  TmValue Value(std::int64_t h, std::int64_t s) const {
    TmValue v;
    if (zero) return v;
    i128 den = Dz(s);
    if (den == 0) return v;
    i128 num = 1000 * kd * h;
    if (den < 0) {
      den = -den;
      num = -num;
    }
    v.zero = false;
    v.num = num;
    v.den = den;
    return v;
  }
};

// K as an exact binary fraction kn / kd with kd <= 2^60 (a K smaller than 2^-8
// is first rounded to a multiple of 2^-60, a change of far less than the
// rounding of the Tm equation itself).
void SplitConstant(double k, i128& kn, i128& kd) {
  if (std::fabs(k) < 1.0 / 256) {
    kn = static_cast<i128>(std::llround(std::ldexp(k, 60)));
    kd = static_cast<i128>(1) << 60;
  } else {
    int exponent = 0;
    const double mantissa = std::frexp(k, &exponent);  // k = mantissa * 2^exponent
    kn = static_cast<i128>(std::ldexp(mantissa, 53));  // exact
    const int shift = 53 - exponent;
    if (shift >= 0) {
      kd = static_cast<i128>(1) << shift;
    } else {
      kn <<= -shift;
      kd = 1;
    }
  }
  while (kd > 1 && kn % 2 == 0) {
    kn /= 2;
    kd /= 2;
  }
}

ClassConstants MakeConstants(const ReactionConditions& c, int length, bool selfComplementary) {
  ClassConstants k;
  k.symmetryS = selfComplementary ? static_cast<int>(kSymmetryTerm.dS) : 0;
  const double sodium = EquivalentSodium(c);
  const double strands = c.PrimerConc / 1e9;
  const double x = selfComplementary || c.Application == ApplicationMode::Pcr ? 1.0 : 4.0;
  const double divisor = c.Method == TmMethod::Original ? 55.6 * x * 1.0 : x * 1.0;
  const double quotient = strands / divisor;
  if (!(sodium > 0) || !(strands > 0) || !std::isfinite(sodium) || !std::isfinite(strands) ||
      !(quotient > 0) || !std::isfinite(quotient)) {
    k.zero = true;
    return k;
  }
  double constant = 1.987 * std::log(quotient);
  if (c.Method == TmMethod::SantaLucia) {
    constant = 0.368 * static_cast<double>(length - 1) * std::log(sodium) + constant;
  }
  if (!std::isfinite(constant)) {
    k.zero = true;
    return k;
  }
  SplitConstant(constant, k.kn, k.kd);
  return k;
}

double ConstantC(const ReactionConditions& c) {
  if (c.Method == TmMethod::SantaLucia) return -273.15;
  const double sodium = EquivalentSodium(c);
  return -273.15 + 16.6 * std::log10(sodium / (1 + 0.7 * sodium));
}

// ---------------------------------------------------------------------------
// Solving one class.

struct ClassResult {
  bool empty = true;
  TmValue value;
  std::vector<Letter> member;
};

class Solver {
 public:
  Solver(Problem problem, SearchDirection direction, double constantC, int unit, double budget)
      : pr_(std::move(problem)), sigma_(direction == SearchDirection::Lowest ? 1 : -1),
        c_(constantC), unit_(unit), budget_(budget) {}

  // Set when a class needed the programme indexed by s and its estimated time
  // exceeded the budget; the results are then meaningless.
  bool OverBudget() const { return overBudget_; }

  // Better(a, b): a's Tm is strictly better than b's.
  bool Better(const TmValue& a, const TmValue& b) const {
    const int cmp = CompareTm(a, b, c_);
    return sigma_ > 0 ? cmp < 0 : cmp > 0;
  }

  ClassResult Solve(Mode mode, const ClassConstants& k) {
    ClassResult r;
    if (k.zero) {
      // Every member ties at 0: the first member of the class.
      if (!FirstMember(mode, [&](const Problem& p) { return Linear(p, mode, 0, 0, false).feasible; }))
        return r;
      r.empty = false;
      r.member = FixedMember(work_, mode);
      r.value = TmValue{};
      return r;
    }
    const LinearResult low = Linear(pr_, mode, 0, 1, true);
    if (!low.feasible) return r;
    const LinearResult high = Linear(pr_, mode, 0, -1, false);
    r.empty = false;
    const i128 dzLow = k.Dz(low.s), dzHigh = k.Dz(-static_cast<std::int64_t>(high.value));
    if (dzLow > 0 || dzHigh < 0) {
      SolveRatio(mode, k, low, r);
    } else {
      // Seconds, measured on a desktop core: the chain and the mirrored
      // programmes are linear in the length times the s range, the programme
      // of the non-self-complementary class quadratic.
      const double n = pr_.length;
      const double width = static_cast<double>(-high.value - low.s) / unit_ + 1;
      const double seconds = mode == Mode::Non ? 2e-8 * n * n * width : 1e-7 * n * width;
      if (seconds > budget_) {
        overBudget_ = true;
        return r;
      }
      SolveByS(mode, k, r);
    }
    return r;
  }

 private:
  LinearResult Linear(const Problem& p, Mode mode, i128 wh, i128 ws, bool wantMember) const {
    (void)wantMember;
    return mode == Mode::All ? MinimiseChain(p, wh, ws) : MinimisePairs(p, mode, wh, ws);
  }

  // Dinkelbach's iteration on g / Dz, g = sigma h, with Dz of one sign.
  void SolveRatio(Mode mode, const ClassConstants& k, LinearResult cur, ClassResult& r) {
    for (;;) {
      const i128 g0 = sigma_ * static_cast<i128>(cur.h);
      const i128 d0 = k.Dz(cur.s);
      const i128 wh = sigma_ * d0;
      const i128 ws = -g0 * k.kd;
      const i128 offset = -g0 * (k.kd * k.symmetryS + 100 * k.kn);
      LinearResult next = Linear(pr_, mode, wh, ws, true);
      if (next.value + offset < 0) {
        cur = std::move(next);
        continue;
      }
      // The optimal members are exactly the minimisers of these weights, and
      // the programmes give the first of them.
      cur = std::move(next);
      r.member = cur.member;
      break;
    }
    r.value = k.Value(cur.h, cur.s);
  }

  std::optional<TmValue> BestOfTable(const STable& t, const ClassConstants& k) const {
    std::optional<TmValue> best;
    for (std::size_t i = 0; i < t.minH.size(); ++i) {
      if (!Reached(t.minH[i])) continue;
      const std::int64_t s = (t.lo + static_cast<std::int64_t>(i)) * unit_;
      for (std::int32_t h : {t.minH[i], t.maxH[i]}) {
        const TmValue v = k.Value(h, s);
        if (!best || Better(v, *best)) best = v;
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
          if (CompareTm(v, target, c_) == 0) return true;
          continue;
        }
        if (!v.zero) {
          const long double ratio = static_cast<long double>(v.num) / v.den;
          if (std::fabs(ratio - goal) > 1e-6L * (1 + std::fabs(goal))) continue;
        }
        if (CompareTm(v, target, c_) == 0) return true;
      }
    }
    return false;
  }

  // Denominators of both signs (or zero): the programmes indexed by s.
  void SolveByS(Mode mode, const ClassConstants& k, ClassResult& r) {
    const int n = pr_.length;
    work_ = pr_;
    std::int64_t h = 0, s = 0;
    if (mode == Mode::All) {
      const auto back = ChainTables(pr_, unit_);
      r.value = *BestOfTable(back[0][0], k);
      WalkChain(pr_, &work_, [&](int p, const Term& upTo, int next) {
        return Attains(back[p + 1][next], upTo.h, upTo.s, k, r.value);
      });
    } else if (mode == Mode::Pal) {
      // The left letters decide the member, so the fixed part is one state.
      const auto inner = PairTables(pr_, mode, unit_);
      r.value = *BestOfTable(inner[0][0], k);
      int state = 0;
      const int pairs = n / 2;
      for (int kk = 0; kk < pairs; ++kk) {
        bool done = false;
        ForEachPairTransition(pr_, mode, kk, {state}, [&](int, int to, const Term& term, int ia, int) {
          if (done || !Attains(inner[kk + 1][to], h + term.h, s + term.s, k, r.value)) return;
          done = true;
          work_.only[kk] = static_cast<std::int8_t>(ia);
          h += term.h;
          s += term.s;
          state = to;
        });
      }
      if (n % 2 == 1) {
        bool done = false;
        ForEachClose(pr_, mode, {state}, [&](int, const Term& term, int ic) {
          if (done || !Attains(Single(), h + term.h, s + term.s, k, r.value)) return;
          done = true;
          work_.only[pairs] = static_cast<std::int8_t>(ic);
        });
      }
    } else {
      SolveNonByS(k, r);
    }
    r.member = FixedMember(work_, mode);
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
        if (!found && CompareTm(k.Value(hh, ss * unit_), target, c_) == 0) {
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
    const int n = pr_.length, pairs = n / 2;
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
        if (pr_.Allowed(p, i)) last = i;
      }
      return last;
    };
    for (int kk = 0; kk < pairs; ++kk) {
      for (int i = 0; i < work_.options[kk].count; ++i) {
        if (!pr_.Allowed(kk, i)) continue;
        work_.only[kk] = static_cast<std::int8_t>(i);
        if (i != member[kk]) {
          const STable closed = SweepLevels(work_, kk, outer);
          if (closed.Empty() || !Attains(closed, 0, 0, k, r.value)) continue;
          member = *Trace(work_, outer, closed, k, r.value);
        }
        outer[kk + 1] = StepPairs(work_, mode, kk, outer[kk], unit_);
        break;
      }
    }
    if (n % 2 == 1) {
      const int last = lastAllowed(pairs);
      for (int i = 0; i <= last; ++i) {
        if (!pr_.Allowed(pairs, i)) continue;
        work_.only[pairs] = static_cast<std::int8_t>(i);
        if (i == last || attainsTarget(ClosePairs(work_, mode, outer[pairs], unit_))) break;
      }
    }
    // inner[st]: the sums of the fixed inner part after the state st.
    std::vector<std::optional<Term>> inner(kStates);
    ForEachClose(work_, mode, StatesAfter(work_, mode, pairs),
                 [&](int st, const Term& term, int) { inner[st] = term; });
    for (int kk = pairs - 1; kk >= 0; --kk) {
      const int rp = n - 1 - kk;
      const int last = lastAllowed(rp);
      const std::vector<int> from = Reached(outer[kk]);
      for (int i = 0; i <= last; ++i) {
        if (!pr_.Allowed(rp, i)) continue;
        work_.only[rp] = static_cast<std::int8_t>(i);
        bool found = i == last;
        ForEachPairTransition(work_, mode, kk, from, [&](int st, int to, const Term& term, int, int) {
          found = found || (inner[to] && Attains(outer[kk][st], term.h + inner[to]->h,
                                                 term.s + inner[to]->s, k, r.value));
        });
        if (found) break;
      }
      std::vector<std::optional<Term>> outerInner(kStates);
      ForEachPairTransition(work_, mode, kk, StatesAfter(work_, mode, kk),
                            [&](int st, int to, const Term& term, int, int) {
                              if (inner[to]) outerInner[st] = term + *inner[to];
                            });
      inner = std::move(outerInner);
    }
  }

  // Fix and test: from the left, each position takes the first of its letters
  // for which `works` still holds. Leaves the fixed problem in work_.
  template <class Works>
  bool FirstMember(Mode mode, Works&& works) {
    work_ = pr_;
    if (!works(work_)) return false;
    const int last = mode == Mode::Pal ? (pr_.length + 1) / 2 : pr_.length;
    for (int p = 0; p < last; ++p) {
      const int count = work_.options[p].count;
      for (int i = 0; i < count; ++i) {
        work_.only[p] = static_cast<std::int8_t>(i);
        if (i + 1 == count || works(work_)) break;
      }
    }
    return true;
  }

  Problem pr_;
  Problem work_;
  int sigma_;
  double c_;
  int unit_;
  double budget_;
  bool overBudget_ = false;
};

bool IsPal(const std::vector<Letter>& m) { return IsSelfComplementaryLetters(m.data(), m.size()); }

// True when some member is self-complementary.
bool PalPossible(const Problem& pr) {
  const int n = pr.length;
  for (int p = 0; p <= (n - 1) / 2; ++p) {
    bool any = false;
    const Choices& a = pr.options[p];
    const Choices& b = pr.options[n - 1 - p];
    for (int i = 0; i < a.count; ++i) {
      for (int j = 0; j < b.count; ++j) any = any || b.letters[j] == kComplement[a.letters[i]];
    }
    if (!any) return false;
  }
  return true;
}

// Earlier in the choice orders, read from the left.
bool Precedes(const Problem& pr, const std::vector<Letter>& a, const std::vector<Letter>& b) {
  for (int p = 0; p < pr.length; ++p) {
    if (a[p] == b[p]) continue;
    for (int i = 0; i < pr.options[p].count; ++i) {
      if (pr.options[p].letters[i] == a[p]) return true;
      if (pr.options[p].letters[i] == b[p]) return false;
    }
  }
  return false;
}

int CommonUnit(const TermTables& t) {
  int g = static_cast<int>(-kSymmetryTerm.dS);
  for (const auto& a : t.step)
    for (const auto& b : a)
      for (const auto& c : b)
        for (const Term& term : c) g = std::gcd(g, std::abs(term.s));
  for (const Term& term : t.init) g = std::gcd(g, std::abs(term.s));
  return std::max(g, 1);
}

}  // namespace

std::optional<std::string> FindExtremeMemberWithin(std::string_view input,
                                                  SearchDirection direction,
                                                  const ReactionConditions& conditions,
                                                  double budgetSeconds) {
  return FindExtremeMemberWithin(input, direction, JudgingSet(direction), conditions,
                                 budgetSeconds);
}

std::optional<std::string> FindExtremeMemberWithin(std::string_view input,
                                                  SearchDirection direction, InosineSet set,
                                                  const ReactionConditions& conditions,
                                                  double budgetSeconds) {
  const int n = static_cast<int>(input.size());
  if (n == 0) return std::string();
  Problem pr;
  pr.length = n;
  pr.options.reserve(n);
  for (char c : input) pr.options.push_back(ChoicesOf(c));
  pr.only.assign(n, -1);
  pr.t = &TermTables::Get(set, conditions.ExcludeErroneous);

  std::vector<Letter> first(n);
  for (int p = 0; p < n; ++p) first[p] = pr.options[p].letters[0];
  const ClassConstants non = MakeConstants(conditions, n, false);
  const ClassConstants pal = MakeConstants(conditions, n, true);
  if (non.zero && pal.zero) return LettersToText(first);

  static const int unit = std::gcd(
      std::gcd(CommonUnit(TermTables::Get(InosineSet::Low, false)),
               CommonUnit(TermTables::Get(InosineSet::Low, true))),
      std::gcd(CommonUnit(TermTables::Get(InosineSet::High, false)),
               CommonUnit(TermTables::Get(InosineSet::High, true))));
  Solver solver(pr, direction, ConstantC(conditions), unit, budgetSeconds);
  // All members judged with the constants of the non-self-complementary ones:
  // exact for those, and a bound for the others.
  const ClassResult all = solver.Solve(Mode::All, non);
  ClassResult palResult;
  if (PalPossible(pr)) palResult = solver.Solve(Mode::Pal, pal);
  ClassResult nonResult;
  if (!IsPal(all.member)) {
    nonResult = all;
  } else if (palResult.empty || !solver.Better(palResult.value, all.value)) {
    nonResult = solver.Solve(Mode::Non, non);
  }
  if (solver.OverBudget()) return std::nullopt;
  const ClassResult* best = nullptr;
  for (const ClassResult* r : {&palResult, &nonResult}) {
    if (r->empty) continue;
    if (!best || solver.Better(r->value, best->value) ||
        (!solver.Better(best->value, r->value) && Precedes(pr, r->member, best->member))) {
      best = r;
    }
  }
  return LettersToText(best->member);
}

std::string FindExtremeMember(std::string_view input, SearchDirection direction,
                              const ReactionConditions& conditions) {
  return FindExtremeMember(input, direction, JudgingSet(direction), conditions);
}

std::string FindExtremeMember(std::string_view input, SearchDirection direction, InosineSet set,
                              const ReactionConditions& conditions) {
  return *FindExtremeMemberWithin(input, direction, set, conditions,
                                  std::numeric_limits<double>::infinity());
}

}  // namespace quillabet
