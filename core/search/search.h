// The extreme-Tm search: the plain member of lowest or highest Tm inside a
// degenerate primer, built letter by letter and then improved by randomly
// drawn re-choices until a time limit runs out.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/search/search_types.h"
#include "core/thermo/thermo.h"

namespace quillabet {

// Implemented by the caller to show progress.
class SearchObserver {
 public:
  virtual ~SearchObserver() = default;
  virtual void OnBuildingDone(const std::string& working) = 0;
  virtual void OnImprovement(const std::string& best, double bestValue) = 0;
  virtual void OnTick(long long trial, double elapsedSeconds) = 0;
  // Asked at every trial and, for long inputs, at every letter built: true
  // ends the search as if its time limit had been reached.
  virtual bool StopRequested() { return false; }
};

// Uniform doubles in [0, 1).
using RandomSource = std::function<double()>;

// A uniform double in [0, 1) from the top 53 bits of a 64-bit random number.
constexpr double UniformDraw(std::uint64_t bits) {
  return static_cast<double>(bits >> 11) * 0x1.0p-53;
}

// The time limit a search runs for: a limit of 0 (an empty or zero field)
// means a tenth of a second, and so does an infinite one, which would never end.
double EffectiveTimeLimit(double seconds);

// The Tm a search in the direction judges by: the Low inosine set for the
// lowest member, the High set for the highest.
double JudgingTm(std::string_view member, SearchDirection direction,
                 const ReactionConditions& conditions);

// The number of members of an upper-case primer (a gap counts as N);
// counting stops once it exceeds kMemberCountCap.
constexpr double kMemberCountCap = 1e300;
double CountMembers(std::string_view upper);

constexpr double kExactFinishBudget = 0.5;

// Building a text revises every earlier letter at each new one, time that
// grows with the square of the length. From this length on the building phase
// counts against the time limit: when the limit runs out, the remaining
// letters are only chosen as extensions, the improvement phase is skipped,
// and the result is still a member of the input's length. Extending
// costs a tenth of a microsecond a letter, too much for tens of millions of
// letters: once kExtensionGrace more seconds have passed, each remaining
// letter takes its code's weakest base for the lowest Tm (A, T, C, G in that
// order of preference) and its strongest for the highest (G, C, T, A).
constexpr int kTimedBuildLength = 256;
constexpr double kExtensionGrace = 0.1;

// input: upper-cased, non-empty.
// exactFinish: after the improvement phase, FindExtremeMember's member replaces
// the best sequence when its Tm is strictly better (the random search alone
// can miss the optimum where several neighbouring letters must change at once);
// skipped when the exact member is estimated to take more than
// kExactFinishBudget seconds (an estimate, so that the result does not depend
// on the clock or the machine's load).
std::string SearchExtremeTm(std::string_view input, SearchDirection direction,
                            double timeLimitSeconds, const ReactionConditions& conditions,
                            SearchObserver& observer, const RandomSource& random,
                            const Clock& clock, bool exactFinish = true);

}  // namespace quillabet
