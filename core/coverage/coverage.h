// Target coverage of a degenerate primer pair: where on a target sequence
// each primer binds (at most K mismatches, none among its E 3'-terminal
// bases), the products the pair makes on either strand, the best of them, and
// for each primer at its site how many of its members bind there and which
// member binds best.
//
// What matches what. A primer position matches a target letter when the
// primer code's bases include all of the target code's bases (I and N match
// every target letter; a target N matches only N and I, so runs of N give no
// hits). A member's base matches when the primer position matches and the
// base is one of the target code's bases; a member's I matches wherever the
// primer's I does. Mismatch positions count from the primer's 3' end (1 is the
// 3'-terminal base).
//
// The scan tries 16 or 32 end positions at once, position by position of the
// forward primer, the reverse primer and their reverse complements, and leaves
// a block as soon as no lane can bind; a bit-parallel scan (one bit per primer
// position, the degenerate codes as masks, K+1 state words) is its portable
// reference. The thermodynamics run only at the reported sites.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/fold/fold.h"
#include "core/thermo/thermo.h"

namespace quillabet {

// One bit per primer position in a 64-bit word.
constexpr std::size_t kCoverageMaxPrimer = 64;

struct CoverageRules {
  int mismatches = 2;       // K: at most this many mismatches at a site
  int threePrimeExact = 3;  // E: no mismatch among the 3'-terminal E bases
  std::size_t minLength = 1;
  std::size_t maxLength = 3000;
  friend bool operator==(const CoverageRules&, const CoverageRules&) = default;
};

// Empty when the rules are usable (0 <= K, 0 <= E, 1 <= minLength <=
// maxLength), otherwise why not, as one sentence naming the option.
std::string CoverageRulesError(const CoverageRules& rules);

// A primer as typed, made ready for the scan: upper case, U read as T.
// Empty error when usable: 1 to kCoverageMaxPrimer letters of
// A C G T R Y K M S W B D H V N I. Otherwise `error` says what is wrong
// (a gap or another letter, its position, or the length).
struct CoveragePrimer {
  std::string text;
  std::string error;
};
CoveragePrimer ReadCoveragePrimer(std::string_view typed);

enum class CoverageStrand { Plus, Minus };

// Where a primer binds: its site on the target as given.
struct PrimerSite {
  std::size_t begin = 0;  // 0-based leftmost base, on the target as given
  int mismatches = 0;
  bool onGivenStrand = true;       // the primer's own text reads on the target as given
  std::uint64_t mismatchBits = 0;  // bit p-1 set: a mismatch at position p from the 3' end
  friend bool operator==(const PrimerSite&, const PrimerSite&) = default;
};

// A product: the forward primer on one strand, the reverse primer on the
// other, facing each other, sites not overlapping.
struct CoverageProduct {
  std::size_t start = 0;   // 0-based leftmost base on the target as given
  std::size_t length = 0;  // from the first base of one site to the last of the other
  CoverageStrand strand = CoverageStrand::Plus;  // Plus: the forward site on the target as given
  PrimerSite forward, reverse;
  int Mismatches() const { return forward.mismatches + reverse.mismatches; }
  friend bool operator==(const CoverageProduct&, const CoverageProduct&) = default;
};

// One primer at its site of the best product.
struct SiteMembers {
  std::vector<int> mismatchPositions;  // ascending, 1 = the 3'-terminal base
  std::string members;      // "n/N": members that bind there of all members (profile's number form)
  double bindingShare = 0;  // n / N
  std::string site;         // the target strand read as the primer (5'->3'), codes as in the target
  // Fewest mismatches there, ties by the higher duplex Tm (exactly, however
  // many members tie).
  std::string bestMember;
  // The Tm of the best member's duplex with the target strand (its 3'-terminal
  // base paired); nullopt when no duplex forms or it has no Tm.
  std::optional<double> tm;
};

// The result of one pair on one target.
struct CoverageResult {
  bool amplified = false;
  CoverageProduct best;      // when amplified
  std::size_t products = 0;  // products in range, both strands
  // Fewest mismatches of each primer's best site anywhere on either strand;
  // nullopt where it binds nowhere.
  std::optional<int> forwardBest, reverseBest;
  SiteMembers forward, reverse;      // at the best product's sites, when amplified
  std::vector<CoverageProduct> all;  // every product, ordered as the best, when asked for
};

// What a scan uses: the rules, and the reaction conditions of the duplex Tm
// (read as `duplex` reads them).
struct CoverageSettings {
  CoverageRules rules;
  ReactionConditions conditions;
  double foldTemperature = 37;  // where "most stable" is judged, Celsius
  bool allProducts = false;     // fill CoverageResult::all
};

// A target's letter that is not a nucleotide code.
struct BadTargetLetter {
  std::size_t position = 0;  // 0-based
  char letter = 0;
};

// Where a record holds a letter that is not a nucleotide code, for the line
// that says it was skipped: "NAME (line L): 'J' at position P" (a byte that
// does not print as "byte N"), L the record's header line, P from 1.
std::string BadTargetLetterText(std::string_view record, long long line,
                                const BadTargetLetter& bad);

// A primer pair made ready for scanning many targets. Costly to make, cheap to
// use, and safe to use from several threads at once.
class CoverageScanner {
 public:
  // Both primers as ReadCoveragePrimer leaves them (usable), rules usable.
  CoverageScanner(std::string forward, std::string reverse, const CoverageSettings& settings);
  ~CoverageScanner();
  CoverageScanner(CoverageScanner&&) noexcept;
  CoverageScanner& operator=(CoverageScanner&&) noexcept;

