// One primer at a site: its mismatch positions, how many of its members bind
// there (counted exactly, without listing them) and which member binds best.
#include <algorithm>

#include "core/coverage/coverage_internal.h"
#include "core/fold/checks.h"
#include "core/search/profile.h"

namespace quillabet {

using coverage::BaseMask;
using coverage::kTargetMask;
using coverage::Mask;
using coverage::PrimerMask;
using coverage::TieMember;

namespace {

constexpr char kMaskCode[16] = {'-', 'A', 'C', 'M', 'G', 'R', 'S', 'V',
                                'T', 'W', 'Y', 'H', 'K', 'D', 'B', 'N'};

// How many bases each mask holds.
constexpr std::uint32_t kBaseCount[16] = {0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4};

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

// The member of each code's first base.
std::string FirstMember(const std::string& ties) {
  std::string member;
  for (char c : ties) member += c == 'I' ? 'I' : CodeBases(c)[0];
  return member;
}

// Up to this many members bind equally well at a site, each one's duplex is
// computed and the highest Tm wins; beyond it the highest Tm is found by a
// search that bounds whole sets of members at once (TieSearch).
constexpr double kTieMembers = 64;

// A duplex's Tm is dH / (dS + c) with c the same for every structure of the
// two strands, and the fold programme finds the lowest dG = dH - T dS over
// all members of a degenerate text and all structures at any temperature T.
// Iterating T to the Tm of the structure found there (Dinkelbach's method
// for a ratio) reaches the highest Tm of any member in any structure: an
// upper bound of the members' own Tm, each taken from its most stable
// structure at the fold temperature. Where the member found there has that
// bound as its own Tm it is the answer; otherwise the set is split at a
// degenerate letter and the halves whose bound beats the best so far are
// searched again.
class TieSearch {
 public:
  TieSearch(const std::string& strand, const FoldConditions& fold) : strand_(strand), fold_(fold) {}

  // The best member among all of `ties`, searched as above.
  void Search(const std::string& ties) { Visit(ties); }
  // One member, given plainly.
  void Consider(const std::string& member) { Offer(Own(member)); }
  const TieMember& Best() const { return best_; }

 private:
  struct Bound {
    std::optional<double> tm;  // the highest Tm of any member in any structure
    std::string member;        // one member reaching it
  };

  Bound HighestTm(const std::string& ties) const {
    Bound bound;
    FoldConditions at = fold_;
    std::optional<FoldResult> r = MostStableDuplex(ties, strand_, DuplexMode::End1, at);
    for (int step = 0; step < 100 && r && r->tm; ++step) {
      if (bound.tm && !(*r->tm > *bound.tm)) break;  // no higher ratio: the bound
      bound.tm = r->tm;
      bound.member = Keep(r->memberA, ties);
      at.temperature = *r->tm;
      r = MostStableDuplex(ties, strand_, DuplexMode::End1, at);
    }
    return bound;
  }

  // The member's own Tm: that of its most stable duplex at the fold
  // temperature.
  TieMember Own(const std::string& member) const {
    TieMember m{member, std::nullopt};
    if (const auto r = MostStableDuplex(member, strand_, DuplexMode::End1, fold_)) m.tm = r->tm;
    return m;
  }

  void Offer(const TieMember& m) {
    if (best_.member.empty() || (m.tm && (!best_.tm || *m.tm > *best_.tm))) best_ = m;
  }

  void Visit(const std::string& ties) {
    const Bound bound = HighestTm(ties);
    if (!bound.tm) {
      // No member has a Tm: any one stands for them all.
      if (best_.member.empty())
        best_ = Own(bound.member.empty() ? FirstMember(ties) : bound.member);
      return;
    }
    if (best_.tm && *bound.tm <= *best_.tm) return;
    const TieMember own = Own(bound.member);
    Offer(own);
    if (own.tm && *own.tm >= *bound.tm) return;  // the bound is reached
    const std::size_t split = ties.find_first_not_of("ACGTI");
    if (split == std::string::npos) return;  // one member: its own Tm is its Tm
    std::string half = ties;
    for (const char base : CodeBases(ties[split])) {
      half[split] = base;
      Visit(half);
    }
  }

