// The extreme-Tm search written the plain way: every candidate is built as a
// whole text and judged by the Tm function. Slow (cubic in the length during
// the building phase); kept to check the fast search, which must choose the
// same sequences from the same random draws and clock readings.
#pragma once

#include <string>
#include <string_view>

#include "core/search/search.h"

namespace quillabet {

// The bases of a code in the order they are tried; empty for codes without
// one (A, C, G, T, I and characters outside the alphabet).
std::string_view ChoiceOrder(char code);

// SearchExtremeTm without the exact finish.
std::string SearchExtremeTmReference(std::string_view input, SearchDirection direction,
                                     double timeLimitSeconds, const ReactionConditions& conditions,
                                     SearchObserver& observer, const RandomSource& random,
                                     const Clock& clock);

}  // namespace quillabet
