/*
 * Turns picked primer pairs, window primers and the facts of a run into text fields and tab-joined
 * lines. PairFields fills one cell per name of PairFieldNames, in the same order, from a
 * PrimerPair and its forward and reverse details. Numbers pass through FormatFixed with a fixed
 * count of decimals, and a Tm or energy that is absent prints "none". WindowLine joins seven
 * fields with TabLine, PickSummary writes one sentence about the input and the search, and
 * PrimerPeptide serves both the pair fields and any caller that wants the coded peptide.
 */
#include "core/pick/pick_lines.h"

#include <cctype>

#include "core/sequence/number.h"
#include "core/thermo/thermo.h"

namespace quillabet {
namespace {

// Degeneracies are held as doubles; zero decimals prints them as whole numbers, so 48.0 reads
// "48".
std::string Count(double value) { return FormatFixed(value, 0); }

// A primer too short for a Tm gets none, as a dimer that does not form.
std::string Celsius(double tm) { return tm >= kAbsoluteZero ? FormatFixed(tm, 1) : "none"; }

// An absent dimer or hairpin energy prints "none"; a present one always gets two decimals.
std::string Energy(const std::optional<double>& dg) { return dg ? FormatFixed(*dg, 2) : "none"; }

}  // namespace

std::string PrimerPeptide(const WindowPrimer& w) {
  // Only when both the clamp and the core are empty does the primer read "-".
  if (w.clampPeptide.empty() && w.corePeptide.empty()) return "-";
  std::string clamp = w.clampPeptide;
  // The cast to unsigned char keeps tolower defined for bytes above 127. Lower case sets the clamp
  // apart from the upper-case core.
  for (char& c : clamp) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // With clamp "MK" and core "LW[DE]", a forward primer reads "mkLW[DE]" and a reverse one reads
  // "LW[DE]mk".
  return w.direction == PrimerDirection::Forward ? clamp + w.corePeptide : w.corePeptide + clamp;
}

const std::array<const char*, kPairFields>& PairFieldNames() {
  // This order must match the order of the cells PairFields returns, and there must be exactly
  // kPairFields (30) names.
  static const std::array<const char*, kPairFields> names = {
      "RANK",         "FORWARD",   "F_START",      "REVERSE",   "R_START",      "PRODUCT",
      "F_COVERED",    "R_COVERED", "PAIR_COVERED", "SEQUENCES", "F_DEGENERACY", "R_DEGENERACY",
      "F_TM_MIN",     "F_TM_MAX",  "R_TM_MIN",     "R_TM_MAX",  "WORST_DG",     "F_GC",
      "R_GC",         "F_RUN",     "R_RUN",        "F_3END",    "R_3END",       "F_HAIRPIN_DG",
      "R_HAIRPIN_DG", "EXACT",     "F_PEPTIDE",    "R_PEPTIDE", "F_CLAMP_MM",   "R_CLAMP_MM"};
  return names;
}

std::array<std::string, kPairFields> PairFields(const PrimerPair& p, std::size_t rank,
                                                std::size_t sequences) {
  const PrimerDetails &f = p.forwardDetails, &r = p.reverseDetails;
  const auto gc = [](const PrimerDetails& d) {
    // The bounds are rounded separately, so gcMin 40.2 and gcMax 55 read "40-55".
    return FormatFixed(d.gcMin, 0) + "-" + FormatFixed(d.gcMax, 0);
  };
  const auto clamp = [](const WindowPrimer& w) {
    // A primer with no clamp positions prints "-". Otherwise it prints the mean with two decimals
    // and the maximum, for example "0.50/2".
    return w.clampPositions == 0
               ? std::string("-")
               : FormatFixed(w.clampMismatchesMean, 2) + "/" + std::to_string(w.clampMismatchesMax);
  };
  // The caller supplies rank and sequences; every other cell comes from the pair.
  return {std::to_string(rank),
          p.forward.primer,
          std::to_string(p.forwardStart),
          p.reverse.primer,
          std::to_string(p.reverseStart),
          std::to_string(p.product),
          std::to_string(p.forward.covered),
          std::to_string(p.reverse.covered),
          std::to_string(p.covered),
          std::to_string(sequences),
          Count(p.forward.degeneracy),
          Count(p.reverse.degeneracy),
          Celsius(f.tmMin),
          Celsius(f.tmMax),
          Celsius(r.tmMin),
          Celsius(r.tmMax),
          Energy(p.worstDimerDG),
          gc(f),
          gc(r),
          std::to_string(f.longestRun),
          std::to_string(r.longestRun),
          std::to_string(f.threePrimeCovered),
          std::to_string(r.threePrimeCovered),
          Energy(f.hairpinDG),
          Energy(r.hairpinDG),
          p.Exact() ? "yes" : "no",
          PrimerPeptide(p.forward),
          PrimerPeptide(p.reverse),
          clamp(p.forward),
          clamp(p.reverse)};
}

std::string WindowLine(const WindowPrimer& w, std::size_t sequences) {
  return TabLine(std::array<std::string, 7>{
      w.direction == PrimerDirection::Forward ? "forward" : "reverse", std::to_string(w.start + 1),
      std::to_string(w.length), w.primer, Count(w.degeneracy), std::to_string(w.covered),
      std::to_string(sequences)});
}

std::string PickSummary(const PickSummaryFacts& f) {
  // FormatName and KindName supply the words. The parenthesised remarks depend only on the two
  // flags.
  std::string text =
      std::string(FormatName(f.format)) + (f.alignedByMafft ? " (aligned by mafft)" : "") + ", " +
      std::to_string(f.sequences) + " sequences, " + std::to_string(f.columns) + " columns, " +
      KindName(f.kind) + (f.kindDetected ? " (detected)" : " (chosen)") + "; " +
      std::to_string(f.windows) + " windows";
  // This clause appears only when some window fell back to the greedy primer.
  if (f.heuristicWindows > 0) {
    text += ", " + std::to_string(f.heuristicWindows) +
            " by the greedy heuristic (search budget reached)";
  }
  return text;
}

}  // namespace quillabet
