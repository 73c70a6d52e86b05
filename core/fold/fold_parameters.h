// Nearest-neighbour parameters of DNA secondary structure (SantaLucia &
// Hicks 2004), as data. Enthalpies in cal/mol, entropies in cal/(mol K);
// kInf marks an impossible combination. Base index: A 0, C 1, G 2, T 3.
#pragma once

#include <cstddef>
#include <limits>

namespace quillabet::fold {

constexpr double kInf = std::numeric_limits<double>::infinity();

// Stacks [a1][a2][b1][b2]: 5'-a1 a2-3' over 3'-b1 b2-5'.
extern const double kStackH[4][4][4][4], kStackS[4][4][4][4];
// Single mismatches inside a helix, same layout.
extern const double kMismatchH[4][4][4][4], kMismatchS[4][4][4][4];
// Terminal mismatches closing an internal loop, same layout.
extern const double kInteriorMismatchH[4][4][4][4], kInteriorMismatchS[4][4][4][4];
// Terminal mismatches at a helix end or closing a hairpin loop, same layout.
extern const double kTerminalMismatchH[4][4][4][4], kTerminalMismatchS[4][4][4][4];
// 3' dangling base [pair base][dangling base][partner base] and 5' dangling
// base [pair base][partner base][dangling base beside the partner].
extern const double kDangle3H[4][4][4], kDangle3S[4][4][4];
extern const double kDangle5H[4][4][4], kDangle5S[4][4][4];
// Loop initiation by loop length 1..30.
extern const double kLoopHInterior[30], kLoopHBulge[30], kLoopHHairpin[30];
extern const double kLoopSInterior[30], kLoopSBulge[30], kLoopSHairpin[30];

// The bonus of a hairpin loop with its closing pair, by the whole sequence
// (a triloop: 5 letters, a tetraloop: 6); each table sorted by sequence.
struct SpecialLoop {
  const char* sequence;
  double h, s;
};
extern const SpecialLoop kTriloops[], kTetraloops[];
extern const std::size_t kTriloopCount, kTetraloopCount;

}  // namespace quillabet::fold
