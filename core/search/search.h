// The extreme-Tm search: the plain member of lowest or highest Tm inside a
// degenerate primer, built letter by letter and then improved by randomly
// drawn re-choices until a time limit runs out.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "core/thermo/thermo.h"

namespace quillabet {

enum class SearchDirection { Lowest, Highest };

// Implemented by the caller to show progress.
class SearchObserver {
 public:
  virtual ~SearchObserver() = default;
  virtual void OnBuildingDone(const std::string& working) = 0;
  virtual void OnImprovement(const std::string& best, double bestValue) = 0;
  virtual void OnTick(long long trial, double elapsedSeconds) = 0;
};

// Uniform doubles in [0, 1) and a monotonic clock of elapsed seconds.
using RandomSource = std::function<double()>;
using Clock = std::function<double()>;

// The choice rule among the candidates of one re-choice, given the Tm of each
// letter's candidate text: the second letter replaces the first only when
// strictly better, the third and fourth replace the winner on a tie as well.
char ChooseBase(std::string_view order, SearchDirection direction,
                const std::function<double(char)>& tmOfCandidate);

// input: upper-cased, non-empty.
// exactFinish: after the improvement phase, FindExtremeMember's member replaces
// the best sequence when its Tm is strictly better (the random search alone
// can miss the optimum where several neighbouring letters must change at once).
std::string SearchExtremeTm(std::string_view input, SearchDirection direction,
                            double timeLimitSeconds, const ReactionConditions& conditions,
                            SearchObserver& observer, const RandomSource& random,
                            const Clock& clock, bool exactFinish = true);

// The member whose Tm by the judging function of the direction is exactly the
// extreme; ties go to the member first in the choice orders, read from the left.
// Runs in time linear in the input's length for ordinary conditions; inputs whose
// best members are self-complementary, or conditions under which the Tm
// equation's denominator changes sign between members, take a slower exact path
// (see ExtremeMemberWorkEstimate).
std::string FindExtremeMember(std::string_view input, SearchDirection direction,
                              const ReactionConditions& conditions);

// An upper estimate of FindExtremeMember's work in elementary steps (roughly a
// nanosecond each) for the slowest path it could take on this input: callers
// that must stay responsive can skip inputs above a budget.
double ExtremeMemberWorkEstimate(std::string_view input);

}  // namespace quillabet
