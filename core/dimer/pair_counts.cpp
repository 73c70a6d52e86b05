#include "core/dimer/pair_counts.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

#include "core/dimer/fourier.h"
#include "core/sequence/sequence.h"

namespace quillabet {
namespace {

using Sets = std::span<const unsigned char>;

PairCounts ZeroCounts(std::size_t length) {
  return PairCounts{std::vector<int>(length, 0), std::vector<int>(length, 0)};
}

// ---------------------------------------------------------------------------
// By words.

// A sequence of base sets as four bit planes, one per base: plane b holds bit
// i when the set at position i contains base b. Two letters pair when
// (first planes at i) AND (second planes at i + shift), ORed over the planes,
// is set, so one 64-bit word compares 64 positions at once.
class BitPlanes {
 public:
  using Word = std::array<std::uint64_t, 4>;

  // reversed: position i holds the set at size - 1 - i. One spare word at the
  // end so that a shifted read never runs past it.
  BitPlanes(Sets sets, bool reversed) : words_(sets.size() / 64 + 2, Word{}) {
    const std::size_t n = sets.size();
    for (std::size_t i = 0; i < n; ++i) {
      const unsigned bits = sets[reversed ? n - 1 - i : i];
      for (int b = 0; b < 4; ++b) {
        if (bits & (1u << b)) words_[i / 64][b] |= std::uint64_t{1} << (i % 64);
      }
    }
  }

  const Word& operator[](std::size_t w) const { return words_[w]; }

  // The words holding any set bit, in increasing order: only they can pair
  // as first letters, and long pasted texts (line breaks, blanks, digits)
  // may have long stretches without any.
  std::vector<std::size_t> OccupiedWords() const {
    std::vector<std::size_t> out;
    for (std::size_t w = 0; w < words_.size(); ++w) {
      const Word& x = words_[w];
      if ((x[0] | x[1] | x[2] | x[3]) != 0) out.push_back(w);
    }
    return out;
  }

