// Shared by the modules of the core and by the tests; not for the front ends.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "core/thermo/thermo.h"

namespace quillabet {

// Marks a missing neighbour (before the first or after the last letter).
constexpr char kNoLetter = '\0';

// The contribution of the step a-b, with the letter before a and the letter
// after b (kNoLetter when absent); zero for a step found in no table.
NearestNeighborSums StepTerm(char before, char a, char b, char after, InosineSet set, bool exclude);
// The initiation term of a terminal letter.
NearestNeighborSums InitiationTerm(char terminal, bool exclude);
// The symmetry term of a self-complementary strand.
constexpr NearestNeighborSums kSymmetryTerm{0, -140};

// The Tm equation on a text's sums, its degeneracy and self-complementarity
// read from the text.
double TmFromSums(double dH, double dS, std::size_t length, std::string_view sequence,
                  const ReactionConditions& conditions);

}  // namespace quillabet

namespace quillabet::thermo_internal {

// The letters the parameter tables know, as small indices; every other
// character, and the absence of a letter, is kClassOther.
using LetterClass = std::uint8_t;
constexpr LetterClass kClassA = 0, kClassC = 1, kClassG = 2, kClassT = 3, kClassI = 4,
                      kClassOther = 5;
constexpr int kClassCount = 6;

constexpr std::array<LetterClass, 256> MakeLetterClasses() {
  std::array<LetterClass, 256> t{};
  t.fill(kClassOther);
  t['A'] = kClassA;
  t['C'] = kClassC;
  t['G'] = kClassG;
  t['T'] = kClassT;
  t['I'] = kClassI;
  return t;
}
inline constexpr std::array<LetterClass, 256> kLetterClasses = MakeLetterClasses();

// SumNearestNeighbors with the self-complementarity already known, for the
// callers that need it for the equation too; (0, 0) for the empty text.
NearestNeighborSums SumNearestNeighbors(std::string_view sequence, InosineSet set, bool exclude,
                                        bool selfComplementary);

// The Tm equation on sums that have been divided by `scale` (>= 1, possibly
// infinite): dH and dS in kcal/mol and cal/(mol K), steps = (N - 1) / scale.
// With scale 1 it is the plain equation. Dividing by the number of repeated
// units keeps the equation finite for modelled products of any length, and an
// infinite scale gives the limit of an endless repeat.
// nullopt where the equation gives no temperature (unusable conditions, an
// underflowing concentration term, a zero denominator); any other value, also
// one below absolute zero.
std::optional<double> EquationTm(double dH, double dS, double steps, double scale,
                                 double degeneracy, bool selfComplementary,
                                 const ReactionConditions& conditions);
// The same, 0 where it gives none, as the window's reports read it.
double TmFromScaledSums(double dH, double dS, double steps, double scale, double degeneracy,
                        bool selfComplementary, const ReactionConditions& conditions);

// x rounded to one decimal as the "####0.0" format writes it; a value that
// is not finite stays as it is.
double RoundTemperature(double x);

// The Tm (Low set) of the modelled PCR product forward + insert + site, where
// the insert is `insertLength` letters alternating `even`, `odd`, `even`, ...
// insertLength is a whole number; +infinity gives the limit of an endless
// insert, and a length that is not positive (or NaN) no insert. The product is not built: the time
// and memory do not depend on insertLength, and the result equals NearestNeighborTmLow of the
// literal product whenever that could be built.
double ProductTm(std::string_view forward, std::string_view site, double insertLength, char even,
                 char odd, const ReactionConditions& conditions);

}  // namespace quillabet::thermo_internal