  // The fold writes the base an I pairs as; the member keeps its I.
  static std::string Keep(std::string member, const std::string& ties) {
    for (std::size_t i = 0; i < ties.size(); ++i)
      if (ties[i] == 'I') member[i] = 'I';
    return member;
  }

  const std::string& strand_;
  const FoldConditions& fold_;
  TieMember best_;
};
// Sites remembered per scanner, at most.
constexpr std::size_t kRememberedSites = 1 << 16;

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

}  // namespace

TieMember CoverageScanner::Impl::BestMember(bool forwardPrimer, const std::string& ties,
                                            const std::string& site) const {
  if (!foldUsable) return {FirstMember(ties), std::nullopt};
  // The site's letters decide the ties (the primer is the scanner's own).
  std::string key = (forwardPrimer ? "F" : "R") + site;
  {
    const std::lock_guard lock(bestLock);
    if (auto it = bestMembers.find(key); it != bestMembers.end()) return it->second;
  }
  const std::string strand = ReverseComplement(site);
  TieSearch search(strand, fold);
  if (CountDegeneracy(ties) <= kTieMembers) {
    // Few enough to try each one.
    std::string member(ties.size(), 'A');
    std::vector<std::size_t> choice(ties.size(), 0);
    const auto letters = [](char c) { return c == 'I' ? std::string_view("I") : CodeBases(c); };
    for (;;) {
      for (std::size_t i = 0; i < ties.size(); ++i) member[i] = letters(ties[i])[choice[i]];
      search.Consider(member);
      std::size_t i = ties.size();
      while (i > 0 && ++choice[i - 1] == letters(ties[i - 1]).size()) choice[--i] = 0;
      if (i == 0) break;
    }
  } else {
    search.Search(ties);
  }
  const TieMember best = search.Best();
  const std::lock_guard lock(bestLock);
  if (bestMembers.size() >= kRememberedSites) bestMembers.clear();
  bestMembers.emplace(std::move(key), best);
  return best;
}

void coverage::SetMismatchBits(const CoverageScanner& scanner, std::string_view target,
                               CoverageProduct& p) {
  const std::string& f = scanner.Forward();
  const std::string& r = scanner.Reverse();
  p.forward.mismatchBits = MismatchBits(f, SiteText(target, p.forward, f.size()));
  p.reverse.mismatchBits = MismatchBits(r, SiteText(target, p.reverse, r.size()));
}

SiteMembers MembersAtSite(const CoverageScanner& scanner, bool forwardPrimer,
                          std::string_view target, const PrimerSite& site) {
  const std::string& primer = forwardPrimer ? scanner.Forward() : scanner.Reverse();
  const CoverageRules& rules = scanner.Settings().rules;
  const std::size_t m = primer.size();
  SiteMembers out;
  out.site = SiteText(target, site, m);
  std::string ties(m, 'N');
  std::array<std::uint32_t, kCoverageMaxPrimer> choices, good;
  std::array<bool, kCoverageMaxPrimer> mayMismatch;
  int bits = 0;
  for (std::size_t i = 0; i < m; ++i) {
    const int fromThreePrime = static_cast<int>(m - i);
    const bool matches = PositionMatches(primer[i], out.site[i]);
    choices[i] = primer[i] == 'I' ? 1 : kBaseCount[PrimerMask(primer[i])];
    good[i] = !matches ? 0 : primer[i] == 'I' ? 1 : kBaseCount[BaseMask(out.site[i])];
    mayMismatch[i] = fromThreePrime > rules.threePrimeExact;
    bits += choices[i] > 2 ? 2 : choices[i] - 1;  // the bits a factor of choices[i] needs
    if (matches) {
      ties[i] = primer[i] == 'I' ? 'I' : out.site[i];
    } else {
      ties[i] = primer[i];
      out.mismatchPositions.push_back(fromThreePrime);
    }
  }
  std::reverse(out.mismatchPositions.begin(), out.mismatchPositions.end());
  // Members by their mismatch count: a polynomial in the mismatches, cut at
  // K; in machine words while every count fits.
  const int k = std::min(rules.mismatches, static_cast<int>(m));
  const auto count = [&]<class C>(C one) {
    std::array<C, kCoverageMaxPrimer + 1> byMismatches;
    std::fill_n(byMismatches.begin(), k + 1, C(0));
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
    for (int d = 0; d <= k; ++d) binding += byMismatches[d];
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

}  // namespace quillabet
