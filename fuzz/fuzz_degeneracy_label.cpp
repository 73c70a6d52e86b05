// The length-and-degeneracy label and the degeneracy count of any field text.
#include <cstdint>
#include <string>

#include "core/sequence/number.h"
#include "core/sequence/sequence.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quillabet;
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  const double d = CountDegeneracy(text);
  FUZZ_CHECK(text.empty() ? d == 0 : d >= 1);
  FUZZ_CHECK(d <= 4 * kDegeneracyCap);
  FUZZ_CHECK(CountDegeneracy(ToUpper(text)) == d);
  // Below the cap the count is a product, independent of the order.
  const std::string reversed(text.rbegin(), text.rend());
  if (d <= kDegeneracyCap) FUZZ_CHECK(CountDegeneracy(reversed) == d);

  const std::string label = FormatDegeneracyLabel(text);
  FUZZ_CHECK(label.empty() == text.empty());
  if (text.empty()) return 0;
  FUZZ_CHECK(label.rfind("degeneracy", 0) == 0);
  FUZZ_CHECK(label.size() >= 2 && label.substr(label.size() - 2) == "nt");
  // The length part is the number of bytes of the text, as typed.
  const auto sep = label.rfind(" ; ");
  FUZZ_CHECK(sep != std::string::npos);
  const std::string length = label.substr(sep + 3, label.size() - sep - 5);
  FUZZ_CHECK(length == FormatNumber(static_cast<double>(text.size())), "%s", label.c_str());
  FUZZ_CHECK(ReadNumber(length) == static_cast<double>(text.size()));
  const std::string degeneracy = label.substr(10, sep - 10);
  if (d > kDegeneracyCap) {
    FUZZ_CHECK(degeneracy == "Overflow");
  } else {
    FUZZ_CHECK(degeneracy == FormatNumber(d), "%s", label.c_str());
  }
  return 0;
}
