// The parts of the Tm equation, for the modules that evaluate it in their own
// arithmetic (the exact extreme-member finder). The equation itself is
// thermo_internal::TmFromScaledSums; both read these parts, so a change to one
// of them changes every Tm alike.
#pragma once

#include <cmath>

#include "core/thermo/thermo.h"

namespace quillabet::tm_equation {

// The equations' gas constant; the fold model keeps primer3's own
// (fold::kGasConstant).
constexpr double kGasConstant = 1.987;  // cal/(mol K)

// A concentration the equation can use: positive and finite.
inline bool Usable(double concentration) {
  return concentration > 0 && std::isfinite(concentration);
}

// The strand concentration, mol/L.
inline double Strands(const ReactionConditions& c) { return c.primerConc / 1e9; }

// The strand concentration over the divisor of the concentration term: each
// plain member is present at 1/degeneracy of the total, equal strand
// concentrations (hybridisation of a non-self-complementary probe) divide by 4
// more, and the original equation takes a mole fraction.
inline double StrandQuotient(const ReactionConditions& c, double degeneracy,
                             bool selfComplementary) {
  const double x = selfComplementary || c.application == ApplicationMode::Pcr ? 1.0 : 4.0;
  const double divisor = c.method == TmMethod::Original ? 55.6 * x * degeneracy  // water, mol/L
                                                        : x * degeneracy;
  return Strands(c) / divisor;
}

// R ln(quotient), cal/(mol K).
inline double ConcentrationTerm(double quotient) { return kGasConstant * std::log(quotient); }

// The entropy correction for salt of the third equation: 0.368 (N - 1) ln Na.
inline double SaltEntropyTerm(double steps, double sodium) {
  return 0.368 * steps * std::log(sodium);
}

// The salt term added to the Tm by the first two equations.
inline double SaltTerm(double sodium) { return 16.6 * std::log10(sodium / (1 + 0.7 * sodium)); }

// What the equation adds after the enthalpy quotient (in Kelvin): absolute
// zero in Celsius and, for the first two equations, the salt term.
inline double Offset(const ReactionConditions& c) {
  if (c.method == TmMethod::SantaLucia) return kAbsoluteZero;
  return kAbsoluteZero + SaltTerm(EquivalentSodium(c));
}

}  // namespace quillabet::tm_equation
