// What a plain member of a degenerate primer is, for the search targets.
#pragma once

#include <string>
#include <string_view>

#include "core/search/search.h"
#include "core/thermo/thermo.h"

namespace quillabet::fuzz {

// The letters a member may hold where the (upper-case) input holds c: the
// bases of a degenerate code (the gap as N), the letter itself for A, C, G,
// T and I, "-" for anything else. Written from the code table, apart from
// the search's own tables, so that it can judge them.
inline std::string_view MemberLetters(char c) {
  switch (c) {
    case 'R': return "AG";
    case 'Y': return "CT";
    case 'K': return "GT";
    case 'M': return "AC";
    case 'S': return "CG";
    case 'W': return "AT";
    case 'B': return "CGT";
    case 'D': return "AGT";
    case 'H': return "ACT";
    case 'V': return "ACG";
    case 'N': case '-': return "ACGT";
    case 'A': case 'C': case 'G': case 'T': case 'I':
      return std::string_view("ACGTI").substr(std::string_view("ACGTI").find(c), 1);
    default: return "-";
  }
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
