// Random target coverage results shaped as a run gives them, for the table's
// tests and benchmark: names that share long beginnings, repeat, differ only
// in case or hold letters beyond ASCII; amplified rows and rows with "-" fields;
// values that tie, and Tm that show the same though they differ.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "core/coverage/coverage.h"

namespace quillabet {

inline std::vector<std::pair<std::string, CoverageResult>> RandomCoverageResults(std::size_t count,
                                                                                 unsigned seed) {
  std::mt19937_64 random(seed);
  const auto pick = [&random](std::uint64_t n) { return random() % n; };
  const char* const beginnings[] = {"", "seq", "sequence_0000", "NC_0009", "ab", "AB", "\xc3\xa9t"};
  const char* const letters[] = {"a", "A", "b", "B", "0", "9", "_", ".", "\xc3\xa9", "\xc3\xbf"};
  std::vector<std::pair<std::string, CoverageResult>> results;
  results.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    std::string name;
    if (!results.empty() && pick(10) == 0) {
      name = results[pick(results.size())].first;
    } else {
      name = beginnings[pick(std::size(beginnings))];
      for (std::uint64_t n = pick(13); n > 0; --n) name += letters[pick(std::size(letters))];
    }
    CoverageResult r;
    r.amplified = pick(3) != 0;
    if (r.amplified) {
      r.products = 1 + pick(3);
      r.best.length = 50 + pick(20);
      r.best.start = pick(30);
      r.best.strand = pick(2) ? CoverageStrand::Plus : CoverageStrand::Minus;
      for (const bool forward : {true, false}) {
        PrimerSite& site = forward ? r.best.forward : r.best.reverse;
        SiteMembers& members = forward ? r.forward : r.reverse;
        // Mostly near the 3' end, now and then anywhere in 64 positions.
        const std::uint64_t span = pick(4) == 0 ? 64 : 6;
        for (std::uint64_t n = pick(4); n > 0; --n)
          site.mismatchBits |= std::uint64_t{1} << pick(span);
        for (int p = 0; p < 64; ++p) {
          if (site.mismatchBits >> p & 1) members.mismatchPositions.push_back(p + 1);
        }
        site.mismatches = int(members.mismatchPositions.size());
        const std::uint64_t binding = pick(97);
        members.members = std::to_string(binding) + "/96";
        members.bindingShare = double(binding) / 96;
        members.site = "GACTACAAGATAGG";
        members.bestMember = "GACTACAAGATAGG";
        if (pick(8) != 0) members.tm = double(int(pick(300)) - 50) / 10 + (pick(2) ? 0.04 : 0);
      }
    } else {
      if (pick(4) != 0) r.forwardBest = int(pick(4));
      if (pick(4) != 0) r.reverseBest = int(pick(4));
    }
    results.emplace_back(std::move(name), std::move(r));
  }
  return results;
}

}  // namespace quillabet
