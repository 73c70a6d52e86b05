// Exact arithmetic on Tm values: products of 128-bit integers compared
// without overflow, and the equation's constants as exact binary fractions.

#include "core/search/exact_arithmetic.h"

#include <cmath>
#include <cstdint>

#include "core/thermo/equation.h"
#include "core/thermo/thermo_internal.h"

namespace quillabet::search_internal {
namespace {

using u128 = unsigned __int128;

struct U256 {
  u128 hi = 0, lo = 0;
};

U256 Multiply(u128 a, u128 b) {
  const std::uint64_t a0 = static_cast<std::uint64_t>(a), a1 = static_cast<std::uint64_t>(a >> 64);
  const std::uint64_t b0 = static_cast<std::uint64_t>(b), b1 = static_cast<std::uint64_t>(b >> 64);
  const u128 p00 = static_cast<u128>(a0) * b0, p01 = static_cast<u128>(a0) * b1;
  const u128 p10 = static_cast<u128>(a1) * b0, p11 = static_cast<u128>(a1) * b1;
  const u128 middle =
      (p00 >> 64) + static_cast<std::uint64_t>(p01) + static_cast<std::uint64_t>(p10);
  U256 r;
  r.lo = (middle << 64) | static_cast<std::uint64_t>(p00);
  r.hi = p11 + (p01 >> 64) + (p10 >> 64) + (middle >> 64);
  return r;
}

u128 Magnitude(i128 v) { return v < 0 ? -static_cast<u128>(v) : static_cast<u128>(v); }

// The sign of a*b - c*d, exactly.
int CompareProducts(i128 a, i128 b, i128 c, i128 d) {
  const int s1 = (a == 0 || b == 0) ? 0 : ((a < 0) != (b < 0) ? -1 : 1);
  const int s2 = (c == 0 || d == 0) ? 0 : ((c < 0) != (d < 0) ? -1 : 1);
  if (s1 != s2) return s1 < s2 ? -1 : 1;
  if (s1 == 0) return 0;
  const U256 p = Multiply(Magnitude(a), Magnitude(b)), q = Multiply(Magnitude(c), Magnitude(d));
  int m = p.hi != q.hi ? (p.hi < q.hi ? -1 : 1) : (p.lo != q.lo ? (p.lo < q.lo ? -1 : 1) : 0);
  return s1 > 0 ? m : -m;
}

// K as an exact binary fraction kn / kd with kd <= 2^60 (a K smaller than 2^-8
// is first rounded to a multiple of 2^-60, a change of far less than the
// rounding of the Tm equation itself).
void SplitConstant(double k, i128& kn, i128& kd) {
  if (std::fabs(k) < 1.0 / 256) {
    kn = static_cast<i128>(std::llround(std::ldexp(k, 60)));
    kd = static_cast<i128>(1) << 60;
  } else {
    int exponent = 0;
    const double mantissa = std::frexp(k, &exponent);  // k = mantissa * 2^exponent
    kn = static_cast<i128>(std::ldexp(mantissa, 53));  // exact
    const int shift = 53 - exponent;
    if (shift >= 0) {
      kd = static_cast<i128>(1) << shift;
    } else {
      kn <<= -shift;
      kd = 1;
    }
  }
  while (kd > 1 && kn % 2 == 0) {
    kn /= 2;
    kd /= 2;
  }
}

}  // namespace

int CompareTm(const TmValue& a, const TmValue& b, double constantC) {
  if (a.zero && b.zero) return 0;
  if (!a.zero && !b.zero) return CompareProducts(a.num, b.den, b.num, a.den);
  // One value is 0, the other num/den + C: the constant part does not cancel.
  // The difference is never a rounding question for a real input, so a long
  // double decides.
  const TmValue& r = a.zero ? b : a;
  const long double tm = static_cast<long double>(r.num) / static_cast<long double>(r.den) +
                         static_cast<long double>(constantC);
  const int sign = tm < 0 ? -1 : (tm > 0 ? 1 : 0);
  return a.zero ? -sign : sign;
}

TmValue ClassConstants::Value(std::int64_t h, std::int64_t s) const {
  TmValue v;
  if (zero) return v;
  i128 den = Dz(s);
  if (den == 0) return v;
  i128 num = 1000 * kd * h;
  if (den < 0) {
    den = -den;
    num = -num;
  }
  v.zero = false;
  v.num = num;
  v.den = den;
  return v;
}

ClassConstants MakeConstants(const ReactionConditions& c, int length, bool selfComplementary) {
  ClassConstants k;
  k.symmetryS = selfComplementary ? static_cast<int>(kSymmetryTerm.dS) : 0;
  const double sodium = EquivalentSodium(c);
  const double quotient = tm_equation::StrandQuotient(c, 1.0, selfComplementary);
  if (!UsableConditions(c) || !(quotient > 0) || !std::isfinite(quotient)) {
    k.zero = true;
    return k;
  }
  double constant = tm_equation::ConcentrationTerm(quotient);
  if (c.method == TmMethod::SantaLucia) {
    constant = tm_equation::SaltEntropyTerm(static_cast<double>(length - 1), sodium) + constant;
  }
  if (!std::isfinite(constant)) {
    k.zero = true;
    return k;
  }
  SplitConstant(constant, k.kn, k.kd);
  return k;
}

double ConstantC(const ReactionConditions& c) { return tm_equation::Offset(c); }

}  // namespace quillabet::search_internal
