// Where in an aligned family the primers should go: for every window of the
// alignment, the degenerate primer (degeneracy at most a cap) that covers the
// most sequences, and the forward/reverse pairs ranked by pair coverage.
//
// Positions. A column where most sequences have a gap is an insertion; the
// other columns, in order, are the positions of the ungapped consensus. A
// window is a run of consecutive positions; the insertion columns inside it
// are skipped, and a sequence with a base in one of them, or with a gap or an
// unknown letter in a used column, is not covered by any primer of the window.
//
// The best primer of a window. Nucleotide: each position gets a code (a set
// of bases); a sequence is covered when the codes hold its bases at all but
// at most `mismatches` positions, none of them among the `threePrimeExact`
// 3'-terminal ones (with no mismatches allowed: every code holds its base);
// the degeneracy is the product of the code sizes, and the
// `plainThreePrime` 3'-terminal codes are single bases. Protein: each residue
// position gets the degenerate codon of a set of the residues the window's
// sequences have there (all their codons under the genetic code, joined
// position by position into one triplet), and a sequence is covered when each
// of its residues is one the triplet translates to. Clamp mode: the last four
// residues at the primer's 3' end (three when no core of four matches any
// sequence under the cap) form that degenerate core, a forward core without
// its last codon's third (wobble) base, so that the primer ends on that
// codon's second base; a reverse primer's 3' end pairs with its first
// codon's first base. Coverage is the core's alone. The 5' clamp is the most
// used codon of the commonest residue of the covered sequences at each
// position, and grows codon by codon until the Tm target is met.
//
// Which primer. Of the primers under the cap whose coverage is within the
// slack of the best, the least degenerate, then the most covering. A
// window grows from its 3' end toward its 5' end, one position at a time from
// the shortest length, and stops at the first length whose primer's exact
// lowest-Tm member reaches the Tm target.
//
// The search is a branch and bound over the window's distinct strings (the
// sequences it can cover, grouped by their letters there, weighted by their
// number). For a nucleotide window it decides letter by letter, the letter
// that the uncovered strings most need first, whether the letter joins its
// position's code or never does; a string needing r more letters spreads its
// weight over the letters it lacks, so t more letters gain at most the t
// largest shares, and the least degeneracy of t more letters bounds t. For a
// protein window it goes position by position, the positions where the
// strings disagree most first, over the codons of the column's residue sets
// (a codon can match residues outside its set, so a residue no still-matched
// string has can still give the cheapest codon), one per set of
// still-matched residues it matches, the cheapest; it bounds by the cheapest
// codon each string needs at the positions left. The search runs at the cap,
// then, bisecting over the degeneracies possible, at the least cap whose best
// stays within the slack, each search started from the best primer found so
// far (and a longer window's from the shorter one's primer). A search that
// would visit more than `nodeBudget` nodes keeps the best primer found
// (for the slack, the least degenerate found within it) or the greedy one
// (the commonest letters, then the letter that covers the most further
// sequences, one at a time, while the cap allows); such windows are counted
// and marked not exact. Of protein codons that match the same residues at the
// same degeneracy, the one that translates to fewer residues, then a fixed
// order of the codes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/alignment/alignment.h"
#include "core/genetic/genetic.h"
#include "core/pick/codon_usage.h"
#include "core/thermo/thermo.h"

namespace quillabet {

enum class ProteinPrimerMode { Degenerate, Clamp };
enum class PrimerDirection { Forward, Reverse };

// The longest primer searched, nt; longer lengths are left out.
constexpr std::size_t kMaxPickLength = 128;

struct PickSettings {
  std::size_t minLength = 18, maxLength = 30;  // nt; a protein window holds whole codons
  double maxDegeneracy = 256;
  std::size_t minProduct = 80, maxProduct = 1500;  // nt, on the ungapped consensus
  std::size_t pairs = 20;
  CodonTableId code = 1;
  ProteinPrimerMode mode = ProteinPrimerMode::Degenerate;
  std::optional<CodonUsage> codonUsage;  // needed in clamp mode
  ReactionConditions conditions;
  // Nodes a window's search may visit before it falls back; 0: 1,024 for a
  // nucleotide alignment, 262,144 for a protein (fewer, wider positions).
  std::size_t nodeBudget = 0;
  unsigned threads = 1;

