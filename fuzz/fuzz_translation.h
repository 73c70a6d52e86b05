// Checks shared by the translation targets: the shapes a triplet's result
// can take.
#pragma once

#include <cctype>
#include <string_view>

namespace quillabet::fuzz {

inline bool IsResultLetter(char c) { return (c >= 'A' && c <= 'Z') || c == '*' || c == '-'; }

// The length of the one triplet result that starts text: a letter, "*" or
// "-"; "(X/Y)"; "(XY*)"; "( n )" with n >= 3. 0 when none starts there.
inline std::size_t TripletResultLength(std::string_view text) {
  if (text.empty()) return 0;
  if (text[0] != '(') return IsResultLetter(text[0]) ? 1 : 0;
  if (text.size() >= 5 && IsResultLetter(text[1]) && text[2] == '/' && IsResultLetter(text[3]) &&
      text[4] == ')') {
    return 5;
  }
  if (text.size() >= 5 && std::isupper(static_cast<unsigned char>(text[1])) &&
      std::isupper(static_cast<unsigned char>(text[2])) && text[3] == '*' && text[4] == ')') {
    return 5;
  }
  if (text.size() >= 5 && text[1] == ' ') {
    std::size_t i = 2;
    int count = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
      count = count * 10 + (text[i] - '0');
      if (++i > 4) return 0;
    }
    if (i > 2 && count >= 3 && i + 1 < text.size() && text[i] == ' ' && text[i + 1] == ')') {
      return i + 2;
    }
  }
  return 0;
}

// The number of triplet results the text is made of; -1 when it is not made
// of them.
inline long CountTripletResults(std::string_view text) {
  long count = 0;
  while (!text.empty()) {
    const std::size_t n = TripletResultLength(text);
    if (n == 0) return -1;
    text.remove_prefix(n);
    ++count;
  }
  return count;
}

}  // namespace quillabet::fuzz
