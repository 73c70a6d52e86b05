// The products a pair makes on a target and the best of them, and reading
// the rules and the primers.
#include <algorithm>
#include <tuple>

#include "core/coverage/coverage_internal.h"
#include "core/fold/checks.h"

namespace quillabet {

using coverage::BaseMask;
using coverage::kForward;
using coverage::kForwardRc;
using coverage::kReverse;
using coverage::kReverseRc;
using coverage::PatternId;
using coverage::SetMismatchBits;
using coverage::Site;

std::string CoverageRulesError(const CoverageRules& r) {
  if (r.mismatches < 0) return "--mismatches must be 0 or more";
  if (r.threePrimeExact < 0) return "--three-prime-exact must be 0 or more";
  if (r.minLength < 1) return "--min-length must be 1 or more";
  if (r.maxLength < r.minLength) return "--max-length must not be below --min-length";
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
  impl_->tables = coverage::MakeScanTables(impl_->forward, impl_->reverse, settings.rules);
  impl_->fold = FoldConditionsFrom(settings.conditions, settings.foldTemperature);
  impl_->foldUsable = UsableFoldConditions(impl_->fold);
}
CoverageScanner::~CoverageScanner() = default;
CoverageScanner::CoverageScanner(CoverageScanner&&) noexcept = default;
CoverageScanner& CoverageScanner::operator=(CoverageScanner&&) noexcept = default;
const std::string& CoverageScanner::Forward() const { return impl_->forward; }
const std::string& CoverageScanner::Reverse() const { return impl_->reverse; }
const CoverageSettings& CoverageScanner::Settings() const { return impl_->settings; }

namespace {

// Orders products as the best comes first: fewest mismatches, shortest,
// leftmost, + before -.
auto ProductKey(const CoverageProduct& p) {
  return std::tuple(p.Mismatches(), p.length, p.start, p.strand == CoverageStrand::Minus);
}

// The member fields of the best product's sites, and its mismatch bits.
void DescribeBest(const CoverageScanner& scanner, std::string_view target, CoverageResult& r) {
  r.forward = MembersAtSite(scanner, true, target, r.best.forward);
  r.reverse = MembersAtSite(scanner, false, target, r.best.reverse);
  const auto bits = [](const std::vector<int>& positions) {
    std::uint64_t b = 0;
    for (int p : positions) b |= std::uint64_t{1} << (p - 1);
    return b;
  };
  r.best.forward.mismatchBits = bits(r.forward.mismatchPositions);
  r.best.reverse.mismatchBits = bits(r.reverse.mismatchPositions);
}

}  // namespace

std::optional<CoverageResult> CoverageScanner::Scan(std::string_view target, BadTargetLetter* bad,
                                                    const std::atomic<bool>* cancel) const {
  const Impl& im = *impl_;
  coverage::PatternSites sites;
  if (!coverage::FindSites(im.tables, target, sites, bad, cancel)) return std::nullopt;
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
  const int k = rules.mismatches;
  std::optional<CoverageProduct> best;
  for (CoverageStrand strand : {CoverageStrand::Plus, CoverageStrand::Minus}) {
    const bool plus = strand == CoverageStrand::Plus;
    const std::vector<Site>& left = sites[plus ? kForward : kReverse];
    const std::vector<Site>& right = sites[plus ? kReverseRc : kForwardRc];
    if (left.empty() || right.empty()) continue;
    const std::size_t leftLength = im.tables.patterns[plus ? kForward : kReverse].codes.size();
    const std::size_t rightLength = im.tables.patterns[plus ? kReverseRc : kForwardRc].codes.size();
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
      if (b.begin < leftLength || end < rules.minLength) continue;
      const std::size_t hi = std::min(b.begin - leftLength, end - rules.minLength);
      const std::size_t lo = end > rules.maxLength ? end - rules.maxLength : 0;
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
  DescribeBest(*this, target, result);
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
  DescribeBest(scanner, target, r);
  return r;
}

}  // namespace quillabet
