// What a scan gives, summed up and written out.
#include "core/coverage/coverage.h"
#include "core/sequence/number.h"
#include "core/sequence/text.h"

namespace quillabet {

// Turns scan results into text and totals. BadTargetLetterText names a skipped record's bad
// letter, with the position counted from 1. CoverageSummary counts targets through Add, one result
// at a time. Its += merges two summaries field by field. CoverageLine writes one tab-separated row
// of the 15 kCoverageColumns in order, with "-" wherever a field does not apply.
// CoverageSummaryLine and CoverageSummarySentence write the totals.
std::string BadTargetLetterText(std::string_view record, long long line,
                                const BadTargetLetter& bad) {
  return Printable(record) + " (line " + std::to_string(line) + "): " + ShownByte(bad.letter) +
         " at position " + std::to_string(bad.position + 1);
}

void CoverageSummary::Add(const CoverageResult& r) {
  ++targets;
  forwardBinds += r.forwardBest.has_value();
  reverseBinds += r.reverseBest.has_value();
  // Binding is counted for every target. Mismatch positions are tallied only for amplified
  // targets, since they describe the best product's sites.
  if (!r.amplified) return;
  ++amplified;
  const auto tally = [](std::vector<std::uint64_t>& at, const SiteMembers& s) {
    for (int p : s.mismatchPositions) {
      // Positions start at 1, so position p is counted at index p-1. The vector grows to the
      // largest position seen: position 3 on an empty vector resizes it to 3 and increments at[2].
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
    // The two vectors may differ in length. The shorter one grows, its new entries starting at
    // zero, so every position adds up.
    if (to.size() < from.size()) to.resize(from.size(), 0);
    for (std::size_t i = 0; i < from.size(); ++i) to[i] += from[i];
  };
  add(forwardMismatchesAt, o.forwardMismatchesAt);
  add(reverseMismatchesAt, o.reverseMismatchesAt);
  return *this;
}

double CoverageSummary::Fraction() const {
  // Without targets the fraction is 0 rather than a division by zero.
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
    // This text fills STATUS, LENGTH, START and STRAND at once through its embedded tabs. F_MM and
    // R_MM then give each primer's best site anywhere, and six "-" fill the positions, members and
    // Tm columns, keeping 15 fields.
    field("none\t-\t-\t-");
    field(mm(r.forwardBest));
    field(mm(r.reverseBest));
    field("-\t-\t-\t-\t-\t-");
  } else {
    field("amplified");
    field(std::to_string(r.best.length));
    // START is written counted from 1.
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
  // The fraction is written with four decimals, e.g. 812 of 845 as 0.9609.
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
