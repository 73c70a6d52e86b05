// The words the heuristic search and the exact finder share: which extreme is
// sought, the inosine set it is judged by, and the clock a time limit is read from.
#pragma once

#include <functional>

#include "core/thermo/thermo.h"

namespace quillabet {

enum class SearchDirection { Lowest, Highest };

// The inosine set a direction is judged by: the lowest Tm under Low, the highest under High.
inline InosineSet JudgingSet(SearchDirection d) {
  return d == SearchDirection::Lowest ? InosineSet::Low : InosineSet::High;
}

// Whether Tm a is strictly better than Tm b in the direction.
inline bool Better(SearchDirection d, double a, double b) {
  return d == SearchDirection::Lowest ? a < b : a > b;
}

// Seconds since some start, never decreasing. The core only reads it: the
// callers pass the steady clock (io/clock.h) or, in tests, a counter.
using Clock = std::function<double()>;

}  // namespace quillabet
