// The letters of a member sequence as small codes, the choice orders of the
// degenerate codes, the parameter tables in that coding, and a memo of the Tm
// equation. Shared by the heuristic search and the exact extreme finder.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/thermo/thermo.h"

namespace quillabet::search_internal {

// A member holds only A, C, G, T, I and "-". kNone marks a position outside
// the text; the parameter tables treat it like "-".
using Letter = std::uint8_t;
constexpr Letter kA = 0, kC = 1, kG = 2, kT = 3, kI = 4, kGap = 5, kNone = 6;
constexpr int kLetterCount = 7;
constexpr char kLetterChar[kLetterCount] = {'A', 'C', 'G', 'T', 'I', '-', '-'};
constexpr Letter kComplement[kLetterCount] = {kT, kG, kC, kA, kI, kGap, kNone};

constexpr bool IsBase(Letter l) { return l < kI; }

Letter LetterOf(char c);  // A C G T I; anything else is kGap

// The letters a member may hold at a position of the input, in choice order:
// the bases of a degenerate code (a gap counts as N), the letter itself for
// A C G T I, "-" for any other character.
struct Choices {
  std::uint8_t count = 1;
  std::array<Letter, 4> letters{};
};
Choices ChoicesOf(char code);
// Codes that the search re-chooses: the degenerate codes, N and the gap.
bool HasChoiceOrder(char code);
// The codes that an inosine re-chooses as its neighbour: the same without the gap.
bool IsInosinePartner(char code);

// The choice rule over `count` candidates in choice order: tmOf(k) is the Tm
// of candidate k, better(a, b) whether Tm a beats Tm b. The second candidate
// replaces the first only when strictly better, the third and fourth replace
// the winner on a tie as well. Returns the winning index.
template <class TmOf, class Better>
int ChooseIndex(int count, TmOf&& tmOf, Better&& better) {
  int winner = 0;
  double winnerTm = tmOf(0);
  for (int k = 1; k < count; ++k) {
    const double tm = tmOf(k);
    if (k == 1 ? better(tm, winnerTm) : !better(winnerTm, tm)) {
      winner = k;
      winnerTm = tm;
    }
  }
  return winner;
}

// Integer sums (hundredths), as NearestNeighborSums but 32-bit for the tables.
struct Term {
  std::int32_t h = 0;
  std::int32_t s = 0;
};

// The step and initiation contributions of one parameter set and exclude flag,
// indexed by letter codes (kNone and kGap behave alike).
struct TermTables {
  // [before][a][b][after]
  Term step[kLetterCount][kLetterCount][kLetterCount][kLetterCount];
  Term init[kLetterCount];
  const Term& Step(Letter before, Letter a, Letter b, Letter after) const {
    return step[before][a][b][after];
  }
  static const TermTables& Get(InosineSet set, bool exclude);
};

// Steps and initiation terms of a coded text, without the symmetry term.
NearestNeighborSums SumLetters(const Letter* letters, std::size_t n, const TermTables& t);
bool IsSelfComplementaryLetters(const Letter* letters, std::size_t n);
std::string LettersToText(const std::vector<Letter>& letters);

// Remembers TmFromSums of members (degeneracy 1) so that repeated sums cost a
// table look-up; the value is exactly TmFromSums's.
class TmMemo {
 public:
  explicit TmMemo(const ReactionConditions& conditions);
  double Tm(std::int64_t h, std::int64_t s, std::size_t length, bool selfComplementary);

 private:
  struct Entry {
    std::int64_t h = 0;
    std::int64_t s = 0;
    std::uint64_t lengthAndFlag = ~std::uint64_t{0};  // never a real key
    double tm = 0;
  };
  static constexpr std::size_t kSize = 1 << 12;
  ReactionConditions conditions_;
  std::vector<Entry> entries_;
};

}  // namespace quillabet::search_internal
