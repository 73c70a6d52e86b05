// The most stable duplex of two primers: a programme over the pairs (i, j)
// of A 5'->3' with B 3'->5', each helix extended from the pairs before it.
#include <algorithm>
#include <utility>

#include "core/fold/fold_internal.h"

namespace quillabet {
namespace {

using namespace fold;

// Loops lie before the pair (i, j) on both strands: the other pair is the
// outer one.
struct Geometry : PairCell {
  const LoopSide* after;
  const LoopSide* before;
  const double* afterBest;
  const double* beforeBest;
  const std::uint8_t* top;
  const std::uint8_t* bot;
  bool Fits(int lt, int lb) const { return i - 1 - lt >= 0 && j - 1 - lb >= 0; }
  std::pair<int, int> Other(int lt, int lb) const { return {i - 1 - lt, j - 1 - lb}; }
  LoopEnds Ends(std::size_t other, int ii, int jj, int x, int px) const {
    // ii + 1 <= i and jj + 1 <= j: both lie inside their strands.
    return {px,          x,          after[other], before[here], afterBest[other], beforeBest[here],
            top[ii + 1], bot[jj + 1]};
  }
};

struct DuplexAnswer {
  Energy e = kImpossible;
  std::string top, bottom;  // members, 5'->3'
  std::vector<std::pair<int, int>> pairs;
};

// Top: A 5'->3'. Bottom: B 3'->5' (reversed), so that top i pairs bottom j
// and the next pair of a stack is (i+1, j+1).
std::optional<DuplexAnswer> SolveDuplex(std::string_view a, std::string_view b, bool anchorTopEnd,
                                        const Setting& set, const std::stop_token& stop) {
  std::string bRev(b.rbegin(), b.rend());
  const std::vector<std::uint8_t> top = Masks(a), bot = Masks(bRev);
  const int n1 = static_cast<int>(top.size()), n2 = static_cast<int>(bot.size());
  Scorer sc(set.kelvin);
  const Energy saltPerPair{0, set.saltS};
  auto at = [&](int i, int j, int x) { return CellIndex(n2, i, j, x); };
  Workspace& w = TheWorkspace(static_cast<std::size_t>(n1) * n2 * 4);
  std::vector<Cell>& cells = w.cells;
  std::vector<LoopSide>&after = w.sideA, &before = w.sideB;
  auto pairs = [&](int i, int j, int x) { return Has(top[i], x) && Has(bot[j], Complement(x)); };

  for (int i = 0; i < n1; ++i) {
    if (stop.stop_requested()) return std::nullopt;
    for (int j = 0; j < n2; ++j) {
      for (int x = 0; x < 4; ++x) {
        if (!pairs(i, j, x)) continue;
        int y = Complement(x);
        const std::size_t here = at(i, j, x);
        w.SetSides(here, BestLoopSide(sc, x, y, MaskAt(top, i + 1), MaskAt(bot, j + 1)),
                   BestLoopSide(sc, y, x, MaskAt(bot, j - 1), MaskAt(top, i - 1)));
        Cell& c = cells[here];
        // The duplex starts here: the bottom base with its 3' neighbour on
        // the left reads as the "top" of an end.
        Pick start =
            DuplexEnd(sc, y, MaskAt(bot, j - 1), j > 0, x, MaskAt(top, i - 1), i > 0, set.duplexRc);
        if (std::isfinite(start.g)) {
          Energy e = start.e + saltPerPair;
          Relax(c, sc, e, Via::Start, 0, 0, 0, {start.free[1], start.free[0], -1, -1});
        }
        RelaxFromNeighbours(c, x, cells.data(), sc, saltPerPair, set.maxLoop,
                            Geometry{{i, j, here, n2},
                                     after.data(),
                                     before.data(),
                                     w.bestA.data(),
                                     w.bestB.data(),
                                     top.data(),
                                     bot.data()});
      }
    }
  }

  // Close the duplex at its last pair.
  double bestG = kInf;
  Energy bestE = kImpossible;
  int bi = -1, bj = -1, bx = -1;
  std::array<std::int8_t, 4> bestEnd{};
  for (int i = anchorTopEnd ? n1 - 1 : 0; i < n1; ++i) {
    for (int j = 0; j < n2; ++j) {
      for (int x = 0; x < 4; ++x) {
        if (!pairs(i, j, x)) continue;
        const Cell& c = cells[at(i, j, x)];
        if (c.via == Via::None) continue;
        Pick end = DuplexEnd(sc, x, MaskAt(top, i + 1), i + 1 < n1, Complement(x),
                             MaskAt(bot, j + 1), j + 1 < n2, set.duplexRc);
        if (!std::isfinite(end.g)) continue;
        Energy e = c.e + end.e + Energy{kDuplexInitH, kDuplexInitS - set.saltS};
        double g = sc.G(e);
        if (g < bestG) {
          bestG = g;
          bestE = e;
          bi = i, bj = j, bx = x;
          bestEnd = end.free;
        }
      }
    }
  }
  if (bi < 0) return std::nullopt;

  DuplexAnswer ans;
  ans.e = bestE;
  std::string memberTop = DefaultMember(a), memberBot = DefaultMember(bRev);
  Put(memberTop, bi + 1, bestEnd[0]);
  Put(memberBot, bj + 1, bestEnd[1]);
  int i = bi, j = bj, x = bx;
  while (true) {
    Put(memberTop, i, x);
    Put(memberBot, j, Complement(x));
    ans.pairs.emplace_back(i, j);
    const Cell& c = cells[at(i, j, x)];
    if (c.via == Via::Start) {
      Put(memberTop, i - 1, c.free[0]);
      Put(memberBot, j - 1, c.free[1]);
      break;
    }
    if (c.via == Via::Loop) {
      Put(memberTop, c.pi + 1, c.free[0]);
      Put(memberBot, c.pj + 1, c.free[1]);
      Put(memberTop, i - 1, c.free[2]);
      Put(memberBot, j - 1, c.free[3]);
    }
    i = c.pi, j = c.pj, x = c.py;
  }
  std::reverse(ans.pairs.begin(), ans.pairs.end());
  ans.top = memberTop;
  ans.bottom = memberBot;
  return ans;
}

}  // namespace

std::optional<FoldResult> MostStableDuplex(std::string_view a, std::string_view b, DuplexMode mode,
                                           const FoldConditions& conditions, std::stop_token stop) {
  auto set = SettingOf(conditions);
  if (!set || !IsFoldable(a) || !IsFoldable(b)) return std::nullopt;
  // The 3' end of B paired: B on top.
  bool swapped = mode == DuplexMode::End2;
  auto ans = swapped ? SolveDuplex(b, a, true, *set, stop)
                     : SolveDuplex(a, b, mode == DuplexMode::End1, *set, stop);
  if (!ans) return std::nullopt;
  std::string bottom5to3(ans->bottom.rbegin(), ans->bottom.rend());
  std::string memberA = swapped ? bottom5to3 : ans->top;
  std::string memberB = swapped ? ans->top : bottom5to3;
  const bool selfComplementary = IsSelfComplementary(memberA) && IsSelfComplementary(memberB);
  FoldResult r =
      Measured(ans->e, *set, ConcentrationTerm(conditions.strandConc, selfComplementary));
  // The solver counts the bottom strand from its 3' end.
  const int nBottom = static_cast<int>(ans->bottom.size());
  for (auto [i, j] : ans->pairs) {
    const int bottom = nBottom - 1 - j;
    r.pairs.emplace_back(swapped ? bottom : i, swapped ? i : bottom);
  }
  if (swapped) std::reverse(r.pairs.begin(), r.pairs.end());
  r.memberA = std::move(memberA);
  r.memberB = std::move(memberB);
  return r;
}

}  // namespace quillabet
