// The energy terms of the fold model, the conditions as the programmes read
// them, and whether a text and conditions can be folded at all.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>

#include "core/fold/fold_internal.h"
#include "core/sequence/sequence.h"
#include "core/thermo/equation.h"

namespace quillabet::fold {
namespace {

// The two mismatches of an internal loop. The inner side was looked up from
// the inner pair, where the top and bottom strands trade places.
Pick Combine(const Scorer& sc, const Pick& outer, const Pick& inner, const Energy& extra) {
  // Yields an impossible pick (infinite g) when either side found no allowed base. Otherwise it
  // sums both mismatches with the loop's own term and recomputes g from the sum.
  Pick p;
  if (!std::isfinite(outer.g) || !std::isfinite(inner.g)) return p;
  p.e = outer.e + inner.e + extra;
  p.g = sc.G(p.e);
  // The inner pick was looked up with the strands traded, so its two bases go in reversed order.
  // This gives: top after outer, bottom after outer, top before inner, bottom before inner.
  p.free = {outer.free[0], outer.free[1], inner.free[1], inner.free[0]};
  return p;
}

// primer3's sodium equivalent of the cations, mol/L; the Tm equations read
// them their own way (EquivalentSodium says how the two differ).
double SodiumEquivalent(const FoldConditions& c) {
  // With no divalent cations, dntp is set equal to divalent, so the square-root term is zero.
  // Example: monovalent 50, divalent 1.5, dntp 0.6 gives (50 + 120·sqrt(0.9)) / 1000 ≈ 0.164.
  double dntp = c.divalent <= 0 ? c.divalent : c.dntp;
  return (c.monovalent + 120 * std::sqrt(std::max(0.0, c.divalent - dntp))) / 1000;
}

}  // namespace

const SpecialLoop* FindSpecialLoop(std::string_view loop) {
  // Five letters (the closing pair plus three bases) search the triloop table. Any other length
  // searches the tetraloop table.
  const SpecialLoop* begin = loop.size() == 5 ? kTriloops : kTetraloops;
  const SpecialLoop* end = begin + (loop.size() == 5 ? kTriloopCount : kTetraloopCount);
  // lower_bound needs each table sorted by sequence. A loop absent from the table gives nullptr.
  const SpecialLoop* it = std::lower_bound(
      begin, end, loop, [](const SpecialLoop& s, std::string_view l) { return s.sequence < l; });
  return it != end && it->sequence == loop ? it : nullptr;
}

// Every allowed pair of flanking bases is tried. An absent flank contributes only -1. Offer keeps
// the first of equal energies, so Bare returns the first combination, with no bases recorded.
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

Pick DuplexEnd(const Scorer& sc, int u, std::uint8_t ufMask, bool ufPresent, int v,
               std::uint8_t vfMask, bool vfPresent, double rc) {
  // The A-T penalty depends on v alone, since u is its partner. Every candidate below includes it,
  // the bare pair included.
  const Energy at = AtPenalty(v);
  auto tmOf = [&](const Energy& e) { return (e.h + kDuplexInitH) / (e.s + kDuplexInitS + rc); };
  // Usable means a free energy at 37 °C that is not positive, while stable needs one strictly
  // below zero. A NaN or infinity fails both through Ok().
  auto usable = [&](const Energy& e) { return e.Ok() && !(e.h - kKelvin37 * e.s > 0); };
  auto stable = [&](const Energy& e) { return e.Ok() && e.h - kKelvin37 * e.s < 0; };
  Pick best;
  for (int uf : MaskBases(ufMask, ufPresent)) {
    for (int vf : MaskBases(vfMask, vfPresent)) {
      bool bothFlanks = uf >= 0 && vf >= 0;
      Energy mismatch =
          bothFlanks ? at + Table4(kTerminalMismatchH, kTerminalMismatchS, u, uf, v, vf) : at;
      if (!usable(mismatch)) mismatch = kImpossible;
      // This stays -inf until a Tm is actually computed. A term whose Tm was never computed
      // therefore loses to the bare pair at the check below.
      double tmMismatch = -kInf;
      Energy chosen = mismatch;
      // When the two flanking bases could pair with each other, dangling ends are not considered.
      // Only the mismatch and the bare pair remain.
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
          // A stable mismatch yields to the dangles only if the dangles are also stable and give a
          // higher Tm. Without a stable mismatch, stable dangles win outright.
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

// byTop[t] and byBottom[b] hold the best with that one base fixed. Bases outside the masks leave
// their entries impossible, so later combinations with them stay infinite.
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

Pick LoopTerm(const Scorer& sc, int o, int n, int lt, int lb, const LoopSide& outerSide,
              const LoopSide& innerSide, std::uint8_t topMask, std::uint8_t bottomMask) {
  int size = lt + lb;
  Pick p;
  // Callers skip lt + lb == 0, so size is at least 1 here. A one-base bulge keeps the stack of its
  // two pairs as if they were adjacent. Longer bulges add A-T penalties for both pairs instead.
  if (lt == 0 || lb == 0) {
    Energy e =
        size == 1
            ? Energy{kLoopHBulge[0], kLoopSBulge[0]} + Stack(o, n, Complement(o), Complement(n))
            : Energy{kLoopHBulge[size - 1], kLoopSBulge[size - 1]} + AtPenalty(o) + AtPenalty(n);
    sc.Offer(p, e, {-1, -1, -1, -1});
    return p;
  }
  // In a 1×1 loop, both pairs read the same two unpaired bases, so the same t and b are recorded
  // in all four free slots.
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
  // The loop tables are indexed by size − 1. Example: lt = 2, lb = 5 reads entry 6 and adds three
  // times kAsymmetryS.
  Energy init{kLoopHInterior[size - 1], kLoopSInterior[size - 1] + kAsymmetryS * std::abs(lt - lb)};
  // innerSide is indexed as (top = the inner pair's partner strand).
  if (lt > 1 && lb > 1) return Combine(sc, outerSide.best, innerSide.best, init);
  Pick best;
  // With one top base, that base is both "after outer" and, in the inner side's traded view,
  // "bottom before inner". Fixing t in both keeps the two halves consistent.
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

std::optional<Setting> SettingOf(const FoldConditions& c) {
  double cations = SodiumEquivalent(c);
  double kelvin = c.temperature - kAbsoluteZero;
  // Checks of the form !(x > 0) also reject NaN. This covers the cations, the strand concentration
  // and the absolute temperature.
  if (!(cations > 0) || !std::isfinite(cations) || !(c.strandConc > 0) ||
      !std::isfinite(c.strandConc) || !(kelvin > 0) || !std::isfinite(kelvin))
    return std::nullopt;
  return Setting{kelvin, tm_equation::SaltEntropyTerm(1, cations),
                 std::clamp(c.maxLoop, 0, kLongestLoop), ConcentrationTerm(c.strandConc, false)};
}

double ConcentrationTerm(double nanomolar, bool selfComplementary) {
  // Self-complementary duplexes divide the nanomolar concentration by 1e9, others by 4e9. Example:
  // 50 nM gives R·ln(1.25e-8) ≈ R·(−18.2).
  return kGasConstant * std::log(nanomolar / (selfComplementary ? 1e9 : 4e9));
}

FoldResult Measured(const Energy& e, const Setting& set, double rc) {
  FoldResult r;
  r.deltaH = e.h / 1000;
  r.deltaS = e.s;
  // The results are in kcal/mol. deltaG uses the setting's temperature, while the Tm uses the
  // caller's rc, so the concentration term can differ from set.duplexRc.
  r.deltaG = (e.h - set.kelvin * e.s) / 1000;
  // Adding kAbsoluteZero reverses the conversion in SettingOf, turning kelvin back into degrees.
  r.tm = AsTm(e.h / (e.s + rc) + kAbsoluteZero);
  return r;
}

std::vector<std::uint8_t> Masks(std::string_view text) {
  std::vector<std::uint8_t> m(text.size());
  for (std::size_t k = 0; k < text.size(); ++k)
    m[k] = static_cast<std::uint8_t>(PrimerBaseBits(text[k]));
  return m;
}

std::string DefaultMember(std::string_view text) {
  std::string s(text.size(), 'A');
  const std::vector<std::uint8_t> m = Masks(text);
  for (std::size_t k = 0; k < text.size(); ++k)
    if (m[k]) s[k] = kBaseLetters[std::countr_zero(m[k])];
  return s;
}

Workspace& TheWorkspace(std::size_t states) {
  thread_local Workspace w;
  // The thread_local workspace is reused, and only the cells are reset here. The side and best
  // arrays keep stale values from earlier calls, so each entry must be written before it is read.
  // The returned reference is reset by the next call on the same thread.
  w.cells.assign(states, Cell{});
  w.sideA.resize(states);
  w.sideB.resize(states);
  w.bestA.resize(states);
  w.bestB.resize(states);
  return w;
}

}  // namespace quillabet::fold

namespace quillabet {

bool IsFoldable(std::string_view primer) {
  // Text that is empty or longer than kFoldMaxLength is rejected before any character is checked.
  if (primer.empty() || primer.size() > kFoldMaxLength) return false;
  return std::all_of(primer.begin(), primer.end(), [](char c) { return PrimerBaseBits(c) != 0; });
}

bool UsableFoldConditions(const FoldConditions& conditions) {
  // This applies the same rejections as SettingOf: non-positive or non-finite cations,
  // concentration or absolute temperature.
  return fold::SettingOf(conditions).has_value();
}

}  // namespace quillabet
