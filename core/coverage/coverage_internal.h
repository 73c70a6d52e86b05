// Shared by the parts of target coverage (the scan, the products, the members
// at a site) and by the tests that compare the scan's paths.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/coverage/coverage.h"
#include "core/fold/fold.h"
#include "core/sequence/sequence.h"

namespace quillabet::coverage {

// A code as the set of its bases (BaseBits). A primer's I is the full set for
// matching (it pairs with every base).
using Mask = std::uint8_t;
constexpr Mask kAnyBase = 15;

// Every byte of a target: its mask, 0 for a letter that is not a code. Case
// does not matter and U reads as T.
inline constexpr std::array<Mask, 256> kTargetMask = [] {
  std::array<Mask, 256> t{};
  for (char c : kBaseCodes) {
    t[static_cast<unsigned char>(c)] = static_cast<Mask>(BaseBits(c));
    t[static_cast<unsigned char>(c - 'A' + 'a')] = static_cast<Mask>(BaseBits(c));
  }
  t['U'] = t['u'] = static_cast<Mask>(BaseBits('T'));
  return t;
}();

// A code's mask, read as in a target (0 for I, which only primers hold).
constexpr Mask BaseMask(char code) { return kTargetMask[static_cast<unsigned char>(code)]; }
constexpr Mask PrimerMask(char code) { return code == 'I' ? kAnyBase : BaseMask(code); }

// Which patterns are which: the forward primer and the reverse complement of
// the reverse primer make the products of strand +, the reverse primer and the
// reverse complement of the forward primer those of strand -.
enum PatternId { kForward = 0, kReverseRc = 1, kReverse = 2, kForwardRc = 3 };

// One pattern of the scan: a primer or its reverse complement, 5'->3' along
// the target as given.
struct Pattern {
  std::string codes;
  bool threePrimeRight = true;  // the primer's 3' end is the pattern's right end
  int word = 0;                 // the bit-parallel scan's word and
  int offset = 0;               // the bit of the pattern's first position in it
};

struct Site {
  std::size_t begin;
  int mismatches;
  friend bool operator==(const Site&, const Site&) = default;
};
using PatternSites = std::array<std::vector<Site>, 4>;

constexpr int kMaxWords = 4;

// The four patterns made ready for both ways of scanning.
struct ScanTables {
  std::array<Pattern, 4> patterns;
  int mismatches = 0;  // K, at most kCoverageMaxPrimer
  // The bit-parallel scan. Per word: the first bits, the bits where a mismatch
  // is allowed, the last bits; per byte, words side by side, the bits of the
  // positions the byte matches (none for a byte that is not a code).
  int words = 0;
  alignas(32) std::array<std::array<std::uint64_t, kMaxWords>, 256> byteMatch{};
  std::array<std::uint64_t, kMaxWords> first{}, allowed{}, last{};
  // The vector scan. Per pattern, the positions that can mismatch (I and N
  // never do), those that must match first, then the others, fewest bases
  // first: the position in the pattern, and the bases that do not match it.
  struct Position {
    std::uint8_t at;
    Mask others;
  };
  std::array<std::vector<Position>, 4> mustMatch, mayMismatch;
};

ScanTables MakeScanTables(const std::string& forward, const std::string& reverse,
                          const CoverageRules& rules);

// How to scan: the vector paths and the bit-parallel one give the same sites.
enum class ScanPath {
  Fastest,      // the widest vectors the processor has
  BitParallel,  // one word per pattern group, K+1 state words
  Vector16,     // 16 positions at a time
  Vector32,     // 32 at a time, where the processor has AVX2
};
bool HasScanPath(ScanPath path);

// Every site of every pattern, each pattern's sites in order. False when the
// target holds a letter that is not a code (the first one in `bad`) or when
// `cancel` was set (`bad` left alone).
bool FindSites(const ScanTables& tables, std::string_view target, PatternSites& sites,
               BadTargetLetter* bad, const std::atomic<bool>* cancel,
               ScanPath path = ScanPath::Fastest);

// Sets the products' mismatch bits from the sites' letters.
void SetMismatchBits(const CoverageScanner& scanner, std::string_view target,
                     CoverageProduct& product);

struct TieMember {
  std::string member;
  std::optional<double> tm;
};

}  // namespace quillabet::coverage

namespace quillabet {

struct CoverageScanner::Impl {
  std::string forward, reverse;
  CoverageSettings settings;
  FoldConditions fold;
  bool foldUsable = false;
  coverage::ScanTables tables;
  // The best member of each primer at each distinct site seen: targets of one
  // family share their sites, and the duplex programme is the costly part.
  mutable std::mutex bestLock;
  mutable std::unordered_map<std::string, coverage::TieMember> bestMembers;

  coverage::TieMember BestMember(bool forwardPrimer, const std::string& ties,
                                 const std::string& site) const;
};

}  // namespace quillabet
