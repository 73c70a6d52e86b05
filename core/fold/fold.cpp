#include "core/fold/fold.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <tuple>
#include <utility>

#include "core/fold/fold_parameters.h"
#include "core/sequence/sequence.h"
#include "core/thermo/thermo.h"

namespace quillabet {
namespace {

using namespace fold;

constexpr double kGasConstant = 1.9872;  // cal/(mol K)
constexpr double kZeroCelsius = 273.15;
constexpr double kAtPenaltyH = 2200, kAtPenaltyS = 6.9;
constexpr double kDuplexInitH = 200, kDuplexInitS = -5.7;
// Internal-loop asymmetry: +0.3 kcal/mol at 37 C per unpaired base of difference.
constexpr double kAsymmetryS = -300 / 310.15;
constexpr int kMinHairpinLoop = 3;
constexpr int kLongestLoop = 30;
constexpr char kBaseLetters[] = "ACGT";

int Complement(int base) { return 3 - base; }

// One bit per base (A C G T) the code may stand for, from the shared table;
// inosine pairs as whichever base pairs best.
std::uint8_t MaskOf(char code) {
  if (code == 'I') return 15;
  std::uint8_t mask = 0;
  for (char b : CodeBases(code)) {
    mask |= static_cast<std::uint8_t>(1u << (std::strchr(kBaseLetters, b) - kBaseLetters));
  }
  return mask;
}

bool Has(std::uint8_t mask, int base) { return base >= 0 && (mask >> base) & 1; }

struct Energy {
  double h = 0;  // cal/mol
  double s = 0;  // cal/(mol K)
  bool Ok() const { return std::isfinite(h) && std::isfinite(s); }
  Energy operator+(const Energy& o) const { return {h + o.h, s + o.s}; }
};
constexpr Energy kImpossible{kInf, 0};

Energy Table4(const double (&h)[4][4][4][4], const double (&s)[4][4][4][4], int a, int b, int c,
              int d) {
  Energy e{h[a][b][c][d], s[a][b][c][d]};
  return e.Ok() ? e : kImpossible;
}
Energy Table3(const double (&h)[4][4][4], const double (&s)[4][4][4], int a, int b, int c) {
  Energy e{h[a][b][c], s[a][b][c]};
  return e.Ok() ? e : kImpossible;
}
Energy Stack(int a1, int a2, int b1, int b2) { return Table4(kStackH, kStackS, a1, a2, b1, b2); }
Energy AtPenalty(int base) {
  return base == 0 || base == 3 ? Energy{kAtPenaltyH, kAtPenaltyS} : Energy{};
}
double SpecialBonus(const SpecialLoop* table, std::size_t count, const char* loop) {
  for (std::size_t k = 0; k < count; ++k)
    if (std::strcmp(table[k].sequence, loop) == 0) return table[k].value;
  return 0;
}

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
             std::uint8_t vfMask, bool vfPresent, EndTerm term) {
  Pick best;
  for (int uf : MaskBases(ufMask, ufPresent)) {
    for (int vf : MaskBases(vfMask, vfPresent)) {
      auto f = [&](bool useU, bool useV) {
        return std::array<std::int8_t, 4>{static_cast<std::int8_t>(useU ? uf : -1),
                                          static_cast<std::int8_t>(useV ? vf : -1), -1, -1};
      };
      switch (term) {
        case EndTerm::Bare: sc.Offer(best, Energy{}, f(false, false)); break;
        case EndTerm::Mismatch:
          sc.Offer(best, Table4(kTerminalMismatchH, kTerminalMismatchS, u, uf, v, vf),
                   f(true, true));
          break;
        case EndTerm::Dangle3:
          sc.Offer(best, Table3(kDangle3H, kDangle3S, u, uf, v), f(true, false));
          break;
        case EndTerm::Dangle5:
          sc.Offer(best, Table3(kDangle5H, kDangle5S, u, v, vf), f(false, true));
          break;
      }
    }
  }
  return best;
}

// A duplex end, its term chosen among terminal mismatch, dangling ends and
// the bare pair the way primer3's ntthal chooses it: by the Tm the term alone
// would give a duplex, dropping terms unstable at 37 C. The rule looks at the
// end's own bases only, so the best over the flanking bases stays exact.
// Includes the pair's A-T penalty; free[0] = uf, free[1] = vf.
Pick DuplexEnd(const Scorer& sc, int u, std::uint8_t ufMask, bool ufPresent, int v,
               std::uint8_t vfMask, bool vfPresent, double rc) {
  constexpr double kChoiceKelvin = 310.15;
  const Energy at = AtPenalty(v);
  auto tmOf = [&](const Energy& e) { return (e.h + kDuplexInitH) / (e.s + kDuplexInitS + rc); };
  auto usable = [&](const Energy& e) { return e.Ok() && !(e.h - kChoiceKelvin * e.s > 0); };
  auto stable = [&](const Energy& e) { return e.Ok() && e.h - kChoiceKelvin * e.s < 0; };
  Pick best;
  for (int uf : MaskBases(ufMask, ufPresent)) {
    for (int vf : MaskBases(vfMask, vfPresent)) {
      bool bothFlanks = uf >= 0 && vf >= 0;
      Energy mismatch =
          bothFlanks ? at + Table4(kTerminalMismatchH, kTerminalMismatchS, u, uf, v, vf) : at;
      if (!usable(mismatch)) mismatch = kImpossible;
      double tmMismatch = -kInf;
      Energy chosen = mismatch;
      if (!(bothFlanks && uf == Complement(vf))) {
        Energy d3 = uf >= 0 ? Table3(kDangle3H, kDangle3S, u, uf, v) : kImpossible;
        Energy d5 = vf >= 0 ? Table3(kDangle5H, kDangle5S, u, v, vf) : kImpossible;
        Energy dangles = kImpossible;
        bool d3Used = false, d5Used = false;
        if (d3.Ok() && d5.Ok()) {
          dangles = at + d3 + d5, d3Used = d5Used = true;
        } else if (d3.Ok()) {
          dangles = at + d3, d3Used = true;
        } else if (d5.Ok()) {
          dangles = at + d5, d5Used = true;
        }
        if (d3Used || d5Used) {
          if (!usable(dangles)) dangles = kImpossible;
          bool take = false;
          if (mismatch.Ok() && stable(mismatch)) {
            tmMismatch = tmOf(mismatch);
            take = tmMismatch < tmOf(dangles) && stable(dangles);
          } else {
            take = stable(dangles);
          }
          if (take) {
            chosen = dangles;
            tmMismatch = tmOf(dangles);
          }
        }
      }
      // The bare pair wins unless the chosen term gives the higher Tm.
      if (!chosen.Ok() || tmMismatch < tmOf(at)) chosen = at;
      // Both flanking bases are kept, whichever term was chosen: the choice
      // itself read them, and another base there could choose another term.
      sc.Offer(best, chosen, {static_cast<std::int8_t>(uf), static_cast<std::int8_t>(vf), -1, -1});
    }
  }
  return best;
}

// The terminal mismatch of an internal loop next to the pair u (top) with v
// (bottom), the loop lying after u on top and before v on the bottom:
// best over both loop bases, and best for each fixed top or bottom base.
struct LoopSide {
  Pick best;
  std::array<Pick, 4> byTop, byBottom;
};
LoopSide BestLoopSide(const Scorer& sc, int u, int v, std::uint8_t topMask,
                      std::uint8_t bottomMask) {
  LoopSide side;
  for (int t : MaskBases(topMask)) {
    for (int b : MaskBases(bottomMask)) {
      Energy e = Table4(kInteriorMismatchH, kInteriorMismatchS, u, t, v, b);
      std::array<std::int8_t, 4> f{static_cast<std::int8_t>(t), static_cast<std::int8_t>(b), -1,
                                   -1};
      sc.Offer(side.best, e, f);
      sc.Offer(side.byTop[t], e, f);
      sc.Offer(side.byBottom[b], e, f);
    }
  }
  return side;
}

// The two mismatches of an internal loop. The inner side was looked up from
// the inner pair, where the top and bottom strands trade places.
Pick Combine(const Scorer& sc, const Pick& outer, const Pick& inner, const Energy& extra) {
  Pick p;
  if (!std::isfinite(outer.g) || !std::isfinite(inner.g)) return p;
  p.e = outer.e + inner.e + extra;
  p.g = sc.G(p.e);
  p.free = {outer.free[0], outer.free[1], inner.free[1], inner.free[0]};
  return p;
}

// The loop between an outer pair (closer to the duplex start, or enclosing in
// a hairpin) and an inner pair. Outer pair: o (top) with its partner; inner pair: n (top). lt, lb:
// unpaired bases on the top and the bottom strand. outerSide looks after the
// outer pair, innerSide before the inner pair (top, bottom as seen from the
// inner pair). free = {top after outer, bottom after outer, top before inner,
// bottom before inner}.
Pick LoopTerm(const Scorer& sc, int o, int n, int lt, int lb, const LoopSide& outerSide,
              const LoopSide& innerSide, std::uint8_t topMask, std::uint8_t bottomMask) {
  int size = lt + lb;
  Pick p;
  if (lt == 0 || lb == 0) {
    Energy e =
        size == 1
            ? Energy{kLoopHBulge[0], kLoopSBulge[0]} + Stack(o, n, Complement(o), Complement(n))
            : Energy{kLoopHBulge[size - 1], kLoopSBulge[size - 1]} + AtPenalty(o) + AtPenalty(n);
    sc.Offer(p, e, {-1, -1, -1, -1});
    return p;
  }
  if (lt == 1 && lb == 1) {
    for (int t : MaskBases(topMask))
      for (int b : MaskBases(bottomMask)) {
        Energy e = Table4(kMismatchH, kMismatchS, o, t, Complement(o), b) +
                   Table4(kMismatchH, kMismatchS, Complement(n), b, n, t);
        std::array<std::int8_t, 4> f{static_cast<std::int8_t>(t), static_cast<std::int8_t>(b),
                                     static_cast<std::int8_t>(t), static_cast<std::int8_t>(b)};
        sc.Offer(p, e, f);
      }
    return p;
  }
  Energy init{kLoopHInterior[size - 1], kLoopSInterior[size - 1] + kAsymmetryS * std::abs(lt - lb)};
  // innerSide is indexed as (top = the inner pair's partner strand).
  if (lt > 1 && lb > 1) return Combine(sc, outerSide.best, innerSide.best, init);
  Pick best;
  if (lt == 1) {
    for (int t : MaskBases(topMask)) {
      Pick c = Combine(sc, outerSide.byTop[t], innerSide.byBottom[t], init);
      if (c.g < best.g) best = c;
    }
  } else {
    for (int b : MaskBases(bottomMask)) {
      Pick c = Combine(sc, outerSide.byBottom[b], innerSide.byTop[b], init);
      if (c.g < best.g) best = c;
    }
  }
  return best;
}

// The free energy LoopTerm would give, without building its record: the
// inner loop of the programme asks this for every candidate loop.
double LoopG(const Scorer& sc, int o, int n, int lt, int lb, const LoopSide& outerSide,
             const LoopSide& innerSide, std::uint8_t topMask, std::uint8_t bottomMask) {
  int size = lt + lb;
  if (lt == 0 || lb == 0)
    return size == 1 ? sc.bulgeG[0] + sc.stackG[o][n] : sc.bulgeG[size - 1] + sc.atG[o] + sc.atG[n];
  if (lt == 1 && lb == 1)
    return LoopTerm(sc, o, n, lt, lb, outerSide, innerSide, topMask, bottomMask).g;
  double init = sc.interiorG[size - 1] + sc.asymmetryG * std::abs(lt - lb);
  if (lt > 1 && lb > 1) return init + outerSide.best.g + innerSide.best.g;
  double best = kInf;
  if (lt == 1) {
    for (int t : MaskBases(topMask))
      best = std::min(best, outerSide.byTop[t].g + innerSide.byBottom[t].g);
  } else {
    for (int b : MaskBases(bottomMask))
      best = std::min(best, outerSide.byBottom[b].g + innerSide.byTop[b].g);
  }
  return init + best;
}

struct Setting {
  double kelvin;
  double saltS;  // entropy added per base pair beyond the first
  int maxLoop;
  double duplexRc;  // R ln(strand concentration / 4)
};

std::optional<Setting> SettingOf(const FoldConditions& c) {
  double dntp = c.divalent <= 0 ? c.divalent : c.dntp;
  double cations = (c.monovalent + 120 * std::sqrt(std::max(0.0, c.divalent - dntp))) / 1000;
  double kelvin = c.temperature + kZeroCelsius;
  if (!(cations > 0) || !std::isfinite(cations) || !(c.strandConc > 0) ||
      !std::isfinite(c.strandConc) || !(kelvin > 0) || !std::isfinite(kelvin))
    return std::nullopt;
  return Setting{kelvin, 0.368 * std::log(cations), std::clamp(c.maxLoop, 0, kLongestLoop),
                 kGasConstant * std::log(c.strandConc / 4e9)};
}

std::vector<std::uint8_t> Masks(std::string_view text) {
  std::vector<std::uint8_t> m(text.size());
  for (std::size_t k = 0; k < text.size(); ++k) m[k] = MaskOf(text[k]);
  return m;
}

// The first base a code allows: what an untouched position shows.
std::string DefaultMember(std::string_view text) {
  std::string s(text.size(), 'A');
  for (std::size_t k = 0; k < text.size(); ++k) {
    std::uint8_t m = MaskOf(text[k]);
    for (int b = 0; b < 4; ++b)
      if ((m >> b) & 1) {
        s[k] = kBaseLetters[b];
        break;
      }
  }
  return s;
}

void Put(std::string& member, int position, int base) {
  if (base >= 0 && position >= 0 && position < static_cast<int>(member.size()))
    member[position] = kBaseLetters[base];
}

bool SelfComplementary(const std::string& s) {
  if (s.size() % 2) return false;
  for (std::size_t k = 0; k < s.size() / 2; ++k) {
    int a = static_cast<int>(std::strchr(kBaseLetters, s[k]) - kBaseLetters);
    int b = static_cast<int>(std::strchr(kBaseLetters, s[s.size() - 1 - k]) - kBaseLetters);
    if (a != Complement(b)) return false;
  }
  return true;
}

// ---------------------------------------------------------------- duplex

enum class Via : std::uint8_t { None, Start, Stack, Loop };

struct Cell {
  double g = kInf;
  Energy e = kImpossible;
  Via via = Via::None;
  std::int16_t pi = 0, pj = 0;
  std::int8_t py = 0;
  std::array<std::int8_t, 4> free{-1, -1, -1, -1};
};

// Keeps the candidate when it is more stable than what the cell holds.
void Relax(Cell& c, const Scorer& sc, const Energy& e, Via via, int pi, int pj, int py,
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
};
Workspace& TheWorkspace(std::size_t states) {
  thread_local Workspace w;
  w.cells.assign(states, Cell{});
  w.sideA.resize(states);
  w.sideB.resize(states);
  return w;
}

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
  const double saltG = sc.G(saltPerPair);
  auto at = [&](int i, int j, int x) { return (static_cast<std::size_t>(i) * n2 + j) * 4 + x; };
  Workspace& w = TheWorkspace(static_cast<std::size_t>(n1) * n2 * 4);
  std::vector<Cell>& cells = w.cells;
  std::vector<LoopSide>&after = w.sideA, &before = w.sideB;
  auto mask = [](const std::vector<std::uint8_t>& m, int k) -> std::uint8_t {
    return k >= 0 && k < static_cast<int>(m.size()) ? m[k] : 0;
  };
  auto pairs = [&](int i, int j, int x) { return Has(top[i], x) && Has(bot[j], Complement(x)); };

