/*
 * Handlers for the nn, tm, report and ta commands. Each reads its options once and then handles
 * records through ForEachSequence or ForEachPair, writing one line per record: dH and dS sums, a
 * low and a high Tm, a report with its colour, or an annealing caption.
 */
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

// The codes that stand for more than one base.
constexpr const char* kDegenerateCodes = "RYKMSWBDHVN";

// Hundredths written exactly with two decimals.
std::string Hundredths(std::int64_t value) {
  // Negating in unsigned arithmetic keeps the most negative int64 value exact: its magnitude fits
  // in uint64 but not in int64.
  const std::uint64_t magnitude =
      value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  std::string cents = std::to_string(magnitude % 100);
  // Pads the cents to two digits: -5 gives magnitude 5, cents "05" and the text "-0.05"; 1234
  // gives "12.34".
  if (cents.size() < 2) cents.insert(0, 1, '0');
  return (value < 0 ? "-" : "") + std::to_string(magnitude / 100) + "." + cents;
}

}  // namespace

int RunNn(const Invocation& inv) {
  const InosineSet set =
      inv.Choice("set", {"low", "high"}, "low") == "low" ? InosineSet::Low : InosineSet::High;
  // SumNearestNeighbors is asked to exclude unless --include-erroneous is given.
  const bool exclude = !inv.Has("include-erroneous");
  inv.ForEachSequence([&](std::string& s) {
    const NearestNeighborSums sums = SumNearestNeighbors(ToUpper(s), set, exclude);
    inv.Out() << Hundredths(sums.dH) << '\t' << Hundredths(sums.dS) << '\n';
  });
  return 0;
}

// A degenerate primer's Tm is the range of its members' Tm values: a Tm
// computed on the degenerate text itself is no member's Tm.
int RunTm(const Invocation& inv) {
  const ReactionConditions conditions = inv.Conditions();
  inv.ForEachSequence([&](std::string& s) {
    RequireUsable(conditions);
    const std::string upper = ToUpper(s);  // as the window upper-cases a result field
    std::string low = upper, high = upper;
    // Only a primer holding a degenerate code is resolved to its extreme members; a plain primer
    // is its own lowest and highest member.
    if (upper.find_first_of(kDegenerateCodes) != std::string::npos) {
      low = ExtremeMember(upper, SearchDirection::Lowest, conditions);
      high = ExtremeMember(upper, SearchDirection::Highest, conditions);
    }
    // The low Tm pairs the lowest member with the low set, the high Tm the highest member with the
    // high set.
    const std::string tmLow =
        TmField(MeltingTemperature(low, InosineSet::Low, conditions), conditions);
    const std::string tmHigh =
        TmField(MeltingTemperature(high, InosineSet::High, conditions), conditions);
    inv.Out() << upper << '\t' << tmLow << '\t' << tmHigh << '\n';
  });
  return 0;
}

int RunReport(const Invocation& inv) {
  const ReactionConditions conditions = inv.Conditions();
  const TmKind kind = inv.Choice("kind", {"lowest", "highest"}, "lowest") == "lowest"
                          ? TmKind::Lowest
                          : TmKind::Highest;
  inv.ForEachSequence([&](std::string& s) {
    const std::string upper = ToUpper(s);
    // The report shows the value of either set; each must be a Tm.
    for (InosineSet set : {InosineSet::Low, InosineSet::High}) {
      // The returned field is dropped; the calls stand only for the check that each set gives a
      // Tm, before the report is formatted.
      TmField(MeltingTemperature(upper, set, conditions), conditions);
    }
    const TmReport report = FormatTmReport(upper, kind, conditions);
    inv.Out() << report.text << '\t' << (report.red ? "red" : "black") << '\n';
  });
  return 0;
}

std::string TaCaption(const std::string& forward, const std::string& reverse, double length,
                      const ReactionConditions& conditions) {
  CheckNucleotides(forward, "first");
  // The second sequence is tested for emptiness before its letters, so a lone primer gets this
  // message rather than a nucleotide error.
  if (reverse.empty()) throw RecordError("ta needs two sequences: the second is missing");
  CheckNucleotides(reverse, "second");
  const std::string f = ToUpper(forward), r = ToUpper(reverse);
  // The reverse primer is checked as its reverse complement, both with the low set, before the
  // caption is built.
  for (const std::string& primer : {f, ReverseComplement(r)}) {
    TmField(MeltingTemperature(primer, InosineSet::Low, conditions), conditions);
  }
  // A missing caption prints as an empty line.
  return AnnealingTemperatureCaption(f, r, length, conditions).value_or("");
}

int RunTa(const Invocation& inv) {
  const ReactionConditions conditions = inv.Conditions();
  // The product length is 500 unless --length is given.
  const double length = inv.Number("length", 500);
  inv.ForEachPair([&](std::string& forward, std::string& reverse) {
    inv.Out() << TaCaption(forward, reverse, length, conditions) << '\n';
  });
  return 0;
}

}  // namespace quillabet::cli
