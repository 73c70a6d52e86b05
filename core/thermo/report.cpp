// The Tm report under a result field and the writing of temperatures.

#include <algorithm>
#include <charconv>
#include <cmath>

#include "core/sequence/number.h"
#include "core/thermo/thermo.h"
#include "core/thermo/thermo_internal.h"

namespace quillabet {
namespace thermo_internal {

double RoundTemperature(double x) {
  if (!std::isfinite(x)) return x;
  // An exact half (only x.x25 and x.x75 are exact in binary) goes away from
  // zero; x * 20 is then an odd whole number and x * 10 is exact.
  const double twenty = x * 20;
  if (std::abs(twenty) < 0x1p52 && twenty == std::trunc(twenty) && std::fmod(twenty, 2) != 0) {
    return std::round(x * 10) / 10;
  }
  // Otherwise the correctly rounded decimal, which to_chars gives in any locale.
  char buffer[400];  // the longest double written with one decimal needs 312
  const auto written =
      std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::fixed, 1);
  double rounded = 0;
  std::from_chars(buffer, written.ptr, rounded);
  return rounded;
}

}  // namespace thermo_internal

namespace {

// The nearest-neighbour value is trusted from 20 to 80 degrees inclusive.
constexpr double kLowestTrusted = 20;
constexpr double kHighestTrusted = 80;

}  // namespace

std::string FormatTemperature(double celsius) {
  return FormatNumber(thermo_internal::RoundTemperature(celsius));
}

TmReport FormatTmReport(std::string_view sequence, TmKind kind,
                        const ReactionConditions& conditions) {
  if (sequence.empty()) return {};
  const double low = NearestNeighborTmLow(sequence, conditions);
  const double high = NearestNeighborTmHigh(sequence, conditions);
  const double compared = kind == TmKind::Lowest ? std::min(low, high) : std::max(low, high);
  const std::string length = FormatNumber(static_cast<double>(sequence.size())) + "nt";
  if (compared >= kLowestTrusted && compared <= kHighestTrusted) {
    return {"Tm" + FormatTemperature(compared) + "C(Nearest Neighbor);" + length, false};
  }
  // Outside the trusted range: the simple formula first, then the value of
  // the field's own parameter set for comparison.
  const bool tooLow = compared < kLowestTrusted;
  const double fallback = tooLow ? WallaceTm(sequence) : GcContentTm(sequence, conditions);
  const double own = kind == TmKind::Lowest ? low : high;
  return {"Tm" + FormatTemperature(fallback) + (tooLow ? "C(Wallace);" : "C(GCcontent);") +
              FormatTemperature(own) + "C(Nearest Neighbor);" + length,
          true};
}

}  // namespace quillabet
