// The annealing-temperature caption for any pair of result texts, product
// length and conditions.
#include <cmath>
#include <cstdint>
#include <string>

#include "core/sequence/number.h"
#include "core/thermo/thermo.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quillabet;
  fuzz::FuzzInput input(data, size);
  const ReactionConditions conditions = input.Conditions();
  // The length comes from the control byte after the conditions: byte 0 gives 500, small bytes
  // pick NaN, infinities, zero and other awkward values, and other bytes scale 500 by (b - 128) /
  // 16, so negative lengths are reached too.
  const double length = input.Number(500);
  const std::string_view text = input.Rest();
  const auto tab = text.find('\t');
  const std::string_view forward = text.substr(0, tab);
  // With no tab the whole text is the forward primer and the reverse is empty; otherwise the split
  // is at the first tab, so any later tabs stay in the reverse text.
  const std::string_view reverse = tab == std::string_view::npos ? "" : text.substr(tab + 1);

  const auto caption = AnnealingTemperatureCaption(forward, reverse, length, conditions);
  // Whether a caption comes out depends only on the reverse text being non-empty, not on the
  // forward text.
  FUZZ_CHECK(caption.has_value() == !reverse.empty());
  if (!caption) return 0;
  const std::string& s = *caption;
  FUZZ_CHECK(s.rfind("Ta=", 0) == 0 && s.size() > 5 && s.substr(s.size() - 2) == " C", "'%s'",
             s.c_str());
  FUZZ_CHECK(s.find("NaN") == std::string::npos, "'%s'", s.c_str());
  // The search starts at 3, past "Ta=", so the dash found is the one between the two bounds.
  const auto dash = s.find(" -", 3);
  FUZZ_CHECK(dash != std::string::npos, "'%s'", s.c_str());
  // The values are temperatures as labels write them.
  const std::string low = s.substr(3, dash - 3), high = s.substr(dash + 2, s.size() - dash - 4);
  for (const std::string& t : {low, high}) {
    // Each bound must survive a read-and-format round trip unchanged; infinite bounds are accepted
    // in their spelled forms, with a leading space for the positive one.
    FUZZ_CHECK(t == FormatTemperature(ReadNumber(t)) || t == " Infinity" || t == "-Infinity",
               "'%s'", s.c_str());
  }
  return 0;
}
