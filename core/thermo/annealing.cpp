// The annealing-temperature range of a PCR after Rychlik et al. (1990):
// Ta = 0.3 Tm(primer) + 0.7 Tm(product) - 11, with the product modelled as
// the forward primer, an insert and the reverse primer's site, once with an
// insert of alternating T and A (least stable) and once of cytosines (most
// stable).
//
// The product length is whatever the user typed, so the modelled product is
// never built: its insert is periodic, so its sums are those of a short
// product of the same shape plus a whole number of repeated periods.

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/sequence/number.h"
#include "core/sequence/sequence.h"
#include "core/thermo/thermo.h"
#include "core/thermo/thermo_internal.h"

namespace quillabet {
namespace thermo_internal {
namespace {

// Up to this many removed periods the sums stay exact in 64-bit hundredths
// (and below 2^53, so exact as doubles): the result equals that of the
// literal product bit for bit. Beyond, the equation runs on the sums divided
// by the number of periods.
constexpr double kExactPeriods = 1e12;

}  // namespace

double ProductTm(std::string_view forward, std::string_view site, double insertLength, char even,
                 char odd, const ReactionConditions& conditions) {
  if (!(insertLength > 0)) insertLength = 0;
  // Which shorter insert gives the same product up to whole periods: the
  // contexts of the junction steps need two insert letters at each end, and
  // once the insert is longer than either primer, the self-complementarity
  // test pairs each primer letter with the same primer letter or with an
  // insert letter of the same parity as in the full product, and pairs of
  // insert letters agree or disagree alike. So keep an insert of at least
  // that length and of the same parity.
  const double shortest = static_cast<double>(std::max(forward.size(), site.size())) + 2;
  double kept = insertLength;
  if (insertLength > shortest + 1) {
    kept = shortest + (std::fmod(insertLength, 2) != std::fmod(shortest, 2) ? 1 : 0);
  }
  const double periods = (insertLength - kept) / 2;  // +infinity for an endless insert

  std::string product;
  product.reserve(forward.size() + static_cast<std::size_t>(kept) + site.size());
  product += forward;
  for (std::size_t i = 0; i < static_cast<std::size_t>(kept); ++i) product += i % 2 ? odd : even;
  product += site;

  const bool exclude = conditions.excludeErroneous;
  const bool selfComplementary = IsSelfComplementary(product);
  const double degeneracy = CountDegeneracy(product);  // the insert adds no factor
  NearestNeighborSums sums =
      SumNearestNeighbors(product, InosineSet::Low, exclude, selfComplementary);
  // The insert letters are plain, so their steps read no neighbour.
  const NearestNeighborSums period =
      StepTerm(kNoLetter, even, odd, kNoLetter, InosineSet::Low, exclude) +
      StepTerm(kNoLetter, odd, even, kNoLetter, InosineSet::Low, exclude);

  if (periods <= kExactPeriods) {
    const auto n = static_cast<std::int64_t>(periods);
    sums += NearestNeighborSums{period.dH * n, period.dS * n};
    return TmFromSums(sums, product.size() + 2 * static_cast<std::size_t>(n), degeneracy,
                      selfComplementary, conditions);
  }
  const double steps = static_cast<double>(product.size() - 1);
  return TmFromScaledSums(sums.DeltaH() / periods + period.DeltaH(),
                          sums.DeltaS() / periods + period.DeltaS(), steps / periods + 2, periods,
                          degeneracy, selfComplementary, conditions);
}

}  // namespace thermo_internal

std::optional<TaRange> AnnealingTemperatureRange(std::string_view lowestForward,
                                                 std::string_view lowestReverse,
                                                 double productLength,
                                                 const ReactionConditions& conditions) {
  if (lowestReverse.empty()) return std::nullopt;
  const std::string forward = ToUpper(lowestForward);
  const std::string site = ReverseComplement(lowestReverse);  // upper case

  // A length that is not a number gives no insert, as an unreadable field
  // does. An infinite length models an endless insert: the product Tm is then
  // the limit of the repeat, which very long finite lengths approach too.
  const double insert = std::floor(productLength) - static_cast<double>(lowestForward.size()) -
                        static_cast<double>(lowestReverse.size());

  const double forwardTm = NearestNeighborTmLow(forward, conditions);
  const double siteTm = NearestNeighborTmLow(site, conditions);
  const double primerTm = forwardTm > siteTm ? siteTm : forwardTm;
  const double lowProductTm =
      thermo_internal::ProductTm(forward, site, insert, 'T', 'A', conditions);
  const double highProductTm =
      thermo_internal::ProductTm(forward, site, insert, 'C', 'C', conditions);
  const double low = 0.7 * lowProductTm + 0.3 * primerTm - 11;
  const double high = 0.7 * highProductTm + 0.3 * primerTm - 11;
  return TaRange{thermo_internal::RoundTemperature(low), thermo_internal::RoundTemperature(high)};
}

std::string FormatTaRange(const TaRange& range) {
  // The ends are rounded already.
  return "Ta=" + FormatNumber(range.low) + " -" + FormatNumber(range.high) + " C";
}

std::optional<std::string> AnnealingTemperatureCaption(std::string_view lowestForward,
                                                       std::string_view lowestReverse,
                                                       double productLength,
                                                       const ReactionConditions& conditions) {
  const auto range =
      AnnealingTemperatureRange(lowestForward, lowestReverse, productLength, conditions);
  if (!range) return std::nullopt;
  return FormatTaRange(*range);
}

}  // namespace quillabet