  // What a listed primer must be. Tm: every listed primer's exact lowest-Tm
  // member reaches tmMin (and, when set, its highest stays under tmMax); a
  // window grows toward the 5' end until it does, up to maxLength. The two
  // primers' lowest members differ by at most tmDifference.
  double tmMin = 52;
  std::optional<double> tmMax;
  double tmDifference = 5;
  // The last plainThreePrime bases of a nucleotide primer are plain bases.
  std::size_t plainThreePrime = 3;
  // A more degenerate code is taken only when it buys coverage: of the
  // primers within `slack` sequences of the best coverage under the cap, the
  // least degenerate. Unset: 0.5 % of the sequences, at least 1.
  std::optional<std::size_t> slack;
  // A sequence counts as covered under the coverage rule: at most
  // `mismatches` mismatches, none in the threePrimeExact 3'-terminal bases.
  std::size_t mismatches = 0;
  std::size_t threePrimeExact = 3;
  // Listed pairs are distinct: no two whose forward sites and reverse sites
  // both lie within `distance` columns of each other. 0: the longest length.
  std::size_t distance = 0;
  // Positions in the output are this sequence's own 1-based positions.
  std::optional<std::string> reference;
  // 1-based inclusive ranges, in reference positions when a reference is
  // named, otherwise in columns: both primers inside `region`, or each one
  // inside its own.
  struct Range {
    std::size_t first = 0, last = 0;
  };
  std::optional<Range> region, forwardRegion, reverseRegion;

  // Called now and then with the share done (0 to 1); returning false stops
  // the work, which then ends with PickCancelled.
  std::function<bool(double)> progress;
};

struct PickCancelled {};

// The alignment as bit columns: for every column, one bit per sequence for
// each letter and for "not a gap".
class AlignmentIndex {
 public:
  explicit AlignmentIndex(const Alignment& alignment);

  SequenceKind Kind() const { return kind_; }
  std::size_t Sequences() const { return sequences_; }
  std::size_t Words() const { return words_; }
  std::size_t Letters() const { return letters_; }
  // The alignment column of each consensus position.
  const std::vector<std::size_t>& Positions() const { return positions_; }
  const std::uint64_t* LetterBits(std::size_t column, std::size_t letter) const {
    return &bits_[(column * (letters_ + 1) + letter) * words_];
  }
  const std::uint64_t* BaseBits(std::size_t column) const { return LetterBits(column, letters_); }
  // Each sequence's letter at a column: its index among the letters, kGap,
  // or kUnknown for an ambiguous or unexpected letter.
  const std::uint8_t* ColumnLetters(std::size_t column) const {
    return &codes_[column * sequences_];
  }
  static constexpr std::uint8_t kGap = 255, kUnknown = 254;

