// The parts the duplex and the hairpin programme share: the energy terms of
// the model, the programme's states and the step that extends a helix.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/fold/fold.h"
#include "core/fold/fold_parameters.h"
#include "core/thermo/thermo.h"

namespace quillabet::fold {

// The model's constants (primer3's thermodynamic alignment). Its gas constant
// is primer3's; the Tm equations keep their own (tm_equation::kGasConstant).
constexpr double kGasConstant = 1.9872;  // cal/(mol K)
constexpr double kKelvin37 = 37 - kAbsoluteZero;
constexpr double kAtPenaltyH = 2200, kAtPenaltyS = 6.9;
constexpr double kDuplexInitH = 200, kDuplexInitS = -5.7;
// Internal-loop asymmetry: +0.3 kcal/mol at 37 C per unpaired base of difference.
constexpr double kAsymmetryS = -300 / kKelvin37;
constexpr int kMinHairpinLoop = 3;
constexpr int kLongestLoop = 30;
constexpr char kBaseLetters[] = "ACGT";

inline int Complement(int base) { return 3 - base; }
inline bool Has(std::uint8_t mask, int base) { return base >= 0 && (mask >> base) & 1; }

struct Energy {
  double h = 0;  // cal/mol
  double s = 0;  // cal/(mol K)
  bool Ok() const { return std::isfinite(h) && std::isfinite(s); }
  Energy operator+(const Energy& o) const { return {h + o.h, s + o.s}; }
};
constexpr Energy kImpossible{kInf, 0};

inline Energy Table4(const double (&h)[4][4][4][4], const double (&s)[4][4][4][4], int a, int b,
                     int c, int d) {
  Energy e{h[a][b][c][d], s[a][b][c][d]};
  return e.Ok() ? e : kImpossible;
}
inline Energy Table3(const double (&h)[4][4][4], const double (&s)[4][4][4], int a, int b, int c) {
  Energy e{h[a][b][c], s[a][b][c]};
  return e.Ok() ? e : kImpossible;
}
inline Energy Stack(int a1, int a2, int b1, int b2) {
  return Table4(kStackH, kStackS, a1, a2, b1, b2);
}
inline Energy AtPenalty(int base) {
  return base == 0 || base == 3 ? Energy{kAtPenaltyH, kAtPenaltyS} : Energy{};
}

// The tri- or tetraloop bonus of a hairpin loop with its closing pair (5 or 6
// letters), or none.
const SpecialLoop* FindSpecialLoop(std::string_view loop);

// Bases a position may take: the bases of its mask, or "no base" (-1) for a
// position outside the strand.
struct MaskBases {
  std::array<int, 4> base{};
  int count = 0;
  explicit MaskBases(std::uint8_t mask, bool present = true) {
    if (!present) {
      base[count++] = -1;
      return;
    }
    for (int b = 0; b < 4; ++b)
      if ((mask >> b) & 1) base[count++] = b;
  }
  const int* begin() const { return base.data(); }
  const int* end() const { return base.data() + count; }
};

// A term with the unpaired bases it chose (-1: the term did not look there).
struct Pick {
  double g = kInf;
  Energy e = kImpossible;
  std::array<std::int8_t, 4> free{-1, -1, -1, -1};
};

class Scorer {
 public:
  explicit Scorer(double kelvin) : kelvin_(kelvin) {
    for (int k = 0; k < kLongestLoop; ++k) {
      bulgeG[k] = G({kLoopHBulge[k], kLoopSBulge[k]});
      interiorG[k] = G({kLoopHInterior[k], kLoopSInterior[k]});
    }
    for (int o = 0; o < 4; ++o) {
      atG[o] = G(AtPenalty(o));
      for (int n = 0; n < 4; ++n) stackG[o][n] = G(Stack(o, n, Complement(o), Complement(n)));
    }
    asymmetryG = -kelvin * kAsymmetryS;
  }
  double G(const Energy& e) const { return e.Ok() ? e.h - kelvin_ * e.s : kInf; }
  // Free energies of the loop terms that need no choice of bases, at this
  // temperature, for the programme's inner loop.
  double bulgeG[kLongestLoop], interiorG[kLongestLoop], atG[4], stackG[4][4], asymmetryG;
  // Keeps the lower free energy; the first of equals stays.
  void Offer(Pick& best, const Energy& e, std::array<std::int8_t, 4> free) const {
    double g = G(e);
    if (g < best.g) best = Pick{g, e, free};
  }

