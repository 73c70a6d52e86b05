// What a plain member of a degenerate primer is, for the search targets.
#pragma once

#include <string>
#include <string_view>

#include "core/search/search.h"
#include "core/sequence/sequence.h"
#include "core/thermo/thermo.h"

namespace quillabet::fuzz {

// The letters a member may hold where the (upper-case) input holds c: the
// bases of a degenerate code (the gap as N), the letter itself for A, C, G,
// T and I, "-" for anything else. Written from the code table, apart from
// the search's own tables, so that it can judge them.
inline std::string_view MemberLetters(char c) {
  if (c == 'I') return "I";
  const std::string_view bases = CodeBases(c == '-' ? 'N' : c);
  return bases.empty() ? "-" : bases;
}

inline bool IsMember(std::string_view input, std::string_view member) {
  if (member.size() != input.size()) return false;
  for (std::size_t i = 0; i < input.size(); ++i) {
    if (MemberLetters(input[i]).find(member[i]) == std::string_view::npos) return false;
  }
  return true;
}

inline double JudgedTm(std::string_view member, SearchDirection direction,
                       const ReactionConditions& conditions) {
  return direction == SearchDirection::Lowest ? NearestNeighborTmLow(member, conditions)
                                              : NearestNeighborTmHigh(member, conditions);
}

// a is at least as good as b, allowing for the rounding of the double
// evaluation.
inline bool AtLeastAsGood(double a, double b, SearchDirection direction) {
  const double slack = 1e-9 * (1 + (a < 0 ? -a : a));
  return direction == SearchDirection::Lowest ? a <= b + slack : a >= b - slack;
}

}  // namespace quillabet::fuzz
