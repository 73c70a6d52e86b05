// The Tm equations under the reaction conditions, and the two simple formulas
// used outside the trusted range of the nearest-neighbour value.

#include <cmath>

#include "core/sequence/sequence.h"
#include "core/thermo/thermo.h"
#include "core/thermo/thermo_internal.h"

namespace quillabet {
namespace {

constexpr double kGasConstant = 1.987;        // cal/(mol K)
constexpr double kKelvinOffset = 273.15;
constexpr double kWaterMolarity = 55.6;       // mol/L
constexpr double kEntropySaltPerPhosphate = 0.368;

// 16.6 log10(Na / (1 + 0.7 Na)), Na in mol/L.
double SaltTerm(double sodium) { return 16.6 * std::log10(sodium / (1 + 0.7 * sodium)); }

// A concentration the equations can use: positive and finite.
bool Usable(double concentration) { return concentration > 0 && std::isfinite(concentration); }

}  // namespace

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
  const double strands = c.PrimerConc / 1e9;  // mol/L
  if (!Usable(sodium) || !Usable(strands)) return 0;
  // Each plain member is present at 1/degeneracy of the total; equal strand
  // concentrations (hybridisation of a non-self-complementary probe) divide
  // by 4 more.
  const double x =
      selfComplementary || c.Application == ApplicationMode::Pcr ? 1.0 : 4.0;
  double divisor = 0;
  switch (c.Method) {
    case TmMethod::Original:
      divisor = kWaterMolarity * x * degeneracy;  // a mole fraction
      break;
    case TmMethod::Rychlik:
    case TmMethod::SantaLucia:
      divisor = x * degeneracy;
      break;
  }
  const double quotient = strands / divisor;
  if (!(quotient > 0) || !std::isfinite(quotient)) return 0;  // underflow, no degeneracy
  const double concentrationTerm = kGasConstant * std::log(quotient) / scale;
  const double tm =
      c.Method == TmMethod::SantaLucia
          ? 1000 * dH /
                    (dS + kEntropySaltPerPhosphate * steps * std::log(sodium) + concentrationTerm) -
                kKelvinOffset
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
                                           CountDegeneracy(sequence),
                                           IsSelfComplementary(sequence), conditions);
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
