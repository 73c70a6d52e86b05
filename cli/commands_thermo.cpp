#include <charconv>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>

#include "cli/cli.h"
#include "core/sequence/number.h"
#include "core/sequence/sequence.h"
#include "core/thermo/thermo.h"

namespace quillabet::cli {
namespace {

// Hundredths written exactly with two decimals.
std::string Hundredths(std::int64_t value) {
  const std::uint64_t magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value)
                                            : static_cast<std::uint64_t>(value);
  std::string cents = std::to_string(magnitude % 100);
  if (cents.size() < 2) cents.insert(0, 1, '0');
  return (value < 0 ? "-" : "") + std::to_string(magnitude / 100) + "." + cents;
}

}  // namespace

int RunNn(const Invocation& inv) {
  const InosineSet set =
      inv.Choice("set", {"low", "high"}, "low") == "low" ? InosineSet::Low : InosineSet::High;
  const bool exclude = !inv.Has("include-erroneous");
  for (const std::string& s : inv.Sequences()) {
    const NearestNeighborSums sums = SumNearestNeighbors(ToUpper(s), set, exclude);
    inv.Out() << Hundredths(sums.dH) << '\t' << Hundredths(sums.dS) << '\n';
  }
  return 0;
}

int RunTm(const Invocation& inv) {
  const ReactionConditions conditions = inv.Conditions();
  for (const std::string& s : inv.Sequences()) {
    const std::string upper = ToUpper(s);  // as the window upper-cases a result field
    inv.Out() << upper << '\t' << Fixed(NearestNeighborTmLow(upper, conditions), 3) << '\t'
              << Fixed(NearestNeighborTmHigh(upper, conditions), 3) << '\n';
  }
  return 0;
}

int RunReport(const Invocation& inv) {
  const ReactionConditions conditions = inv.Conditions();
  const TmKind kind = inv.Choice("kind", {"lowest", "highest"}, "lowest") == "lowest"
                          ? TmKind::Lowest
                          : TmKind::Highest;
  for (const std::string& s : inv.Sequences()) {
    const TmReport report = FormatTmReport(ToUpper(s), kind, conditions);
    inv.Out() << report.text << '\t' << (report.red ? "red" : "black") << '\n';
  }
  return 0;
}

int RunTa(const Invocation& inv) {
  const ReactionConditions conditions = inv.Conditions();
  const double length = inv.Number("length", 500);
  for (const auto& [forward, reverse] : inv.Pairs()) {
    // Without a reverse sequence the window leaves its caption as it was;
    // here the line stays empty, so that lines still match the input.
    const auto caption =
        AnnealingTemperatureCaption(ToUpper(forward), ToUpper(reverse), length, conditions);
    inv.Out() << caption.value_or("") << '\n';
  }
  return 0;
}

}  // namespace quillabet::cli
