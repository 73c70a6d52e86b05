/*
 * Reads and writes the numbers of fields and texts. ReadNumber gathers the leading number into a
 * compact text, dropping every blank, and hands it to from_chars; FormatNumber and FormatFixed
 * start from to_chars and then reshape its text into the program's number style.
 */
#include "core/sequence/number.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace quillabet {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

void SkipBlanks(std::string_view text, std::size_t& at) {
  while (at < text.size() && IsBlank(text[at])) ++at;
}

// Moves past an optional sign; true for a minus.
bool ReadSign(std::string_view text, std::size_t& at) {
  if (at >= text.size() || (text[at] != '+' && text[at] != '-')) return false;
  return text[at++] == '-';
}

}  // namespace

double ReadNumber(std::string_view text) {
  // Gather the leading number without its blanks, then convert it with
  // from_chars, which ignores the C locale ("." is always the point).
  std::string number;
  std::size_t i = 0;
  auto skip = [&] { SkipBlanks(text, i); };
  skip();
  const bool negative = ReadSign(text, i);
  long long intDigits = 0;     // significant digits before the point
  long long leadingZeros = 0;  // zeros right after the point, before any digit
  bool anyDigit = false;
  bool nonZeroSeen = false;
  // A blank is skipped after each digit as well as before the first, so "1 2" reads as 12.
  for (skip(); i < text.size() && IsDigit(text[i]); ++i, skip()) {
    number += text[i];
    anyDigit = true;
    if (text[i] != '0') nonZeroSeen = true;
    // Digits count only from the first nonzero one, so "007" gives intDigits 2.
    if (nonZeroSeen) ++intDigits;
  }
  if (i < text.size() && text[i] == '.') {
    number += '.';
    for (++i, skip(); i < text.size() && IsDigit(text[i]); ++i, skip()) {
      number += text[i];
      anyDigit = true;
      if (text[i] != '0') nonZeroSeen = true;
      // Counts zeros between the point and the first nonzero digit, and only when no nonzero digit
      // came before the point: ".005" gives 2.
      if (!nonZeroSeen) ++leadingZeros;
    }
  }
  // A lone sign, a lone point or a text without digits reads as 0.
  if (!anyDigit) return 0;
  long long exponent = 0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t j = i + 1;
    auto skipAt = [&] { SkipBlanks(text, j); };
    skipAt();
    const bool expNegative = ReadSign(text, j);
    skipAt();
    // Without a digit after it, the "e" and its sign are ignored and the number stands as read:
    // "3e" reads as 3.
    if (j < text.size() && IsDigit(text[j])) {
      std::string exponentText;
      for (; j < text.size() && IsDigit(text[j]); ++j, skipAt()) {
        // At most 12 exponent digits are kept, so stoll never overflows.
        if (exponentText.size() < 12) exponentText += text[j];
      }
      exponent = std::stoll(exponentText) * (expNegative ? -1 : 1);
      number += 'e';
      number += std::to_string(exponent);
    }
  }
  double value = 0;
  const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
  if (result.ec == std::errc::result_out_of_range) {
    if (!nonZeroSeen) {
      value = 0;
    } else {
      // Out of range: decide between overflow and underflow by the decimal
      // exponent of the first significant digit.
      const long long magnitude = exponent + (intDigits > 0 ? intDigits : -leadingZeros);
      value = magnitude > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    }
  }
  return negative ? -value : value;
}

std::string FormatNumber(double value) {
  if (std::isnan(value)) return " NaN";
  if (std::isinf(value)) return value > 0 ? " Infinity" : "-Infinity";
  // -0 compares equal to 0, so this assignment turns it into +0.
  if (value == 0) value = 0;  // no "-0"
  char buffer[64];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
  std::string digits(buffer, result.ptr);
  for (char& c : digits) {
    if (c == 'e') c = 'E';
  }
  const bool negative = !digits.empty() && digits[0] == '-';
  if (negative) digits.erase(0, 1);
  // Takes off the zero before the point: "0.25" becomes ".25".
  if (digits.size() > 1 && digits[0] == '0' && digits[1] == '.') digits.erase(0, 1);
  return (negative ? "-" : " ") + digits;
}

std::string FormatFixed(double value, int decimals) {
  char buffer[400];
  const auto written =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  std::string text(buffer, written.ptr);
  // A text made only of "-", "0" and "." is a negative value that rounded to zero: "-0.00" becomes
  // "0.00".
  if (text[0] == '-' && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
  return text;
}

}  // namespace quillabet
