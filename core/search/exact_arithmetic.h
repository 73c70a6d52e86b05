// Exact Tm values of the exact finder: within one class of members (self-
// complementary or not) Tm = num / den + C with integer num and den, compared
// without rounding.
#pragma once

#include <cstdint>

#include "core/thermo/thermo.h"

namespace quillabet::search_internal {

using i128 = __int128;

// A Tm value: 0 exactly (a zero denominator or unusable conditions), or
// num / den + C.
struct TmValue {
  bool zero = true;
  i128 num = 0;
  i128 den = 1;  // > 0
};

// The sign of Tm(a) - Tm(b), where C is the constant both values omit.
int CompareTm(const TmValue& a, const TmValue& b, double constantC);

// The order of Tm values in the direction sought.
struct TmOrder {
  int sigma = 1;  // 1 for the lowest Tm, -1 for the highest
  double constantC = 0;
  // a's Tm is strictly better than b's.
  bool Better(const TmValue& a, const TmValue& b) const {
    const int cmp = CompareTm(a, b, constantC);
    return sigma > 0 ? cmp < 0 : cmp > 0;
  }
  bool Equal(const TmValue& a, const TmValue& b) const { return CompareTm(a, b, constantC) == 0; }
};

// The constants of one class of members (self-complementary or not): K, the
// equation's logarithmic part, as the exact binary fraction kn / kd.
struct ClassConstants {
  bool zero = false;  // every member's Tm is 0 (unusable conditions)
  i128 kn = 0, kd = 1;
  int symmetryS = 0;  // the symmetry term's dS for self-complementary members

  i128 Dz(std::int64_t s) const { return kd * (s + symmetryS) + 100 * kn; }
  TmValue Value(std::int64_t h, std::int64_t s) const;
};

ClassConstants MakeConstants(const ReactionConditions& c, int length, bool selfComplementary);
// The constant C of Tm = 1000 kd h / Dz + C.
double ConstantC(const ReactionConditions& c);

}  // namespace quillabet::search_internal