 private:
  double kelvin_;
};

// The term at the outer end of a hairpin's helix.
enum class EndTerm { Bare, Mismatch, Dangle3, Dangle5 };

// The end of a helix whose last pair is u (top) with v (bottom); uf is the
// base after u on the top strand, vf the base before v on the bottom strand
// (the 3' and 5' dangling positions). free[0] = uf, free[1] = vf.
Pick BestEnd(const Scorer& sc, int u, std::uint8_t ufMask, bool ufPresent, int v,
             std::uint8_t vfMask, bool vfPresent, EndTerm term);

// A duplex end, its term chosen among terminal mismatch, dangling ends and
// the bare pair the way primer3's ntthal chooses it: by the Tm the term alone
// would give a duplex, dropping terms unstable at 37 C. The rule looks at the
// end's own bases only, so the best over the flanking bases stays exact.
// Includes the pair's A-T penalty; free[0] = uf, free[1] = vf. rc: the
// duplex's concentration term.
Pick DuplexEnd(const Scorer& sc, int u, std::uint8_t ufMask, bool ufPresent, int v,
               std::uint8_t vfMask, bool vfPresent, double rc);

// The terminal mismatch of an internal loop next to the pair u (top) with v
// (bottom), the loop lying after u on top and before v on the bottom:
// best over both loop bases, and best for each fixed top or bottom base.
struct LoopSide {
  Pick best;
  std::array<Pick, 4> byTop, byBottom;
};
LoopSide BestLoopSide(const Scorer& sc, int u, int v, std::uint8_t topMask,
                      std::uint8_t bottomMask);

// The loop between an outer pair (closer to the duplex start, or enclosing in
// a hairpin) and an inner pair. Outer pair: o (top) with its partner; inner
// pair: n (top). lt, lb: unpaired bases on the top and the bottom strand.
// outerSide looks after the outer pair, innerSide before the inner pair (top,
// bottom as seen from the inner pair); topMask, bottomMask: the first loop
// base after the outer pair on each strand. free = {top after outer, bottom
// after outer, top before inner, bottom before inner}.
Pick LoopTerm(const Scorer& sc, int o, int n, int lt, int lb, const LoopSide& outerSide,
              const LoopSide& innerSide, std::uint8_t topMask, std::uint8_t bottomMask);

// The conditions as the programmes read them.
struct Setting {
  double kelvin;
  double saltS;  // entropy added per base pair beyond the first
  int maxLoop;
  double duplexRc;  // ConcentrationTerm of two different strands
};
// nullopt when the conditions are not usable.
std::optional<Setting> SettingOf(const FoldConditions& c);

// R ln(strand concentration / 4), or / 1 for two self-complementary strands,
// cal/(mol K): what the strand concentration adds to a duplex's entropy in
// its Tm.
double ConcentrationTerm(double nanomolar, bool selfComplementary);

// The result of a structure of energy e at the setting's temperature; rc:
// its concentration term in the Tm (0 for a hairpin).
FoldResult Measured(const Energy& e, const Setting& set, double rc);

// One bit per base (A C G T) each letter may pair as.
std::vector<std::uint8_t> Masks(std::string_view text);
inline std::uint8_t MaskAt(const std::vector<std::uint8_t>& masks, int k) {
  return k >= 0 && k < static_cast<int>(masks.size()) ? masks[k] : 0;
}
// The first base each code allows: what an untouched position shows.
std::string DefaultMember(std::string_view text);
inline void Put(std::string& member, int position, int base) {
  if (base >= 0 && position >= 0 && position < static_cast<int>(member.size()))
    member[position] = kBaseLetters[base];
}

// ---------------------------------------------------------------- states

enum class Via : std::uint8_t { None, Start, Stack, Loop };

// The most stable helix ending in one pair with one base chosen: how it was
// reached, from which pair (pi, pj, base py), and the unpaired bases the step
// chose.
struct Cell {
  double g = kInf;
  Energy e = kImpossible;
  Via via = Via::None;
  std::int16_t pi = 0, pj = 0;
  std::int8_t py = 0;
  std::array<std::int8_t, 4> free{-1, -1, -1, -1};
};

// Where the state of the pair (i, j) with top base x lies, n being the length
// of the strand j counts.
inline std::size_t CellIndex(int n, int i, int j, int x) {
  return (static_cast<std::size_t>(i) * n + j) * 4 + x;
}

// Keeps the candidate when it is more stable than what the cell holds.
inline void Relax(Cell& c, const Scorer& sc, const Energy& e, Via via, int pi, int pj, int py,
                  std::array<std::int8_t, 4> free = {-1, -1, -1, -1}) {
  double g = sc.G(e);
  if (g < c.g)
    c = Cell{g,
             e,
             via,
             static_cast<std::int16_t>(pi),
             static_cast<std::int16_t>(pj),
             static_cast<std::int8_t>(py),
             free};
}

// The programme's tables, kept between calls of one thread: fresh pages for
// every call cost more than the programme itself. Loop sides are written
// before they are read, so only the cells are reset.
struct Workspace {
  std::vector<Cell> cells;
  std::vector<LoopSide> sideA, sideB;
  // The sides' best free energies once more, packed: most loops the
  // relaxation weighs read nothing else, and these stay in the cache where
  // the sides (360 bytes a state) do not.
  std::vector<double> bestA, bestB;
  void SetSides(std::size_t state, const LoopSide& a, const LoopSide& b) {
    sideA[state] = a;
    sideB[state] = b;
    bestA[state] = a.best.g;
    bestB[state] = b.best.g;
  }
};
Workspace& TheWorkspace(std::size_t states);

// A loop as the relaxation reads it: the top bases of its outer and inner
// pair, their loop sides (and those sides' best free energies) and the first
// loop base after the outer pair on each strand.
struct LoopEnds {
  int outer, inner;
  const LoopSide& outerSide;
  const LoopSide& innerSide;
  double outerBest, innerBest;
  std::uint8_t topMask, bottomMask;
};

// The free energy LoopTerm would give, without building its record: the
// relaxation asks this for every candidate loop, so it is here, where it
// can be inlined.
[[gnu::always_inline]] inline double LoopG(const Scorer& sc, const LoopEnds& k, int lt, int lb) {
  const int o = k.outer, n = k.inner, size = lt + lb;
  if (lt == 0 || lb == 0)
    return size == 1 ? sc.bulgeG[0] + sc.stackG[o][n] : sc.bulgeG[size - 1] + sc.atG[o] + sc.atG[n];
  if (lt == 1 && lb == 1)
    return LoopTerm(sc, o, n, lt, lb, k.outerSide, k.innerSide, k.topMask, k.bottomMask).g;
  double init = sc.interiorG[size - 1] + sc.asymmetryG * std::abs(lt - lb);
  if (lt > 1 && lb > 1) return init + k.outerBest + k.innerBest;
  double best = kInf;
  if (lt == 1) {
    for (int t : MaskBases(k.topMask))
      best = std::min(best, k.outerSide.byTop[t].g + k.innerSide.byBottom[t].g);
  } else {
    for (int b : MaskBases(k.bottomMask))
      best = std::min(best, k.outerSide.byBottom[b].g + k.innerSide.byTop[b].g);
  }
  return init + best;
}

// Where a programme's relaxation stands: the pair (i, j), the state `here`
// of its cell (with the top base it is relaxed for) and the length n of the
// strand j counts. Each programme's geometry adds where its loops lie, as
// plain pointers into the programme's tables.
struct PairCell {
  int i, j;
  std::size_t here;
  int n;
};

// Offers cell c (its pair's top base x) every helix it can extend: the
// stacked pair, then each bulge and internal loop of up to maxLoop bases, by
// top size, then bottom size, then the other pair's base (so that of equals
// the first stays). The programme's geometry says where the other pair of a
// loop of lt top and lb bottom bases lies: Fits(lt, lb) (false from some size
// on, in each direction), Other(lt, lb) its (i, j), n the length of the
// strand j counts, and Ends(...) which of the two pairs is the outer one. Not inlined:
// inside a programme's loops the compiler runs out of registers for its own
// loop, and the programme slows down by half. The geometry comes by value and
// LoopG is inlined here: with a reference, or a call the compiler cannot see
// into, it reloads the tables' addresses from memory for every candidate.
template <class Geometry>
[[gnu::noinline]] void RelaxFromNeighbours(Cell& c, int x, const Cell* cells, const Scorer& sc,
                                           const Energy& saltPerPair, int maxLoop,
                                           const Geometry geometry) {
  if (!geometry.Fits(0, 0)) return;
  {
    const auto [ii, jj] = geometry.Other(0, 0);
    const std::size_t first = CellIndex(geometry.n, ii, jj, 0);
    for (int px = 0; px < 4; ++px) {
      const Cell& p = cells[first + px];
      if (p.via == Via::None) continue;
      const LoopEnds k = geometry.Ends(first + px, ii, jj, x, px);
      Energy e =
          p.e + Stack(k.outer, k.inner, Complement(k.outer), Complement(k.inner)) + saltPerPair;
      Relax(c, sc, e, Via::Stack, ii, jj, px);
    }
  }
  const double saltG = sc.G(saltPerPair);
  for (int lt = 0; lt <= maxLoop && geometry.Fits(lt, 0); ++lt) {
    for (int lb = lt == 0 ? 1 : 0; lt + lb <= maxLoop && geometry.Fits(lt, lb); ++lb) {
      const auto [ii, jj] = geometry.Other(lt, lb);
      const std::size_t first = CellIndex(geometry.n, ii, jj, 0);
      for (int px = 0; px < 4; ++px) {
        const Cell& p = cells[first + px];
        if (p.via == Via::None) continue;
        const LoopEnds k = geometry.Ends(first + px, ii, jj, x, px);
        if (!(p.g + LoopG(sc, k, lt, lb) + saltG < c.g)) continue;
        Pick loop = LoopTerm(sc, k.outer, k.inner, lt, lb, k.outerSide, k.innerSide, k.topMask,
                             k.bottomMask);
        Energy e = p.e + loop.e + saltPerPair;
        Relax(c, sc, e, Via::Loop, ii, jj, px, loop.free);
      }
    }
  }
}

}  // namespace quillabet::fold
