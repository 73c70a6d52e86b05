// The linear programmes of the exact finder: the least integer weight
// a h + b s over the members (a chain of letters) or over one class of them
// (pairs of positions from both ends).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/search/exact_arithmetic.h"
#include "core/search/extremes_problem.h"

namespace quillabet::search_internal {

struct LinearResult {
  bool feasible = false;
  i128 value = 0;
  std::vector<Letter> member;
  std::int64_t h = 0, s = 0;  // the member's sums without the symmetry term
};

// The tables of the linear programmes, kept from one call to the next: a
// solve runs the programmes several times, and tables allocated anew each
// time cost page faults whenever the allocator hands memory back in between.
struct LinearWorkspace {
  using PairTable = std::array<i128, kStates>;
  std::vector<std::array<i128, 16>> chain;
  // The pair programme's tables, one stretch per level over the side codes
  // its positions allow (a few dozen states for bases, up to 512 with I).
  std::vector<i128> completion, outer;
  std::vector<std::size_t> levelStart;
  std::vector<std::array<int, 4>> levelShape;
  std::vector<std::vector<int>> states;
  std::size_t Bytes() const {
    std::size_t states = 0;
    for (const auto& level : this->states) states += level.capacity() * sizeof(int);
    return chain.capacity() * sizeof(chain[0]) +
           (completion.capacity() + outer.capacity()) * sizeof(i128) +
           levelStart.capacity() * sizeof(std::size_t) +
           levelShape.capacity() * sizeof(levelShape[0]) + states;
  }
};

// The least weight over all members, and the member first in the choice
// orders among those of least weight.
LinearResult MinimiseChain(const Problem& problem, i128 weightH, i128 weightS,
                           LinearWorkspace& workspace);
// The same over a class.
LinearResult MinimisePairs(const Problem& problem, Mode mode, i128 weightH, i128 weightS,
                           LinearWorkspace& workspace);

}  // namespace quillabet::search_internal
