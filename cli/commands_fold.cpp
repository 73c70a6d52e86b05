/*
 * Implements the duplex and hairpin commands. Each command first checks the fold conditions once,
 * then handles each record in turn. Every primer is upper-cased, stripped of gaps and checked for
 * length before it is folded. Print writes one tab-separated line per record, with "none" in every
 * column when there is no structure. With --alignment, the drawing and a blank line follow that
 * line.
 */
#include <ostream>
#include <string>

#include "cli/cli.h"
#include "core/fold/checks.h"
#include "core/fold/fold.h"
#include "core/sequence/sequence.h"

namespace quillabet::cli {
namespace {

// The reaction conditions as the thermodynamic alignment reads them; the Tm
// equation options do not apply to it.
FoldConditions FoldConditionsOf(const Invocation& inv) {
  // If no --temperature is given, the alignment uses 37 as the default.
  FoldConditions c = FoldConditionsFrom(inv.Conditions(), inv.Temperature("temperature", 37));
  // Bad conditions stop the whole command with a usage error before any record is read.
  if (!UsableFoldConditions(c))
    throw UsageError("the conditions give no cations or no primer for the thermodynamic check");
  return c;
}

// A primer the check cannot take is one record's fault: it is skipped with a
// line on standard error, and the others go on.
std::string Primer(const Invocation& inv, const std::string& text) {
  const std::string primer = DeleteGaps(ToUpper(text));
  if (!IsFoldable(primer))
    throw RecordError(inv.Command() + ": needs 1 to " + std::to_string(kFoldMaxLength) +
                      " nucleotide codes: \"" + text.substr(0, 40) +
                      (text.size() > 40 ? "..." : "") + "\"");
  return primer;
}

void Print(const Invocation& inv, const std::optional<FoldResult>& r, int members) {
  if (!r) {
    // The number of "none" columns matches a real result line. Duplex output has six: deltaG,
    // deltaH, deltaS, Tm and two members. Hairpin output has five.
    for (int k = 0; k < 4 + members; ++k) inv.Out() << (k ? "\t" : "") << "none";
    inv.Out() << '\n';
  } else {
    // A result can exist without a Tm; that column then reads "none".
    const std::string tm = r->tm ? Fixed(*r->tm, 2) : "none";
    inv.Out() << Fixed(r->deltaG, 2) << '\t' << Fixed(r->deltaH, 2) << '\t' << Fixed(r->deltaS, 2)
              << '\t' << tm << '\t' << r->memberA;
    if (members == 2) inv.Out() << '\t' << r->memberB;
    inv.Out() << '\n';
  }
  if (inv.Has("alignment")) {
    if (r)
      for (const std::string& line : DrawFold(*r)) inv.Out() << line << '\n';
    // The blank line is written even when there is no structure, so each record's block still ends
    // the same way.
    inv.Out() << '\n';
  }
}

}  // namespace

int RunDuplex(const Invocation& inv) {
  const FoldConditions c = FoldConditionsOf(inv);
  const std::string mode = inv.Choice("mode", {"any", "end1", "end2"}, "any");
  const DuplexMode m = mode == "any"    ? DuplexMode::Any
                       : mode == "end1" ? DuplexMode::End1
                                        : DuplexMode::End2;
  inv.ForEachPair([&](std::string& a, std::string& b) {
    const std::string first = Primer(inv, a);
    // If the second sequence is empty, the first primer is paired with itself.
    const std::string second = b.empty() ? first : Primer(inv, b);
    Print(inv, MostStableDuplex(first, second, m, c), 2);
  });
  return 0;
}

int RunHairpin(const Invocation& inv) {
  const FoldConditions c = FoldConditionsOf(inv);
  inv.ForEachSequence([&](std::string& s) { Print(inv, MostStableHairpin(Primer(inv, s), c), 1); });
  return 0;
}

}  // namespace quillabet::cli
