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

// input: upper-cased, non-empty.
std::string SearchExtremeTm(std::string_view input, SearchDirection direction,
                            double timeLimitSeconds, const ReactionConditions& conditions,
                            SearchObserver& observer, const RandomSource& random,
                            const Clock& clock);

// The member whose Tm by the judging function of the direction is exactly the
// extreme; ties go to the member first in the choice orders, read from the left.
std::string FindExtremeMember(std::string_view input, SearchDirection direction,
                              const ReactionConditions& conditions);

}  // namespace quillabet