 private:
  SequenceKind kind_;
  std::size_t sequences_, words_, letters_;
  std::vector<std::size_t> positions_;
  std::vector<std::uint64_t> bits_;
  std::vector<std::uint8_t> codes_;
};

// The best primer of one window in one direction.
struct WindowPrimer {
  PrimerDirection direction = PrimerDirection::Forward;
  std::size_t start = 0;          // 0-based alignment column of the 5' end
  std::size_t firstPosition = 0;  // leftmost consensus position of the window
  std::size_t positions = 0;      // consensus positions (residues for a protein)
  std::size_t length = 0;         // nt
  std::string primer;             // 5'->3'; empty when no sequence can be matched
  double degeneracy = 0;
  std::size_t covered = 0;
  // False when the window's exact search ran out of its node budget and the
  // primer is the best one found by then.
  bool exact = true;
  // The letters each position's code matches, in alignment order. Clamp
  // positions match every residue: coverage is the core's alone.
  std::vector<std::uint32_t> matchedLetters;
  // The rule `covered` counts by: at most `mismatches` mismatches, none in
  // the `threePrimeExact` 3'-terminal positions.
  std::size_t mismatches = 0, threePrimeExact = 0;
  // Tm of the exact lowest- and highest-Tm members, C.
  double tmLow = 0, tmHigh = 0;
  // Clamp mode: the residues of the 5' clamp (at the window's left end for a
  // forward primer, its right end for a reverse one), the clamp's nucleotide
  // mismatches to each sequence the core matches (the fewest over the
  // residue's codons; a gap or unknown residue counts three), mean and most.
  std::size_t clampPositions = 0;
  double clampMismatchesMean = 0;
  std::size_t clampMismatchesMax = 0;
  // Protein primers: the peptide each part codes, N- to C-terminal: the
  // clamp's consensus residues and, for each core position, the residues of
  // the window's sequences its codon codes ([..] when several); degenerate
  // mode has no clamp.
  std::string clampPeptide, corePeptide;
};

// The best primers of the windows whose leftmost position is in
// [firstPosition, endPosition), every length, forward then reverse for each
// window, in order of position and length. No Tm target.
std::vector<WindowPrimer> BestWindowPrimers(const AlignmentIndex& index,
                                            const PickSettings& settings, std::size_t firstPosition,
                                            std::size_t endPosition);

// The primer each 3' end offers: for every consensus position in
// [firstPosition, endPosition), the forward primer whose 3'-terminal position
// it is, then the reverse one. Each grows toward its 5' end from the shortest
// length until its lowest-Tm member reaches settings.tmMin, up to the longest
// length; an entry whose primer is empty reaches no primer (the Tm target, or
// tmMax with its highest member, or no sequence matched), and its `covered`
// is what the window matched short of the target. Clamp mode: the
// core is solved once and the clamp grows.
std::vector<WindowPrimer> GrownWindowPrimers(const AlignmentIndex& index,
                                             const PickSettings& settings,
                                             std::size_t firstPosition, std::size_t endPosition);

// The slack in sequences the settings give for an index.
std::size_t SlackOf(const PickSettings& settings, std::size_t sequences);

// One bit per sequence the primer matches under the coverage rule.
std::vector<std::uint64_t> MatchedSequences(const AlignmentIndex& index,
                                            const WindowPrimer& primer);

// The member Tm range of a primer: the Tm of its exact lowest- and
// highest-Tm members
// Tm (below kAbsoluteZero for a primer too short for one).
std::pair<double, double> MemberTmRange(const std::string& primer,
                                        const ReactionConditions& conditions);

struct PrimerDetails {
  double tmMin = 0, tmMax = 0;                   // the exact lowest- and highest-Tm members
  std::optional<double> selfDimerDG, hairpinDG;  // worst over members, kcal/mol at 37 C
  std::size_t threePrimeCovered = 0;             // matched at the 3'-most five positions
  double gcMin = 0, gcMax = 0;                   // GC %, the least and the most GC-rich member
  std::size_t longestRun = 0;                    // longest run of one base in any member
  std::size_t degeneratePositions = 0;           // letters that stand for more than one base
};
PrimerDetails DescribePrimer(const AlignmentIndex& index, const WindowPrimer& primer,
                             const ReactionConditions& conditions);

// Positions along the alignment as the user names them: the alignment's
// columns, or the own 1-based positions of one of its sequences, the
// reference (the bases of its row up to a column).
class PickCoordinates {
 public:
  PickCoordinates() = default;  // columns, as many as there are
  explicit PickCoordinates(std::size_t columns) : length_(columns) {}
  // The sequence named `reference`; throws PickSettingsException when no
  // sequence has that name.
  PickCoordinates(const Alignment& alignment, const std::string& reference);