 private:
  std::vector<Word> words_;
};

// The number of positions i in [0, last] where first pairs with second at
// i + shift; occupied: first's occupied words. Requires last + shift to be a
// position of second.
int CountAtShift(const BitPlanes& first, const std::vector<std::size_t>& occupied,
                 const BitPlanes& second, std::size_t shift, std::size_t last) {
  const std::size_t lastWord = last / 64;
  const unsigned r = shift % 64;
  int count = 0;
  for (std::size_t w : occupied) {
    if (w > lastWord) break;
    const BitPlanes::Word& x = first[w];
    const BitPlanes::Word& lo = second[shift / 64 + w];
    const BitPlanes::Word& hi = second[shift / 64 + w + 1];
    std::uint64_t acc = 0;
    for (int b = 0; b < 4; ++b) {
      const std::uint64_t y = r == 0 ? lo[b] : (lo[b] >> r) | (hi[b] << (64 - r));
      acc |= x[b] & y;
    }
    if (w == lastWord && last % 64 != 63) acc &= (std::uint64_t{2} << (last % 64)) - 1;
    count += std::popcount(acc);
  }
  return count;
}

PairCounts CountByWords(Sets first, Sets second) {
  const std::size_t lx = first.size(), ly = second.size();
  PairCounts counts = ZeroCounts(ly);
  const BitPlanes x(first, false);
  const std::vector<std::size_t> occupied = x.OccupiedWords();
  if (occupied.empty() || ly == 0) return counts;
  const BitPlanes y(second, false), reversed(second, true);
  for (std::size_t a = 0; a < ly; ++a) {
    // same: first[k] with second[a + k]; opposite: first[k] with
    // second[a - k], which is the reversed second at (ly - 1 - a) + k.
    counts.same[a] = CountAtShift(x, occupied, y, a, std::min(lx, ly - a) - 1);
    counts.opposite[a] = CountAtShift(x, occupied, reversed, ly - 1 - a, std::min(lx - 1, a));
  }
  return counts;
}

// The second-letter sets of a text against itself.
std::vector<unsigned char> SelfSecondSets(Sets bases) {
  std::vector<unsigned char> second(bases.size());
  for (std::size_t j = 0; j < bases.size(); ++j) {
    second[j] = static_cast<unsigned char>(bases[j] == 0 ? 0xF : PairingBits(bases[j]));
  }
  return second;
}

// ---------------------------------------------------------------------------
// By transform.
//
// Whether two sets X and Y share a base is not a product of a number for X
// and one for Y, so a single correlation cannot count it. Inclusion and
// exclusion over the non-empty base subsets U makes it a sum of products:
//   [X and Y share a base] = sum over U of (-1)^(|U| + 1) [U in X] [U in Y]
// (for a common part of k bases the right side is 1 - (1 - 1)^k). So the
// counts are a signed sum of 15 correlations of 0/1 sequences, one per U.
// The "share a base" matrix over the 15 non-empty sets has rank 15, so no
// split into fewer products exists.
//
// One complex transform carries two real sequences at once (real and
// imaginary part). The products for both directions are summed in the
// frequency domain, and one inverse transform returns the same-direction
// counts in its real part and the opposite ones in its imaginary part.
//
// Exactness: each term is a correlation of 0/1 sequences with at most n ones;
// its rounding error in a double transform of length N, with roots accurate
// to an ulp, is of the order of eps * log2(N) * n (eps = 2^-53), below 1e-8
// for a million letters. The counts are integers, so rounding to the nearest
// one gives them exactly.

// Every subset U of bases (a number 1 to 15) that some set of the sequence
// contains, as a mask over U.
unsigned ContainedSubsets(Sets sets) {
  unsigned present = 0;
  for (unsigned char set : sets) present |= 1u << (set & 15);
  unsigned contained = 0;
  for (unsigned set = 1; set < 16; ++set) {
    if (!(present >> set & 1)) continue;
    for (unsigned subset = 1; subset < 16; ++subset) {
      if ((set & subset) == subset) contained |= 1u << subset;
    }
  }
  return contained;
}

// (-1)^(|U| + 1)
double InclusionSign(unsigned subset) { return std::popcount(subset) % 2 == 1 ? 1.0 : -1.0; }

std::size_t TransformLength(std::size_t lx, std::size_t ly) {
  // No wrap-around reaches the offsets asked for: N >= lx + ly - 1.
  std::size_t n = 4;
  while (n < lx + ly - 1) n *= 2;
  return n;
}

// Complex values at one frequency, from transforms of real sequences: the
// value at the mirror frequency is the conjugate.
struct Complex {
  double re, im;
};
Complex operator+(Complex a, Complex b) { return {a.re + b.re, a.im + b.im}; }

class TransformSum {
 public:
  explicit TransformSum(std::size_t length)
      : fourier_(length), zr_(length), zi_(length), qr_(length, 0.0), qi_(length, 0.0) {}

  std::size_t Size() const { return fourier_.Size(); }

  // Transforms two real sequences of 0/1 at once: x(k) for k < lx in the real
  // part, y(j) for j < ly in the imaginary part, zero beyond.
  template <typename X, typename Y>
  void Transform(std::size_t lx, X x, std::size_t ly, Y y) {
    for (std::size_t k = 0; k < lx; ++k) zr_[k] = x(k);
    for (std::size_t j = 0; j < ly; ++j) zi_[j] = y(j);
    std::fill(zr_.begin() + static_cast<std::ptrdiff_t>(lx), zr_.end(), 0.0);
    std::fill(zi_.begin() + static_cast<std::ptrdiff_t>(ly), zi_.end(), 0.0);
    fourier_.Forward(zr_.data(), zi_.data());
  }

