// The Tm equations under the reaction conditions, and the two simple formulas
// used outside the trusted range of the nearest-neighbour value.

#include <cmath>

#include "core/sequence/sequence.h"
#include "core/thermo/equation.h"
#include "core/thermo/thermo.h"
#include "core/thermo/thermo_internal.h"

namespace quillabet {

using namespace tm_equation;

double EquivalentSodium(const ReactionConditions& c) {
  // von Ahsen et al. (2001): divalent cations count as 120 sqrt([Mg] - [dNTP]);
  // when the dNTPs bind all of them the divalent term is dropped.
  if (c.Divalent - c.Dntp < 0) return c.Monovalent / 1000;
  return (c.Monovalent + 120 * std::sqrt(c.Divalent - c.Dntp)) / 1000;
}

namespace thermo_internal {

double TmFromScaledSums(double dH, double dS, double steps, double scale, double degeneracy,
                        bool selfComplementary, const ReactionConditions& c) {
  const double sodium = EquivalentSodium(c);
  if (!Usable(sodium) || !Usable(Strands(c))) return 0;
  const double quotient = StrandQuotient(c, degeneracy, selfComplementary);
  if (!(quotient > 0) || !std::isfinite(quotient)) return 0;  // underflow, no degeneracy
  const double concentrationTerm = ConcentrationTerm(quotient) / scale;
  const double tm =
      c.Method == TmMethod::SantaLucia
          ? 1000 * dH / (dS + SaltEntropyTerm(steps, sodium) + concentrationTerm) - kKelvinOffset
          : 1000 * dH / (dS + concentrationTerm) - kKelvinOffset + SaltTerm(sodium);
  // A zero denominator (or non-finite sums) gives no temperature.
  return std::isfinite(tm) ? tm : 0;
}

}  // namespace thermo_internal

double TmFromSums(const NearestNeighborSums& sums, std::size_t length, double degeneracy,
                  bool selfComplementary, const ReactionConditions& conditions) {
  return thermo_internal::TmFromScaledSums(sums.DeltaH(), sums.DeltaS(),
                                           static_cast<double>(length) - 1, 1, degeneracy,
                                           selfComplementary, conditions);
}

double TmFromSums(double dH, double dS, std::size_t length, std::string_view sequence,
                  const ReactionConditions& conditions) {
  return thermo_internal::TmFromScaledSums(dH, dS, static_cast<double>(length) - 1, 1,
                                           CountDegeneracy(sequence), IsSelfComplementary(sequence),
                                           conditions);
}

double NearestNeighborTm(std::string_view sequence, InosineSet set,
                         const ReactionConditions& conditions) {
  if (sequence.empty()) return 0;
  const bool selfComplementary = IsSelfComplementary(sequence);
  const NearestNeighborSums sums = thermo_internal::SumNearestNeighbors(
      sequence, set, conditions.ExcludeErroneous, selfComplementary);
  return TmFromSums(sums, sequence.size(), CountDegeneracy(sequence), selfComplementary,
                    conditions);
}

double NearestNeighborTmLow(std::string_view sequence, const ReactionConditions& conditions) {
  return NearestNeighborTm(sequence, InosineSet::Low, conditions);
}

double NearestNeighborTmHigh(std::string_view sequence, const ReactionConditions& conditions) {
  return NearestNeighborTm(sequence, InosineSet::High, conditions);
}

double WallaceTm(std::string_view sequence) {
  double tm = 0;
  for (char c : sequence) {
    if (c == 'A' || c == 'T') tm += 2;
    if (c == 'G' || c == 'C') tm += 4;
  }
  return tm;
}

double GcContentTm(std::string_view sequence, const ReactionConditions& conditions) {
  const double sodium = EquivalentSodium(conditions);
  if (sequence.empty() || !Usable(sodium)) return 0;
  double gc = 0;
  for (char c : sequence) {
    if (c == 'G' || c == 'C') ++gc;
  }
  const double n = static_cast<double>(sequence.size());
  return 81.5 + SaltTerm(sodium) + 41 * gc / n - 500 / n;
}

}  // namespace quillabet
