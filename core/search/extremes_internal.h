// Shared by the files of the exact extreme-member finder: exact comparison of
// Tm values, the letter problem and its local terms, the linear programmes
// (over a chain of letters and over pairs of positions from both ends) and the
// programmes indexed by the entropy sum.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "core/search/letters.h"
#include "core/thermo/thermo.h"

namespace quillabet::extremes_internal {

using namespace search_internal;
using i128 = __int128;

// ---------------------------------------------------------------------------
// Exact values.

// A Tm value: 0 exactly (a zero denominator or unusable conditions), or
// num / den + C.
struct TmValue {
  bool zero = true;
  i128 num = 0;
  i128 den = 1;  // > 0
};

// The sign of Tm(a) - Tm(b), where C is the constant both values omit.
int CompareTm(const TmValue& a, const TmValue& b, double constantC);

// The constants of one class of members (self-complementary or not): K, the
// equation's logarithmic part, as the exact binary fraction kn / kd.
struct ClassConstants {
  bool zero = false;  // every member's Tm is 0 (unusable conditions)
  i128 kn = 0, kd = 1;
  int symmetryS = 0;  // the symmetry term's dS for self-complementary members

  i128 Dz(std::int64_t s) const { return kd * (s + symmetryS) + 100 * kn; }
  TmValue Value(std::int64_t h, std::int64_t s) const;
};

ClassConstants MakeConstants(const ReactionConditions& c, int length, bool selfComplementary);
// The constant C of Tm = 1000 kd h / Dz + C.
double ConstantC(const ReactionConditions& c);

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

inline Term operator+(Term a, const Term& b) { return Term{a.h + b.h, a.s + b.s}; }

// Left-to-right growth: letter c placed after y (and x before y). A step XI
// waits for the letter after it.
inline Term LeftTerm(const TermTables& t, Letter x, Letter y, Letter c, bool first) {
  Term r;
  if (y != kNone && !(IsBase(y) && c == kI)) r = r + t.Step(x, y, c, kNone);
  if (x != kNone && IsBase(x) && y == kI) r = r + t.Step(kNone, x, kI, c);
  if (first) r = r + t.init[c];
  return r;
}
// Right-to-left growth: letter c placed before v (and u after v). A step IY
// waits for the letter before it.
inline Term RightTerm(const TermTables& t, Letter u, Letter v, Letter c, bool last) {
  Term r;
  if (v != kNone && !(c == kI && IsBase(v))) r = r + t.Step(kNone, c, v, u);
  if (u != kNone && v == kI && IsBase(u)) r = r + t.Step(c, kI, u, kNone);
  if (last) r = r + t.init[c];
  return r;
}
// A left part ending p1 p2 meets a right part starting p3 p4.
inline Term JoinTerm(const TermTables& t, Letter p1, Letter p2, Letter p3, Letter p4) {
  Term r;
  if (p1 != kNone && IsBase(p1) && p2 == kI) r = r + t.Step(kNone, p1, kI, p3);
  if (p3 != kNone) r = r + t.Step(p1, p2, p3, p4);
  if (p4 != kNone && p3 == kI && IsBase(p4)) r = r + t.Step(p2, kI, p4, kNone);
  return r;
}
inline Term EndTerm(const TermTables& t, Letter x, Letter y) {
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
inline Side LeftSide(const Problem& problem, int pos, int code) {  // pos: the last letter placed
  const Letter y = problem.At(pos, code & 3);
  return Side{y == kI ? problem.At(pos - 1, code >> 2) : kNone, y};
}
inline Side RightSide(const Problem& problem, int pos, int code) {
  const Letter v = problem.At(pos, code & 3);
  return Side{v == kI ? problem.At(pos + 1, code >> 2) : kNone, v};
}
inline int NextCode(int code, int index, Letter placed) {
  return (placed == kI ? (code & 3) << 2 : 0) | index;
}

inline i128 Weighted(const Term& term, i128 weightH, i128 weightS) {
  return weightH * term.h + weightS * term.s;
}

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
Term WalkChain(const Problem& problem, Problem* fixed, Take&& take) {
  Term sums;
  int code = 0;
  for (int p = 0; p < problem.length; ++p) {
    const Side side = LeftSide(problem, p - 1, code);
    int last = -1;
    for (int i = 0; i < problem.options[p].count; ++i) {
      if (problem.Allowed(p, i)) last = i;
    }
    for (int i = 0; i <= last; ++i) {
      if (!problem.Allowed(p, i)) continue;
      const Letter c = problem.options[p].letters[i];
      const Term term = LeftTerm(*problem.t, side.x, side.y, c, p == 0);
      const int next = NextCode(code, i, c);
      if (i == last || take(p, sums + term, next)) {
        if (fixed) fixed->only[p] = static_cast<std::int8_t>(i);
        sums = sums + term;
        code = next;
        break;
      }
    }
  }
  const Side side = LeftSide(problem, problem.length - 1, code);
  return sums + EndTerm(*problem.t, side.x, side.y);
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
void ForEachPairTransition(const Problem& problem, Mode mode, int k, const std::vector<int>& from,
                           Visit&& visit) {
  const TermTables& t = *problem.t;
  const int n = problem.length;
  const int lp = k, rp = n - 1 - k;
  for (int st : from) {
    const int flag = st & 1, right = (st >> 1) & 15, left = st >> 5;
    const Side ls = LeftSide(problem, lp - 1, left);
    const Side rs = RightSide(problem, rp + 1, right);
    for (int ia = 0; ia < problem.options[lp].count; ++ia) {
      if (!problem.Allowed(lp, ia)) continue;
      const Letter a = problem.options[lp].letters[ia];
      const Term lt = LeftTerm(t, ls.x, ls.y, a, k == 0);
      const int nextLeft = NextCode(left, ia, a);
      for (int ib = 0; ib < problem.options[rp].count; ++ib) {
        if (!problem.Allowed(rp, ib)) continue;
        const Letter b = problem.options[rp].letters[ib];
        const int mismatch = b != kComplement[a];
        if (mode == Mode::Pal && mismatch) continue;
        const Term rt = RightTerm(t, rs.x, rs.y, b, k == 0);
        const int nextFlag = mode == Mode::Non ? (flag | mismatch) : 0;
        visit(st, StateOf(nextLeft, NextCode(right, ib, b), nextFlag), lt + rt, ia, ib);
      }
    }
  }
}

// Calls close(state, term, ic) for every way to finish a state after all pairs
// (ic: the middle letter's index for an odd length, else -1).
template <class Close>
void ForEachClose(const Problem& problem, Mode mode, const std::vector<int>& from, Close&& close) {
  const TermTables& t = *problem.t;
  const int n = problem.length, pairs = n / 2;
  for (int st : from) {
    const int flag = st & 1, right = (st >> 1) & 15, left = st >> 5;
    const Side ls = LeftSide(problem, pairs - 1, left);
    const Side rs = RightSide(problem, n - pairs, right);
    if (n % 2 == 0) {
      if (mode == Mode::Non && !flag) continue;
      close(st, JoinTerm(t, ls.x, ls.y, rs.y, rs.x), -1);
      continue;
    }
    const int m = pairs;
    for (int ic = 0; ic < problem.options[m].count; ++ic) {
      if (!problem.Allowed(m, ic)) continue;
      const Letter c = problem.options[m].letters[ic];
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

std::vector<Letter> FixedMember(const Problem& problem, Mode mode);
// The states after k pairs: left side, right side and (Non only) the flag.
void StatesAfter(const Problem& problem, Mode mode, int k, std::vector<int>& states);
std::vector<int> StatesAfter(const Problem& problem, Mode mode, int k);

// The tables of the linear programmes, kept from one call to the next: a
// solve runs the programmes several times, and tables allocated anew each
// time cost page faults whenever the allocator hands memory back in between.
struct LinearWorkspace {
  using PairTable = std::array<i128, kStates>;
  std::vector<std::array<i128, 16>> chain;
  // The pair programme's tables, one stretch per level over the side codes
  // its positions allow (a few dozen states for bases, up to 512 with I).
  std::vector<i128> completion, outer;
  std::vector<std::size_t> levelStart;
  std::vector<std::array<int, 4>> levelShape;
  std::vector<std::vector<int>> states;
  std::size_t Bytes() const {
    std::size_t states = 0;
    for (const auto& level : this->states) states += level.capacity() * sizeof(int);
    return chain.capacity() * sizeof(chain[0]) +
           (completion.capacity() + outer.capacity()) * sizeof(i128) +
           levelStart.capacity() * sizeof(std::size_t) +
           levelShape.capacity() * sizeof(levelShape[0]) + states;
  }
};

// The least weight over all members, and the member first in the choice
// orders among those of least weight.
LinearResult MinimiseChain(const Problem& problem, i128 weightH, i128 weightS,
                           LinearWorkspace& workspace);
// The same over a class.
LinearResult MinimisePairs(const Problem& problem, Mode mode, i128 weightH, i128 weightS,
                           LinearWorkspace& workspace);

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
inline bool Reached(std::int32_t minH) { return minH < kNoMin / 2; }

// Adds the members of `from`, shifted by a term, to `into`.
void MergeShifted(STable& into, const STable& from, const Term& term, int unit);
STable Single();
// Chain completions by s: back[p][code] covers the positions p.. given the
// letters before p (as a left side code).
std::vector<std::array<STable, 16>> ChainTables(const Problem& problem, int unit);
// Pair completions by s: inner[k][state] covers the pairs k.. and the middle
// given the state after k pairs.
std::vector<std::vector<STable>> PairTables(const Problem& problem, Mode mode, int unit);

// The outer pairs by s: one table per state (empty where unreached).
using Level = std::vector<STable>;
Level StartLevel();
std::vector<int> Reached(const Level& level);
Level StepPairs(const Problem& problem, Mode mode, int k, const Level& cur, int unit);
// The members by s once every pair is placed (empty when there is none).
STable ClosePairs(const Problem& problem, Mode mode, const Level& cur, int unit);

}  // namespace quillabet::extremes_internal
