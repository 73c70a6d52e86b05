// The extreme-Tm search: the plain member of lowest or highest Tm inside a
// degenerate primer, built letter by letter and then improved by randomly
// drawn re-choices until a time limit runs out.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/thermo/thermo.h"

namespace quillabet {

enum class SearchDirection { Lowest, Highest };

// The inosine set a direction is judged by: the lowest Tm under Low, the highest under High.
inline InosineSet JudgingSet(SearchDirection d) {
  return d == SearchDirection::Lowest ? InosineSet::Low : InosineSet::High;
}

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

constexpr double kExactFinishBudget = 0.5;

// input: upper-cased, non-empty.
// exactFinish: after the improvement phase, FindExtremeMember's member replaces
// the best sequence when its Tm is strictly better (the random search alone
// can miss the optimum where several neighbouring letters must change at once);
// skipped when the exact member would take more than kExactFinishBudget seconds.
std::string SearchExtremeTm(std::string_view input, SearchDirection direction,
                            double timeLimitSeconds, const ReactionConditions& conditions,
                            SearchObserver& observer, const RandomSource& random,
                            const Clock& clock, bool exactFinish = true);

// The member whose Tm by the judging function of the direction is exactly the
// extreme; ties go to the member first in the choice orders, read from the left.
// Takes microseconds for primers under ordinary conditions, and time linear in
// the length (about 25 ms for 2,000 N). Concentrations many orders of magnitude
// beyond any real mix, under which the Tm equation's denominator changes sign
// between members, need programmes over every reachable entropy sum: time and
// memory grow with the square of the length there (up to about 10 ms at 30
// letters, 100 ms at 40).
std::string FindExtremeMember(std::string_view input, SearchDirection direction,
                              const ReactionConditions& conditions);
// The same with every member judged by `set` (the Tm profile's ends under either set).
std::string FindExtremeMember(std::string_view input, SearchDirection direction, InosineSet set,
                              const ReactionConditions& conditions);

// The same, giving up (nullopt) before any step whose estimated time exceeds
// budgetSeconds; ordinary conditions never reach such a step.
std::optional<std::string> FindExtremeMemberWithin(std::string_view input,
                                                  SearchDirection direction,
                                                  const ReactionConditions& conditions,
                                                  double budgetSeconds);
std::optional<std::string> FindExtremeMemberWithin(std::string_view input,
                                                  SearchDirection direction, InosineSet set,
                                                  const ReactionConditions& conditions,
                                                  double budgetSeconds);

}  // namespace quillabet
