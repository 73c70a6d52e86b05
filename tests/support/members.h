// What a plain member of a degenerate primer is, written from the code table
// apart from the search's own tables so that it can judge them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tests/support/search_reference.h"

namespace quillabet {

// The letters a member may hold where the (upper-case) input holds `code`, in
// choice order: the bases of a degenerate code (the gap as N), the letter
// itself for A, C, G, T and I, "-" for anything else.
inline std::string_view MemberLetters(char code) {
  if (!ChoiceOrder(code).empty()) return ChoiceOrder(code);
  constexpr std::string_view kPlain = "ACGTI";
  const std::size_t at = kPlain.find(code);
  return at == std::string_view::npos ? std::string_view("-") : kPlain.substr(at, 1);
}

inline bool IsMember(std::string_view input, std::string_view member) {
  if (member.size() != input.size()) return false;
  for (std::size_t i = 0; i < input.size(); ++i) {
    if (MemberLetters(input[i]).find(member[i]) == std::string_view::npos) return false;
  }
  return true;
}

// Calls `each` with every member of `input`, in the choice order of each
// position (the last position changing fastest).
template <class Each>
void ForEachMember(std::string_view input, Each&& each) {
  std::string member(input.size(), '-');
  std::vector<std::size_t> choice(input.size(), 0);
  for (;;) {
    for (std::size_t i = 0; i < input.size(); ++i) member[i] = MemberLetters(input[i])[choice[i]];
    each(static_cast<const std::string&>(member));
    std::size_t i = input.size();
    while (i > 0 && ++choice[i - 1] == MemberLetters(input[i - 1]).size()) choice[--i] = 0;
    if (i == 0) return;
  }
}

}  // namespace quillabet
