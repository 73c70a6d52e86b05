// The Tm equations under the reaction conditions, and the two simple formulas
// used outside the trusted range of the nearest-neighbour value.

#include <cmath>

#include "core/sequence/sequence.h"
#include "core/thermo/equation.h"
#include "core/thermo/thermo.h"
#include "core/thermo/thermo_internal.h"

namespace quillabet {

using namespace tm_equation;

// Turns nearest-neighbour sums into melting temperatures under the reaction conditions, and
// supplies the Wallace and GC-content formulas used when that value falls outside the trusted
// range. EquivalentSodium and UsableConditions gate every equation. EquationTm is the single
// evaluation and returns nullopt when it gives no temperature. TmFromScaledSums, TmFromSums and
// NearestNeighborTm turn that nullopt into 0. MeltingTemperature instead passes the value through
// AsTm, which also drops results at or below absolute zero. EquationTmOf finds
// self-complementarity once and feeds it to both the sums (symmetry term) and the strand quotient.
double EquivalentSodium(const ReactionConditions& c) {
  // When the dNTPs exceed the divalent cations, only monovalent counts: divalent 1.0 and dNTP 1.5
  // with monovalent 50 give 0.05 mol/L.
  if (c.divalent - c.dntp < 0) return c.monovalent / 1000;
  // Defaults trace as 50 + 120 * sqrt(1.5 - 0.8) = 50 + 100.4 = 150.4 mM, so 0.1504 mol/L.
  return (c.monovalent + 120 * std::sqrt(c.divalent - c.dntp)) / 1000;
}

// A zero or non-finite primer concentration, or cations summing to zero, makes every equation
// decline.
bool UsableConditions(const ReactionConditions& c) {
  return Usable(EquivalentSodium(c)) && Usable(Strands(c));
}

std::optional<double> AsTm(double celsius) {
  if (!std::isfinite(celsius) || !(celsius > kAbsoluteZero)) return std::nullopt;
  return celsius;
}

std::string NoTmReason(const ReactionConditions& c) {
  if (!UsableConditions(c)) return "no Tm: the conditions are unusable";
  return "no Tm: the equation gives no temperature above absolute zero (a sequence too short "
         "for a Tm, or extreme conditions)";
}

namespace thermo_internal {

std::optional<double> EquationTm(double dH, double dS, double steps, double scale,
                                 double degeneracy, bool selfComplementary,
                                 const ReactionConditions& c) {
  // Checked first so the logarithms below never see a non-positive sodium or strand concentration.
  if (!UsableConditions(c)) return std::nullopt;
  const double sodium = EquivalentSodium(c);
  const double quotient = StrandQuotient(c, degeneracy, selfComplementary);
  // A huge degeneracy can underflow the quotient to 0, and a zero degeneracy makes it infinite;
  // either would poison the logarithm.
  if (!(quotient > 0) || !std::isfinite(quotient)) return std::nullopt;  // underflow, no degeneracy
  // Divided by scale so it stays in proportion to the scaled sums; an infinite scale makes this
  // term vanish.
  const double concentrationTerm = ConcentrationTerm(quotient) / scale;
  // SantaLucia folds salt into the entropy; the other two add SaltTerm afterwards. With default
  // conditions under Original, the quotient is 5e-7 / 55.6 ≈ 9.0e-9, so the concentration term is
  // about 1.987 * -18.53 ≈ -36.8.
  const double tm =
      c.method == TmMethod::SantaLucia
          ? 1000 * dH / (dS + SaltEntropyTerm(steps, sodium) + concentrationTerm) + kAbsoluteZero
          : 1000 * dH / (dS + concentrationTerm) + kAbsoluteZero + SaltTerm(sodium);
  // A zero denominator (or non-finite sums) gives no temperature.
  if (!std::isfinite(tm)) return std::nullopt;
  return tm;
}

double TmFromScaledSums(double dH, double dS, double steps, double scale, double degeneracy,
                        bool selfComplementary, const ReactionConditions& c) {
  // A result of 0 here cannot be told apart from a genuine 0 °C Tm.
  return EquationTm(dH, dS, steps, scale, degeneracy, selfComplementary, c).value_or(0);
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

namespace {

// The equation on a text, nullopt where it gives no temperature.
std::optional<double> EquationTmOf(std::string_view sequence, InosineSet set,
                                   const ReactionConditions& conditions) {
  // Returning early keeps an empty text from reaching the equation with (0, 0) sums.
  if (sequence.empty()) return std::nullopt;
  const bool selfComplementary = IsSelfComplementary(sequence);
  const NearestNeighborSums sums = thermo_internal::SumNearestNeighbors(
      sequence, set, conditions.excludeErroneous, selfComplementary);
  return thermo_internal::EquationTm(sums.DeltaH(), sums.DeltaS(),
                                     static_cast<double>(sequence.size()) - 1, 1,
                                     CountDegeneracy(sequence), selfComplementary, conditions);
}

}  // namespace

std::optional<double> MeltingTemperature(std::string_view sequence, InosineSet set,
                                         const ReactionConditions& conditions) {
  const std::optional<double> tm = EquationTmOf(sequence, set, conditions);
  return tm ? AsTm(*tm) : std::nullopt;
}

std::optional<double> MeltingTemperature(const NearestNeighborSums& sums, std::size_t length,
                                         bool selfComplementary,
                                         const ReactionConditions& conditions) {
  const std::optional<double> tm =
      thermo_internal::EquationTm(sums.DeltaH(), sums.DeltaS(), static_cast<double>(length) - 1, 1,
                                  1.0, selfComplementary, conditions);
  return tm ? AsTm(*tm) : std::nullopt;
}

double NearestNeighborTm(std::string_view sequence, InosineSet set,
                         const ReactionConditions& conditions) {
  // A missing temperature becomes 0, which the report treats as below 20 and so falls back to
  // Wallace.
  return EquationTmOf(sequence, set, conditions).value_or(0);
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
    // Letters other than A, C, G and T add nothing; "ACGT" gives 2 + 4 + 4 + 2 = 12.
    if (c == 'A' || c == 'T') tm += 2;
    if (c == 'G' || c == 'C') tm += 4;
  }
  return tm;
}

double GcContentTm(std::string_view sequence, const ReactionConditions& conditions) {
  const double sodium = EquivalentSodium(conditions);
  // The empty check also prevents the division by n below.
  if (sequence.empty() || !Usable(sodium)) return 0;
  double gc = 0;
  for (char c : sequence) {
    if (c == 'G' || c == 'C') ++gc;
  }
  const double n = static_cast<double>(sequence.size());
  // A 20-mer with 10 G/C at 0.05 mol/L sodium gives 81.5 - 21.85 + 20.5 - 25 ≈ 55.15.
  return 81.5 + SaltTerm(sodium) + 41 * gc / n - 500 / n;
}

}  // namespace quillabet
