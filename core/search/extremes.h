// The exact lowest- and highest-Tm members of a degenerate primer, found
// without enumerating the members.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/search/search.h"
#include "core/thermo/thermo.h"

namespace quillabet {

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

// The same, giving up (nullopt) before any step whose estimated time exceeds
// budgetSeconds; ordinary conditions never reach such a step.
std::optional<std::string> FindExtremeMemberWithin(std::string_view input,
                                                  SearchDirection direction,
                                                  const ReactionConditions& conditions,
                                                  double budgetSeconds);

}  // namespace quillabet
