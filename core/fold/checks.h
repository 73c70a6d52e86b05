// The dimer and hairpin checks of a primer pair: each self-dimer, the
// cross-dimer and each hairpin, with their 3'-anchored variants, each judged
// against common published thresholds of the free energy at 37 C (Premier
// Biosoft's design guidelines: 3'-end dimers -5, internal dimers -6, 3'-end
// hairpins -2, internal hairpins -3 kcal/mol).
#pragma once

#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "core/fold/fold.h"
#include "core/thermo/thermo.h"

namespace quillabet {

// The window's reaction conditions as the thermodynamic check reads them
// (the Tm equation settings do not apply), at the given temperature.
FoldConditions FoldConditionsFrom(const ReactionConditions& c, double celsius);

struct FoldCheck {
  std::string name;                   // "Forward self-dimer, 3' end", ...
  std::optional<FoldResult> at37;     // nullopt: nothing forms (or no primer)
  std::optional<double> dGAnnealing;  // kcal/mol at the annealing temperature
  double threshold = 0;               // kcal/mol at 37 C
  std::string rule;                   // "dG37 <= -5 kcal/mol (3'-end dimer)"
  bool stable = false;                // at37 reaches the threshold
  bool skipped = false;               // a primer is empty or not foldable
  std::string why;                    // why it was skipped: "no primer", ...
};

// Forward and reverse primers as typed (gaps are dropped, case ignored).
// Once a stop is requested through `stop` the checks left are not computed
// and the result is incomplete: for a caller that no longer wants it.
std::vector<FoldCheck> PrimerPairChecks(std::string_view forward, std::string_view reverse,
                                        const ReactionConditions& conditions,
                                        double annealingCelsius, std::stop_token stop = {});

}  // namespace quillabet
