// Pairing positions of one letter sequence against another at every offset,
// the inner loop of the dimer search.
#pragma once

#include <span>
#include <vector>

namespace quillabet {

// Letters as base sets, four bits as BaseBits (core/sequence) gives them.
// first[k] holds the bases the letter at k offers as the first letter of a
// pair, second[j] the bases the letter at j pairs with as the second letter;
// 0 means the letter never counts on that side. Two letters pair when the
// sets share a base.
struct PairCounts {
  // For every a from 0 to second.size() - 1:
  std::vector<int> same;      // number of k with first[k] pairing second[k + a]
  std::vector<int> opposite;  // number of k with first[k] pairing second[a - k]
};

// How to count; every method gives the same counts.
enum class CountMethod {
  Fastest,    // the cheaper of the two below for the sizes and letters at hand
  Words,      // 64 positions per machine word, about first.size() *
              // second.size() / 32 word steps, no setup: for short texts
  Transform,  // all offsets at once as correlations through a fast Fourier
              // transform of the padded length: for long texts
};

PairCounts CountPairs(std::span<const unsigned char> first, std::span<const unsigned char> second,
                      CountMethod method = CountMethod::Fastest);

// A text against itself: first = bases (the letters' own base sets, 0 for a
// character that is no code) and second[j] = PairingBits(bases[j]), or every
// base where bases[j] is 0. Needs about half the transforms of CountPairs.
PairCounts CountSelfPairs(std::span<const unsigned char> bases,
                          CountMethod method = CountMethod::Fastest);

}  // namespace quillabet