  // With Z the last transform at position p and W the conjugate of it at the
  // mirror position q, the real part's transform is (Z + W) / 2 and the
  // imaginary part's (Z - W) / 2i. Both are returned doubled; the final
  // scaling takes the factor 4 of every product off again.
  Complex RealPart(std::size_t p, std::size_t q) const {
    return {zr_[p] + zr_[q], zi_[p] - zi_[q]};
  }
  Complex ImaginaryPart(std::size_t p, std::size_t q) const {
    return {zi_[p] + zi_[q], zr_[q] - zr_[p]};
  }

  // Adds sign * (conj(A) B + i A B) at p, and its mirror value at q: conj(A)
  // B is the correlation (same direction), A B the convolution (opposite).
  void Add(std::size_t p, std::size_t q, Complex a, Complex b, double sign) {
    const double p1 = sign * a.re * b.re, p2 = sign * a.im * b.im;
    const double p3 = sign * a.re * b.im, p4 = sign * a.im * b.re;
    // conj(A) B = (p1 + p2) + i (p3 - p4); A B = (p1 - p2) + i (p3 + p4).
    qr_[p] += p1 + p2 - p3 - p4;
    qi_[p] += p1 - p2 + p3 - p4;
    if (q != p) {
      // conj(conj(A) B) + i conj(A B)
      qr_[q] += p1 + p2 + p3 + p4;
      qi_[q] += p1 - p2 - p3 + p4;
    }
  }

  template <typename F>
  void ForEachMirrorPair(F f) const {
    fourier_.ForEachMirrorPair(f);
  }

  PairCounts Counts(std::size_t length) {
    fourier_.Inverse(qr_.data(), qi_.data());
    const double scale = 1.0 / (4.0 * static_cast<double>(fourier_.Size()));
    PairCounts counts = ZeroCounts(length);
    for (std::size_t a = 0; a < length; ++a) {
      counts.same[a] = static_cast<int>(std::lround(qr_[a] * scale));
      counts.opposite[a] = static_cast<int>(std::lround(qi_[a] * scale));
    }
    return counts;
  }