  const std::string& Forward() const;
  const std::string& Reverse() const;
  const CoverageSettings& Settings() const;

  // One target as read (any case, U as T, no line breaks). nullopt with
  // `bad` filled when it holds a letter that is not a nucleotide code, or
  // when `cancel` was set while it ran (`bad` left alone then).
  std::optional<CoverageResult> Scan(std::string_view target, BadTargetLetter* bad = nullptr,
                                     const std::atomic<bool>* cancel = nullptr) const;

 private:
  friend SiteMembers MembersAtSite(const CoverageScanner&, bool, std::string_view,
                                   const PrimerSite&);
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Targets and how many the pair amplifies, how many each primer binds, and
// for each primer position (index 0 = the 3'-terminal base) how many
// amplified targets have a mismatch there at the best product's site.
struct CoverageSummary {
  std::uint64_t targets = 0;
  std::uint64_t amplified = 0;
  std::uint64_t forwardBinds = 0;
  std::uint64_t reverseBinds = 0;
  std::vector<std::uint64_t> forwardMismatchesAt, reverseMismatchesAt;

  void Add(const CoverageResult& result);
  CoverageSummary& operator+=(const CoverageSummary& other);
  double Fraction() const;  // amplified / targets, 0 without targets
};

// The tab-separated output columns (one line, no line end):
// PAIR TARGET STATUS LENGTH START STRAND F_MM R_MM F_MM_POS R_MM_POS
// F_MEMBERS R_MEMBERS F_TM R_TM PRODUCTS, the fields of the best product
// (ResultForProduct makes the line of any other).
extern const char* const kCoverageColumns[15];
std::string CoverageLine(std::string_view pair, std::string_view target,
                         const CoverageResult& result);
// PAIR TARGETS AMPLIFIED FRACTION FORWARD_BINDS REVERSE_BINDS.
extern const char* const kCoverageSummaryColumns[6];
std::string CoverageSummaryLine(std::string_view pair, const CoverageSummary& summary);
// "The pair amplifies 812 of 845 targets (96.1 %); the forward primer binds
// 830, the reverse 821."
std::string CoverageSummarySentence(const CoverageSummary& summary);

// The member fields of one primer at a site of `target` (as given): for the
// lines of --all-products and for a row the user selects.
SiteMembers MembersAtSite(const CoverageScanner& scanner, bool forwardPrimer,
                          std::string_view target, const PrimerSite& site);

// A result with its best product replaced by `product` (its member fields
// recomputed), for one line per product.
CoverageResult ResultForProduct(const CoverageScanner& scanner, std::string_view target,
                                const CoverageResult& result, const CoverageProduct& product);

}  // namespace quillabet
