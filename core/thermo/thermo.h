// Melting temperature by nearest-neighbour thermodynamics: the unified
// Watson-Crick parameters of SantaLucia (1998), the deoxyinosine parameters of
// Watkins and SantaLucia (2005), three Tm equations under the user's reaction
// conditions, the Tm report of a result field and the annealing temperature.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quillabet {

enum class InosineSet { Low, High };
enum class TmMethod { Original, Rychlik, SantaLucia };
enum class ApplicationMode { Pcr, Hybridization };

// Read from the window (or the command line) when a computation runs.
struct ReactionConditions {
  double monovalent = 50;   // mM
  double divalent = 1.5;    // mM
  double dntp = 0.8;        // mM
  double primerConc = 500;  // nM, each primer
  TmMethod method = TmMethod::Original;
  ApplicationMode application = ApplicationMode::Pcr;
  bool excludeErroneous = true;
  friend bool operator==(const ReactionConditions&, const ReactionConditions&) = default;
};

// Sums in exact fixed point: every parameter is a whole number of hundredths,
// so the sums do not depend on the order of the additions.
struct NearestNeighborSums {
  std::int64_t dH = 0;  // hundredths of kcal/mol
  std::int64_t dS = 0;  // hundredths of cal/(mol K)
  double DeltaH() const { return static_cast<double>(dH) / 100.0; }
  double DeltaS() const { return static_cast<double>(dS) / 100.0; }
  NearestNeighborSums& operator+=(const NearestNeighborSums& o) {
    dH += o.dH;
    dS += o.dS;
    return *this;
  }
  friend NearestNeighborSums operator+(NearestNeighborSums a, const NearestNeighborSums& b) {
    return a += b;
  }
  friend bool operator==(const NearestNeighborSums&, const NearestNeighborSums&) = default;
};

// Sequence: non-empty, upper case.
NearestNeighborSums SumNearestNeighbors(std::string_view sequence, InosineSet set, bool exclude);
bool IsSelfComplementary(std::string_view sequence);

// The sodium equivalent of the cations, mol/L, as the Tm equations read it
// (von Ahsen et al. 2001): divalent cations count as 120 sqrt([Mg] - [dNTP]),
// and when the dNTPs bind all of them the divalent term is dropped. The fold
// model reads the cations in primer3's form of the same rule
// (fold::SodiumEquivalent), which differs only for a negative dNTP figure
// without magnesium. Each is right for its own model and parameters.
double EquivalentSodium(const ReactionConditions& conditions);

// Some cations and some primer, each positive and finite: what every Tm
// equation needs.
bool UsableConditions(const ReactionConditions& conditions);

// The lowest temperature there is, in Celsius.
constexpr double kAbsoluteZero = -273.15;

// The temperatures a user may ask a computation about (an annealing or a fold
// temperature): above absolute zero and up to kHighestTemperature; NaN is out.
constexpr double kHighestTemperature = 150;
constexpr bool TemperatureInRange(double celsius) {
  return celsius > kAbsoluteZero && celsius <= kHighestTemperature;
}

// A temperature an equation gave, as a melting temperature: none when it is
// not finite or at or below absolute zero. Every Tm a result shows passes
// through here.
std::optional<double> AsTm(double celsius);

// The melting temperature of a sequence (upper case), or none: the conditions
// are unusable, the text is empty, or the equation gives no temperature above
// absolute zero (a sequence too short for a Tm, a zero denominator).
std::optional<double> MeltingTemperature(std::string_view sequence, InosineSet set,
                                         const ReactionConditions& conditions);
// The same from a plain member's sums.
std::optional<double> MeltingTemperature(const NearestNeighborSums& sums, std::size_t length,
                                         bool selfComplementary,
                                         const ReactionConditions& conditions);

// Why a sequence has no melting temperature under these conditions, as one
// line starting "no Tm: ".
std::string NoTmReason(const ReactionConditions& conditions);

// The Tm equation as the design window's Tm reports and Ta caption read it:
// 0 where it gives no temperature (unusable conditions, a zero denominator,
// an underflowing concentration term), and any value, absolute zero and
// below too. Results shown elsewhere take MeltingTemperature.
double TmFromSums(const NearestNeighborSums& sums, std::size_t length, double degeneracy,
                  bool selfComplementary, const ReactionConditions& conditions);

double NearestNeighborTm(std::string_view sequence, InosineSet set,
                         const ReactionConditions& conditions);
double NearestNeighborTmLow(std::string_view sequence, const ReactionConditions& conditions);
double NearestNeighborTmHigh(std::string_view sequence, const ReactionConditions& conditions);
double WallaceTm(std::string_view sequence);
// 0 for the empty text and for unusable cations, although the report only
// calls it for a sequence whose nearest-neighbour Tm exceeded 80.
double GcContentTm(std::string_view sequence, const ReactionConditions& conditions);

// " 62.3", " 53", "-18.4": rounded to one decimal (an exact half away from
// zero), then written in the number style; independent of the C locale.
std::string FormatTemperature(double celsius);

enum class TmKind { Lowest, Highest };
struct TmReport {
  std::string text;
  bool red = false;  // a fallback report
};
// Sequence: upper case. The empty text gives an empty black report.
TmReport FormatTmReport(std::string_view sequence, TmKind kind,
                        const ReactionConditions& conditions);

// The caption of the annealing-temperature button for the lowest-Tm forward
// and reverse sequences and the expected product length; nullopt when the
// reverse sequence is empty (the caption stays as it is). Any length answers
// at once: the modelled product is never built. A NaN length counts as no
// insert; +infinity gives the limit of an endless insert.
std::optional<std::string> AnnealingTemperatureCaption(std::string_view lowestForward,
                                                       std::string_view lowestReverse,
                                                       double productLength,
                                                       const ReactionConditions& conditions);

// The annealing-temperature range as the caption shows it: each end rounded
// to one decimal, as FormatTemperature writes it.
struct TaRange {
  double low = 0;
  double high = 0;
  friend bool operator==(const TaRange&, const TaRange&) = default;
};
// As AnnealingTemperatureCaption, the values rather than the caption.
std::optional<TaRange> AnnealingTemperatureRange(std::string_view lowestForward,
                                                 std::string_view lowestReverse,
                                                 double productLength,
                                                 const ReactionConditions& conditions);
// "Ta= 44.7 - 80.8 C".
std::string FormatTaRange(const TaRange& range);

}  // namespace quillabet
