// The exact finder's answer for a class whose Tm denominator takes both signs
// (or zero) over its members, where no ratio iteration applies: programmes
// indexed by the entropy sum.
#pragma once

#include <vector>

#include "core/search/exact_arithmetic.h"
#include "core/search/extremes_problem.h"

namespace quillabet::search_internal {

// The best member of one class (self-complementary or not) and its Tm.
struct ClassResult {
  bool empty = true;
  TmValue value;
  std::vector<Letter> member;
};

// The best member of the class `mode` by the programmes indexed by s, the
// first in the choice orders among equals; the class must have a member.
// unit: a common divisor of every entropy term.
ClassResult BestMemberByEntropy(const Problem& problem, Mode mode, const ClassConstants& k,
                                const TmOrder& order, int unit);

}  // namespace quillabet::search_internal