  bool HasReference() const { return !reference_.empty(); }
  const std::string& Reference() const { return reference_; }
  // The positions there are: the reference's length, or the columns.
  std::size_t Length() const { return length_; }
  // The first position at or after a 0-based column, and the last at or
  // before it (0 before the reference's first base); a column where the
  // reference has a base is that base's position in both.
  std::size_t PositionFrom(std::size_t column) const;
  std::size_t PositionUpTo(std::size_t column) const;
  // The 0-based column of a 1-based position, up to Length().
  std::size_t ColumnOf(std::size_t position) const;

 private:
  std::string reference_;
  std::size_t length_ = std::numeric_limits<std::size_t>::max();
  std::vector<std::size_t> upTo_;     // the reference's bases in columns [0, c]
  std::vector<std::size_t> columns_;  // the column of each base
};

// Where each consensus position lies on the axis of `coordinates` (its
// column's PositionUpTo): a chart along the consensus leaves out the
// insertion columns, and with a reference it reads as the reference's
// positions.
std::vector<std::size_t> ConsensusAxis(const AlignmentIndex& index,
                                       const PickCoordinates& coordinates);

// Settings that cannot be used, or a reference that is not in the
// alignment; the message is one sentence naming the option.
struct PickSettingsException : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The highest degeneracy cap, on every front.
constexpr double kMaxPickDegeneracy = 1e9;
// The longest primer a user may ask for, nt.
constexpr std::size_t kMaxPickRequestLength = 100;

// Empty when the settings are usable for an alignment of this kind (and,
// for the regions, these coordinates), otherwise why not, as one sentence
// naming the option.
std::string PickSettingsError(const PickSettings& settings, SequenceKind kind,
                              const PickCoordinates& coordinates = PickCoordinates());

struct PrimerPair {
  WindowPrimer forward, reverse;
  PrimerDetails forwardDetails, reverseDetails;
  // F_START and R_START: the 5' ends (for the reverse primer the rightmost
  // column of its window), 1-based, in the coordinates asked for.
  std::size_t forwardStart = 0, reverseStart = 0;
  std::size_t product = 0;             // nt on the ungapped consensus
  std::size_t covered = 0;             // sequences both primers match
  double tmDifference = 0;             // between the two lowest members' Tm
  std::optional<double> worstDimerDG;  // the most stable self- or cross-dimer, kcal/mol at 37 C
  bool Exact() const { return forward.exact && reverse.exact; }
};

struct PickResult {
  std::vector<PrimerPair> pairs;  // best first
  std::size_t windows = 0;        // windows searched, each direction counted
  std::size_t heuristicWindows = 0;
  std::size_t bestWindowCovered = 0;  // the most sequences one window's primer matches
  // Why the best pair matches few of the sequences, when it does; empty
  // otherwise.
  std::string diagnostic;
};

// The pairs: a forward and a reverse primer whose windows do not overlap,
// each inside its region, with a product in range, both reaching the Tm
// target and their lowest members within tmDifference. Ranked by pair
// coverage; pairs within the slack of the best coverage left go by fewer
// degenerate positions, then the smaller Tm difference, then the weaker
// worst dimer. Listed pairs are distinct: no two whose forward sites and
// whose reverse sites both lie within `distance` nt of the ungapped
// consensus; each listed pair is the best one that is distinct from those
// above it. Each column offers one primer per direction: of the primers
// grown to the Tm target (GrownWindowPrimers) that start (forward) or end
// (reverse) there and lie in their regions, the one of the highest coverage,
// then the lowest degeneracy, then the shortest.
PickResult PickPrimerPairs(const AlignmentIndex& index, const PickSettings& settings,
                           const PickCoordinates& coordinates = PickCoordinates());

}  // namespace quillabet
