#include "core/coverage/coverage.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "core/fold/checks.h"
#include "core/search/profile.h"
#include "core/sequence/number.h"
#include "core/sequence/sequence.h"

namespace quillabet {
namespace {

// A code as the set of its bases (BaseBits). A primer's I is the full set for
// matching (it pairs with every base).
using Mask = std::uint8_t;
constexpr Mask kAnyBase = 15;

constexpr Mask BaseMask(char code) { return static_cast<Mask>(BaseBits(code)); }

// Every byte of a target: its mask, 0 for a letter that is not a code. Case
// does not matter and U reads as T.
constexpr std::array<Mask, 256> kTargetMask = [] {
  std::array<Mask, 256> t{};
  for (char c : kBaseCodes) {
    t[static_cast<unsigned char>(c)] = BaseMask(c);
    t[static_cast<unsigned char>(c - 'A' + 'a')] = BaseMask(c);
  }
  t['U'] = t['u'] = BaseMask('T');
  return t;
}();

constexpr char kMaskCode[16] = {'-', 'A', 'C', 'M', 'G', 'R', 'S', 'V',
                                'T', 'W', 'Y', 'H', 'K', 'D', 'B', 'N'};

Mask PrimerMask(char code) { return code == 'I' ? kAnyBase : BaseMask(code); }

// The target's code at a site as the primer reads it, upper case.
char TargetCode(char c, bool complement) {
  Mask m = kTargetMask[static_cast<unsigned char>(c)];
  if (complement) m = static_cast<Mask>(PairingBits(m));
  return kMaskCode[m];
}

// Exact member counts: sums of products of small numbers, at most 4^64.
class Count {
 public:
  explicit Count(std::uint32_t v = 0) { limbs_[0] = v; }
  Count& operator+=(const Count& o) {
    std::uint64_t carry = 0;
    for (std::size_t i = 0; i < kLimbs; ++i) {
      carry += std::uint64_t{limbs_[i]} + o.limbs_[i];
      limbs_[i] = static_cast<std::uint32_t>(carry);
      carry >>= 32;
    }
    return *this;
  }
  Count operator*(std::uint32_t f) const {
    Count r;
    std::uint64_t carry = 0;
    for (std::size_t i = 0; i < kLimbs; ++i) {
      carry += std::uint64_t{limbs_[i]} * f;
      r.limbs_[i] = static_cast<std::uint32_t>(carry);
      carry >>= 32;
    }
    return r;
  }
  // Exact below 2^53, which covers every count written out in full.
  explicit operator double() const {
    double v = 0;
    for (std::size_t i = kLimbs; i-- > 0;) v = v * 4294967296.0 + limbs_[i];
    return v;
  }

 private:
  static constexpr std::size_t kLimbs = 5;
  std::array<std::uint32_t, kLimbs> limbs_{};
};

// One pattern of the scan: a primer or its reverse complement, 5'->3' along
// the target as given.
struct Pattern {
  std::string codes;
  bool threePrimeRight = true;  // the primer's 3' end is the pattern's right end
  int word = 0;
  int offset = 0;  // its first position's bit in the word
};

// Which patterns are which: the forward primer and the reverse complement of
// the reverse primer make the products of strand +, the reverse primer and the
// reverse complement of the forward primer those of strand -.
enum PatternId { kForward = 0, kReverseRc = 1, kReverse = 2, kForwardRc = 3 };

struct Site {
  std::size_t begin;
  int mismatches;
};

constexpr int kMaxWords = 4;

struct TieMember {
  std::string member;
  std::optional<double> tm;
};

}  // namespace

struct CoverageScanner::Impl {
  std::string forward, reverse;
  CoverageSettings settings;
  FoldConditions fold;
  bool foldUsable = false;
  // The best member of each primer at each distinct site seen: targets of one
  // family share their sites, and the duplex programme is the costly part.
  mutable std::mutex bestLock;
  mutable std::unordered_map<std::string, TieMember> bestMembers;
  std::array<Pattern, 4> patterns;
  int words = 0;
  // Per word: the bits of each target mask, the first bits, the bits where a
  // mismatch is allowed, the last bits.
  std::array<std::array<std::uint64_t, 16>, kMaxWords> match{};
  // The same for every byte, words side by side: zero for a byte that is
  // not a code.
  alignas(32) std::array<std::array<std::uint64_t, kMaxWords>, 256> byteMatch{};
  std::array<std::uint64_t, kMaxWords> first{}, allowed{}, last{};

