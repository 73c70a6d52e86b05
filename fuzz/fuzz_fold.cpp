// The thermodynamic duplex and hairpin of degenerate primers. Input: a mode
// byte, five condition bytes (salt, strands, temperature), then "A<TAB>B" (texts are cut to 14
// letters so that members can be drawn). Checks that the members named form a structure exactly as
// stable as reported, and that a member pair drawn from the input is never more stable than the
// degenerate result (which is the best over all members).
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "core/fold/fold.h"
#include "core/thermo/thermo.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/fuzz_members.h"

namespace {

constexpr std::string_view kCodes = "ACGTRYKMSWBDHVNI";

std::string Primer(std::string_view text) {
  std::string s;
  for (char c : text.substr(0, 14)) s += kCodes[static_cast<unsigned char>(c) % kCodes.size()];
  return s;
}

// A member picked by the bytes of the text.
std::string Member(const std::string& primer, std::string_view text) {
  std::string m;
  for (std::size_t k = 0; k < primer.size(); ++k) {
    // Deoxyinosine pairs as any base here.
    const std::string_view bases =
        primer[k] == 'I' ? std::string_view("ACGT") : quillabet::MemberLetters(primer[k]);
    const unsigned pick = k < text.size() ? static_cast<unsigned char>(text[k]) / 16 : 0;
    m += bases[pick % bases.size()];
  }
  return m;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quillabet;
  fuzz::FuzzInput input(data, size);
  const int mode = input.Byte() % 4;
  // The conditions the window and the command line pass: salt, strands and
  // the temperature, from the defaults to values no mix reaches.
  FoldConditions c;
  c.monovalent = input.Number(c.monovalent);
  c.divalent = input.Number(c.divalent);
  c.dntp = input.Number(c.dntp);
  c.strandConc = input.Number(c.strandConc);
  c.temperature = input.Number(c.temperature);
  // Beyond the temperatures the program accepts, free energies overflow.
  if (!TemperatureInRange(c.temperature)) return 0;
  const std::string_view rest = input.Rest();
  const auto tab = rest.find('\t');
  const std::string_view ta = rest.substr(0, tab);
  const std::string_view tb = tab == std::string_view::npos ? ta : rest.substr(tab + 1);
  const std::string a = Primer(ta), b = Primer(tb);
  if (a.empty() || b.empty()) return 0;
  // The same structure, so the same Tm: both none, or equal up to rounding.
  const auto sameTm = [](const std::optional<double>& x, const std::optional<double>& y) {
    return x.has_value() == y.has_value() && (!x || std::abs(*x - *y) <= 1e-9 * (1 + std::abs(*x)));
  };
  const double slack = 1e-9;
  if (mode == 3) {
    const auto r = MostStableHairpin(a, c);
    const auto drawn = MostStableHairpin(Member(a, tb), c);
    if (!r) {
      FUZZ_CHECK(!drawn, "member folds, primer does not: %s", a.c_str());
      return 0;
    }
    FUZZ_CHECK(std::isfinite(r->deltaG) && r->deltaG < 0, "%s", a.c_str());
    const auto again = MostStableHairpin(r->memberA, c);
    FUZZ_CHECK(again && std::abs(again->deltaG - r->deltaG) <= slack * (1 + std::abs(r->deltaG)),
               "%s", a.c_str());
    FUZZ_CHECK(sameTm(again->tm, r->tm), "%s", a.c_str());
    FUZZ_CHECK(!drawn || drawn->deltaG >= r->deltaG - slack * (1 + std::abs(r->deltaG)), "%s",
               a.c_str());
    return 0;
  }
  const DuplexMode m = static_cast<DuplexMode>(mode);
  const auto r = MostStableDuplex(a, b, m, c);
  const auto drawn = MostStableDuplex(Member(a, tb), Member(b, ta), m, c);
  if (!r) {
    FUZZ_CHECK(!drawn, "member pair pairs, primers do not: %s %s", a.c_str(), b.c_str());
    return 0;
  }
  const std::vector<std::string> drawing = DrawFold(*r);
  FUZZ_CHECK(drawing.size() == 4 && drawing[1].size() == drawing[0].size(), "%s %s", a.c_str(),
             b.c_str());
  // The members named form that duplex, at any temperature.
  const auto again = MostStableDuplex(r->memberA, r->memberB, m, c);
  FUZZ_CHECK(again && std::abs(again->deltaG - r->deltaG) <= slack * (1 + std::abs(r->deltaG)),
             "%s %s at %g C", a.c_str(), b.c_str(), c.temperature);
  FUZZ_CHECK(sameTm(again->tm, r->tm), "%s %s", a.c_str(), b.c_str());
  FUZZ_CHECK(!drawn || drawn->deltaG >= r->deltaG - slack * (1 + std::abs(r->deltaG)), "%s %s",
             a.c_str(), b.c_str());
  return 0;
}
