// Both nearest-neighbour Tm functions, the equation and the simple formulas
// under any reaction conditions, including zero, negative, huge, NaN and
// infinite concentrations.
#include <cmath>
#include <cstdint>
#include <string>

#include "core/sequence/number.h"
#include "core/sequence/sequence.h"
#include "core/thermo/thermo.h"
#include "core/thermo/thermo_internal.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quillabet;
  fuzz::FuzzInput input(data, size);
  const ReactionConditions conditions = input.Conditions();
  const double dH = input.Number(-159.6), dS = input.Number(-431.9);
  const std::string text = ToUpper(input.Rest());

  const double low = NearestNeighborTmLow(text, conditions);
  const double high = NearestNeighborTmHigh(text, conditions);
  FUZZ_CHECK(!std::isnan(low) && !std::isnan(high), "%g %g", low, high);
  if (text.empty()) FUZZ_CHECK(low == 0 && high == 0);
  const double na = EquivalentSodium(conditions);
  const bool usable = na > 0 && conditions.primerConc > 0;
  if (!usable) FUZZ_CHECK(low == 0 && high == 0, "%g %g", low, high);
  if (text.find('I') == std::string::npos) FUZZ_CHECK(low == high);
  FUZZ_CHECK(NearestNeighborTm(text, InosineSet::Low, conditions) == low);

  // The equation on any sums within the reach of a long primer.
  if (std::isfinite(dH) && std::isfinite(dS) && std::fabs(dH) < 1e7 && std::fabs(dS) < 1e7) {
    const double tm = TmFromSums(dH, dS, text.size(), text, conditions);
    FUZZ_CHECK(!std::isnan(tm), "%g", tm);
    if (!usable) FUZZ_CHECK(tm == 0);
  }

  const double wallace = WallaceTm(text);
  FUZZ_CHECK(wallace >= 0 && wallace <= 4.0 * static_cast<double>(text.size()));
  if (!text.empty() && na > 0 && std::isfinite(na)) {
    FUZZ_CHECK(!std::isnan(GcContentTm(text, conditions)));
  }

  // Temperatures as labels write them: within a twentieth of a degree, read
  // back as the same label.
  for (double t : {low, high, dH, dS}) {
    const std::string written = FormatTemperature(t);
    if (std::isfinite(t) && std::fabs(t) < 1e13) {
      FUZZ_CHECK(std::fabs(ReadNumber(written) - t) <= 0.05 + 1e-9 * std::fabs(t), "%.17g '%s'", t,
                 written.c_str());
      FUZZ_CHECK(FormatTemperature(ReadNumber(written)) == written, "%.17g '%s'", t,
                 written.c_str());
    }
  }
  return 0;
}
