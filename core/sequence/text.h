// User text inside messages and one-line fields: no byte of it may end the
// line early, move a terminal's cursor or cut a C string short.
#pragma once

#include <string>
#include <string_view>

namespace quillabet {

// A byte as a message names it: 'X', "a tab", "a blank", or "byte 0xHH" for
// any other byte outside printable ASCII.
std::string ShownByte(char c);

// The text with each control byte (below 0x20, and 0x7F) written as \t, \n,
// \r or \xHH; other bytes, backslashes included, as they are.
std::string Printable(std::string_view text);

}  // namespace quillabet
