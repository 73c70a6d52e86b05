#include "core/coverage/coverage.h"

namespace quillabet {

struct CoverageScanner::Impl {
  std::string forward, reverse;
  CoverageSettings settings;
};

std::string CoverageRulesError(const CoverageRules&) { return ""; }
CoveragePrimer ReadCoveragePrimer(std::string_view typed) { return {std::string(typed), ""}; }

CoverageScanner::CoverageScanner(std::string forward, std::string reverse,
                                 const CoverageSettings& settings)
    : impl_(std::make_unique<Impl>(Impl{std::move(forward), std::move(reverse), settings})) {}
CoverageScanner::~CoverageScanner() = default;
CoverageScanner::CoverageScanner(CoverageScanner&&) noexcept = default;
CoverageScanner& CoverageScanner::operator=(CoverageScanner&&) noexcept = default;
const std::string& CoverageScanner::Forward() const { return impl_->forward; }
const std::string& CoverageScanner::Reverse() const { return impl_->reverse; }
const CoverageSettings& CoverageScanner::Settings() const { return impl_->settings; }

std::optional<CoverageResult> CoverageScanner::Scan(std::string_view, BadTargetLetter*,
                                                    const std::atomic<bool>*) const {
  return CoverageResult{};
}

void CoverageSummary::Add(const CoverageResult&) { ++targets; }
double CoverageSummary::Fraction() const { return 0; }

const char* const kCoverageColumns[15] = {
    "PAIR",     "TARGET",   "STATUS",    "LENGTH",    "START", "STRAND", "F_MM",    "R_MM",
    "F_MM_POS", "R_MM_POS", "F_MEMBERS", "R_MEMBERS", "F_TM",  "R_TM",   "PRODUCTS"};
const char* const kCoverageSummaryColumns[6] = {"PAIR",     "TARGETS",       "AMPLIFIED",
                                                "FRACTION", "FORWARD_BINDS", "REVERSE_BINDS"};

std::string CoverageLine(std::string_view, std::string_view, const CoverageResult&) { return ""; }
std::string CoverageSummaryLine(std::string_view, const CoverageSummary&) { return ""; }
std::string CoverageSummarySentence(const CoverageSummary&) { return ""; }
SiteMembers MembersAtSite(const CoverageScanner&, bool, std::string_view, const PrimerSite&) {
  return {};
}
CoverageResult ResultForProduct(const CoverageScanner&, std::string_view,
                                const CoverageResult& result, const CoverageProduct&) {
  return result;
}

}  // namespace quillabet
