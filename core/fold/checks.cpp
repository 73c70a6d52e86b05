/*
 * Builds the list of fold checks for a primer pair: seven duplex checks (each self-dimer and the
 * cross-dimer, over any region and anchored at a 3' end), then the two hairpins. Each check that
 * is not skipped is folded twice, at 37 C for judging and at the annealing temperature for
 * reporting. A check is skipped when either temperature's conditions are unusable or a primer
 * cannot be folded. A stop request ends the work and returns the checks finished so far. The
 * stable flag is set for all checks at the end, since hairpin thresholds are only known after
 * folding.
 */
#include "core/fold/checks.h"

#include "core/sequence/sequence.h"

namespace quillabet {
namespace {

constexpr double kEndDimer = -5, kInternalDimer = -6, kEndHairpin = -2, kInternalHairpin = -3;

std::string Rule(double threshold, const char* what) {
  // The threshold is written as an integer, so -6 gives "dG37 <= -6 kcal/mol (dimer)".
  std::string t = std::to_string(static_cast<int>(threshold));
  return "dG37 <= " + t + " kcal/mol (" + what + ")";
}

// Why a primer cannot be checked; empty when it can.
std::string Unfoldable(const std::string& primer) {
  // The first failing test gives the reason, so an empty primer is never reported as too long.
  if (primer.empty()) return "no primer";
  if (primer.size() > kFoldMaxLength) {
    return "longer than " + std::to_string(kFoldMaxLength) + " letters";
  }
  if (!IsFoldable(primer)) return "a letter that is not a code";
  return {};
}

// Why a check of these primers is skipped; empty when it is not.
std::string SkipReason(bool usable, const std::string& a, const std::string* b = nullptr) {
  // Conditions are tested before the primers, so unusable conditions hide any primer problem.
  if (!usable) return "no Tm: the conditions are unusable";
  std::string why = Unfoldable(a);
  // The second primer is only tested when the first passes, so the reason given is always the
  // first one found.
  if (why.empty() && b) why = Unfoldable(*b);
  return why;
}

}  // namespace

FoldConditions FoldConditionsFrom(const ReactionConditions& c, double celsius) {
  FoldConditions f;
  f.monovalent = c.monovalent;
  f.divalent = c.divalent;
  f.dntp = c.dntp;
  f.strandConc = c.primerConc;
  f.temperature = celsius;
  return f;
}

std::vector<FoldCheck> PrimerPairChecks(std::string_view forward, std::string_view reverse,
                                        const ReactionConditions& conditions,
                                        double annealingCelsius, std::stop_token stop) {
  const std::string f = DeleteGaps(ToUpper(forward)), r = DeleteGaps(ToUpper(reverse));
  const FoldConditions at37 = FoldConditionsFrom(conditions, 37);
  const FoldConditions atTa = FoldConditionsFrom(conditions, annealingCelsius);
  // Both temperatures must be usable, or every check is skipped.
  const bool usable = UsableFoldConditions(at37) && UsableFoldConditions(atTa);
  struct Duplex {
    const char* name;
    const std::string* a;
    const std::string* b;
    DuplexMode mode;
  };
  const Duplex duplexes[] = {
      {"Forward self-dimer", &f, &f, DuplexMode::Any},
      {"Forward self-dimer, 3' end", &f, &f, DuplexMode::End1},
      {"Reverse self-dimer", &r, &r, DuplexMode::Any},
      {"Reverse self-dimer, 3' end", &r, &r, DuplexMode::End1},
      {"Forward x reverse", &f, &r, DuplexMode::Any},
      {"Forward 3' end x reverse", &f, &r, DuplexMode::End1},
      {"Forward x reverse 3' end", &f, &r, DuplexMode::End2},
  };
  std::vector<FoldCheck> checks;
  for (const Duplex& d : duplexes) {
    FoldCheck c;
    c.name = d.name;
    // Both 3'-anchored modes use the -5 threshold; the unanchored mode uses -6.
    const bool anchored = d.mode != DuplexMode::Any;
    c.threshold = anchored ? kEndDimer : kInternalDimer;
    c.rule = Rule(c.threshold, anchored ? "3'-end dimer" : "dimer");
    c.why = SkipReason(usable, *d.a, d.b);
    c.skipped = !c.why.empty();
    if (!c.skipped) {
      c.at37 = MostStableDuplex(*d.a, *d.b, d.mode, at37, stop);
      // The annealing energy is stored only when a duplex forms at that temperature; otherwise
      // dGAnnealing stays empty.
      if (auto ta = MostStableDuplex(*d.a, *d.b, d.mode, atTa, stop)) c.dGAnnealing = ta->deltaG;
    }
    // Stop is tested after folding, so the check running when the stop arrives is dropped rather
    // than added half done.
    if (stop.stop_requested()) return checks;
    checks.push_back(std::move(c));
  }
  for (const auto& [name, primer] :
       {std::pair{"Forward hairpin", &f}, std::pair{"Reverse hairpin", &r}}) {
    FoldCheck c;
    c.name = name;
    c.why = SkipReason(usable, *primer);
    c.skipped = !c.why.empty();
    if (!c.skipped) {
      c.at37 = MostStableHairpin(*primer, at37, stop);
      if (auto ta = MostStableHairpin(*primer, atTa, stop)) c.dGAnnealing = ta->deltaG;
    }
    if (stop.stop_requested()) return checks;
    // The threshold depends on the fold found at 37 C: -2 when the 3' end is paired, otherwise -3,
    // which also covers skipped checks and hairpins that do not form.
    const bool endPaired = c.at37 && c.at37->EndAPaired();
    c.threshold = endPaired ? kEndHairpin : kInternalHairpin;
    c.rule = Rule(c.threshold, endPaired ? "3'-end hairpin" : "hairpin");
    checks.push_back(std::move(c));
  }
  // Checks with no structure at 37 C, skipped ones included, stay unstable.
  for (FoldCheck& c : checks) c.stable = c.at37 && c.at37->deltaG <= c.threshold;
  return checks;
}

}  // namespace quillabet
