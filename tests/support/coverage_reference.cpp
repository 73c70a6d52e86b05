/*
 * Finds where primers bind a target by brute force. ReferenceSites slides a primer over every
 * start on both strands and scores each letter with PrimerMatches. ReferenceProducts pairs the two
 * primers' sites on opposite strands into ranked products. ReferenceMemberCount lists every plain
 * member of a primer through ForEachMember and scores each against one site text. All three reject
 * a mismatch within rules.threePrimeExact of the 3' end, or more than rules.mismatches in all.
 */
#include "tests/support/coverage_reference.h"

#include <algorithm>
#include <tuple>

#include "core/sequence/sequence.h"
#include "tests/support/members.h"

namespace quillabet {
namespace {

// True when every letter of `of` occurs in `bases`; an empty `of` gives true.
bool Includes(std::string_view bases, std::string_view of) {
  return std::all_of(of.begin(), of.end(),
                     [&](char b) { return bases.find(b) != std::string_view::npos; });
}

// A primer code against a target code, by their bases.
bool PrimerMatches(char primer, char target) {
  // Unless the primer holds 'I', its bases must cover all of the target code's bases, so a broad
  // target code needs a primer code at least as broad.
  return primer == 'I' || Includes(CodeBases(primer), CodeBases(target));
}

// A member's letter against a target code.
bool MemberMatches(char primer, char member, char target) {
  // The member's own letter must also be one of the target code's bases (or 'I'), so a member can
  // fail where its degenerate primer passes.
  return PrimerMatches(primer, target) &&
         (member == 'I' || CodeBases(target).find(member) != std::string_view::npos);
}

}  // namespace

std::string ReferenceSiteText(std::string_view target, std::size_t begin, std::size_t length,
                              bool onGivenStrand) {
  std::string site(target.substr(begin, length));
  // The other strand is reverse-complemented so that index 0 faces the primer's 5' end, as both
  // scoring loops expect.
  return onGivenStrand ? site : ReverseComplement(site);
}

std::vector<ReferenceSite> ReferenceSites(std::string_view primer, std::string_view target,
                                          const CoverageRules& rules) {
  std::vector<ReferenceSite> sites;
  const std::size_t m = primer.size();
  for (std::size_t begin = 0; begin + m <= target.size(); ++begin) {
    for (bool given : {true, false}) {
      const std::string site = ReferenceSiteText(target, begin, m, given);
      ReferenceSite s{begin, given, 0, {}};
      bool ok = true;
      for (std::size_t i = 0; i < m; ++i) {
        if (PrimerMatches(primer[i], site[i])) continue;
        // With m = 20, index 19 gives 1 and index 18 gives 2; inserting at the front keeps
        // positions ascending as i rises.
        const int fromThreePrime = static_cast<int>(m - i);
        ++s.mismatches;
        s.positions.insert(s.positions.begin(), fromThreePrime);
        // The site is rejected, but the loop still counts every later mismatch.
        if (fromThreePrime <= rules.threePrimeExact) ok = false;
      }
      if (ok && s.mismatches <= rules.mismatches) sites.push_back(s);
    }
  }
  return sites;
}

std::vector<ReferenceProduct> ReferenceProducts(std::string_view forward, std::string_view reverse,
                                                std::string_view target,
                                                const CoverageRules& rules) {
  const auto f = ReferenceSites(forward, target, rules);
  const auto r = ReferenceSites(reverse, target, rules);
  std::vector<ReferenceProduct> products;
  for (const ReferenceSite& a : f) {
    for (const ReferenceSite& b : r) {
      // Only sites on opposite strands face each other; either primer may be the left one.
      if (a.onGivenStrand == b.onGivenStrand) continue;
      // The site read on the target as given lies left, facing the other.
      const ReferenceSite& left = a.onGivenStrand ? a : b;
      const ReferenceSite& right = a.onGivenStrand ? b : a;
      const std::size_t leftLength = (&left == &a ? forward : reverse).size();
      const std::size_t rightLength = (&right == &a ? forward : reverse).size();
      if (left.begin + leftLength > right.begin) continue;
      // With left at 10 with a 20-base primer and right at 80 with a 22-base primer: 80 + 22 - 10
      // = 92.
      const std::size_t length = right.begin + rightLength - left.begin;
      if (length < rules.minLength || length > rules.maxLength) continue;
      products.push_back({left.begin, length, a.onGivenStrand, a, b});
    }
  }
  // Ties on mismatches go to the shorter, then the leftmost product, then plus before minus, since
  // !plus is false for plus.
  std::sort(products.begin(), products.end(), [](const auto& x, const auto& y) {
    return std::tuple(x.Mismatches(), x.length, x.start, !x.plus) <
           std::tuple(y.Mismatches(), y.length, y.start, !y.plus);
  });
  return products;
}

ReferenceMembers ReferenceMemberCount(std::string_view primer, std::string_view site,
                                      const CoverageRules& rules) {
  ReferenceMembers r;
  const std::size_t m = primer.size();
  // `site` must be at least as long as `primer`; the 3' rule and mismatch limit are those of
  // ReferenceSites.
  ForEachMember(primer, [&](const std::string& member) {
    ++r.total;
    int mismatches = 0;
    bool ok = true;
    for (std::size_t i = 0; i < m; ++i) {
      if (MemberMatches(primer[i], member[i], site[i])) continue;
      ++mismatches;
      if (static_cast<int>(m - i) <= rules.threePrimeExact) ok = false;
    }
    if (ok && mismatches <= rules.mismatches) ++r.binding;
    // fewest starts at -1 so the first member sets it; a lower count clears best, leaving every
    // member at the minimum in listing order.
    if (r.fewest < 0 || mismatches < r.fewest) {
      r.fewest = mismatches;
      r.best.clear();
    }
    if (mismatches == r.fewest) r.best.push_back(member);
  });
  return r;
}

}  // namespace quillabet
