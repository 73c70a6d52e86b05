/*
 * Makes user bytes safe to show in messages and one-line fields. ShownByte names a single byte,
 * while Printable escapes the control bytes of a whole text with upper-case hex digits.
 */
#include "core/sequence/text.h"

#include <algorithm>

namespace quillabet {
namespace {

constexpr const char* kHex = "0123456789ABCDEF";

// Bytes from 0x80 up are not control bytes here, so Printable keeps them as they are.
bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7f; }

}  // namespace

std::string ShownByte(char c) {
  const auto byte = static_cast<unsigned char>(c);
  if (c == '\t') return "a tab";
  if (c == ' ') return "a blank";
  // Only printable ASCII other than the blank is quoted. Every other byte, including those from
  // 0x80 up, is named by its hex value.
  if (byte > ' ' && byte < 0x7f) return std::string("'") + c + "'";
  return std::string("byte 0x") + kHex[byte >> 4] + kHex[byte & 15];
}

std::string Printable(std::string_view text) {
  // When no control byte is present, the text is returned unchanged without escaping.
  if (std::none_of(text.begin(), text.end(),
                   [](char c) { return IsControl(static_cast<unsigned char>(c)); })) {
    return std::string(text);
  }
  std::string shown;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (!IsControl(byte)) {
      shown += c;
    } else if (c == '\t') {
      shown += "\\t";
    } else if (c == '\n') {
      shown += "\\n";
    } else if (c == '\r') {
      shown += "\\r";
    } else {
      shown += {'\\', 'x', kHex[byte >> 4], kHex[byte & 15]};
    }
  }
  return shown;
}

}  // namespace quillabet
