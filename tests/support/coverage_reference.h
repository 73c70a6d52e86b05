// Target coverage written the plain way: every site of every primer read
// letter by letter from the code table, every pair of sites tried as a
// product, every member listed. Slow; kept to check the bit-parallel scan and
// the member counts.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/coverage/coverage.h"

namespace quillabet {

struct ReferenceSite {
  std::size_t begin = 0;  // on the target as given
  bool onGivenStrand = true;
  int mismatches = 0;
  std::vector<int> positions;  // from the 3' end, ascending
};

// Every site where `primer` binds `target` (upper case) under the rules.
std::vector<ReferenceSite> ReferenceSites(std::string_view primer, std::string_view target,
                                          const CoverageRules& rules);

struct ReferenceProduct {
  std::size_t start = 0, length = 0;
  bool plus = true;
  ReferenceSite forward, reverse;
  int Mismatches() const { return forward.mismatches + reverse.mismatches; }
};

// Every product, best first.
std::vector<ReferenceProduct> ReferenceProducts(std::string_view forward, std::string_view reverse,
                                                std::string_view target,
                                                const CoverageRules& rules);

// The primer's site as the primer reads it: the target's codes, or their
// complements in reverse.
std::string ReferenceSiteText(std::string_view target, std::size_t begin, std::size_t length,
                              bool onGivenStrand);

// Members that bind the site text (as the primer reads it) under the rules,
// and all members, by listing them.
struct ReferenceMembers {
  double binding = 0, total = 0;
  int fewest = -1;  // fewest mismatches of any member
  // The members with that many mismatches.
  std::vector<std::string> best;
};
ReferenceMembers ReferenceMemberCount(std::string_view primer, std::string_view site,
                                      const CoverageRules& rules);

}  // namespace quillabet