  void Build();
  template <int W, int S>
  bool Run(std::string_view target, std::array<std::vector<Site>, 4>& sites, BadTargetLetter* bad,
           const std::atomic<bool>* cancel) const;
  template <int W>
  bool RunWords(std::string_view target, std::array<std::vector<Site>, 4>& sites,
                BadTargetLetter* bad, const std::atomic<bool>* cancel) const;
  bool Sites(std::string_view target, std::array<std::vector<Site>, 4>& sites, BadTargetLetter* bad,
             const std::atomic<bool>* cancel) const;
  TieMember BestMember(bool forwardPrimer, const std::string& ties, const std::string& site) const;
};

void CoverageScanner::Impl::Build() {
  const CoverageRules& r = settings.rules;
  patterns[kForward] = {forward, true};
  patterns[kReverseRc] = {ReverseComplement(reverse), false};
  patterns[kReverse] = {reverse, true};
  patterns[kForwardRc] = {ReverseComplement(forward), false};
  // Pack whole patterns into words, first fit.
  std::array<int, kMaxWords> used{};
  for (Pattern& p : patterns) {
    int w = 0;
    while (used[w] + static_cast<int>(p.codes.size()) > 64) ++w;
    p.word = w;
    p.offset = used[w];
    used[w] += static_cast<int>(p.codes.size());
    words = std::max(words, w + 1);
    const int m = static_cast<int>(p.codes.size());
    for (int j = 0; j < m; ++j) {
      const std::uint64_t bit = std::uint64_t{1} << (p.offset + j);
      const Mask pm = PrimerMask(p.codes[j]);
      for (Mask t = 1; t < 16; ++t)
        if ((t & ~pm) == 0) match[w][t] |= bit;
      const int fromThreePrime = p.threePrimeRight ? m - j : j + 1;
      if (fromThreePrime > r.ThreePrimeExact) allowed[w] |= bit;
    }
    first[w] |= std::uint64_t{1} << p.offset;
    last[w] |= std::uint64_t{1} << (p.offset + m - 1);
  }
  for (int c = 0; c < 256; ++c)
    for (int w = 0; w < kMaxWords; ++w) byteMatch[c][w] = match[w][kTargetMask[c]];
  fold = FoldConditionsFrom(settings.conditions, settings.foldTemperature);
  foldUsable = UsableFoldConditions(fold);
}

// The state words of the scan, two to a 128-bit vector (SSE2 on every
// x86-64; other machines get the same code lane by lane).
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
bool CoverageScanner::Impl::Run(std::string_view target, std::array<std::vector<Site>, 4>& sites,
                                BadTargetLetter* bad, const std::atomic<bool>* cancel) const {
  using P = Packing<W>;
  using Vec = typename P::Vec;
  constexpr int kN = P::kVectors;
  // More mismatches than positions allow every position to mismatch.
  const int k =
      S > 0 ? S - 1 : std::min(settings.rules.Mismatches, static_cast<int>(kCoverageMaxPrimer));
  using States = std::array<std::array<Vec, kN>, (S > 0 ? S : kCoverageMaxPrimer + 1)>;
  std::array<Vec, kN> firstBits{}, allowedBits{}, lastBits{};
  for (int v = 0; v < kN; ++v) {
    firstBits[v] = P::Make(first, v);
    allowedBits[v] = P::Make(allowed, v);
    lastBits[v] = P::Make(last, v);
  }
  // One letter: the new states, and the last bits of the patterns that bind
  // ending here. A byte that is not a code clears everything.
  const auto step = [&](States & state, unsigned char c) __attribute__((always_inline)) {
    Vec hit{};
#pragma GCC unroll 2
    for (int v = 0; v < kN; ++v) {
      Vec bits;
      std::memcpy(&bits, &byteMatch[c][v * sizeof(Vec) / 8], sizeof bits);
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
      const Pattern& pattern = patterns[p];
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
      const Mask t = kTargetMask[text[i]];
      if (t == 0) {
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
bool CoverageScanner::Impl::RunWords(std::string_view target,
                                     std::array<std::vector<Site>, 4>& sites, BadTargetLetter* bad,
                                     const std::atomic<bool>* cancel) const {
  switch (settings.rules.Mismatches) {
    case 0: return Run<W, 1>(target, sites, bad, cancel);
    case 1: return Run<W, 2>(target, sites, bad, cancel);
    case 2: return Run<W, 3>(target, sites, bad, cancel);
    case 3: return Run<W, 4>(target, sites, bad, cancel);
    default: return Run<W, 0>(target, sites, bad, cancel);
  }
}

bool CoverageScanner::Impl::Sites(std::string_view target, std::array<std::vector<Site>, 4>& sites,
                                  BadTargetLetter* bad, const std::atomic<bool>* cancel) const {
  switch (words) {
    case 1: return RunWords<1>(target, sites, bad, cancel);
    case 2: return RunWords<2>(target, sites, bad, cancel);
    case 3: return RunWords<3>(target, sites, bad, cancel);
    default: return RunWords<4>(target, sites, bad, cancel);
  }
}

namespace {

// Up to this many members bind equally well at a site, each one's duplex is
// computed and the highest Tm wins; beyond it the fold programme's most stable
// member of them all is taken.
constexpr double kTieMembers = 64;
// Sites remembered per scanner, at most.
constexpr std::size_t kRememberedSites = 1 << 16;

}  // namespace

TieMember CoverageScanner::Impl::BestMember(bool forwardPrimer, const std::string& ties,
                                            const std::string& site) const {
  TieMember best;
  if (!foldUsable) {
    for (char c : ties) best.member += c == 'I' ? 'I' : CodeBases(c)[0];
    return best;
  }
  std::string key = (forwardPrimer ? "F" : "R") + ties + ':' + site;
  {
    const std::lock_guard lock(bestLock);
    if (auto it = bestMembers.find(key); it != bestMembers.end()) return it->second;
  }
  const std::string strand = ReverseComplement(site);
  const auto consider = [&](const std::string& member) {
    const std::optional<FoldResult> r = MostStableDuplex(member, strand, DuplexMode::End1, fold);
    if (!r) {
      if (best.member.empty()) best.member = member;
      return;
    }
    const std::optional<double> tm = r->Tm;
    if (best.member.empty() || (tm && (!best.tm || *tm > *best.tm))) {
      // The fold writes the base an I pairs as; the member keeps its I.
      best.member = r->MemberA;
      for (std::size_t i = 0; i < ties.size(); ++i)
        if (ties[i] == 'I') best.member[i] = 'I';
      best.tm = tm;
    }
  };
  if (CountDegeneracy(ties) <= kTieMembers) {
    std::string member(ties.size(), 'A');
    std::vector<std::size_t> choice(ties.size(), 0);
    const auto letters = [](char c) { return c == 'I' ? std::string_view("I") : CodeBases(c); };
    for (;;) {
      for (std::size_t i = 0; i < ties.size(); ++i) member[i] = letters(ties[i])[choice[i]];
      consider(member);
      std::size_t i = ties.size();
      while (i > 0 && ++choice[i - 1] == letters(ties[i - 1]).size()) choice[--i] = 0;
      if (i == 0) break;
    }
  } else {
    consider(ties);
  }
  const std::lock_guard lock(bestLock);
  if (bestMembers.size() >= kRememberedSites) bestMembers.clear();
  bestMembers.emplace(std::move(key), best);
  return best;
}

std::string CoverageRulesError(const CoverageRules& r) {
  if (r.Mismatches < 0) return "--mismatches must be 0 or more";
  if (r.ThreePrimeExact < 0) return "--three-prime-exact must be 0 or more";
  if (r.MinLength < 1) return "--min-length must be 1 or more";
  if (r.MaxLength < r.MinLength) return "--max-length must not be below --min-length";
  return "";
}

CoveragePrimer ReadCoveragePrimer(std::string_view typed) {
  CoveragePrimer p;
  p.text = ToUpper(typed);
  std::replace(p.text.begin(), p.text.end(), 'U', 'T');
  for (std::size_t i = 0; i < p.text.size(); ++i) {
    const char c = p.text[i];
    if (c != 'I' && BaseMask(c) == 0) {
      const bool printable =
          static_cast<unsigned char>(c) >= 32 && static_cast<unsigned char>(c) < 127;
      p.error = std::string(c == '-' ? "a gap" : "the letter") +
                (printable && c != '-' ? std::string(" '") + typed[i] + "'" : std::string()) +
                " at position " + std::to_string(i + 1) +
                " is not a nucleotide code (A C G T R Y K M S W B D H V N I)";
      return p;
    }
  }
  if (p.text.empty()) p.error = "the primer is empty";
  if (p.text.size() > kCoverageMaxPrimer)
    p.error = "the primer is longer than " + std::to_string(kCoverageMaxPrimer) + " letters";
  return p;
}

CoverageScanner::CoverageScanner(std::string forward, std::string reverse,
                                 const CoverageSettings& settings)
    : impl_(std::make_unique<Impl>()) {
  impl_->forward = std::move(forward);
  impl_->reverse = std::move(reverse);
  impl_->settings = settings;
  impl_->Build();
}
CoverageScanner::~CoverageScanner() = default;
CoverageScanner::CoverageScanner(CoverageScanner&&) noexcept = default;
CoverageScanner& CoverageScanner::operator=(CoverageScanner&&) noexcept = default;
const std::string& CoverageScanner::Forward() const { return impl_->forward; }
const std::string& CoverageScanner::Reverse() const { return impl_->reverse; }
const CoverageSettings& CoverageScanner::Settings() const { return impl_->settings; }

namespace {

// The target's codes at a site as the primer reads them.
std::string SiteText(std::string_view target, const PrimerSite& site, std::size_t m) {
  std::string text(m, 'N');
  for (std::size_t i = 0; i < m; ++i) {
    text[i] = site.onGivenStrand ? TargetCode(target[site.begin + i], false)
                                 : TargetCode(target[site.begin + m - 1 - i], true);
  }
  return text;
}

bool PositionMatches(char primer, char site) { return (BaseMask(site) & ~PrimerMask(primer)) == 0; }

// Bit p-1 for a mismatch at position p from the 3' end.
std::uint64_t MismatchBits(std::string_view primer, std::string_view site) {
  std::uint64_t bits = 0;
  for (std::size_t i = 0; i < primer.size(); ++i)
    if (!PositionMatches(primer[i], site[i])) bits |= std::uint64_t{1} << (primer.size() - 1 - i);
  return bits;
}

void SetMismatchBits(const CoverageScanner& scanner, std::string_view target, CoverageProduct& p) {
  const std::string& f = scanner.Forward();
  const std::string& r = scanner.Reverse();
  p.forward.mismatchBits = MismatchBits(f, SiteText(target, p.forward, f.size()));
  p.reverse.mismatchBits = MismatchBits(r, SiteText(target, p.reverse, r.size()));
}

}  // namespace

SiteMembers MembersAtSite(const CoverageScanner& scanner, bool forwardPrimer,
                          std::string_view target, const PrimerSite& site) {
  const std::string& primer = forwardPrimer ? scanner.Forward() : scanner.Reverse();
  const CoverageRules& rules = scanner.Settings().rules;
  const std::size_t m = primer.size();
  SiteMembers out;
  out.site = SiteText(target, site, m);
  std::string ties(m, 'N');
  std::vector<std::uint32_t> choices(m), good(m);
  std::vector<bool> mayMismatch(m);
  int bits = 0;
  for (std::size_t i = 0; i < m; ++i) {
    const int fromThreePrime = static_cast<int>(m - i);
    const bool matches = PositionMatches(primer[i], out.site[i]);
    choices[i] = primer[i] == 'I' ? 1 : std::popcount(PrimerMask(primer[i]));
    good[i] = !matches ? 0 : primer[i] == 'I' ? 1 : std::popcount(BaseMask(out.site[i]));
    mayMismatch[i] = fromThreePrime > rules.ThreePrimeExact;
    bits += std::bit_width(choices[i] - 1);
    if (matches) {
      ties[i] = primer[i] == 'I' ? 'I' : out.site[i];
    } else {
      ties[i] = primer[i];
      out.mismatchPositions.push_back(fromThreePrime);
    }
  }
  std::sort(out.mismatchPositions.begin(), out.mismatchPositions.end());
  // Members by their mismatch count: a polynomial in the mismatches, cut at
  // K; in machine words while every count fits.
  const int k = std::min(rules.Mismatches, static_cast<int>(m));
  const auto count = [&]<class C>(C one) {
    std::vector<C> byMismatches(static_cast<std::size_t>(k) + 1, C(0));
    byMismatches[0] = one;
    C total = one;
    for (std::size_t i = 0; i < m; ++i) {
      for (int d = k; d >= 0; --d) {
        C next = byMismatches[d] * good[i];
        if (d > 0 && mayMismatch[i]) next += byMismatches[d - 1] * (choices[i] - good[i]);
        byMismatches[d] = next;
      }
      total = total * choices[i];
    }
    C binding(0);
    for (const C& c : byMismatches) binding += c;
    return std::pair(static_cast<double>(binding), static_cast<double>(total));
  };
  const auto [binding, total] = bits < 64 ? count(std::uint64_t{1}) : count(Count(1));
  out.members = MemberCountText(binding) + "/" + MemberCountText(total);
  out.bindingShare = binding / total;
  TieMember best = scanner.impl_->BestMember(forwardPrimer, ties, out.site);
  out.bestMember = std::move(best.member);
  out.tm = best.tm;
  return out;
}

namespace {

// Orders products as the best comes first: fewest mismatches, shortest,
// leftmost, + before -.
auto ProductKey(const CoverageProduct& p) {
  return std::tuple(p.Mismatches(), p.length, p.start, p.strand == CoverageStrand::Minus);
}

}  // namespace

std::optional<CoverageResult> CoverageScanner::Scan(std::string_view target, BadTargetLetter* bad,
                                                    const std::atomic<bool>* cancel) const {
  const Impl& im = *impl_;
  std::array<std::vector<Site>, 4> sites;
  if (!im.Sites(target, sites, bad, cancel)) return std::nullopt;
  CoverageResult result;
  const auto fewest = [&](PatternId a, PatternId b) -> std::optional<int> {
    std::optional<int> best;
    for (PatternId id : {a, b})
      for (const Site& s : sites[id])
        if (!best || s.mismatches < *best) best = s.mismatches;
    return best;
  };
  result.forwardBest = fewest(kForward, kForwardRc);
  result.reverseBest = fewest(kReverse, kReverseRc);

  const CoverageRules& rules = im.settings.rules;
  const int k = rules.Mismatches;
  std::optional<CoverageProduct> best;
  for (CoverageStrand strand : {CoverageStrand::Plus, CoverageStrand::Minus}) {
    const bool plus = strand == CoverageStrand::Plus;
    const std::vector<Site>& left = sites[plus ? kForward : kReverse];
    const std::vector<Site>& right = sites[plus ? kReverseRc : kForwardRc];
    if (left.empty() || right.empty()) continue;
    const std::size_t leftLength = im.patterns[plus ? kForward : kReverse].codes.size();
    const std::size_t rightLength = im.patterns[plus ? kReverseRc : kForwardRc].codes.size();
    // The left sites' starts, all of them and by mismatch count, ascending.
    std::vector<std::size_t> starts;
    std::vector<std::vector<std::size_t>> startsBy(static_cast<std::size_t>(k) + 1);
    for (const Site& s : left) {
      starts.push_back(s.begin);
      startsBy[s.mismatches].push_back(s.begin);
    }
    const auto product = [&](std::size_t a, int aMm, const Site& b) {
      CoverageProduct p;
      p.start = a;
      p.length = b.begin + rightLength - a;
      p.strand = strand;
      PrimerSite l{a, aMm, true, 0}, r{b.begin, b.mismatches, false, 0};
      p.forward = plus ? l : r;
      p.reverse = plus ? r : l;
      return p;
    };
    for (const Site& b : right) {
      // Left starts a with a + leftLength <= b.begin and a length in range.
      const std::size_t end = b.begin + rightLength;
      if (b.begin < leftLength || end < rules.MinLength) continue;
      const std::size_t hi = std::min(b.begin - leftLength, end - rules.MinLength);
      const std::size_t lo = end > rules.MaxLength ? end - rules.MaxLength : 0;
      if (lo > hi) continue;
      const auto from = std::lower_bound(starts.begin(), starts.end(), lo);
      const auto to = std::upper_bound(starts.begin(), starts.end(), hi);
      result.products += static_cast<std::size_t>(to - from);
      if (im.settings.allProducts) {
        for (auto it = from; it != to; ++it) {
          const std::size_t at = static_cast<std::size_t>(it - starts.begin());
          result.all.push_back(product(*it, left[at].mismatches, b));
        }
      }
      for (int mm = 0; mm <= k; ++mm) {
        const std::vector<std::size_t>& s = startsBy[mm];
        const auto after = std::upper_bound(s.begin(), s.end(), hi);
        if (after == s.begin() || *(after - 1) < lo) continue;
        const CoverageProduct p = product(*(after - 1), mm, b);
        if (!best || ProductKey(p) < ProductKey(*best)) best = p;
      }
    }
  }
  if (!best) return result;
  std::sort(result.all.begin(), result.all.end(),
            [](const CoverageProduct& a, const CoverageProduct& b) {
              return ProductKey(a) < ProductKey(b);
            });
  result.amplified = true;
  result.best = *best;
  result.forward = MembersAtSite(*this, true, target, result.best.forward);
  result.reverse = MembersAtSite(*this, false, target, result.best.reverse);
  SetMismatchBits(*this, target, result.best);
  for (CoverageProduct& p : result.all) SetMismatchBits(*this, target, p);
  return result;
}

CoverageResult ResultForProduct(const CoverageScanner& scanner, std::string_view target,
                                const CoverageResult& result, const CoverageProduct& product) {
  CoverageResult r;
  r.amplified = true;
  r.products = result.products;
  r.forwardBest = result.forwardBest;
  r.reverseBest = result.reverseBest;
  r.best = product;
  r.forward = MembersAtSite(scanner, true, target, product.forward);
  r.reverse = MembersAtSite(scanner, false, target, product.reverse);
  SetMismatchBits(scanner, target, r.best);
  return r;
}

void CoverageSummary::Add(const CoverageResult& r) {
  ++targets;
  forwardBinds += r.forwardBest.has_value();
  reverseBinds += r.reverseBest.has_value();
  if (!r.amplified) return;
  ++amplified;
  const auto tally = [](std::vector<std::uint64_t>& at, const SiteMembers& s) {
    for (int p : s.mismatchPositions) {
      if (at.size() < static_cast<std::size_t>(p)) at.resize(p, 0);
      ++at[p - 1];
    }
  };
  tally(forwardMismatchesAt, r.forward);
  tally(reverseMismatchesAt, r.reverse);
}

CoverageSummary& CoverageSummary::operator+=(const CoverageSummary& o) {
  targets += o.targets;
  amplified += o.amplified;
  forwardBinds += o.forwardBinds;
  reverseBinds += o.reverseBinds;
  const auto add = [](std::vector<std::uint64_t>& to, const std::vector<std::uint64_t>& from) {
    if (to.size() < from.size()) to.resize(from.size(), 0);
    for (std::size_t i = 0; i < from.size(); ++i) to[i] += from[i];
  };
  add(forwardMismatchesAt, o.forwardMismatchesAt);
  add(reverseMismatchesAt, o.reverseMismatchesAt);
  return *this;
}

double CoverageSummary::Fraction() const {
  return targets == 0 ? 0 : static_cast<double>(amplified) / static_cast<double>(targets);
}

const char* const kCoverageColumns[15] = {
    "PAIR",     "TARGET",   "STATUS",    "LENGTH",    "START", "STRAND", "F_MM",    "R_MM",
    "F_MM_POS", "R_MM_POS", "F_MEMBERS", "R_MEMBERS", "F_TM",  "R_TM",   "PRODUCTS"};
const char* const kCoverageSummaryColumns[6] = {"PAIR",     "TARGETS",       "AMPLIFIED",
                                                "FRACTION", "FORWARD_BINDS", "REVERSE_BINDS"};

std::string CoverageLine(std::string_view pair, std::string_view target, const CoverageResult& r) {
  std::string line;
  const auto field = [&line](std::string_view text) {
    if (!line.empty()) line += '\t';
    line += text;
  };
  const auto positions = [](const std::vector<int>& at) {
    std::string text;
    for (int p : at) text += (text.empty() ? "" : ",") + std::to_string(p);
    return text.empty() ? std::string("-") : text;
  };
  const auto tm = [](const std::optional<double>& t) {
    return t ? FormatFixed(*t, 1) : std::string("-");
  };
  field(pair);
  field(target);
  if (!r.amplified) {
    const auto mm = [](const std::optional<int>& m) {
      return m ? std::to_string(*m) : std::string("-");
    };
    field("none\t-\t-\t-");
    field(mm(r.forwardBest));
    field(mm(r.reverseBest));
    field("-\t-\t-\t-\t-\t-");
  } else {
    field("amplified");
    field(std::to_string(r.best.length));
    field(std::to_string(r.best.start + 1));
    field(r.best.strand == CoverageStrand::Plus ? "+" : "-");
    field(std::to_string(r.best.forward.mismatches));
    field(std::to_string(r.best.reverse.mismatches));
    field(positions(r.forward.mismatchPositions));
    field(positions(r.reverse.mismatchPositions));
    field(r.forward.members);
    field(r.reverse.members);
    field(tm(r.forward.tm));
    field(tm(r.reverse.tm));
  }
  field(std::to_string(r.products));
  return line;
}

std::string CoverageSummaryLine(std::string_view pair, const CoverageSummary& s) {
  return std::string(pair) + '\t' + std::to_string(s.targets) + '\t' + std::to_string(s.amplified) +
         '\t' + FormatFixed(s.Fraction(), 4) + '\t' + std::to_string(s.forwardBinds) + '\t' +
         std::to_string(s.reverseBinds);
}

std::string CoverageSummarySentence(const CoverageSummary& s) {
  return "The pair amplifies " + std::to_string(s.amplified) + " of " + std::to_string(s.targets) +
         " targets (" + FormatFixed(100 * s.Fraction(), 1) + " %); the forward primer binds " +
         std::to_string(s.forwardBinds) + ", the reverse " + std::to_string(s.reverseBinds) + ".";
}

}  // namespace quillabet
