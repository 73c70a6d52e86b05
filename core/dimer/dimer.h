// Primer-dimer search: complementarity within a primer and across the primer
// set, degenerate codes taken at their most permissive.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quillabet {

// Best count of pairable positions of a primer against itself (length >= 3).
int FindSelfDimer(std::string_view primer);

struct PrimerSetDimer {
  bool found = false;     // an alignment was recorded
  int count = 0;          // pairable positions of the best alignment
  int shorterLength = 0;  // the ratio is count / shorterLength
  bool sameDirection = true;
  int anchor = 0;  // 1-based, in the longer primer
  int length = 0;  // k
  bool reverseIsShorter = false;
};
PrimerSetDimer FindPrimerSetDimer(std::string_view forward, std::string_view reverse);

// The longest primer the dimer search takes on: its working memory is about
// 150 bytes per letter, and its time grows a little faster than the length.
constexpr std::size_t kDimerLengthLimit = 1'000'000;

enum class ChangedPrimer { Forward, Reverse };
// The notes text after a dimer search run for the changed primer; threshold
// in percent; the texts as typed; notes: the current notes text. Lines end
// with CR LF.
std::string SearchDimers(ChangedPrimer changed, std::string_view forward, std::string_view reverse,
                         double threshold, std::string_view notes);

}  // namespace quillabet
