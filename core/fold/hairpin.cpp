// The most stable hairpin of one primer: a programme over the pairs (i, j)
// by the span between them, each helix extended from the pairs inside it,
// then the exterior of the best non-empty fold.
#include <algorithm>
#include <utility>

#include "core/fold/fold_internal.h"

namespace quillabet {
namespace {

using namespace fold;

// Loops lie inside the pair (i, j): it is the outer one, and the other pair
// closes a hairpin loop of at least kMinHairpinLoop bases.
struct Geometry : PairCell {
  const LoopSide* inward;
  const LoopSide* outward;
  const double* inwardBest;
  const double* outwardBest;
  const std::uint8_t* m;
  bool Fits(int lt, int lb) const { return (j - 1 - lb) - (i + 1 + lt) - 1 >= kMinHairpinLoop; }
  std::pair<int, int> Other(int lt, int lb) const { return {i + 1 + lt, j - 1 - lb}; }
  LoopEnds Ends(std::size_t other, int, int, int x, int px) const {
    // A loop lies between i and j: i + 1 and j - 1 are inside the strand.
    return {x,        px,      inward[here], outward[other], inwardBest[here], outwardBest[other],
            m[i + 1], m[j - 1]};
  }
};

// The hairpin loop closed by the pair (i, j) with top base x, its bases
// chosen for the lowest free energy.
Pick HairpinLoop(const Scorer& sc, const std::vector<std::uint8_t>& m, int i, int j, int x) {
  const int y = Complement(x);
  int size = j - i - 1;
  Energy init{kLoopHHairpin[std::min(size, kLongestLoop) - 1],
              kLoopSHairpin[std::min(size, kLongestLoop) - 1]};
  Pick loop;
  if (size <= 4) {
    std::array<int, 4> b{};
    char seq[7] = {};
    seq[0] = kBaseLetters[x];
    seq[size + 1] = kBaseLetters[y];
    int combos = 1;
    for (int k = 0; k < size; ++k) combos *= MaskBases(m[i + 1 + k]).count;
    for (int code = 0; code < combos; ++code) {
      int rest = code;
      for (int k = 0; k < size; ++k) {
        MaskBases ch(m[i + 1 + k]);
        b[k] = ch.base[rest % ch.count];
        rest /= ch.count;
        seq[k + 1] = kBaseLetters[b[k]];
      }
      Energy e =
          init + (size == 3 ? AtPenalty(x)
                            : Table4(kTerminalMismatchH, kTerminalMismatchS, x, b[0], y, b[3]));
      const SpecialLoop* special = FindSpecialLoop({seq, static_cast<std::size_t>(size) + 2});
      const double bonusH = special ? special->h : 0, bonusS = special ? special->s : 0;
      // Most tabulated tetraloop entropies are large and positive; no usable
      // fold contains such a loop, so it does not close.
      if (size == 4 && bonusS > 0) continue;
      e.h += bonusH;
      e.s += bonusS;
      if (e.h > 0 && e.s > 0) continue;
      std::array<std::int8_t, 4> f{};
      for (int k = 0; k < 4; ++k) f[k] = static_cast<std::int8_t>(k < size ? b[k] : -1);
      sc.Offer(loop, e, f);
    }
  } else {
    for (int t : MaskBases(m[i + 1]))
      for (int u : MaskBases(m[j - 1])) {
        Energy e = init + Table4(kTerminalMismatchH, kTerminalMismatchS, x, t, y, u);
        if (e.h > 0 && e.s > 0) continue;
        sc.Offer(loop, e, {static_cast<std::int8_t>(t), static_cast<std::int8_t>(u), -1, -1});
      }
  }
  return loop;
}

struct FoldAnswer {
  Energy e = kImpossible;
  std::string member;
  std::vector<std::pair<int, int>> pairs;
};

std::optional<FoldAnswer> SolveHairpin(std::string_view text, const Setting& set,
                                       const std::stop_token& stop) {
  const std::vector<std::uint8_t> m = Masks(text);
  const int n = static_cast<int>(m.size());
  Scorer sc(set.kelvin);
  const Energy saltPerPair{0, set.saltS};
  auto at = [&](int i, int j, int x) { return CellIndex(n, i, j, x); };
  auto pairs = [&](int i, int j, int x) { return Has(m[i], x) && Has(m[j], Complement(x)); };
  Workspace& w = TheWorkspace(static_cast<std::size_t>(n) * n * 4);
  std::vector<Cell>& cells = w.cells;
  std::vector<LoopSide>&inward = w.sideA, &outward = w.sideB;

  for (int span = kMinHairpinLoop + 1; span < n; ++span) {
    if (stop.stop_requested()) return std::nullopt;
    for (int i = 0; i + span < n; ++i) {
      int j = i + span;
      for (int x = 0; x < 4; ++x) {
        if (!pairs(i, j, x)) continue;
        std::size_t here = at(i, j, x);
        w.SetSides(here, BestLoopSide(sc, x, Complement(x), MaskAt(m, i + 1), MaskAt(m, j - 1)),
                   BestLoopSide(sc, Complement(x), x, MaskAt(m, j + 1), MaskAt(m, i - 1)));
        Cell& c = cells[here];
        Pick loop = HairpinLoop(sc, m, i, j, x);
        if (std::isfinite(loop.g)) {
          Energy e = loop.e + saltPerPair;
          Relax(c, sc, e, Via::Start, 0, 0, 0, loop.free);
        }
        RelaxFromNeighbours(c, x, cells.data(), sc, saltPerPair, set.maxLoop,
                            Geometry{{i, j, here, n},
                                     inward.data(),
                                     outward.data(),
                                     w.bestA.data(),
                                     w.bestB.data(),
                                     m.data()});
      }
    }
  }

  // Exterior: best non-empty fold of the first e bases.
  struct Outer {
    double g = kInf;
    Energy e = kImpossible;
    int from = -1;  // prefix the helix follows; -1: nothing before it
    int i = -1, j = -1, x = -1;
    std::array<std::int8_t, 2> flank{-1, -1};
    bool helix = false;
  };
  std::vector<Outer> outer(n + 1);
  const Energy firstPair{0, -set.saltS};
  for (int e = 1; e <= n; ++e) {
    outer[e] = outer[e - 1];
    outer[e].helix = false;
    struct Variant {
      int before, after;
      EndTerm term;
    };
    const Variant variants[] = {{0, 0, EndTerm::Bare},
                                {1, 0, EndTerm::Dangle5},
                                {0, 1, EndTerm::Dangle3},
                                {1, 1, EndTerm::Mismatch}};
    for (const Variant& v : variants) {
      int j = e - 1 - v.after;
      if (j < 0) continue;
      for (int i = v.before; i + kMinHairpinLoop + 1 <= j; ++i) {
        for (int x = 0; x < 4; ++x) {
          if (!pairs(i, j, x)) continue;
          const Cell& c = cells[at(i, j, x)];
          if (c.via == Via::None) continue;
          // The end seen from the 3' side: j's base on top, its 3' neighbour
          // after it, i's base below with its 5' neighbour.
          Pick end = BestEnd(sc, Complement(x), v.after ? m[j + 1] : 0, v.after, x,
                             v.before ? m[i - 1] : 0, v.before, v.term);
          if (!std::isfinite(end.g)) continue;
          int start = i - v.before;
          Energy helix = c.e + end.e + AtPenalty(x);
          Energy alone = helix + firstPair;
          Energy after = std::isfinite(outer[start].g) ? outer[start].e + helix : kImpossible;
          bool follow = after.Ok() && sc.G(after) < sc.G(alone);
          Energy total = follow ? after : alone;
          double g = sc.G(total);
          if (g < outer[e].g) {
            outer[e] =
                Outer{g, total, follow ? start : -1, i, j, x, {end.free[1], end.free[0]}, true};
          }
        }
      }
    }
  }
  if (!(outer[n].g < 0)) return std::nullopt;

  FoldAnswer ans;
  ans.e = outer[n].e;
  std::string member = DefaultMember(text);
  int e = n;
  while (e > 0) {
    const Outer& o = outer[e];
    if (!o.helix) {
      // Same as the shorter prefix: find where its helix was placed.
      --e;
      if (!std::isfinite(outer[e].g)) break;
      continue;
    }
    Put(member, o.i - 1, o.flank[0]);
    Put(member, o.j + 1, o.flank[1]);
    int i = o.i, j = o.j, x = o.x;
    while (true) {
      Put(member, i, x);
      Put(member, j, Complement(x));
      ans.pairs.emplace_back(i, j);
      const Cell& c = cells[at(i, j, x)];
      if (c.via == Via::Start) {
        for (int k = 0; k < 4; ++k)
          if (j - i - 1 <= 4) Put(member, i + 1 + k, k < j - i - 1 ? c.free[k] : -1);
        if (j - i - 1 > 4) {
          Put(member, i + 1, c.free[0]);
          Put(member, j - 1, c.free[1]);
        }
        break;
      }
      if (c.via == Via::Loop) {
        Put(member, i + 1, c.free[0]);
        Put(member, j - 1, c.free[1]);
        Put(member, c.pi - 1, c.free[2]);
        Put(member, c.pj + 1, c.free[3]);
      }
      i = c.pi, j = c.pj, x = c.py;
    }
    if (o.from < 0) break;
    e = o.from;
  }
  ans.member = member;
  std::sort(ans.pairs.begin(), ans.pairs.end());
  return ans;
}

}  // namespace

std::optional<FoldResult> MostStableHairpin(std::string_view primer,
                                            const FoldConditions& conditions,
                                            std::stop_token stop) {
  auto set = SettingOf(conditions);
  if (!set || !IsFoldable(primer)) return std::nullopt;
  auto ans = SolveHairpin(primer, *set, stop);
  if (!ans) return std::nullopt;
  FoldResult r = Measured(ans->e, *set, 0);
  r.memberA = std::move(ans->member);
  r.pairs = std::move(ans->pairs);
  return r;
}

}  // namespace quillabet
