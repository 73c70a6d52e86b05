// How the program reads numbers from fields and writes numbers into texts.
#pragma once

#include <string>
#include <string_view>

namespace quillabet {

// The longest leading decimal number of a text: optional sign, digits, one "."
// as the decimal point, optional exponent; blanks, tabs and line breaks are
// ignored. 0 when the text does not begin with a number. Never fails; a number
// too large for a double reads as infinity.
double ReadNumber(std::string_view text);

// The number style: a blank before a number that is not negative, "-" before a
// negative one; shortest form with at most 15 significant digits and no zero
// before the point (" .1"); exponent form ("1.12589990684262E+15") from 1e15.
std::string FormatNumber(double value);

// A number with a fixed count of decimals, "." as the point whatever the C
// locale; no "-" before a value that rounds to zero.
std::string FormatFixed(double value, int decimals);

}  // namespace quillabet
