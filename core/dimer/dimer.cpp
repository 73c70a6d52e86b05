#include "core/dimer/dimer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <vector>

#include "core/sequence/number.h"
#include "core/sequence/sequence.h"

namespace quillabet {
namespace {

// Bases as bits: A 1, C 2, G 4, T 8.
constexpr unsigned kA = 1, kC = 2, kG = 4, kT = 8;

// The bases a code stands for; 0 outside the fifteen codes (I and the gap
// included, since neither stands for a base that can pair here).
constexpr std::array<unsigned char, 256> MakeBaseSets() {
  std::array<unsigned char, 256> t{};
  auto set = [&t](char code, unsigned bases) {
    t[static_cast<unsigned char>(code)] = static_cast<unsigned char>(bases);
  };
  set('A', kA);
  set('C', kC);
  set('G', kG);
  set('T', kT);
  set('R', kA | kG);
  set('Y', kC | kT);
  set('K', kG | kT);
  set('M', kA | kC);
  set('S', kC | kG);
  set('W', kA | kT);
  set('B', kC | kG | kT);
  set('D', kA | kG | kT);
  set('H', kA | kC | kT);
  set('V', kA | kC | kG);
  set('N', kA | kC | kG | kT);
  return t;
}
constexpr std::array<unsigned char, 256> kBaseSets = MakeBaseSets();

unsigned BaseSet(char c) { return kBaseSets[static_cast<unsigned char>(ToUpper(c))]; }

// The bases that pair with some base of the set: A-T, C-G.
constexpr unsigned PairingBases(unsigned bases) {
  unsigned out = 0;
  if (bases & kA) out |= kT;
  if (bases & kT) out |= kA;
  if (bases & kC) out |= kG;
  if (bases & kG) out |= kC;
  return out;
}

// How a character outside the fifteen codes behaves as the second letter.
enum class OtherSecond { Counts, InosineExcluded };

// A text as four bit planes, one per base: plane b holds bit i when the letter
// at position i takes part through base b. Letters are matched by
// (first planes at i) AND (second planes at i + shift), ORed over the planes,
// so that one 64-bit word compares 64 positions at once.
class BitPlanes {
 public:
  // First-letter planes: the letter's own bases, only for positions in
  // [from, to).
  static BitPlanes First(std::string_view upper, std::size_t from, std::size_t to) {
    BitPlanes p(upper.size());
    for (std::size_t i = from; i < to; ++i) p.Set(i, BaseSet(upper[i]));
    return p;
  }

  // Second-letter planes: the bases that pair with the letter. A character
  // outside the fifteen codes pairs with every first letter, except I when it
  // is excluded. reversed: position i holds the letter at size - 1 - i.
  static BitPlanes Second(std::string_view upper, OtherSecond other, bool reversed) {
    BitPlanes p(upper.size());
    const std::size_t n = upper.size();
    for (std::size_t i = 0; i < n; ++i) {
      const char c = upper[reversed ? n - 1 - i : i];
      const unsigned bases = BaseSet(c);
      unsigned bits = PairingBases(bases);
      if (bases == 0) bits = (other == OtherSecond::InosineExcluded && c == 'I') ? 0 : 0xF;
      p.Set(i, bits);
    }
    return p;
  }

  // The number of positions i in [0, last] whose first letter (this) pairs
  // with the second letter at i + shift (other). Requires last + shift <
  // other's size.
  int CountPairs(const BitPlanes& second, std::size_t shift, std::size_t last) const {
    int count = 0;
    const std::size_t lastWord = last / 64;
    const unsigned r = shift % 64;
    std::size_t q = shift / 64;
    for (std::size_t w = 0; w <= lastWord; ++w, ++q) {
      const Word& x = words_[w];
      const Word& lo = second.words_[q];
      const Word& hi = second.words_[q + 1];
      std::uint64_t acc = 0;
      for (int b = 0; b < 4; ++b) {
        const std::uint64_t z = r == 0 ? lo[b] : (lo[b] >> r) | (hi[b] << (64 - r));
        acc |= x[b] & z;
      }
      if (w == lastWord) {
        const unsigned top = last % 64;
        if (top != 63) acc &= (std::uint64_t{1} << (top + 1)) - 1;
      }
      count += std::popcount(acc);
    }
    return count;
  }

