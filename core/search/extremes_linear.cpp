// The linear programmes of the exact finder: the least integer weight
// a h + b s over the members (a chain of letters) or over one class of them
// (pairs of positions from both ends), with the member first in the choice
// orders among the minimisers.

#include "core/search/extremes_linear.h"

#include <algorithm>

namespace quillabet::search_internal {
namespace {

constexpr i128 kInfinite = static_cast<i128>(1) << 120;

i128 Weighted(const Term& term, i128 weightH, i128 weightS) {
  return weightH * term.h + weightS * term.s;
}

}  // namespace

LinearResult MinimiseChain(const Problem& problem, i128 weightH, i128 weightS,
                           LinearWorkspace& workspace) {
  const int n = problem.length;
  const TermTables& t = *problem.t;
  // value[p][code]: the least weight of positions p.. given the letters before p.
  std::vector<std::array<i128, 16>>& value = workspace.chain;
  if (value.size() < static_cast<std::size_t>(n) + 1) value.resize(n + 1);
  for (int code = 0; code < 16; ++code) {
    const Side s = LeftSide(problem, n - 1, code);
    value[n][code] = Weighted(EndTerm(t, s.x, s.y), weightH, weightS);
  }
  for (int p = n - 1; p >= 0; --p) {
    for (int code = 0; code < 16; ++code) {
      if ((code & 3) >= problem.Count(p - 1) || (code >> 2) >= problem.Count(p - 2)) {
        value[p][code] = kInfinite;
        continue;
      }
      const Side s = LeftSide(problem, p - 1, code);
      if (s.y != kI && (code >> 2) != 0) {
        value[p][code] = kInfinite;
        continue;
      }
      i128 best = kInfinite;
      for (int i = 0; i < problem.options[p].count; ++i) {
        if (!problem.Allowed(p, i)) continue;
        const Letter c = problem.options[p].letters[i];
        const i128 v = Weighted(LeftTerm(t, s.x, s.y, c, p == 0), weightH, weightS) +
                       value[p + 1][NextCode(code, i, c)];
        best = std::min(best, v);
      }
      value[p][code] = best;
    }
  }
  LinearResult r;
  r.feasible = true;
  r.value = value[0][0];
  Problem fixed = problem;
  const Term sums = WalkChain(problem, &fixed, [&](int p, const Term& upTo, int next) {
    return Weighted(upTo, weightH, weightS) + value[p + 1][next] == r.value;
  });
  r.member.resize(n);
  for (int p = 0; p < n; ++p) r.member[p] = fixed.Chosen(p);
  r.h = sums.h;
  r.s = sums.s;
  return r;
}

// The least weight over a class and the member first in the choice orders
// among those of least weight. A table of best completions (inner pairs and
// the middle) lets each letter be fixed from the left by testing it against
// the optimum: the left letters of the pairs from the outside in, the middle,
// then the right letters from the inside out.
namespace {

// The side codes a level allows: the last letter's options on each side, and
// the letter before it where the last can be I. A state's slot in its level.
std::array<int, 4> LevelShape(const Problem& problem, int k) {
  if (k == 0) return {1, 1, 1, 1};
  const int n = problem.length;
  auto before = [&](int pos, int neighbour) {
    for (int i = 0; i < problem.Count(pos); ++i) {
      if (problem.At(pos, i) == kI) return problem.Count(neighbour);
    }
    return 1;
  };
  return {problem.Count(k - 1), before(k - 1, k - 2), problem.Count(n - k),
          before(n - k, n - k + 1)};
}
int LevelSize(const std::array<int, 4>& shape) {
  return shape[0] * shape[1] * shape[2] * shape[3] * 2;
}
int Slot(const std::array<int, 4>& shape, int state) {
  const int flag = state & 1, right = (state >> 1) & 15, left = state >> 5;
  const int leftIndex = (left >> 2) * shape[0] + (left & 3);
  const int rightIndex = (right >> 2) * shape[2] + (right & 3);
  return (leftIndex * shape[2] * shape[3] + rightIndex) * 2 + flag;
}

}  // namespace

LinearResult MinimisePairs(const Problem& problem, Mode mode, i128 weightH, i128 weightS,
                           LinearWorkspace& workspace) {
  const int n = problem.length, pairs = n / 2;
  using Table = LinearWorkspace::PairTable;
  const std::size_t levels = static_cast<std::size_t>(pairs) + 1;
  std::vector<std::vector<int>>& states = workspace.states;
  if (states.size() < levels) states.resize(levels);
  std::vector<std::size_t>& start = workspace.levelStart;
  std::vector<std::array<int, 4>>& shape = workspace.levelShape;
  start.resize(levels);
  shape.resize(levels);
  std::size_t size = 0;
  for (int k = 0; k <= pairs; ++k) {
    shape[k] = LevelShape(problem, k);
    start[k] = size;
    size += static_cast<std::size_t>(LevelSize(shape[k]));
  }
  if (workspace.completion.size() < size) workspace.completion.resize(size);
  if (workspace.outer.size() < size) workspace.outer.resize(size);
  // completion(k, st): the least weight of the pairs k.. and the middle after
  // state st; outer(k, st): of the first k pairs with the left letters fixed.
  auto completion = [&](int k, int st) -> i128& {
    return workspace.completion[start[k] + static_cast<std::size_t>(Slot(shape[k], st))];
  };
  auto outer = [&](int k, int st) -> i128& {
    return workspace.outer[start[k] + static_cast<std::size_t>(Slot(shape[k], st))];
  };
  for (int k = 0; k <= pairs; ++k) {
    StatesAfter(problem, mode, k, states[k]);
    for (int st : states[k]) completion(k, st) = kInfinite;
  }
  ForEachClose(problem, mode, states[pairs], [&](int st, const Term& term, int) {
    completion(pairs, st) = std::min(completion(pairs, st), Weighted(term, weightH, weightS));
  });
  for (int k = pairs - 1; k >= 0; --k) {
    ForEachPairTransition(problem, mode, k, states[k],
                          [&](int from, int to, const Term& term, int, int) {
                            const i128 inner = completion(k + 1, to);
                            if (inner != kInfinite) {
                              i128& here = completion(k, from);
                              here = std::min(here, Weighted(term, weightH, weightS) + inner);
                            }
                          });
  }
  LinearResult r;
  const i128 target = completion(0, 0);
  if (target == kInfinite) return r;
  r.feasible = true;
  r.value = target;
  r.member.assign(n, kGap);

  // The left letters. outer[k]: least weight of the first k pairs over their
  // right letters, with the left letters fixed so far.
  Problem fixed = problem;
  // Only the entries of a level's states are ever read.
  outer(0, 0) = 0;
  std::vector<int> reached{0};
  // The trial level; back to all-infinite after each trial.
  Table next;
  next.fill(kInfinite);
  std::vector<int> nextReached;
  for (int k = 0; k < pairs; ++k) {
    const Choices all = problem.options[k];
    for (int i = 0; i < all.count; ++i) {
      if (!problem.Allowed(k, i)) continue;
      fixed.only[k] = static_cast<std::int8_t>(i);
      nextReached.clear();
      ForEachPairTransition(
          fixed, mode, k, reached, [&](int from, int to, const Term& term, int, int) {
            if (next[to] == kInfinite) nextReached.push_back(to);
            next[to] = std::min(next[to], outer(k, from) + Weighted(term, weightH, weightS));
          });
      i128 best = kInfinite;
      for (int st : nextReached) {
        const i128 rest = completion(k + 1, st);
        if (rest != kInfinite) best = std::min(best, next[st] + rest);
      }
      const bool taken = best == target || i + 1 == all.count;
      if (taken) {
        for (int st : states[k + 1]) outer(k + 1, st) = kInfinite;
        for (int st : nextReached) outer(k + 1, st) = next[st];
      }
      for (int st : nextReached) next[st] = kInfinite;
      if (taken) {
        reached.swap(nextReached);
        break;
      }
    }
  }
  // The middle letter, then the right letters from the inside out. inner[st]:
  // the weight of the fixed inner part given the state before it.
  Table innerTable, outerInnerTable;
  Table& inner = innerTable;
  inner.fill(kInfinite);
  if (n % 2 == 1) {
    const Choices all = problem.options[pairs];
    for (int i = 0; i < all.count; ++i) {
      if (!problem.Allowed(pairs, i)) continue;
      fixed.only[pairs] = static_cast<std::int8_t>(i);
      i128 best = kInfinite;
      ForEachClose(fixed, mode, reached, [&](int st, const Term& term, int) {
        best = std::min(best, outer(pairs, st) + Weighted(term, weightH, weightS));
      });
      if (best == target || i + 1 == all.count) {
        ForEachClose(fixed, mode, states[pairs], [&](int st, const Term& term, int) {
          inner[st] = Weighted(term, weightH, weightS);
        });
        break;
      }
    }
  } else {
    ForEachClose(fixed, mode, states[pairs], [&](int st, const Term& term, int) {
      inner[st] = Weighted(term, weightH, weightS);
    });
  }
  Table* innerOf = &innerTable;
  Table* outerInnerOf = &outerInnerTable;
  for (int k = pairs - 1; k >= 0; --k) {
    const Table& inner = *innerOf;
    // The states reached after k pairs with the fixed left letters.
    std::vector<int> from;
    for (int st : states[k]) {
      if (outer(k, st) != kInfinite) from.push_back(st);
    }
    const int rp = n - 1 - k;
    const Choices all = problem.options[rp];
    for (int i = 0; i < all.count; ++i) {
      if (!problem.Allowed(rp, i)) continue;
      fixed.only[rp] = static_cast<std::int8_t>(i);
      i128 best = kInfinite;
      ForEachPairTransition(fixed, mode, k, from, [&](int st, int to, const Term& term, int, int) {
        if (inner[to] != kInfinite)
          best = std::min(best, outer(k, st) + Weighted(term, weightH, weightS) + inner[to]);
      });
      if (best == target || i + 1 == all.count) break;
    }
    Table& outerInner = *outerInnerOf;
    for (int st : states[k]) outerInner[st] = kInfinite;
    ForEachPairTransition(
        fixed, mode, k, states[k], [&](int st, int to, const Term& term, int, int) {
          if (inner[to] != kInfinite)
            outerInner[st] = std::min(outerInner[st], Weighted(term, weightH, weightS) + inner[to]);
        });
    std::swap(innerOf, outerInnerOf);
  }
  for (int p = 0; p < n; ++p) r.member[p] = fixed.Chosen(p);
  const NearestNeighborSums sums = SumLetters(r.member.data(), n, *problem.t);
  r.h = sums.dH;
  r.s = sums.dS;
  return r;
}

}  // namespace quillabet::search_internal
