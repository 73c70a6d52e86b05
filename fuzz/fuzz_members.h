// Judging a member for the search targets; what a member is comes from the
// tests' support library.
#pragma once

#include "core/search/search.h"
#include "tests/support/members.h"

namespace quillabet::fuzz {

// a is at least as good as b, allowing for the rounding of the double
// evaluation.
inline bool AtLeastAsGood(double a, double b, SearchDirection direction) {
  const double slack = 1e-9 * (1 + (a < 0 ? -a : a));
  return direction == SearchDirection::Lowest ? a <= b + slack : a >= b - slack;
}

}  // namespace quillabet::fuzz
