#include "core/pick/pick_lines.h"

#include "core/sequence/number.h"
#include "core/thermo/thermo.h"

namespace quillabet {
namespace {

std::string Count(double value) { return FormatFixed(value, 0); }

// A primer too short for a Tm gets none, as a dimer that does not form.
std::string Celsius(double tm) { return tm >= kAbsoluteZero ? FormatFixed(tm, 1) : "none"; }

}  // namespace

const std::array<const char*, kPairFields>& PairFieldNames() {
  static const std::array<const char*, kPairFields> names = {
      "RANK",      "FORWARD",   "F_START",      "REVERSE",   "R_START",      "PRODUCT",
      "F_COVERED", "R_COVERED", "PAIR_COVERED", "SEQUENCES", "F_DEGENERACY", "R_DEGENERACY",
      "F_TM_MIN",  "F_TM_MAX",  "R_TM_MIN",     "R_TM_MAX",  "WORST_DG"};
  return names;
}

std::array<std::string, kPairFields> PairFields(const PrimerPair& p, std::size_t rank,
                                                std::size_t sequences) {
  return {std::to_string(rank),
          p.forward.primer,
          std::to_string(p.forward.start + 1),
          p.reverse.primer,
          std::to_string(p.reverse.start + 1),
          std::to_string(p.product),
          std::to_string(p.forward.covered),
          std::to_string(p.reverse.covered),
          std::to_string(p.covered),
          std::to_string(sequences),
          Count(p.forward.degeneracy),
          Count(p.reverse.degeneracy),
          Celsius(p.forwardTmMin),
          Celsius(p.forwardTmMax),
          Celsius(p.reverseTmMin),
          Celsius(p.reverseTmMax),
          p.worstDimerDG ? FormatFixed(*p.worstDimerDG, 2) : std::string("none")};
}

std::string WindowLine(const WindowPrimer& w, std::size_t sequences) {
  return TabLine(std::array<std::string, 7>{
      w.direction == PrimerDirection::Forward ? "forward" : "reverse", std::to_string(w.start + 1),
      std::to_string(w.length), w.primer, Count(w.degeneracy), std::to_string(w.covered),
      std::to_string(sequences)});
}

std::string PickSummary(const PickSummaryFacts& f) {
  std::string text =
      std::string(FormatName(f.format)) + (f.alignedByMafft ? " (aligned by mafft)" : "") + ", " +
      std::to_string(f.sequences) + " sequences, " + std::to_string(f.columns) + " columns, " +
      KindName(f.kind) + (f.kindDetected ? " (detected)" : " (chosen)") + "; " +
      std::to_string(f.windows) + " windows";
  if (f.heuristicWindows > 0) {
    text += ", " + std::to_string(f.heuristicWindows) +
            " by the greedy heuristic (search budget reached)";
  }
  return text;
}

}  // namespace quillabet