 private:
  using Word = std::array<std::uint64_t, 4>;
  // One spare word so that a shifted read never runs past the end.
  explicit BitPlanes(std::size_t n) : words_(n / 64 + 2, Word{}) {}
  void Set(std::size_t i, unsigned bits) {
    for (int b = 0; b < 4; ++b) {
      if (bits & (1u << b)) words_[i / 64][b] |= std::uint64_t{1} << (i % 64);
    }
  }
  std::vector<Word> words_;
};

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
  return (first & PairingBases(second)) != 0;
}

int FindSelfDimer(std::string_view primer) {
  const std::size_t n = primer.size();
  if (n < 3) return 0;
  const std::string upper = ToUpper(primer);
  // The end letters never take part as first letters; the shift ranges keep
  // them out as second letters too.
  const BitPlanes first = BitPlanes::First(upper, 1, n - 1);
  const BitPlanes same = BitPlanes::Second(upper, OtherSecond::Counts, false);
  const BitPlanes opposite = BitPlanes::Second(upper, OtherSecond::Counts, true);
  int best = 0;
  for (std::size_t shift = 0; shift + 3 <= n; ++shift) {
    // Positions 1 .. n - 2 - shift (0-based) against i + shift, or against
    // n - 1 - shift - i, which is i + shift in the reversed text.
    const std::size_t last = n - 2 - shift;
    best = std::max(best, first.CountPairs(opposite, shift, last));
    best = std::max(best, first.CountPairs(same, shift, last));
  }
  return best;
}

PrimerSetDimer FindPrimerSetDimer(std::string_view forward, std::string_view reverse) {
  PrimerSetDimer result;
  if (forward.empty() || reverse.empty()) return result;
  result.reverseIsShorter = forward.size() > reverse.size();
  const std::string shorter = ToUpper(result.reverseIsShorter ? reverse : forward);
  const std::string longer = ToUpper(result.reverseIsShorter ? forward : reverse);
  const std::size_t ls = shorter.size(), lt = longer.size();
  result.shorterLength = static_cast<int>(ls);

  const BitPlanes s = BitPlanes::First(shorter, 0, ls);
  // Each anchor's total count is its best prefix, so the first anchor with
  // the highest total wins; its length runs to its last pairing position.
  for (bool sameDirection : {true, false}) {
    const BitPlanes t = BitPlanes::Second(longer, OtherSecond::InosineExcluded, !sameDirection);
    for (std::size_t a = 0; a < lt; ++a) {
      // Same direction: S[k] with T[a + k]. Opposite: S[k] with T[a - k],
      // which is the reversed T at (lt - 1 - a) + k.
      const std::size_t shift = sameDirection ? a : lt - 1 - a;
      const std::size_t last = std::min(ls, lt - shift) - 1;
      const int count = s.CountPairs(t, shift, last);
      if (count > result.count) {
        result.found = true;
        result.count = count;
        result.sameDirection = sameDirection;
        result.anchor = static_cast<int>(a + 1);
      }
    }
  }
  if (result.found) {
    // k: the last position of the recorded alignment that pairs.
    const std::size_t a = result.anchor - 1;
    for (std::size_t k = 0; k < ls && (result.sameDirection ? a + k < lt : k <= a); ++k) {
      const char t = longer[result.sameDirection ? a + k : a - k];
      if (shorter[k] != 'I' && t != 'I' && CanPair(shorter[k], t)) {
        result.length = static_cast<int>(k + 1);
      }
    }
  }
  return result;
}

std::string SearchDimers(ChangedPrimer changed, std::string_view forward,
                         std::string_view reverse, double threshold, std::string_view notes) {
  std::string result(notes);
  const std::string_view primer = changed == ChangedPrimer::Forward ? forward : reverse;
  if (primer.size() >= 3) {
    const int best = FindSelfDimer(primer);
    const bool found = HasSelfDimer(best, primer.size(), threshold);
    if (changed == ChangedPrimer::Forward) {
      result = found ? SelfDimerReport(
                           "Stable dimer pair(s) has(have) been found in the forward primer.",
                           best, primer.size())
                     : std::string();
    } else if (found) {
      result += SelfDimerReport(
          "Stable dimer pair(s) has(have) been found in the reverse primer.", best,
          primer.size());
    }
  }
  const PrimerSetDimer set = FindPrimerSetDimer(forward, reverse);
  if (HasSetDimer(set, threshold)) result += SetDimerReport(set, forward, reverse);
  return result;
}

}  // namespace quillabet
