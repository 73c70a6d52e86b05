// What a plain member of a degenerate primer is, written from the code table
// apart from the search's own tables so that it can judge them.
#pragma once

#include <string_view>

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

}  // namespace quillabet
