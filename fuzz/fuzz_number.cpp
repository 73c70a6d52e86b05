// ReadNumber on any field text, and the number style on any double.
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/sequence/number.h"
#include "fuzz/fuzz_input.h"

namespace {

// The number style: a blank or a minus sign, then digits with at most one
// point and an optional "E+nn" / "E-nn" part, or the names of the non-finite.
bool IsStyled(const std::string& s) {
  if (s.size() < 2 || (s[0] != ' ' && s[0] != '-')) return false;
  const std::string body = s.substr(1);
  if (body == "NaN" || body == "Infinity") return true;
  std::size_t i = 0, digits = 0, significant = 0;
  bool point = false;
  for (; i < body.size() && (std::isdigit(static_cast<unsigned char>(body[i])) || body[i] == '.');
       ++i) {
    if (body[i] == '.') {
      if (point) return false;
      point = true;
    } else {
      ++digits;
      if (significant > 0 || body[i] != '0') ++significant;
    }
  }
  if (digits == 0 || significant > 15) return false;
  if (body[0] == '0' && body.size() > 1) return false;  // " .5", never " 0.5"
  if (i == body.size()) return body.back() != '.';
  if (body[i] != 'E' || i + 1 >= body.size()) return false;
  if (body[i + 1] != '+' && body[i + 1] != '-') return false;
  std::size_t expDigits = 0;
  for (std::size_t j = i + 2; j < body.size(); ++j, ++expDigits) {
    if (!std::isdigit(static_cast<unsigned char>(body[j]))) return false;
  }
  return expDigits >= 2;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quillabet;
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  // Any text reads as a number, never NaN.
  const double read = ReadNumber(text);
  FUZZ_CHECK(!std::isnan(read));
  const std::string styled = FormatNumber(read);
  FUZZ_CHECK(IsStyled(styled), "'%s'", styled.c_str());
  // Writing and reading again is stable after one round.
  if (std::isfinite(read)) {
    FUZZ_CHECK(FormatNumber(ReadNumber(styled)) == styled, "'%s'", styled.c_str());
  }

  // Any double, from the first eight bytes.
  double value = 0;
  std::memcpy(&value, data, size < sizeof value ? size : sizeof value);
  const std::string written = FormatNumber(value);
  FUZZ_CHECK(IsStyled(written), "'%s'", written.c_str());
  FUZZ_CHECK((written[0] == '-') == (value < 0), "'%s'", written.c_str());
  if (std::isfinite(value)) {
    // The style keeps 15 significant digits: a number that has no more reads
    // back exactly.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.14e", value);
    const double fifteen = std::strtod(buffer, nullptr);
    if (std::isfinite(fifteen) && (fifteen == 0 || std::fabs(fifteen) >= 2.3e-308)) {
      FUZZ_CHECK(ReadNumber(FormatNumber(fifteen)) == fifteen, "%s -> '%s'", buffer,
                 FormatNumber(fifteen).c_str());
    }
    // The largest doubles write as 15 digits above the range and read back
    // as infinite.
    if (std::fabs(value) < 1.79769313486231e308) {
      FUZZ_CHECK(FormatNumber(ReadNumber(written)) == written, "'%s'", written.c_str());
    }
  } else {
    FUZZ_CHECK(written == " NaN" || written == " Infinity" || written == "-Infinity");
  }
  return 0;
}
