// What a pick may be asked for, and the coordinates the user names
// positions in.
#include <algorithm>

#include "core/pick/pick.h"
#include "core/sequence/number.h"

namespace quillabet {

// Builds two maps from the reference row. columns_ lists each non-gap column in order, and
// upTo_[c] counts the reference's bases in columns 0..c. For the row "A-CG", columns_ is {0,2,3},
// upTo_ is {1,1,2,3} and length_ is 3.
PickCoordinates::PickCoordinates(const Alignment& alignment, const std::string& reference)
    : reference_(reference) {
  const auto named = std::find(alignment.names.begin(), alignment.names.end(), reference);
  // An empty name is rejected even if some row has an empty name. No member is set up before the
  // throw.
  if (reference.empty() || named == alignment.names.end()) {
    throw PickSettingsException("--reference: no sequence of the alignment is named '" + reference +
                                "'");
  }
  const std::string& row =
      alignment.rows[static_cast<std::size_t>(named - alignment.names.begin())];
  upTo_.resize(row.size());
  for (std::size_t c = 0, bases = 0; c < row.size(); ++c) {
    // Only '-' counts as a gap; every other character is a base of the reference.
    if (row[c] != '-') {
      ++bases;
      columns_.push_back(c);
    }
    upTo_[c] = bases;
  }
  length_ = columns_.size();
}

std::size_t PickCoordinates::PositionUpTo(std::size_t column) const {
  // With no reference, a position is just the 1-based column. With one, a column past the row's
  // end clamps to the last entry. A gap column reads the last base before it, and a column before
  // the first base reads 0.
  if (!HasReference()) return column + 1;
  return upTo_.empty() ? 0 : upTo_[std::min(column, upTo_.size() - 1)];
}

std::size_t PickCoordinates::PositionFrom(std::size_t column) const {
  if (!HasReference()) return column + 1;
  // Gives the first reference base at or after the column: the bases before it plus one, capped at
  // length_. In "A-CG", column 1 gives 1+1 = 2, the C. A column after the last base stays at
  // length_.
  const std::size_t before = column == 0 ? 0 : PositionUpTo(column - 1);
  return std::min(before + 1, length_);
}

std::size_t PickCoordinates::ColumnOf(std::size_t position) const {
  if (!HasReference()) return position - 1;
  // Positions are clamped to 1..length, so with columns_ {0,2,3} position 0 maps to column 0 and
  // position 9 maps to column 3.
  return columns_[std::clamp<std::size_t>(position, 1, columns_.size()) - 1];
}

std::vector<std::size_t> ConsensusAxis(const AlignmentIndex& index,
                                       const PickCoordinates& coordinates) {
  std::vector<std::size_t> axis;
  axis.reserve(index.Positions().size());
  // Each consensus position is numbered by the reference bases up to its column; an entry can
  // repeat where the reference has gaps.
  for (std::size_t column : index.Positions()) axis.push_back(coordinates.PositionUpTo(column));
  return axis;
}

std::string PickSettingsError(const PickSettings& s, SequenceKind kind,
                              const PickCoordinates& coordinates) {
  // Returns the first failing check as a message, or "" when all pass. Later checks rely on
  // earlier ones, for example the codon check assumes MIN ≤ MAX.
  if (s.minLength < 1 || s.minLength > s.maxLength) {
    return "--length: MIN must be 1 or more and at most MAX";
  }
  if (s.maxLength > kMaxPickRequestLength) {
    return "--length: primers are at most " + std::to_string(kMaxPickRequestLength) + " nt long";
  }
  // (minLength + 2) / 3 is minLength / 3 rounded up. For 4-5, 5/3 = 1 < 6/3 = 2, so there is an
  // error. For 4-6, 2 ≥ 2 passes.
  if (kind == SequenceKind::Protein && s.maxLength / 3 < (s.minLength + 2) / 3) {
    return "--length: a primer from a protein holds whole codons; " + std::to_string(s.minLength) +
           "-" + std::to_string(s.maxLength) + " holds no multiple of 3";
  }
  // The check is written as a negation so that a NaN degeneracy fails it too; the same holds for
  // the Tm difference below.
  if (!(s.maxDegeneracy >= 1 && s.maxDegeneracy <= kMaxPickDegeneracy)) {
    return "--degeneracy: from 1 to " + FormatFixed(kMaxPickDegeneracy, 0);
  }
  if (s.minProduct < 1 || s.minProduct > s.maxProduct) {
    return "--product: MIN must be 1 or more and at most MAX";
  }
  if (s.pairs < 1) return "--pairs must be 1 or more";
  if (kind == SequenceKind::Protein && s.mode == ProteinPrimerMode::Clamp && !s.codonUsage) {
    return "--mode clamp needs a codon usage table (--codon-usage)";
  }
  if (s.tmMax && !(*s.tmMax > s.tmMin)) return "--tm: MAX must be above MIN";
  if (!(s.tmDifference >= 0)) return "--tm-difference must be 0 or more";
  if (kind == SequenceKind::Nucleotide && s.plainThreePrime > s.minLength) {
    return "--plain-3prime must not exceed the shortest --length";
  }
  // A reference named in the settings must be the one these coordinates were built from.
  if (s.reference && (!coordinates.HasReference() || coordinates.Reference() != *s.reference)) {
    return "--reference: the coordinates of '" + *s.reference + "' are not at hand";
  }
  const std::string where = coordinates.HasReference()
                                ? "the reference '" + coordinates.Reference() + "', which has " +
                                      std::to_string(coordinates.Length()) + " bases"
                                : "the alignment";
  for (const auto& [name, range] :
       {std::make_pair("region", s.region), std::make_pair("forward-region", s.forwardRegion),
        std::make_pair("reverse-region", s.reverseRegion)}) {
    if (!range) continue;
    if (range->first < 1 || range->first > range->last) {
      return std::string("--") + name + ": A must be 1 or more and at most B";
    }
    // Only the start is checked against the length, which is the reference's bases or, without a
    // reference, the value Length() reports. An end past it is allowed here.
    if (range->first > coordinates.Length()) {
      return std::string("--") + name + ": " + std::to_string(range->first) + " lies past " + where;
    }
  }
  return "";
}

}  // namespace quillabet
