// Where each of the four patterns binds a target. Two ways that give the same
// sites: a bit-parallel scan (one bit per pattern position, K+1 state words,
// the patterns packed into words), the plain portable one; and a vector scan
// that tries 16 or 32 end positions at once, position by position of the
// pattern, and leaves a block as soon as none of them can bind. On random
// sequence almost every block is left after the 3'-terminal bases and a few
// more, so the vector scan does a fraction of the bit-parallel one's work.
#include <algorithm>
#include <bit>
#include <cstring>

#include "core/coverage/coverage_internal.h"

#if defined(__x86_64__) || defined(__i386__)
#define QUILLABET_AVX2 __attribute__((target("avx2")))
#else
#define QUILLABET_AVX2
#endif

namespace quillabet::coverage {

ScanTables MakeScanTables(const std::string& forward, const std::string& reverse,
                          const CoverageRules& rules) {
  ScanTables t;
  t.mismatches = std::min(rules.mismatches, static_cast<int>(kCoverageMaxPrimer));
  t.patterns[kForward] = {forward, true};
  t.patterns[kReverseRc] = {ReverseComplement(reverse), false};
  t.patterns[kReverse] = {reverse, true};
  t.patterns[kForwardRc] = {ReverseComplement(forward), false};
  // Per word, the bits of the positions each target mask matches.
  std::array<std::array<std::uint64_t, 16>, kMaxWords> match{};
  // Pack whole patterns into words, first fit.
  std::array<int, kMaxWords> used{};
  for (std::size_t id = 0; id < t.patterns.size(); ++id) {
    Pattern& p = t.patterns[id];
    int w = 0;
    while (used[w] + static_cast<int>(p.codes.size()) > 64) ++w;
    p.word = w;
    p.offset = used[w];
    used[w] += static_cast<int>(p.codes.size());
    t.words = std::max(t.words, w + 1);
    const int m = static_cast<int>(p.codes.size());
    for (int j = 0; j < m; ++j) {
      const std::uint64_t bit = std::uint64_t{1} << (p.offset + j);
      const Mask pm = PrimerMask(p.codes[j]);
      for (Mask target = 1; target < 16; ++target)
        if ((target & ~pm) == 0) match[w][target] |= bit;
      const int fromThreePrime = p.threePrimeRight ? m - j : j + 1;
      const bool exact = fromThreePrime <= rules.threePrimeExact;
      if (!exact) t.allowed[w] |= bit;
      if (pm == kAnyBase) continue;
      const ScanTables::Position position{static_cast<std::uint8_t>(j),
                                          static_cast<Mask>(kAnyBase & ~pm)};
      (exact ? t.mustMatch : t.mayMismatch)[id].push_back(position);
    }
    t.first[w] |= std::uint64_t{1} << p.offset;
    t.last[w] |= std::uint64_t{1} << (p.offset + m - 1);
    // The positions most random letters mismatch go first.
    std::stable_sort(t.mayMismatch[id].begin(), t.mayMismatch[id].end(),
                     [](const ScanTables::Position& a, const ScanTables::Position& b) {
                       return std::popcount(a.others) > std::popcount(b.others);
                     });
  }
  for (int c = 0; c < 256; ++c)
    for (int w = 0; w < kMaxWords; ++w) t.byteMatch[c][w] = match[w][kTargetMask[c]];
  return t;
}

namespace {

// The state words of the bit-parallel scan, two to a 128-bit vector (SSE2 on
// every x86-64; other machines get the same code lane by lane).
using Pair64 = std::uint64_t __attribute__((vector_size(16)));

template <int W>
struct Packing {
  using Vec = Pair64;
  static constexpr int kVectors = (W + 1) / 2;
  static Vec Make(const std::array<std::uint64_t, kMaxWords>& words, int v) {
    return Vec{words[2 * v], 2 * v + 1 < W ? words[2 * v + 1] : 0};
  }
  static std::uint64_t Lane(const Vec& x, int word) { return x[word % 2]; }
  static bool Any(const Vec& x) { return (x[0] | x[1]) != 0; }
};
template <>
struct Packing<1> {
  using Vec = std::uint64_t;
  static constexpr int kVectors = 1;
  static Vec Make(const std::array<std::uint64_t, kMaxWords>& words, int) { return words[0]; }
  static std::uint64_t Lane(const Vec& x, int) { return x; }
  static bool Any(const Vec& x) { return x != 0; }
};

// Shift-and with substitutions: state[k] bit j is set when the pattern's
// positions up to j match the text ending here with at most k mismatches, none
// at a position that must match. S, the number of states, is a compile-time
// constant for the common mismatch counts so that the states stay in
// registers; 0 means as many as K needs.
template <int W, int S>
bool BitParallelSites(const ScanTables& t, std::string_view target, PatternSites& sites,
                      BadTargetLetter* bad, const std::atomic<bool>* cancel) {
  using P = Packing<W>;
  using Vec = typename P::Vec;
  constexpr int kN = P::kVectors;
  const int k = S > 0 ? S - 1 : t.mismatches;
  using States = std::array<std::array<Vec, kN>, (S > 0 ? S : kCoverageMaxPrimer + 1)>;
  std::array<Vec, kN> firstBits{}, allowedBits{}, lastBits{};
  for (int v = 0; v < kN; ++v) {
    firstBits[v] = P::Make(t.first, v);
    allowedBits[v] = P::Make(t.allowed, v);
    lastBits[v] = P::Make(t.last, v);
  }
  // One letter: the new states, and the last bits of the patterns that bind
  // ending here. A byte that is not a code clears everything.
  const auto step = [&](States & state, unsigned char c) __attribute__((always_inline)) {
    Vec hit{};
#pragma GCC unroll 2
    for (int v = 0; v < kN; ++v) {
      Vec bits;
      std::memcpy(&bits, &t.byteMatch[c][v * sizeof(Vec) / 8], sizeof bits);
      // Each state shifted once, used by itself and by the next state.
      Vec shiftedBelow = (state[0][v] << 1) | firstBits[v];
      state[0][v] = shiftedBelow & bits;
#pragma GCC unroll 8
      for (int s = 1; s <= k; ++s) {
        const Vec shifted = (state[s][v] << 1) | firstBits[v];
        state[s][v] = (shifted & bits) | (shiftedBelow & allowedBits[v]);
        shiftedBelow = shifted;
      }
      hit |= state[k][v] & lastBits[v];
    }
    return hit;
  };
  // The sites ending at i.
  const auto report = [&](const States& state, std::size_t i) {
    for (int p = 0; p < 4; ++p) {
      const Pattern& pattern = t.patterns[p];
      const std::uint64_t bit = std::uint64_t{1} << (pattern.offset + pattern.codes.size() - 1);
      const auto at = [&](int s) { return P::Lane(state[s][pattern.word / 2], pattern.word); };
      if ((at(k) & bit) == 0) continue;
      int mm = 0;
      while ((at(mm) & bit) == 0) ++mm;
      sites[p].push_back({i + 1 - pattern.codes.size(), mm});
    }
  };
  constexpr std::size_t kChunk = std::size_t{1} << 20;  // letters between looks at `cancel`
  const std::size_t n = target.size();
  const unsigned char* text = reinterpret_cast<const unsigned char*>(target.data());
  std::size_t i = 0;
  // Letter by letter, looking at each.
  const auto careful = [&](States& state, std::size_t end) {
    for (; i < end; ++i) {
      if (kTargetMask[text[i]] == 0) {
        if (bad) *bad = {i, target[i]};
        return false;
      }
      if (P::Any(step(state, text[i]))) [[unlikely]]
        report(state, i);
    }
    return true;
  };
  States state{};
  for (std::size_t from = 0; from < n; from += kChunk) {
    if (cancel && cancel->load(std::memory_order_relaxed)) return false;
    const std::size_t to = std::min(n, from + kChunk);
    if constexpr (S > 0) {
      // Blocks of letters with one look at the end: almost every block holds
      // no site and no bad letter. One that does is read again carefully.
      // The states of the fast loop are never addressed, so they stay in
      // registers.
      constexpr std::size_t kBlock = 8;
      States fast = state;
      while (i + kBlock <= to) {
        const States saved = fast;
        Vec hits{};
        Mask lowest = 15;
#pragma GCC unroll 8
        for (std::size_t j = 0; j < kBlock; ++j) {
          lowest = std::min(lowest, kTargetMask[text[i + j]]);
          hits |= step(fast, text[i + j]);
        }
        if (lowest != 0 && !P::Any(hits)) [[likely]] {
          i += kBlock;
          continue;
        }
        state = saved;
        if (!careful(state, i + kBlock)) return false;
        fast = state;
      }
      state = fast;
    }
    if (!careful(state, to)) return false;
  }
  return true;
}

template <int W>
bool BitParallelWords(const ScanTables& t, std::string_view target, PatternSites& sites,
                      BadTargetLetter* bad, const std::atomic<bool>* cancel) {
  switch (t.mismatches) {
    case 0: return BitParallelSites<W, 1>(t, target, sites, bad, cancel);
    case 1: return BitParallelSites<W, 2>(t, target, sites, bad, cancel);
    case 2: return BitParallelSites<W, 3>(t, target, sites, bad, cancel);
    case 3: return BitParallelSites<W, 4>(t, target, sites, bad, cancel);
    default: return BitParallelSites<W, 0>(t, target, sites, bad, cancel);
  }
}

bool BitParallel(const ScanTables& t, std::string_view target, PatternSites& sites,
                 BadTargetLetter* bad, const std::atomic<bool>* cancel) {
  switch (t.words) {
    case 1: return BitParallelWords<1>(t, target, sites, bad, cancel);
    case 2: return BitParallelWords<2>(t, target, sites, bad, cancel);
    case 3: return BitParallelWords<3>(t, target, sites, bad, cancel);
    default: return BitParallelWords<4>(t, target, sites, bad, cancel);
  }
}

// The vector scan's lanes: one byte per end position. Plain vector types, so
// that the same code becomes SSE2 or AVX2 by the function it is inlined into.
typedef std::uint8_t Bytes16 __attribute__((vector_size(16)));
typedef std::uint8_t Bytes32 __attribute__((vector_size(32)));
typedef std::uint64_t Words16 __attribute__((vector_size(16)));
typedef std::uint64_t Words32 __attribute__((vector_size(32)));
template <int W>
struct Lanes;
template <>
struct Lanes<16> {
  using Bytes = Bytes16;
  using Words = Words16;
};
template <>
struct Lanes<32> {
  using Bytes = Bytes32;
  using Words = Words32;
};

// Whether no bit of the lanes is set.
template <int W>
[[gnu::always_inline]] inline bool AllClear(const typename Lanes<W>::Bytes& lanes) {
  const auto w = (typename Lanes<W>::Words)lanes;
  std::uint64_t any = w[0] | w[1];
  if constexpr (W == 32) any |= w[2] | w[3];
  return any == 0;
}

// Letters per chunk: their masks stay in the fastest cache.
constexpr std::size_t kChunk = 8192;
// The masks of the letters before a chunk that its first sites reach back to.
constexpr std::size_t kBefore = kCoverageMaxPrimer;
// Before the target and after a chunk: mismatches every position (only sites
// wholly on the target are kept in any case).
constexpr Mask kOutside = 16;

// Whether the W lanes at `at` (unaligned) hold a letter of `wrong`, lane by
// lane: all bits set where one does. (Vectors are not returned by value: the
// code is inlined where AVX2 is on, but the function itself is not compiled so.)
template <int W>
[[gnu::always_inline]] inline void Wrong(typename Lanes<W>::Bytes& lanes, const Mask* at,
                                         const typename Lanes<W>::Bytes& wrong) {
  std::memcpy(&lanes, at, W);
  lanes &= wrong;
}

// Positions tried in every block, in registers: up to kFirstMusts that must
// match, then kFirstOthers that may mismatch (those missing never do).
constexpr int kFirstMusts = 4;
constexpr int kFirstOthers = 8;

// The sites of pattern p whose last letter lies in [from, from + len), the
// chunk's masks at `masks` (with kBefore before them and W after them). Musts
// of its must-match positions are tried in every block.
template <int W, int Musts>
[[gnu::always_inline]] inline void VectorChunkSites(const ScanTables& t, int p, const Mask* masks,
                                                    std::size_t from, std::size_t len,
                                                    std::vector<Site>& sites) {
  using Bytes = typename Lanes<W>::Bytes;
  const std::size_t m = t.patterns[p].codes.size();
  const std::vector<ScanTables::Position>& must = t.mustMatch[p];
  const std::vector<ScanTables::Position>& may = t.mayMismatch[p];
  // Lanes count the positions that match among those that may mismatch: the
  // first ones, padded with positions that always match, and the rest.
  const std::size_t others =
      kFirstOthers + may.size() - std::min<std::size_t>(may.size(), kFirstOthers);
  const std::size_t k = std::min<std::size_t>(t.mismatches, others);
  const Mask fewestMatches = static_cast<Mask>(others - k);
  // What the first ones need, for the rest might all match.
  const std::size_t rest = others - kFirstOthers;
  const Mask fewestFirst = static_cast<Mask>(fewestMatches > rest ? fewestMatches - rest : 0);
  Bytes mustOthers[Musts > 0 ? Musts : 1], mayOthers[kFirstOthers];
  std::size_t mustAt[Musts > 0 ? Musts : 1], mayAt[kFirstOthers];
  for (int q = 0; q < Musts; ++q) {
    mustOthers[q] = Bytes{} | must[q].others;
    mustAt[q] = must[q].at;
  }
  for (int q = 0; q < kFirstOthers; ++q) {
    const bool real = static_cast<std::size_t>(q) < may.size();
    const Mask wrongBases = real ? may[q].others : 0;
    mayOthers[q] = Bytes{} | wrongBases;
    mayAt[q] = real ? may[q].at : 0;
  }
  for (std::size_t e = 0; e < len; e += W) {
    // The pattern over the W windows ending at from + e .. from + e + W - 1.
    const Mask* window = masks + e + 1 - m;
    Bytes wrong{}, matches{}, v;
#pragma GCC unroll 4
    for (int q = 0; q < Musts; ++q) {
      Wrong<W>(v, window + mustAt[q], mustOthers[q]);
      wrong |= v;
    }
#pragma GCC unroll 8
    for (int q = 0; q < kFirstOthers; ++q) {
      Wrong<W>(v, window + mayAt[q], mayOthers[q]);
      matches -= (Bytes)(v == 0);
    }
    // Almost every block ends here: no lane can bind.
    if (AllClear<W>((Bytes)(wrong == 0) & (Bytes)(matches >= fewestFirst))) [[likely]]
      continue;
    for (std::size_t q = Musts; q < must.size(); ++q) {
      Wrong<W>(v, window + must[q].at, Bytes{} | must[q].others);
      wrong |= v;
    }
    for (std::size_t q = kFirstOthers; q < may.size(); ++q) {
      Wrong<W>(v, window + may[q].at, Bytes{} | may[q].others);
      matches -= (Bytes)(v == 0);
    }
    const auto bind =
        (typename Lanes<W>::Words)((Bytes)(wrong == 0) & (Bytes)(matches >= fewestMatches));
    for (int word = 0; word < W / 8; ++word) {
      for (std::uint64_t set = bind[word]; set != 0;) {
        // The lowest lane left in the word: its byte, first in memory.
        const int byte = std::endian::native == std::endian::little ? std::countr_zero(set) / 8
                                                                    : std::countl_zero(set) / 8;
        set &= ~(std::uint64_t{0xff}
                 << (std::endian::native == std::endian::little ? 8 * byte : 56 - 8 * byte));
        const std::size_t lane = e + 8 * static_cast<std::size_t>(word) + byte;
        if (lane >= len) break;
        if (from + lane + 1 < m) continue;
        sites.push_back({from + lane + 1 - m, static_cast<int>(others - matches[lane - e])});
      }
    }
  }
}

template <int W>
[[gnu::always_inline]] inline void VectorChunkSites(const ScanTables& t, const Mask* masks,
                                                    std::size_t from, std::size_t len,
                                                    PatternSites& sites) {
  for (int p = 0; p < 4; ++p) {
    switch (std::min<std::size_t>(t.mustMatch[p].size(), kFirstMusts)) {
      case 0: VectorChunkSites<W, 0>(t, p, masks, from, len, sites[p]); break;
      case 1: VectorChunkSites<W, 1>(t, p, masks, from, len, sites[p]); break;
      case 2: VectorChunkSites<W, 2>(t, p, masks, from, len, sites[p]); break;
      case 3: VectorChunkSites<W, 3>(t, p, masks, from, len, sites[p]); break;
      default: VectorChunkSites<W, 4>(t, p, masks, from, len, sites[p]); break;
    }
  }
}

template <int W>
[[gnu::always_inline]] inline bool VectorSites(const ScanTables& t, std::string_view target,
                                               PatternSites& sites, BadTargetLetter* bad,
                                               const std::atomic<bool>* cancel) {
  using Bytes = typename Lanes<W>::Bytes;
  alignas(64) Mask buffer[kBefore + kChunk + W];
  std::fill_n(buffer, kBefore, kOutside);
  Mask* masks = buffer + kBefore;
  const unsigned char* text = reinterpret_cast<const unsigned char*>(target.data());
  const std::size_t n = target.size();
  for (std::size_t from = 0; from < n; from += kChunk) {
    if (cancel && cancel->load(std::memory_order_relaxed)) return false;
    const std::size_t len = std::min(kChunk, n - from);
    // A C G T in either case W at a time; a block with any other letter, and
    // the last letters, from the table, where a letter that is not a code
    // ends the scan.
    const auto table = [&](std::size_t x, std::size_t to) {
      for (; x < to; ++x) {
        masks[x] = kTargetMask[text[from + x]];
        if (masks[x] == 0) {
          if (bad) *bad = {from + x, target[from + x]};
          return false;
        }
      }
      return true;
    };
    std::size_t x = 0;
    for (; x + W <= len; x += W) {
      Bytes v;
      std::memcpy(&v, text + from + x, W);
      const Bytes lower = v | 0x20;
      const Bytes mask = ((Bytes)(lower == 'a') & 1) | ((Bytes)(lower == 'c') & 2) |
                         ((Bytes)(lower == 'g') & 4) | ((Bytes)(lower == 't') & 8);
      std::memcpy(masks + x, &mask, W);
      if (!AllClear<W>((Bytes)(mask == 0)) && !table(x, x + W)) [[unlikely]]
        return false;
    }
    if (!table(x, len)) return false;
    std::fill_n(masks + len, W, kOutside);
    VectorChunkSites<W>(t, masks, from, len, sites);
    // The last letters' masks go before the next chunk.
    if (len == kChunk) std::memmove(buffer, buffer + kChunk, kBefore);
  }
  return true;
}

bool Vector16(const ScanTables& t, std::string_view target, PatternSites& sites,
              BadTargetLetter* bad, const std::atomic<bool>* cancel) {
  return VectorSites<16>(t, target, sites, bad, cancel);
}

QUILLABET_AVX2 bool Vector32(const ScanTables& t, std::string_view target, PatternSites& sites,
                             BadTargetLetter* bad, const std::atomic<bool>* cancel) {
  return VectorSites<32>(t, target, sites, bad, cancel);
}

bool HasAvx2() {
#if defined(__x86_64__) || defined(__i386__)
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
#else
  return true;  // the plain vector code, lane by lane
#endif
}

}  // namespace

bool HasScanPath(ScanPath path) { return path != ScanPath::Vector32 || HasAvx2(); }

bool FindSites(const ScanTables& t, std::string_view target, PatternSites& sites,
               BadTargetLetter* bad, const std::atomic<bool>* cancel, ScanPath path) {
  if (path == ScanPath::Fastest) path = HasAvx2() ? ScanPath::Vector32 : ScanPath::Vector16;
  switch (path) {
    case ScanPath::BitParallel: return BitParallel(t, target, sites, bad, cancel);
    case ScanPath::Vector16: return Vector16(t, target, sites, bad, cancel);
    default: return Vector32(t, target, sites, bad, cancel);
  }
}

}  // namespace quillabet::coverage