  for (int i = 0; i < n1; ++i) {
    if (stop.stop_requested()) return std::nullopt;
    for (int j = 0; j < n2; ++j) {
      for (int x = 0; x < 4; ++x) {
        if (!pairs(i, j, x)) continue;
        int y = Complement(x);
        after[at(i, j, x)] = BestLoopSide(sc, x, y, mask(top, i + 1), mask(bot, j + 1));
        before[at(i, j, x)] = BestLoopSide(sc, y, x, mask(bot, j - 1), mask(top, i - 1));
        Cell& c = cells[at(i, j, x)];
        // The duplex starts here: the bottom base with its 3' neighbour on
        // the left reads as the "top" of an end.
        Pick start =
            DuplexEnd(sc, y, mask(bot, j - 1), j > 0, x, mask(top, i - 1), i > 0, set.duplexRc);
        if (std::isfinite(start.g)) {
          Energy e = start.e + saltPerPair;
          Relax(c, sc, e, Via::Start, 0, 0, 0, {start.free[1], start.free[0], -1, -1});
        }
        if (i > 0 && j > 0) {
          for (int px = 0; px < 4; ++px) {
            const Cell& p = cells[at(i - 1, j - 1, px)];
            if (p.via == Via::None) continue;
            Energy e = p.e + Stack(px, x, Complement(px), y) + saltPerPair;
            Relax(c, sc, e, Via::Stack, i - 1, j - 1, px);
          }
        }
        for (int ii = i - 1; ii >= 0; --ii) {
          int lt = i - ii - 1;
          if (lt > set.maxLoop) break;
          for (int jj = j - 1; jj >= 0; --jj) {
            int lb = j - jj - 1;
            if (lt + lb > set.maxLoop) break;
            if (lt + lb == 0) continue;
            for (int px = 0; px < 4; ++px) {
              const Cell& p = cells[at(ii, jj, px)];
              if (p.via == Via::None) continue;
              const LoopSide &outerSide = after[at(ii, jj, px)], &innerSide = before[at(i, j, x)];
              if (!(p.g +
                        LoopG(sc, px, x, lt, lb, outerSide, innerSide, mask(top, ii + 1),
                              mask(bot, jj + 1)) +
                        saltG <
                    c.g))
                continue;
              Pick loop = LoopTerm(sc, px, x, lt, lb, outerSide, innerSide, mask(top, ii + 1),
                                   mask(bot, jj + 1));
              Energy e = p.e + loop.e + saltPerPair;
              Relax(c, sc, e, Via::Loop, ii, jj, px, loop.free);
            }
          }
        }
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
        Pick end = DuplexEnd(sc, x, mask(top, i + 1), i + 1 < n1, Complement(x), mask(bot, j + 1),
                             j + 1 < n2, set.duplexRc);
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

// Four rows: top unpaired, top paired, bottom paired, bottom unpaired; the
// bottom strand runs 3'->5'. Loops are padded with '-' to a common width.
std::vector<std::string> DrawDuplex(const std::string& top, const std::string& bottom3to5,
                                    const std::vector<std::pair<int, int>>& pairs) {
  std::vector<std::string> row(4);
  auto [i0, j0] = pairs.front();
  std::size_t lead = static_cast<std::size_t>(std::max(i0, j0));
  row[0] = std::string(lead - i0, ' ') + top.substr(0, i0);
  row[3] = std::string(lead - j0, ' ') + bottom3to5.substr(0, j0);
  row[1] = row[2] = std::string(lead, ' ');
  for (std::size_t k = 0; k < pairs.size(); ++k) {
    auto [i, j] = pairs[k];
    row[0] += ' ';
    row[1] += top[i];
    row[2] += bottom3to5[j];
    row[3] += ' ';
    bool last = k + 1 == pairs.size();
    int ni = last ? static_cast<int>(top.size()) : pairs[k + 1].first;
    int nj = last ? static_cast<int>(bottom3to5.size()) : pairs[k + 1].second;
    std::string loopTop = top.substr(i + 1, ni - i - 1);
    std::string loopBottom = bottom3to5.substr(j + 1, nj - j - 1);
    if (!last) {
      std::size_t width = std::max(loopTop.size(), loopBottom.size());
      loopTop.resize(width, '-');
      loopBottom.resize(width, '-');
      row[1] += std::string(width, ' ');
      row[2] += std::string(width, ' ');
    }
    row[0] += loopTop;
    row[3] += loopBottom;
  }
  // Equal widths: a row of blanks stays a row, never an empty line.
  std::size_t width = 0;
  for (auto& r : row) width = std::max(width, r.find_last_not_of(' ') + 1);
  for (auto& r : row) r.resize(width, ' ');
  return row;
}

// ---------------------------------------------------------------- hairpin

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
  const double saltG = sc.G(saltPerPair);
  auto at = [&](int i, int j, int x) { return (static_cast<std::size_t>(i) * n + j) * 4 + x; };
  auto mask = [&](int k) -> std::uint8_t { return k >= 0 && k < n ? m[k] : 0; };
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
        int y = Complement(x);
        std::size_t here = at(i, j, x);
        inward[here] = BestLoopSide(sc, x, y, mask(i + 1), mask(j - 1));
        outward[here] = BestLoopSide(sc, y, x, mask(j + 1), mask(i - 1));
        Cell& c = cells[here];
        // Hairpin loop closed by (i, j).
        int size = span - 1;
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
            Energy e = init;
            if (size == 3) {
              e = e + AtPenalty(x);
              e.h += SpecialBonus(kTriloopH, kTriloopHCount, seq);
              e.s += SpecialBonus(kTriloopS, kTriloopSCount, seq);
            } else {
              e = e + Table4(kTerminalMismatchH, kTerminalMismatchS, x, b[0], y, b[3]);
              // Most tabulated tetraloop entropies are large and positive; no
              // usable fold contains such a loop, so it does not close.
              double bonusS = SpecialBonus(kTetraloopS, kTetraloopSCount, seq);
              if (bonusS > 0) continue;
              e.h += SpecialBonus(kTetraloopH, kTetraloopHCount, seq);
              e.s += bonusS;
            }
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
        if (std::isfinite(loop.g)) {
          Energy e = loop.e + saltPerPair;
          Relax(c, sc, e, Via::Start, 0, 0, 0, loop.free);
        }
        // Stack on (i+1, j-1).
        for (int px = 0; px < 4; ++px) {
          const Cell& p = cells[at(i + 1, j - 1, px)];
          if (p.via == Via::None) continue;
          Energy e = p.e + Stack(x, px, y, Complement(px)) + saltPerPair;
          Relax(c, sc, e, Via::Stack, i + 1, j - 1, px);
        }
        // Bulge or internal loop around (ii, jj).
        for (int ii = i + 1; ii < j; ++ii) {
          int lt = ii - i - 1;
          if (lt > set.maxLoop) break;
          for (int jj = j - 1; jj - ii - 1 >= kMinHairpinLoop; --jj) {
            int lb = j - jj - 1;
            if (lt + lb > set.maxLoop) break;
            if (lt + lb == 0) continue;
            for (int px = 0; px < 4; ++px) {
              const Cell& p = cells[at(ii, jj, px)];
              if (p.via == Via::None) continue;
              const LoopSide& innerSide = outward[at(ii, jj, px)];
              if (!(p.g +
                        LoopG(sc, x, px, lt, lb, inward[here], innerSide, mask(i + 1),
                              mask(j - 1)) +
                        saltG <
                    c.g))
                continue;
              Pick l =
                  LoopTerm(sc, x, px, lt, lb, inward[here], innerSide, mask(i + 1), mask(j - 1));
              Energy e = p.e + l.e + saltPerPair;
              Relax(c, sc, e, Via::Loop, ii, jj, px, l.free);
            }
          }
        }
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

bool IsFoldable(std::string_view primer) {
  if (primer.empty() || primer.size() > kFoldMaxLength) return false;
  return std::all_of(primer.begin(), primer.end(), [](char c) { return MaskOf(c) != 0; });
}

bool UsableFoldConditions(const FoldConditions& conditions) {
  return SettingOf(conditions).has_value();
}

std::optional<FoldResult> MostStableDuplex(std::string_view a, std::string_view b, DuplexMode mode,
                                           const FoldConditions& conditions, std::stop_token stop) {
  auto set = SettingOf(conditions);
  if (!set || !IsFoldable(a) || !IsFoldable(b)) return std::nullopt;
  // The 3' end of B paired: B on top.
  bool swapped = mode == DuplexMode::End2;
  auto solve = [&](const Setting& at) {
    return swapped ? SolveDuplex(b, a, true, at, stop)
                   : SolveDuplex(a, b, mode == DuplexMode::End1, at, stop);
  };
  auto ans = solve(*set);
  if (!ans) return std::nullopt;
  FoldResult r;
  std::string bottom5to3(ans->bottom.rbegin(), ans->bottom.rend());
  r.memberA = swapped ? bottom5to3 : ans->top;
  r.memberB = swapped ? ans->top : bottom5to3;
  double rc = kGasConstant *
              std::log(conditions.strandConc /
                       (SelfComplementary(r.memberA) && SelfComplementary(r.memberB) ? 1e9 : 4e9));
  r.deltaH = ans->e.h / 1000;
  r.deltaS = ans->e.s;
  r.deltaG = (ans->e.h - set->kelvin * ans->e.s) / 1000;
  r.tm = AsTm(ans->e.h / (ans->e.s + rc) - kZeroCelsius);
  // Drawn with A on top (5'->3') and B below (3'->5') in every mode.
  std::vector<std::pair<int, int>> pairs = ans->pairs;
  if (swapped) {
    const int nA = static_cast<int>(a.size()), nB = static_cast<int>(b.size());
    for (auto& [i, j] : pairs) std::tie(i, j) = std::pair(nA - 1 - j, nB - 1 - i);
    std::reverse(pairs.begin(), pairs.end());
  }
  r.drawing = DrawDuplex(r.memberA, std::string(r.memberB.rbegin(), r.memberB.rend()), pairs);
  return r;
}

std::optional<FoldResult> MostStableHairpin(std::string_view primer,
                                            const FoldConditions& conditions,
                                            std::stop_token stop) {
  auto set = SettingOf(conditions);
  if (!set || !IsFoldable(primer)) return std::nullopt;
  auto ans = SolveHairpin(primer, *set, stop);
  if (!ans) return std::nullopt;
  FoldResult r;
  r.memberA = ans->member;
  r.deltaH = ans->e.h / 1000;
  r.deltaS = ans->e.s;
  r.deltaG = (ans->e.h - set->kelvin * ans->e.s) / 1000;
  r.tm = AsTm(ans->e.h / ans->e.s - kZeroCelsius);
  std::string shape(ans->member.size(), '-');
  for (auto [i, j] : ans->pairs) {
    shape[i] = '/';
    shape[j] = '\\';
  }
  r.drawing = {shape, ans->member};
  return r;
}

}  // namespace quillabet
