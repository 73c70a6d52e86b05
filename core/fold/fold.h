// The most stable duplex of two primers and the most stable hairpin of one,
// by nearest-neighbour thermodynamics (SantaLucia & Hicks 2004 parameters:
// stacks, mismatches, dangling ends, bulges, internal and hairpin loops) and a
// dynamic programme over single-helix duplexes and hairpin folds.
//
// Primers are degenerate: the result is the most stable structure that any
// member can form (for a duplex, any member of A with any member of B: two
// independent molecules). It is computed exactly without listing members: the
// programme's states carry the base chosen at each paired position, and every
// unpaired base an energy term looks at is chosen for the lowest energy.
// Deoxyinosine (I) and N are paired as whichever base gives the most stable
// structure, a conservative bound.
//
// "Most stable" means the lowest free energy at the given temperature. It is
// a sum of local terms, so the lowest over all (member, structure) pairs is
// what the programme finds, and the degenerate result equals the best over
// all members. (The highest Tm would match ntthal's hairpins more often, but
// degenerate codes reach folds of positive entropy, whose "Tm" is a lower
// bound of stability, and the highest ratio is then no longer the worst
// case.) The term at each duplex
// end (terminal mismatch, dangling ends or none) is chosen from the end's own
// bases as primer3's ntthal chooses it. ntthal's other choices compare Tm
// along the way, so it can report a less stable structure than the one here.
#pragma once

#include <cstddef>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quillabet {

struct FoldConditions {
  double monovalent = 50;   // mM
  double divalent = 0;      // mM
  double dntp = 0;          // mM
  double strandConc = 50;   // nM, each strand
  double temperature = 37;  // Celsius, where the free energy is taken
  int maxLoop = 30;         // longest bulge or internal loop, 0..30
};

// Any duplex; the 3' end of A paired; the 3' end of B paired.
enum class DuplexMode { Any, End1, End2 };

struct FoldResult {
  double deltaG = 0;  // kcal/mol at the given temperature
  double deltaH = 0;  // kcal/mol
  double deltaS = 0;  // cal/(mol K), salt-corrected
  // Celsius; none when dH and dS give no temperature above absolute zero
  // (their signs the wrong way round).
  std::optional<double> tm;
  std::string memberA, memberB;  // memberB empty for a hairpin
  // The base pairs, in order along A: for a duplex (position in A, position
  // in B), for a hairpin (5' partner, 3' partner), both counted from the 5'
  // end of their strand.
  std::vector<std::pair<int, int>> pairs;

  // Whether the 3' end of A (of the primer, for a hairpin) is in a pair.
  bool EndAPaired() const;
  // Whether the 3' end of B is in a pair; false for a hairpin.
  bool EndBPaired() const;
};

// The structure as fixed-width lines. A duplex: four rows, A 5'->3' on top
// (unpaired, paired), B 3'->5' below (paired, unpaired), loops padded with
// '-'. A hairpin: '/' at each 5' partner and '\' at each 3' partner, '-'
// elsewhere, over the member.
std::vector<std::string> DrawFold(const FoldResult& result);

// The longest primer the check takes: the programme's tables grow with the
// product of the two lengths.
constexpr std::size_t kFoldMaxLength = 100;

// True when every character is one of A C G T R Y K M S W B D H V N I
// (upper case) and the length is 1 to kFoldMaxLength.
bool IsFoldable(std::string_view primer);

// True when the cations give a usable salt correction and the strand
// concentration is positive.
bool UsableFoldConditions(const FoldConditions& conditions);

// nullopt when no base pair can form (or a text or the conditions are not
// usable). Texts are 5'->3'. A stop requested through `stop` ends the
// programme early with nullopt: the caller no longer wants the result.
std::optional<FoldResult> MostStableDuplex(std::string_view a, std::string_view b, DuplexMode mode,
                                           const FoldConditions& conditions,
                                           std::stop_token stop = {});
// nullopt when no fold is more stable than the open strand at the given
// temperature (or when a stop was requested).
std::optional<FoldResult> MostStableHairpin(std::string_view primer,
                                            const FoldConditions& conditions,
                                            std::stop_token stop = {});

}  // namespace quillabet
