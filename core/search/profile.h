// The Tm profile of a degenerate primer: the melting temperature of every
// member, each member counted once (each is present at the same share of the
// mixture), summarised as exact ends, percentiles, the fraction of members
// that anneal at a temperature, and a histogram.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/thermo/thermo.h"

namespace quillabet {

// Members are counted exactly up to this many; above it a sample is drawn.
constexpr double kExactProfileMembers = 1 << 20;
constexpr std::uint64_t kProfileSample = 1 << 17;

// The bin widths a user may choose, in C (NaN is out).
constexpr double kNarrowestBinWidth = 0.01;
constexpr double kWidestBinWidth = 50;
constexpr bool BinWidthInRange(double width) {
  return width >= kNarrowestBinWidth && width <= kWidestBinWidth;
}

struct TmHistogram {
  double start = 0;  // the first bin's lower edge, a whole multiple of width
  double width = 0;
  std::vector<double> fractions;  // bin k holds [start + k width, start + (k + 1) width)
};

struct TmProfile {
  // The number of members (a gap counts as N, as in the extremes): 2^twos 3^threes,
  // infinite beyond the range of a double.
  double members = 0;
  int twos = 0;
  int threes = 0;
  bool sampled = false;
  // The exact lowest and highest member Tm, sampled or not.
  double lowest = 0;
  double highest = 0;
  // The distinct Tm values counted (of every member, or of the draws),
  // ascending, with the running count of members up to and including each.
  std::vector<double> values;
  std::vector<std::uint64_t> cumulative;

  // The member count in the number style without its leading blank: a whole
  // number below 10^15, the exponent form from there on, also beyond doubles.
  std::string MembersText() const;
  std::uint64_t Counted() const { return cumulative.empty() ? 0 : cumulative.back(); }
  // Nearest rank: the value of rank ceil(q n / 100), q in 1..100 (clamped).
  double Percentile(int q) const;
  // The fraction of members whose Tm is at or above `celsius`.
  double FractionAtOrAbove(double celsius) const;
  // Bins aligned on multiples of `width` (> 0) from the bin of the lowest
  // counted value to that of the highest.
  TmHistogram Histogram(double width) const;
};

// A member count in the number style without its leading blank: a whole
// number below 10^15, the exponent form from there on (finite counts).
std::string MemberCountText(double members);

// primer: upper case. Every member's Tm is MeltingTemperature of the member
// under `set`; nullopt when a member has none (NoTmReason says why) and for
// the empty primer.
std::optional<TmProfile> ProfileMemberTms(std::string_view primer, InosineSet set,
                                          const ReactionConditions& conditions);

}  // namespace quillabet