 private:
  Fourier fourier_;
  std::vector<double> zr_, zi_, qr_, qi_;
};

// One transform per subset U, first's [U in X] and second's [U in Y] packed
// together.
PairCounts CountByTransform(Sets first, Sets second, unsigned subsets) {
  TransformSum sum(TransformLength(first.size(), second.size()));
  for (unsigned u = 1; u < 16; ++u) {
    if (!(subsets >> u & 1)) continue;
    sum.Transform(
        first.size(), [&](std::size_t k) { return (first[k] & u) == u; }, second.size(),
        [&](std::size_t j) { return (second[j] & u) == u; });
    const double sign = InclusionSign(u);
    sum.ForEachMirrorPair([&](std::size_t p, std::size_t q) {
      sum.Add(p, q, sum.RealPart(p, q), sum.ImaginaryPart(p, q), sign);
    });
  }
  return sum.Counts(second.size());
}

// Against itself, [U in second[j]] is [PairingBits(U) in bases[j]] plus 1 for
// a character that is no code: so a subset and its pairing image share one
// transform, and the non-codes need a single transform for all terms. Eight
// forward transforms instead of fifteen.
struct SelfGroup {
  unsigned u, v;  // v = PairingBits(u), or a second self-image subset
};
// ACGT with the non-codes first, then the two other subsets that are their own
// image, then the six pairs of a subset and its image.
constexpr std::array<SelfGroup, 7> kSelfGroups = {
    {{9, 6}, {1, 8}, {2, 4}, {3, 12}, {5, 10}, {7, 14}, {11, 13}}};
constexpr unsigned kAllBases = 15;

PairCounts CountSelfByTransform(Sets bases, unsigned contained) {
  const std::size_t n = bases.size();
  TransformSum sum(TransformLength(n, n));
  auto has = [&](unsigned u) { return [&bases, u](std::size_t k) { return (bases[k] & u) == u; }; };
  // The non-codes' transform, kept for every term.
  sum.Transform(n, has(kAllBases), n, [&](std::size_t k) { return bases[k] == 0; });
  std::vector<Complex> other(sum.Size());
  sum.ForEachMirrorPair([&](std::size_t p, std::size_t q) {
    other[p] = sum.ImaginaryPart(p, q);
    const Complex all = sum.RealPart(p, q);
    sum.Add(p, q, all, all + other[p], InclusionSign(kAllBases));
  });
  for (const SelfGroup& g : kSelfGroups) {
    if (!(contained >> g.u & 1) && !(contained >> g.v & 1)) continue;
    sum.Transform(n, has(g.u), n, has(g.v));
    const bool pair = PairingBits(g.u) == g.v;
    sum.ForEachMirrorPair([&](std::size_t p, std::size_t q) {
      const Complex a = sum.RealPart(p, q), b = sum.ImaginaryPart(p, q);
      sum.Add(p, q, a, (pair ? b : a) + other[p], InclusionSign(g.u));
      sum.Add(p, q, b, (pair ? a : b) + other[p], InclusionSign(g.v));
    });
  }
  return sum.Counts(n);
}

// ---------------------------------------------------------------------------
// Choosing: rough costs measured on a 2.6 GHz x86-64 core, nanoseconds per
// word step and per point and level of a transform.
constexpr double kWordStepCost = 5.0;
constexpr double kTransformPointCost = 0.6;

// Every offset of both directions visits the occupied words of first that
// overlap second: about 2 ly - lx of first's lengths in all.
double WordCost(Sets first, std::size_t ly) {
  const std::size_t lx = first.size();
  std::size_t occupied = 0;
  for (std::size_t w = 0; w * 64 < lx; ++w) {
    const auto word = first.subspan(w * 64, std::min<std::size_t>(64, lx - w * 64));
    occupied += std::any_of(word.begin(), word.end(), [](unsigned char s) { return s != 0; });
  }
  const double overlaps = 2.0 * static_cast<double>(ly) - static_cast<double>(std::min(lx, ly));
  return kWordStepCost * static_cast<double>(occupied) * overlaps;
}

double TransformCost(std::size_t lx, std::size_t ly, int transforms) {
  const std::size_t n = TransformLength(lx, ly);
  return kTransformPointCost * (transforms + 1) * static_cast<double>(n) * std::log2(n);
}

}  // namespace

PairCounts CountPairs(Sets first, Sets second, CountMethod method) {
  if (first.empty() || second.empty()) return ZeroCounts(second.size());
  const unsigned subsets = ContainedSubsets(first) & ContainedSubsets(second);
  if (subsets == 0) return ZeroCounts(second.size());  // nothing can pair
  if (method == CountMethod::Fastest) {
    method = WordCost(first, second.size()) >
                     TransformCost(first.size(), second.size(), std::popcount(subsets))
                 ? CountMethod::Transform
                 : CountMethod::Words;
  }
  return method == CountMethod::Words ? CountByWords(first, second)
                                      : CountByTransform(first, second, subsets);
}

PairCounts CountSelfPairs(Sets bases, CountMethod method) {
  const unsigned contained = ContainedSubsets(bases);
  // The subsets some second set contains: the pairing images of those of the
  // codes, and all of them when a character is no code.
  unsigned containedSecond = 0;
  for (unsigned u = 1; u < 16; ++u) {
    if (contained >> u & 1) containedSecond |= 1u << PairingBits(u);
  }
  if (std::find(bases.begin(), bases.end(), 0) != bases.end()) containedSecond = 0xFFFE;
  if ((contained & containedSecond) == 0) return ZeroCounts(bases.size());  // nothing can pair
  if (method == CountMethod::Fastest) {
    method = WordCost(bases, bases.size()) > TransformCost(bases.size(), bases.size(), 8)
                 ? CountMethod::Transform
                 : CountMethod::Words;
  }
  return method == CountMethod::Words ? CountByWords(bases, SelfSecondSets(bases))
                                      : CountSelfByTransform(bases, contained);
}

}  // namespace quillabet
