// The members and states of the exact finder's problem.

#include "core/search/extremes_problem.h"

#include <array>

namespace quillabet::search_internal {

// Takes each position's chosen letter; in Pal mode the right half is then overwritten with the
// complements of the left half in mirror order, so only the left positions and the middle matter.
std::vector<Letter> FixedMember(const Problem& problem, Mode mode) {
  std::vector<Letter> m(problem.length);
  for (int p = 0; p < problem.length; ++p) m[p] = problem.Chosen(p);
  if (mode == Mode::Pal) {
    for (int p = 0; p < problem.length / 2; ++p) m[problem.length - 1 - p] = kComplement[m[p]];
  }
  return m;
}

std::vector<int> StatesAfter(const Problem& problem, Mode mode, int k) {
  std::vector<int> states;
  StatesAfter(problem, mode, k, states);
  return states;
}

void StatesAfter(const Problem& problem, Mode mode, int k, std::vector<int>& states) {
  states.clear();
  // Before any pair is placed neither side exists, so state 0 is the only state.
  if (k == 0) {
    states.push_back(0);
    return;
  }
  const int n = problem.length;
  struct Codes {
    std::array<int, 16> code;
    int count = 0;
    const int* begin() const { return code.data(); }
    const int* end() const { return code.data() + count; }
  };
  // One code per option of the last letter, and one per neighbour option when that letter is I:
  // three options with one I, beside four neighbour options, give 2 + 4 = 6 codes.
  auto sides = [&](int pos, int neighbour) {
    Codes codes;
    for (int last = 0; last < problem.Count(pos); ++last) {
      const int before = problem.At(pos, last) == kI ? problem.Count(neighbour) : 1;
      for (int b = 0; b < before; ++b) codes.code[codes.count++] = b << 2 | last;
    }
    return codes;
  };
  const Codes rights = sides(n - k, n - k + 1);
  for (int left : sides(k - 1, k - 2)) {
    for (int right : rights) {
      if (mode == Mode::Pal) {
        // The right side mirrors the left one.
        const Side l = LeftSide(problem, k - 1, left), r = RightSide(problem, n - k, right);
        if (r.y != kComplement[l.y] || (l.y == kI && r.x != kComplement[l.x])) continue;
      }
      states.push_back(StateOf(left, right, 0));
      // Only Non keeps both flag values, since a mismatched pair may or may not already lie among
      // the first k pairs.
      if (mode == Mode::Non) states.push_back(StateOf(left, right, 1));
    }
  }
}

}  // namespace quillabet::search_internal
