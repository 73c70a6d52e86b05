// The Tm report of a result field, for any text and conditions.
#include <cstdint>
#include <string>

#include "core/sequence/number.h"
#include "core/sequence/sequence.h"
#include "core/thermo/thermo.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quillabet;
  fuzz::FuzzInput input(data, size);
  const ReactionConditions conditions = input.Conditions();
  // The low bit of the byte picks the kind.
  const TmKind kind = input.Byte() % 2 ? TmKind::Highest : TmKind::Lowest;
  const std::string text = ToUpper(input.Rest());

  const TmReport report = FormatTmReport(text, kind, conditions);
  // An empty text gives an empty report and nothing more to check.
  if (text.empty()) {
    FUZZ_CHECK(report.text.empty());
    return 0;
  }
  const std::string& s = report.text;
  FUZZ_CHECK(s.rfind("Tm", 0) == 0, "'%s'", s.c_str());
  // Every non-empty report ends with the nearest-neighbour label and the text length in the number
  // style.
  const std::string tail =
      "C(Nearest Neighbor);" + FormatNumber(static_cast<double>(text.size())) + "nt";
  FUZZ_CHECK(s.size() > tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0,
             "'%s'", s.c_str());
  const bool fallback =
      s.find("C(Wallace);") != std::string::npos || s.find("C(GCcontent);") != std::string::npos;
  // The report is red exactly when a Wallace or GC-content value appears in it.
  FUZZ_CHECK(report.red == fallback, "'%s'", s.c_str());
  FUZZ_CHECK(s.find("NaN") == std::string::npos, "'%s'", s.c_str());
  if (!report.red) {
    // A black report shows a trusted value, between 20 and 80.
    const double shown = ReadNumber(s.substr(2));
    FUZZ_CHECK(shown >= 20 && shown <= 80, "'%s'", s.c_str());
  }
  return 0;
}
