// The problem the exact finder solves: the letter lists of the positions, the
// local terms of a text grown from either end, and the walks over its
// members (a chain from the left, or pairs of positions from both ends).
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/search/letters.h"

namespace quillabet::search_internal {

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

// ---------------------------------------------------------------------------
// The chain: the letters from the left.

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
// The pairs: positions (k, n-1-k) from the outside in, which can require the
// member to be self-complementary (Pal) or not (Non).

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

// The member of a problem whose every position (Pal: every left position and
// the middle) has one letter.
std::vector<Letter> FixedMember(const Problem& problem, Mode mode);
// The states after k pairs: left side, right side and (Non only) the flag.
void StatesAfter(const Problem& problem, Mode mode, int k, std::vector<int>& states);
std::vector<int> StatesAfter(const Problem& problem, Mode mode, int k);

}  // namespace quillabet::search_internal
