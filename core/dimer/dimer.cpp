#include "core/dimer/dimer.h"

#include <algorithm>
#include <array>
#include <vector>

#include "core/dimer/dimer_internal.h"
#include "core/dimer/pair_counts.h"
#include "core/sequence/number.h"
#include "core/sequence/sequence.h"

namespace quillabet {
namespace {

// The bases a code stands for; 0 outside the fifteen codes (I and the gap
// included, since neither stands for a base that can pair here).
constexpr std::array<unsigned char, 256> MakeBaseSets() {
  std::array<unsigned char, 256> t{};
  for (char code : kBaseCodes) {
    t[static_cast<unsigned char>(code)] = static_cast<unsigned char>(BaseBits(code));
  }
  return t;
}
constexpr std::array<unsigned char, 256> kBaseSets = MakeBaseSets();

unsigned BaseSet(char c) { return kBaseSets[static_cast<unsigned char>(ToUpper(c))]; }

// How a character outside the fifteen codes behaves as the second letter.
enum class OtherSecond { Counts, InosineExcluded };

// The bases each character offers as the first letter of a pair: none
// outside the fifteen codes.
std::vector<unsigned char> FirstSets(std::string_view text) {
  std::vector<unsigned char> sets(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    sets[i] = static_cast<unsigned char>(BaseSet(text[i]));
  }
  return sets;
}

// The bases each character pairs with as the second letter. A character
// outside the fifteen codes pairs with every first letter, except I when it
// is excluded.
std::vector<unsigned char> SecondSets(std::string_view text, OtherSecond other) {
  std::vector<unsigned char> sets(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned bases = BaseSet(text[i]);
    unsigned bits = PairingBits(bases);
    if (bases == 0) {
      bits = (other == OtherSecond::InosineExcluded && ToUpper(text[i]) == 'I') ? 0 : 0xF;
    }
    sets[i] = static_cast<unsigned char>(bits);
  }
  return sets;
}

bool HasSelfDimer(int best, std::size_t length, double threshold) {
  // best > V (L - 2) / 100, kept free of the division.
  return 100.0 * best > threshold * static_cast<double>(length - 2);
}

bool HasSetDimer(const PrimerSetDimer& d, double threshold) {
  // count / LS > V / 100, kept free of both divisions.
  return d.shorterLength > 0 && 100.0 * d.count > threshold * d.shorterLength;
}

constexpr std::string_view kLineEnd = "\r\n";

std::string ComplementationLine(long long percent) {
  std::string line = "Max complementation is ";
  line += FormatNumber(static_cast<double>(percent));
  line += "%.";
  line += kLineEnd;
  return line;
}

std::string SelfDimerReport(std::string_view message, int best, std::size_t length) {
  std::string report(message);
  report += kLineEnd;
  report += ComplementationLine(100LL * best / static_cast<long long>(length - 2));
  return report;
}

// The characters of the longer primer's typed text that the recorded
// alignment covers.
std::string_view AlignmentWindow(const PrimerSetDimer& d, std::string_view longer) {
  if (!d.found) return {};
  const std::size_t first = d.sameDirection ? d.anchor - 1 : d.anchor - d.length;
  return longer.substr(first, d.length);
}

std::string SetDimerReport(const PrimerSetDimer& d, std::string_view forward,
                           std::string_view reverse) {
  std::string report = "Stable dimer pair(s) has(have) been found in the primer set.";
  report += kLineEnd;
  report += ComplementationLine(100LL * d.count / d.shorterLength);
  report += "The sequences are ";
  report += d.reverseIsShorter ? AlignmentWindow(d, forward) : forward;
  report += " and ";
  report += d.reverseIsShorter ? reverse : AlignmentWindow(d, reverse);
  report += ".";
  report += kLineEnd;
  return report;
}

}  // namespace

bool CanPair(char x, char y) {
  const unsigned first = BaseSet(x);
  if (first == 0) return false;
  const unsigned second = BaseSet(y);
  if (second == 0) return true;
  return (first & PairingBits(second)) != 0;
}

int FindSelfDimer(std::string_view primer) {
  const std::size_t n = primer.size();
  if (n < 3) return 0;
  const std::vector<unsigned char> first = FirstSets(primer);
  const std::vector<unsigned char> second = SecondSets(primer, OtherSecond::Counts);
  const PairCounts counts = CountSelfPairs(first);
  // At shift j the letters i = 1 .. n - 2 - j (0-based) pair with i + j, or
  // with n - 1 - j - i. The counts take the whole text, i = 0 .. n - 1 - j:
  // take the two end terms off again.
  auto pairs = [&](std::size_t i, std::size_t m) { return (first[i] & second[m]) != 0; };
  int best = 0;
  for (std::size_t j = 0; j + 3 <= n; ++j) {
    const std::size_t i = n - 1 - j;
    best = std::max(best, counts.same[j] - pairs(0, j) - pairs(i, n - 1));
    best = std::max(best, counts.opposite[i] - pairs(0, i) - pairs(i, 0));
  }
  return best;
}

PrimerSetDimer FindPrimerSetDimer(std::string_view forward, std::string_view reverse) {
  PrimerSetDimer result;
  if (forward.empty() || reverse.empty()) return result;
  result.reverseIsShorter = forward.size() > reverse.size();
  const std::string_view shorter = result.reverseIsShorter ? reverse : forward;
  const std::string_view longer = result.reverseIsShorter ? forward : reverse;
  const std::size_t ls = shorter.size(), lt = longer.size();
  result.shorterLength = static_cast<int>(ls);

  // I is no base, so it never counts as a first letter either.
  const std::vector<unsigned char> s = FirstSets(shorter);
  const std::vector<unsigned char> t = SecondSets(longer, OtherSecond::InosineExcluded);
  // Each anchor's total count is its best prefix, so the first anchor with
  // the highest total wins: same direction S[k] with T[a + k] first, then
  // opposite direction S[k] with T[a - k].
  const PairCounts counts = CountPairs(s, t);
  for (bool sameDirection : {true, false}) {
    const std::vector<int>& total = sameDirection ? counts.same : counts.opposite;
    for (std::size_t a = 0; a < lt; ++a) {
      if (total[a] > result.count) {
        result.found = true;
        result.count = total[a];
        result.sameDirection = sameDirection;
        result.anchor = static_cast<int>(a + 1);
      }
    }
  }
  if (result.found) {
    // k: the last position of the recorded alignment that pairs.
    const std::size_t a = result.anchor - 1;
    for (std::size_t k = 0; k < ls && (result.sameDirection ? a + k < lt : k <= a); ++k) {
      if ((s[k] & t[result.sameDirection ? a + k : a - k]) != 0) {
        result.length = static_cast<int>(k + 1);
      }
    }
  }
  return result;
}

std::string SearchDimers(ChangedPrimer changed, std::string_view forward, std::string_view reverse,
                         double threshold, std::string_view notes) {
  std::string result(notes);
  const std::string_view primer = changed == ChangedPrimer::Forward ? forward : reverse;
  if (primer.size() >= 3) {
    const int best = FindSelfDimer(primer);
    const bool found = HasSelfDimer(best, primer.size(), threshold);
    if (changed == ChangedPrimer::Forward) {
      result = found ? SelfDimerReport(
                           "Stable dimer pair(s) has(have) been found in the forward primer.", best,
                           primer.size())
                     : std::string();
    } else if (found) {
      result += SelfDimerReport("Stable dimer pair(s) has(have) been found in the reverse primer.",
                                best, primer.size());
    }
  }
  const PrimerSetDimer set = FindPrimerSetDimer(forward, reverse);
  if (HasSetDimer(set, threshold)) result += SetDimerReport(set, forward, reverse);
  return result;
}

}  // namespace quillabet
