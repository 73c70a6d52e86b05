/*
 * Checks the melting-temperature code: nearest-neighbour sums over plain, degenerate and inosine
 * texts under the two inosine parameter sets, the Tm equations for three methods and two
 * applications, how unusable conditions and non-physical values are turned away, the formatted Tm
 * reports with their fallbacks, and the annealing-temperature caption computed from a modelled
 * product. Parameterised suites feed fixed published cases through both inosine sets.
 * ConcentrationForTm bisects the primer concentration to land a Tm exactly on a report threshold,
 * and Insert builds the alternating repeat that stands between the primers in a modelled product.
 * Two independent checks close the file: rows of an external oligotm table, and ReferenceModel, a
 * plain string-keyed transcription of the tables that random texts are compared against.
 */
#include "core/thermo/thermo.h"
#include "core/thermo/thermo_internal.h"
#include "tests/support/test_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/search/profile.h"
#include "core/sequence/number.h"
#include "core/sequence/sequence.h"
#include "core/thermo/thermo_internal.h"

namespace quillabet {
namespace {

// Names the excludeErroneous argument of the sums, so that !kExclude reads as keeping the
// erroneous parameters.
constexpr bool kExclude = true;

// One expected pair of sums; dH is multiplied by 1000 in the equations below, so it is given in
// thousands of the unit of dS.
struct SumsCase {
  const char* sequence;
  InosineSet set;
  bool exclude;
  double dH;
  double dS;
};

// Lets gtest print a failing parameter as its text, set and flag rather than as raw bytes.
void PrintTo(const SumsCase& c, std::ostream* os) {
  *os << c.sequence << (c.set == InosineSet::Low ? " Low" : " High")
      << (c.exclude ? " excluding" : " including");
}

class SumsTest : public testing::TestWithParam<SumsCase> {};

// The tolerance only has to absorb the rounding of added decimals, because each expected value is
// an exact sum of table entries.
TEST_P(SumsTest, MatchesPublishedTables) {
  const SumsCase& c = GetParam();
  const NearestNeighborSums sums = SumNearestNeighbors(c.sequence, c.set, c.exclude);
  EXPECT_NEAR(sums.DeltaH(), c.dH, 1e-9) << c.sequence;
  EXPECT_NEAR(sums.DeltaS(), c.dS, 1e-9) << c.sequence;
}

// "A" has no step and two A/T ends, so it gets twice (2.3, 4.1), that is 4.6 and 8.2; "S" has no
// step and no A/T or G/C end, and only the self-complementary -1.4 in dS remains.
INSTANTIATE_TEST_SUITE_P(
    Sequences, SumsTest,
    testing::Values(SumsCase{"ACGT", InosineSet::Low, kExclude, -22.8, -65.2},
                    SumsCase{"ACGT", InosineSet::High, kExclude, -22.8, -65.2},
                    SumsCase{"ACGTACGTACGTACGTACGT", InosineSet::Low, kExclude, -161.2, -438.4},
                    SumsCase{"ACGTACGTACGTACGTACGT", InosineSet::High, kExclude, -161.2, -438.4},
                    SumsCase{"GAYTTYAARATHGG", InosineSet::Low, kExclude, -39.2, -112.5},
                    SumsCase{"GAYTTYAARATHGG", InosineSet::High, kExclude, -39.2, -112.5},
                    SumsCase{"A", InosineSet::Low, kExclude, 4.6, 8.2},
                    SumsCase{"S", InosineSet::High, kExclude, 0, -1.4},
                    SumsCase{"AIA", InosineSet::High, kExclude, 0.7, -6.6},
                    SumsCase{"AIA", InosineSet::Low, kExclude, 3.8, 3.2},
                    SumsCase{"AIA", InosineSet::Low, !kExclude, 3.8 + 0.49, 3.2},
                    SumsCase{"CCIGGIAAIGA", InosineSet::High, kExclude, -60.8, -171.9},
                    SumsCase{"CCIGGIAAIGA", InosineSet::Low, kExclude, -35.1, -103.9},
                    // G/C ends gain +0.1 each when the erroneous parameters are kept.
                    SumsCase{"GCGCATTAGCCGATCGATTA", InosineSet::Low, kExclude, -159.6, -431.9},
                    SumsCase{"GCGCATTAGCCGATCGATTA", InosineSet::Low, !kExclude, -159.5, -431.9},
                    // II: (+2.3, +4.4) in High, nothing in Low.
                    SumsCase{"II", InosineSet::High, kExclude, 2.3,
                             4.4 - 1.4},  // II is its own complement
                    SumsCase{"II", InosineSet::Low, kExclude, 0, -1.4}));

// StepTerm takes the letter before the step, the step's two letters and the letter after it; its
// sums are the table values times 100, so the High CI otherwise row (-1.0, -2.4) reads -100, -240.
TEST(SumsTest, TerminalInosineStepsTakeTheOtherwiseRow) {
  // XI at the end has no letter after it; IY at the start none before it.
  EXPECT_EQ(StepTerm('A', 'C', 'I', kNoLetter, InosineSet::High, kExclude),
            (NearestNeighborSums{-100, -240}));
  // IG with no letter before it cannot match the High IG row that needs a neighbour, so it falls
  // to the otherwise row (-7.0, -20.0).
  EXPECT_EQ(StepTerm(kNoLetter, 'I', 'G', 'A', InosineSet::High, kExclude),
            (NearestNeighborSums{-700, -2000}));
  // Low IC with no letter before it skips the AG and C rows and takes (-7.6, -22.2).
  EXPECT_EQ(StepTerm(kNoLetter, 'I', 'C', 'A', InosineSet::Low, kExclude),
            (NearestNeighborSums{-760, -2220}));
  // A degenerate neighbour counts as "otherwise" too.
  EXPECT_EQ(StepTerm('A', 'G', 'I', 'N', InosineSet::High, kExclude),
            (NearestNeighborSums{-780, -2110}));
}

// The sum over a text must equal its steps plus the two end terms, here on a text mixing inosine
// runs, N runs and plain bases, under both sets and both exclusion flags.
TEST(SumsTest, EqualsStepAndInitiationTermsAddedUp) {
  const std::string s = "GICATIITACGNNIGCIATGIIC";
  for (InosineSet set : {InosineSet::Low, InosineSet::High}) {
    for (bool exclude : {false, true}) {
      NearestNeighborSums expected;
      for (std::size_t i = 0; i + 1 < s.size(); ++i) {
        // Positions past either end are passed as kNoLetter, exactly as the sum itself sees them.
        expected += StepTerm(i > 0 ? s[i - 1] : kNoLetter, s[i], s[i + 1],
                             i + 2 < s.size() ? s[i + 2] : kNoLetter, set, exclude);
      }
      expected += InitiationTerm(s.front(), exclude) + InitiationTerm(s.back(), exclude);
      EXPECT_EQ(SumNearestNeighbors(s, set, exclude), expected);
    }
  }
}

TEST(SelfComplementaryTest, ComparesWithTheReverseComplement) {
  EXPECT_TRUE(IsSelfComplementary("ACGT"));
  EXPECT_TRUE(IsSelfComplementary("S"));
  EXPECT_TRUE(IsSelfComplementary("NIN"));
  EXPECT_TRUE(IsSelfComplementary("RY"));
  EXPECT_FALSE(IsSelfComplementary("A"));
  EXPECT_FALSE(IsSelfComplementary("ACGA"));
  EXPECT_FALSE(IsSelfComplementary("GCGCATTAGCCGATCGATTA"));
}

// Start conditions unless changed.
ReactionConditions With(TmMethod method, ApplicationMode application) {
  // A copy of the start conditions with only the method and the application changed.
  ReactionConditions c;
  c.method = method;
  c.application = application;
  return c;
}

struct TmCase {
  const char* sequence;
  TmMethod method;
  ApplicationMode application;
  double tm;
};

void PrintTo(const TmCase& c, std::ostream* os) {
  *os << c.sequence << " method " << static_cast<int>(c.method) << " application "
      << static_cast<int>(c.application);
}

class TmTest : public testing::TestWithParam<TmCase> {};

// Both sets must give the published value, since the sets differ only in rows for steps that
// contain I.
TEST_P(TmTest, BothSetsGiveThePublishedValue) {
  const TmCase& c = GetParam();
  const ReactionConditions conditions = With(c.method, c.application);
  // The expected values are given to three decimals, hence the tolerance of half a unit in the
  // last place.
  EXPECT_NEAR(NearestNeighborTmLow(c.sequence, conditions), c.tm, 5e-4) << c.sequence;
  EXPECT_NEAR(NearestNeighborTmHigh(c.sequence, conditions), c.tm, 5e-4) << c.sequence;
}

constexpr auto kPcr = ApplicationMode::Pcr;
constexpr auto kHyb = ApplicationMode::Hybridization;

// A self-complementary text keeps the factor x at 1 in both applications, which is why its PCR and
// hybridisation values are equal.
INSTANTIATE_TEST_SUITE_P(
    Equations, TmTest,
    testing::Values(TmCase{"GCGCATTAGCCGATCGATTA", TmMethod::Original, kPcr, 52.978},
                    TmCase{"GCGCATTAGCCGATCGATTA", TmMethod::Original, kHyb, 50.988},
                    TmCase{"GCGCATTAGCCGATCGATTA", TmMethod::Rychlik, kPcr, 58.878},
                    TmCase{"GCGCATTAGCCGATCGATTA", TmMethod::Rychlik, kHyb, 56.820},
                    TmCase{"GCGCATTAGCCGATCGATTA", TmMethod::SantaLucia, kPcr, 63.577},
                    TmCase{"GCGCATTAGCCGATCGATTA", TmMethod::SantaLucia, kHyb, 61.631},
                    // Self-complementary: the application does not matter.
                    TmCase{"ACGTACGTACGTACGTACGT", TmMethod::Original, kPcr, 51.687},
                    TmCase{"ACGTACGTACGTACGTACGT", TmMethod::Original, kHyb, 51.687},
                    TmCase{"ACGTACGTACGTACGTACGT", TmMethod::Rychlik, kHyb, 57.484},
                    TmCase{"ACGTACGTACGTACGTACGT", TmMethod::SantaLucia, kHyb, 62.351}));

// Concentrations are in mM and the equivalent sodium is in M: with divalent below the dNTPs only
// the monovalent term divided by 1000 is left, 0.05.
TEST(TmTest, ConditionsEnterThroughEquivalentSodium) {
  ReactionConditions c;
  EXPECT_NEAR(EquivalentSodium(c), 0.150399, 1e-6);
  c.divalent = 0.5;  // below the dNTPs: the divalent term is dropped
  EXPECT_DOUBLE_EQ(EquivalentSodium(c), 0.05);
  EXPECT_NEAR(NearestNeighborTmLow("GCGCATTAGCCGATCGATTA", c), 45.512, 5e-4);
  EXPECT_NEAR(GcContentTm("GCGCATTAGCCGATCGATTA", c), 55.155, 5e-4);
  c.divalent = c.dntp;  // equal: the divalent term is 0
  EXPECT_DOUBLE_EQ(EquivalentSodium(c), 0.05);
}

// The expected value is the Original equation with x = 1 and 5e-7 M of primer, with the degeneracy
// of 24 multiplying the 55.6 inside the logarithm.
TEST(TmTest, DegeneracyDividesTheConcentration) {
  // GAYTTYAARATHGG stands for 24 plain sequences.
  const ReactionConditions c;
  const NearestNeighborSums sums = SumNearestNeighbors("GAYTTYAARATHGG", InosineSet::Low, true);
  const double expected =
      1000 * sums.DeltaH() / (sums.DeltaS() + 1.987 * std::log(5e-7 / (55.6 * 24))) - 273.15 +
      16.6 * std::log10(EquivalentSodium(c) / (1 + 0.7 * EquivalentSodium(c)));
  EXPECT_NEAR(NearestNeighborTmLow("GAYTTYAARATHGG", c), expected, 1e-9);
}

TEST(TmTest, SimpleFormulas) {
  const ReactionConditions c;
  EXPECT_EQ(WallaceTm("GCGCATTAGCCGATCGATTA"), 60);
  EXPECT_EQ(WallaceTm(""), 0);
  EXPECT_EQ(WallaceTm("SWNI-"), 0);
  EXPECT_NEAR(GcContentTm("GCGCATTAGCCGATCGATTA", c), 62.621, 5e-4);
  EXPECT_EQ(GcContentTm("", c), 0);
  ReactionConditions noSalt;
  noSalt.monovalent = 0;
  noSalt.divalent = 0;
  // With no cations at all the GC-content formula gives 0 instead of a value.
  EXPECT_EQ(GcContentTm("GCGC", noSalt), 0);
}

// The window's reports read 0 where a result has no Tm at all.
TEST(TmTest, UnusableConditionsGiveNoTmAndZeroInTheReports) {
  // Primer concentrations that are zero, negative, NaN or infinite, and cations that leave no
  // equivalent sodium (monovalent 0 with divalent not above the dNTPs) or that are negative or not
  // finite.
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  auto primer = [](double nM) {
    ReactionConditions c;
    c.primerConc = nM;
    return c;
  };
  auto cations = [](double mono, double di, double dntp) {
    ReactionConditions c;
    c.monovalent = mono;
    c.divalent = di;
    c.dntp = dntp;
    return c;
  };
  const ReactionConditions unusable[] = {
      primer(0),
      primer(-5),
      primer(nan),
      primer(inf),
      cations(0, 0.8, 0.8),
      cations(0, 0.5, 0.8),
      cations(-200, 1.5, 0.8),
      cations(nan, 1.5, 0.8),
      cations(inf, 1.5, 0.8),
      cations(50, inf, inf),
      cations(50, nan, 0.8),
      cations(50, inf, 0.8),
  };
  for (TmMethod method : {TmMethod::Original, TmMethod::Rychlik, TmMethod::SantaLucia}) {
    // Every method must give 0 from both sets, reject the conditions and give no Tm, while the
    // GC-content formula still returns a finite number.
    for (ReactionConditions c : unusable) {
      c.method = method;
      EXPECT_EQ(NearestNeighborTmLow("GCGCATTAGCCGATCGATTA", c), 0)
          << c.monovalent << ' ' << c.divalent << ' ' << c.dntp << ' ' << c.primerConc;
      EXPECT_EQ(NearestNeighborTmHigh("GCGCATTAGCCGATCGATTA", c), 0);
      EXPECT_FALSE(UsableConditions(c));
      EXPECT_FALSE(MeltingTemperature("GCGCATTAGCCGATCGATTA", InosineSet::Low, c));
      EXPECT_EQ(NoTmReason(c), "no Tm: the conditions are unusable");
      const double gc = GcContentTm("GCGCATTAGCCGATCGATTA", c);
      EXPECT_TRUE(std::isfinite(gc)) << gc;
    }
    ReactionConditions c;
    c.method = method;
    // Under usable conditions an empty text still gives 0.
    EXPECT_EQ(NearestNeighborTmLow("", c), 0);
    EXPECT_EQ(NearestNeighborTmHigh("", c), 0);
  }
}

// A result's Tm is the equation's value above absolute zero, and none
// elsewhere; the window's reports keep the value itself.
TEST(TmTest, MeltingTemperatureIsTheEquationAboveAbsoluteZero) {
  // A value only has to lie above absolute zero to count as a Tm, even a cold one.
  ReactionConditions santaLucia, noDntpBinding;
  santaLucia.method = TmMethod::SantaLucia;
  noDntpBinding.monovalent = 0;  // the divalent cations alone are enough
  const struct {
    const char* sequence;
    ReactionConditions conditions;
    bool tm;
  } cases[] = {
      {"GCGCATTAGCCGATCGATTA", {}, true},
      {"ACGTAC", {}, true},  // -18.372: cold, but a temperature
      {"CCIGGIAAIGATTAC", santaLucia, true},
      {"GCGCATTAGCCGATCGATTA", noDntpBinding, true},
      {"S", santaLucia, false},  // no enthalpy: exactly absolute zero
      {"A", {}, false},
      {"", {}, false},
  };
  // For "S", a zero enthalpy makes the equation exactly -273.15; for "A", a positive enthalpy over
  // a negative denominator puts the result below absolute zero.
  for (const auto& k : cases) {
    for (InosineSet set : {InosineSet::Low, InosineSet::High}) {
      SCOPED_TRACE(k.sequence);
      const std::optional<double> tm = MeltingTemperature(k.sequence, set, k.conditions);
      const double equation = NearestNeighborTm(k.sequence, set, k.conditions);
      ASSERT_EQ(tm.has_value(), k.tm) << equation;
      if (tm) {
        EXPECT_EQ(*tm, equation);
      } else {
        EXPECT_TRUE(!*k.sequence || equation <= kAbsoluteZero) << equation;
        EXPECT_NE(NoTmReason(k.conditions).find("absolute zero"), std::string::npos);
      }
      // The sums overload agrees on members.
      const std::string text = k.sequence;
      // The sums overload is only compared on non-empty texts without I.
      if (!text.empty() && text.find('I') == std::string::npos) {
        EXPECT_EQ(MeltingTemperature(SumNearestNeighbors(text, set, true), text.size(),
                                     IsSelfComplementary(text), k.conditions),
                  tm);
      }
    }
  }
  // AsTm accepts only finite values strictly above absolute zero: the next double above it passes,
  // absolute zero itself and non-finite values do not.
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_FALSE(AsTm(kAbsoluteZero));
  EXPECT_EQ(AsTm(std::nextafter(kAbsoluteZero, 0.0)), std::nextafter(kAbsoluteZero, 0.0));
  EXPECT_EQ(AsTm(0), 0.0);  // a Tm of 0 is a Tm
  EXPECT_FALSE(AsTm(-inf));
  EXPECT_FALSE(AsTm(inf));
  EXPECT_FALSE(AsTm(std::nan("")));
}

TEST(TmTest, TemperaturesAndBinWidthsHaveAPhysicalRange) {
  const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
  const struct {
    double value;
    bool temperature, binWidth;
  } cases[] = {
      {kAbsoluteZero, false, false},
      {std::nextafter(kAbsoluteZero, 0.0), true, false},
      {-1, true, false},
      {0, true, false},
      {0.01, true, true},
      {0.009, true, false},
      {37, true, true},
      {50, true, true},
      {50.001, true, false},
      {150, true, false},
      {std::nextafter(150.0, inf), false, false},
      {1e308, false, false},
      {inf, false, false},
      {-inf, false, false},
      {nan, false, false},
  };
  for (const auto& k : cases) {
    EXPECT_EQ(TemperatureInRange(k.value), k.temperature) << k.value;
    EXPECT_EQ(BinWidthInRange(k.value), k.binWidth) << k.value;
  }
}

// Each case must give 0 instead of an infinite or meaningless value.
TEST(TmTest, DegenerateEquationInputsGiveZero) {
  const ReactionConditions c;
  // A denominator of exactly 0: dS + R ln(CT / (55.6 deg)) with deg = 1.
  const double r = 1.987 * std::log(5e-7 / 55.6);
  // With a dS of -r the denominator is exactly 0 for this plain text, whose degeneracy is 1.
  EXPECT_EQ(TmFromSums(-10, -r, 4, "ACGA", c), 0);
  // CT / deg underflows to 0.
  ReactionConditions tiny;
  tiny.primerConc = 1e-300;
  // 1e-300 nM is 1e-309 M, and dividing that by 55.6 x 1e300 underflows to 0, so the logarithm
  // would be minus infinity.
  EXPECT_EQ(TmFromSums(NearestNeighborSums{-15960, -43190}, 20, 1e300, false, tiny), 0);
  // No degeneracy (the empty text) or a negative one.
  EXPECT_EQ(TmFromSums(NearestNeighborSums{-15960, -43190}, 20, 0.0, false, c), 0);
  EXPECT_EQ(TmFromSums(NearestNeighborSums{-15960, -43190}, 20, -1.0, false, c), 0);
  // Non-finite sums.
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(TmFromSums(inf, -431.9, 20, "ACGA", c), 0);
  EXPECT_EQ(TmFromSums(-159.6, std::nan(""), 20, "ACGA", c), 0);
}

// The overloads must agree exactly, not just nearly, so they have to do the same arithmetic in the
// same order.
TEST(TmTest, SumsOverloadsAgree) {
  ReactionConditions c;
  c.method = TmMethod::SantaLucia;
  c.application = ApplicationMode::Hybridization;
  for (const char* s : {"GCGCATTAGCCGATCGATTA", "ACGTACGTACGTACGTACGT", "GAYTTYAARATHGG"}) {
    const NearestNeighborSums sums = SumNearestNeighbors(s, InosineSet::High, true);
    const std::string text = s;
    EXPECT_EQ(TmFromSums(sums.DeltaH(), sums.DeltaS(), text.size(), text, c),
              TmFromSums(sums, text.size(), CountDegeneracy(text), IsSelfComplementary(text), c));
    EXPECT_EQ(NearestNeighborTmHigh(text, c),
              TmFromSums(sums.DeltaH(), sums.DeltaS(), text.size(), text, c));
  }
}

// An exact half rounds away from zero in both signs (62.25 and -62.25), and a value that rounds to
// zero prints " 0" without a minus sign.
TEST(FormatTemperatureTest, RoundsToOneDecimalInTheNumberStyle) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {62.34, " 62.3"}, {52.978, " 53"}, {-18.372, "-18.4"}, {0, " 0"},          {-0.04, " 0"},
      {0.04, " 0"},     {0.06, " .1"},   {-0.06, "-.1"},     {62.25, " 62.3"},   {-62.25, "-62.3"},
      {62.75, " 62.8"}, {99.96, " 100"}, {1e15, " 1E+15"},   {1e300, " 1E+300"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatTemperature(c.value), c.text) << c.value;
}

// red marks a report where the nearest-neighbour value fell outside the range and a fallback
// formula is shown beside it.
struct ReportCase {
  std::string sequence;
  TmKind kind;
  const char* text;
  bool red;
};

// The nearest-neighbour value is shown alone from 20 to 80; below that Wallace is added, and above
// it GC content. For ACGTAC, three G/C and three A/T give a Wallace Tm of 12 + 6 = 18.
TEST(TmReportTest, ShowsTheTrustedValueOrAFallback) {
  const ReactionConditions c;
  std::string gc40;
  for (int i = 0; i < 20; ++i) gc40 += "GC";
  const ReportCase cases[] = {
      {"GCGCATTAGCCGATCGATTA", TmKind::Lowest, "Tm 53C(Nearest Neighbor); 20nt", false},
      {"GCGCATTAGCCGATCGATTA", TmKind::Highest, "Tm 53C(Nearest Neighbor); 20nt", false},
      {"ACGTAC", TmKind::Lowest, "Tm 18C(Wallace);-18.4C(Nearest Neighbor); 6nt", true},
      {gc40, TmKind::Highest, "Tm 95.6C(GCcontent); 91.4C(Nearest Neighbor); 40nt", true},
      // Low 3.605, High 23.156: the lowest kind compares the lower value.
      {"CCIGGIAAIGATTAC", TmKind::Lowest, "Tm 36C(Wallace); 3.6C(Nearest Neighbor); 15nt", true},
      {"CCIGGIAAIGATTAC", TmKind::Highest, "Tm 23.2C(Nearest Neighbor); 15nt", false},
      {"", TmKind::Lowest, "", false},
  };
  // An empty text gives an empty, not red report.
  for (const ReportCase& rc : cases) {
    const TmReport r = FormatTmReport(rc.sequence, rc.kind, c);
    EXPECT_EQ(r.text, rc.text) << rc.sequence;
    EXPECT_EQ(r.red, rc.red) << rc.sequence;
  }
  EXPECT_NEAR(NearestNeighborTmLow("CCIGGIAAIGATTAC", c), 3.605, 5e-4);
  EXPECT_NEAR(NearestNeighborTmHigh("CCIGGIAAIGATTAC", c), 23.156, 5e-4);
  EXPECT_NEAR(NearestNeighborTmHigh(gc40, c), 91.448, 5e-4);
  EXPECT_NEAR(GcContentTm(gc40, c), 95.621, 5e-4);
}

TEST(TmReportTest, FallbackShowsTheFieldsOwnSet) {
  // A highest-kind fallback below 20 shows the High value beside Wallace even
  // though the comparison took the larger one.
  ReactionConditions c;
  // Two inosines and AC give a Wallace value of 6, far below 20.
  const std::string s = "IIAC";
  const TmReport r = FormatTmReport(s, TmKind::Highest, c);
  EXPECT_TRUE(r.red);
  EXPECT_EQ(r.text, "Tm" + FormatTemperature(WallaceTm(s)) + "C(Wallace);" +
                        FormatTemperature(NearestNeighborTmHigh(s, c)) +
                        "C(Nearest Neighbor); 4nt");
}

// The primer concentration (nM) at which the Tm of `s` is exactly `target`,
// if a double gives it: Tm rises with the concentration, so bisect and then
// try the neighbouring doubles. Whether a double hits the target depends on
// the rounding of the salt term, so the callers vary the cations too.
std::optional<double> ConcentrationForTm(const std::string& s, double target,
                                         ReactionConditions c) {
  // Writes each trial concentration into the caller's copy of the conditions.
  auto tm = [&](double conc) {
    c.primerConc = conc;
    return NearestNeighborTmLow(s, c);
  };
  // Because the Tm rises with the concentration, lo stays below the target and hi at or above it;
  // the loop ends once no double lies between them, with 4000 rounds as an upper bound.
  double lo = 1e-20, hi = 1e20;
  for (int i = 0; i < 4000; ++i) {
    const double mid = lo + (hi - lo) / 2;
    if (mid == lo || mid == hi) break;
    (tm(mid) < target ? lo : hi) = mid;
  }
  double conc = lo;
  // The Tm can step over the target between neighbouring doubles, so up to 64 doubles upward from
  // lo are tried before giving up.
  for (int i = 0; i < 64; ++i, conc = std::nextafter(conc, hi * 2)) {
    if (tm(conc) == target) return conc;
  }
  return std::nullopt;
}

// A Tm of exactly 20 or 80 must still count as inside the range.
TEST(TmReportTest, ThresholdsAreInclusive) {
  for (double target : {20.0, 80.0}) {
    bool found = false;
    std::mt19937 rng(7);
    for (int trial = 0; trial < 200 && !found; ++trial) {
      std::string s(16 + trial % 8, 'A');
      for (char& ch : s) ch = "ACGT"[rng() % 4];
      ReactionConditions c;
      // Changing the length and the monovalent salt from trial to trial changes the rounding,
      // until some concentration hits the target exactly.
      c.monovalent = 20 + trial;
      const auto conc = ConcentrationForTm(s, target, c);
      if (!conc) continue;
      found = true;
      c.primerConc = *conc;
      const TmReport r = FormatTmReport(s, TmKind::Lowest, c);
      EXPECT_FALSE(r.red) << s << ' ' << target;
      EXPECT_EQ(r.text, "Tm" + FormatTemperature(target) + "C(Nearest Neighbor);" +
                            FormatNumber(static_cast<double>(s.size())) + "nt");
      // One step further out the fallback takes over.
      c.primerConc = target == 20 ? std::nextafter(*conc, 0.0) : std::nextafter(*conc, 1e300);
      while (NearestNeighborTmLow(s, c) == target) {
        c.primerConc =
            target == 20 ? std::nextafter(c.primerConc, 0.0) : std::nextafter(c.primerConc, 1e300);
      }
      EXPECT_TRUE(FormatTmReport(s, TmKind::Lowest, c).red) << s << ' ' << target;
    }
    EXPECT_TRUE(found) << "no sequence reached exactly " << target;
  }
}

TEST(TmReportTest, NoPrimerFallsBackToWallace) {
  ReactionConditions c;
  c.primerConc = 0;
  // With no primer the nearest-neighbour Tm is 0, so the Wallace value of 60 is shown and the
  // report is red.
  const TmReport r = FormatTmReport("GCGCATTAGCCGATCGATTA", TmKind::Highest, c);
  EXPECT_EQ(r.text, "Tm 60C(Wallace); 0C(Nearest Neighbor); 20nt");
  EXPECT_TRUE(r.red);
}

// The forward and reverse primers of the annealing examples; the reverse primer's site is its
// reverse complement.
constexpr const char* kForward = "GCGCATTAGCCGATCGATTA";
constexpr const char* kReverse = "TTAGGCATCCGATAGCTAAC";

// Length 500 leaves an insert of 460 between the two 20-letter primers. The TA repeat gives 0.7 x
// 58.638 + 0.3 x 48.959 - 11 = 44.7 and the CC repeat 0.7 x 110.224 + 14.688 - 11 = 80.8, where
// 48.959 is the lower of the two primer Tms.
TEST(AnnealingTest, PublishedExamples) {
  ReactionConditions c;
  EXPECT_EQ(AnnealingTemperatureCaption(kForward, kReverse, 500, c), "Ta= 44.7 - 80.8 C");
  // At 40 or less there is no insert and both ends equal 0.7 x 67.553 + 14.688 - 11, about 50.98,
  // which rounds to 51.
  EXPECT_EQ(AnnealingTemperatureCaption(kForward, kReverse, 40, c), "Ta= 51 - 51 C");
  EXPECT_EQ(AnnealingTemperatureCaption(kForward, kReverse, 12, c), "Ta= 51 - 51 C");
  EXPECT_EQ(AnnealingTemperatureCaption(kForward, kReverse, 0, c), "Ta= 51 - 51 C");
  EXPECT_EQ(AnnealingTemperatureCaption(kForward, "", 500, c), std::nullopt);
  // Lower case is read as upper case.
  EXPECT_EQ(AnnealingTemperatureCaption("gcgcattagccgatcgatta", "ttaggcatccgatagctaac", 500, c),
            "Ta= 44.7 - 80.8 C");
  c.method = TmMethod::Rychlik;
  EXPECT_EQ(AnnealingTemperatureCaption(kForward, kReverse, 500, c), "Ta= 46.7 - 82.9 C");

  const ReactionConditions start;
  const std::string site = ReverseComplement(kReverse);
  EXPECT_EQ(site, "GTTAGCTATCGGATGCCTAA");
  EXPECT_NEAR(NearestNeighborTmLow(site, start), 48.959, 5e-4);
  EXPECT_NEAR(thermo_internal::ProductTm(kForward, site, 460, 'T', 'A', start), 58.638, 5e-4);
  EXPECT_NEAR(thermo_internal::ProductTm(kForward, site, 460, 'C', 'C', start), 110.224, 5e-4);
  EXPECT_NEAR(thermo_internal::ProductTm(kForward, site, 0, 'C', 'C', start), 67.553, 5e-4);
}

// `length` letters alternating even, odd, even, ...
std::string Insert(std::size_t length, char even, char odd) {
  std::string s;
  // Even positions take even and odd positions take odd, so ('T', 'A') gives TATA... and ('C',
  // 'C') a run of C.
  for (std::size_t i = 0; i < length; ++i) s += i % 2 ? odd : even;
  return s;
}

TEST(AnnealingTest, UnusableInputs) {
  ReactionConditions none;
  none.primerConc = 0;
  // With no primer every Tm is 0, so each end is 0.7 x 0 + 0.3 x 0 - 11 = -11.
  EXPECT_EQ(AnnealingTemperatureCaption(kForward, kReverse, 500, none), "Ta=-11 --11 C");
  // An empty forward sequence has Tm 0, so the primer Tm is at most 0, and
  // the product is the insert followed by the site.
  const ReactionConditions c;
  // The forward primer takes no letters here, so the 500 letters are an insert of 480 followed by
  // the 20-letter site.
  const std::string site = ReverseComplement(kReverse);
  const double low = 0.7 * NearestNeighborTmLow(Insert(480, 'T', 'A') + site, c) + 0.3 * 0 - 11;
  const double high = 0.7 * NearestNeighborTmLow(Insert(480, 'C', 'C') + site, c) + 0.3 * 0 - 11;
  EXPECT_EQ(AnnealingTemperatureCaption("", kReverse, 500, c),
            "Ta=" + FormatTemperature(low) + " -" + FormatTemperature(high) + " C");
}

// The range the window holds is the caption's: each end the Rychlik value of
// the literal modelled product rounded as the caption writes it, under every
// method and away from the start conditions.
TEST(AnnealingTest, RangeHoldsTheCaptionsValues) {
  // Conditions far from the start values, so the range is not checked only where the published
  // examples lie.
  ReactionConditions salty;
  salty.monovalent = 200;
  salty.divalent = 3;
  salty.primerConc = 250;
  const std::string site = ReverseComplement(kReverse);
  for (const ReactionConditions& base : {ReactionConditions{}, salty}) {
    for (TmMethod method : {TmMethod::Original, TmMethod::Rychlik, TmMethod::SantaLucia}) {
      ReactionConditions c = base;
      c.method = method;
      for (double length : {0.0, 40.0, 41.0, 120.0, 500.0}) {
        const auto range = AnnealingTemperatureRange(kForward, kReverse, length, c);
        ASSERT_TRUE(range.has_value());
        // The insert is the length minus the two primers' 40 letters, and never negative.
        const auto insert = static_cast<std::size_t>(std::max(0.0, length - 40));
        // The primer term uses the lower of the forward and site Tms.
        const double primer =
            std::min(NearestNeighborTmLow(kForward, c), NearestNeighborTmLow(site, c));
        const auto ta = [&](char even, char odd) {
          const std::string product = kForward + Insert(insert, even, odd) + site;
          return thermo_internal::RoundTemperature(0.7 * NearestNeighborTmLow(product, c) +
                                                   0.3 * primer - 11);
        };
        EXPECT_EQ(range->low, ta('T', 'A')) << length;
        EXPECT_EQ(range->high, ta('C', 'C')) << length;
        EXPECT_EQ(FormatTaRange(*range),
                  AnnealingTemperatureCaption(kForward, kReverse, length, c));
      }
    }
  }
  EXPECT_EQ(AnnealingTemperatureRange(kForward, "", 500, {}), std::nullopt);
  EXPECT_EQ(FormatTaRange({44.7, 80.8}), "Ta= 44.7 - 80.8 C");
  // Each end is written in the number style, so -11 follows the dash as "--11".
  EXPECT_EQ(FormatTaRange({-11, -11}), "Ta=-11 --11 C");
}

// Beyond some length the rounded caption no longer changes, up to an infinite length.
TEST(AnnealingTest, HugeAndInfiniteLengthsApproachTheRepeatLimit) {
  const double inf = std::numeric_limits<double>::infinity();
  for (TmMethod method : {TmMethod::Original, TmMethod::Rychlik, TmMethod::SantaLucia}) {
    ReactionConditions c;
    c.method = method;
    const auto limit = AnnealingTemperatureCaption(kForward, kReverse, inf, c);
    ASSERT_TRUE(limit.has_value());
    EXPECT_EQ(AnnealingTemperatureCaption(kForward, kReverse, 1e300, c), limit);
    EXPECT_EQ(AnnealingTemperatureCaption(kForward, kReverse, 1e308, c), limit);
    EXPECT_EQ(
        AnnealingTemperatureCaption(kForward, kReverse, std::numeric_limits<double>::max(), c),
        limit);
    // A length that is not a number reads as 0; minus infinity gives no insert.
    EXPECT_EQ(AnnealingTemperatureCaption(kForward, kReverse, std::nan(""), c),
              AnnealingTemperatureCaption(kForward, kReverse, 0, c));
    EXPECT_EQ(AnnealingTemperatureCaption(kForward, kReverse, -inf, c),
              AnnealingTemperatureCaption(kForward, kReverse, 0, c));
    // Both product values are finite and ordered all the way up.
    const std::string site = ReverseComplement(kReverse);
    // Both ends must stay finite with low below high, and from 1e6 on each low must lie within 1%
    // of the one before.
    double previousLow = 0;
    for (double insert : {1e3, 1e6, 1e9, 1e12, 1e13, 1e15, 1e20, 1e100, 1e300, inf}) {
      const double low = thermo_internal::ProductTm(kForward, site, insert, 'T', 'A', c);
      const double high = thermo_internal::ProductTm(kForward, site, insert, 'C', 'C', c);
      EXPECT_TRUE(std::isfinite(low) && std::isfinite(high)) << insert;
      EXPECT_LT(low, high) << insert;
      if (insert > 1e3) {
        EXPECT_LE(std::abs(low - previousLow), std::abs(previousLow) * 1e-2) << insert;
      }
      previousLow = low;
    }
  }
  // The limit of the TA repeat by the Original equation: the concentration
  // term vanishes against the growing sums.
  const ReactionConditions c;
  // In TATA..., the AT and TA steps give dH -7.2 + -7.2 = -14.4 and dS -20.4 + -21.3 = -41.7 per
  // pair, and their ratio is what the Tm approaches.
  const double na = EquivalentSodium(c);
  const double limit = 1000 * (-14.4) / (-41.7) - 273.15 + 16.6 * std::log10(na / (1 + 0.7 * na));
  EXPECT_NEAR(thermo_internal::ProductTm(kForward, ReverseComplement(kReverse), inf, 'T', 'A', c),
              limit, 1e-9);
}

// The closed form against the literal product, on random primers with
// inosine and degenerate codes, over every insert length up to a few thousand.
TEST(AnnealingTest, ClosedFormEqualsTheLiteralProduct) {
  std::mt19937 rng(12345);
  // Letters drawn from an alphabet that favours plain bases and also yields inosine, degenerate
  // codes and gaps; texts can be empty.
  const std::string alphabet = "ACGTACGTACGTIIINRYS-";
  auto randomText = [&](int maxLength) {
    std::string s(std::uniform_int_distribution<int>(0, maxLength)(rng), 'A');
    for (char& ch : s)
      ch = alphabet[std::uniform_int_distribution<std::size_t>(0, alphabet.size() - 1)(rng)];
    return s;
  };
  int selfComplementaryProducts = 0;
  for (int trial = 0; trial < 600; ++trial) {
    ReactionConditions c;
    c.method = static_cast<TmMethod>(trial % 3);
    c.application = trial % 2 ? ApplicationMode::Pcr : ApplicationMode::Hybridization;
    c.excludeErroneous = trial % 5 != 0;
    std::string forward = randomText(trial % 7 == 0 ? 40 : 12);
    std::string site = randomText(12);
    // A site that is the forward text's reverse complement, around an even TA insert, makes the
    // product self-complementary.
    if (trial % 4 == 0) site = ReverseComplement(forward);  // self-complementary candidates
    if (site.empty()) site = "A";
    const std::size_t insert = trial % 3 == 0
                                   ? std::uniform_int_distribution<std::size_t>(0, 3000)(rng)
                                   : std::uniform_int_distribution<std::size_t>(0, 60)(rng);
    // The two repeats the caption uses for its low and high ends.
    for (auto [even, odd] : {std::pair{'T', 'A'}, std::pair{'C', 'C'}}) {
      const std::string product = forward + Insert(insert, even, odd) + site;
      selfComplementaryProducts += IsSelfComplementary(product);
      // The closed form, given the insert length as a double, must match the Tm of the literal
      // product exactly.
      EXPECT_EQ(
          thermo_internal::ProductTm(forward, site, static_cast<double>(insert), even, odd, c),
          NearestNeighborTmLow(product, c))
          << forward << " + " << insert << even << odd << " + " << site;
    }
  }
  EXPECT_GT(selfComplementaryProducts, 0);  // the symmetry path was exercised
}

// ---------------------------------------------------------------------------
// Independent references.

// Temperatures from primer3's oligotm for random plain sequences and
// conditions; tests/data/thermo_primer3_reference.py tells how the rows were
// made and how its equations map onto ours.
TEST(ReferenceTest, AgreesWithPrimer3OnPlainSequences) {
  // Reads a tab-separated table whose first line is a header and each later line one case.
  const auto path = TestDataFile("thermo_primer3_reference.tsv");
  std::ifstream file(path);
  ASSERT_TRUE(file) << path;
  std::string line;
  std::getline(file, line);  // header
  int rows = 0;
  while (std::getline(file, line)) {
    std::istringstream fields(line);
    std::string sequence, method, application, sc, d;
    ReactionConditions c;
    double oligotm = 0;
    fields >> sequence >> method >> application >> c.monovalent >> c.divalent >> c.dntp >>
        c.primerConc >> sc >> d >> oligotm;
    // A line that does not parse into all ten fields stops the test.
    ASSERT_TRUE(fields) << line;
    c.method = method == "original"  ? TmMethod::Original
               : method == "rychlik" ? TmMethod::Rychlik
                                     : TmMethod::SantaLucia;
    c.application = application == "pcr" ? ApplicationMode::Pcr : ApplicationMode::Hybridization;
    c.excludeErroneous = false;  // oligotm counts the +0.1 of a G/C end
    double expected = oligotm;
    // SantaLucia takes its salt through the entropy term, so only the other two methods need the
    // correction.
    if (c.method != TmMethod::SantaLucia) {
      // oligotm adds 16.6 log10(Na); the equation here 16.6 log10(Na / (1 + 0.7 Na)).
      const double divalent = c.divalent > c.dntp ? c.divalent - c.dntp : 0;
      // The equivalent sodium in M, computed here as the code under test does, including dropping
      // divalent cations not above the dNTPs.
      const double na = (c.monovalent + 120 * std::sqrt(divalent)) / 1000;
      expected -= 16.6 * std::log10(1 + 0.7 * na);
    }
    EXPECT_NEAR(NearestNeighborTmLow(sequence, c), expected, 2e-6) << line;
    EXPECT_NEAR(NearestNeighborTmHigh(sequence, c), expected, 2e-6) << line;
    ++rows;
  }
  // At least 100 rows, so an empty or cut-off table fails instead of passing with nothing
  // compared.
  EXPECT_GE(rows, 100);
}

// A plain transcription of the published tables and rules: string keys,
// double arithmetic, additions in the documented order.
class ReferenceModel {
 public:
  // when lists the neighbour letters that select the row, and an empty when matches any neighbour
  // or none; dagger marks a row whose dH is left out when the erroneous parameters are excluded.
  struct Row {
    std::string when;  // letters that select the row; "" = always / otherwise
    double dH, dS;
    bool dagger = false;
  };

  // Returns (dH, dS) in table units, adding terms in the same order as the tables read.
  static std::pair<double, double> Sums(const std::string& s, InosineSet set, bool exclude) {
    static const std::map<std::string, std::pair<double, double>> watsonCrick = {
        {"AA", {-7.9, -22.2}},  {"TT", {-7.9, -22.2}}, {"AT", {-7.2, -20.4}}, {"TA", {-7.2, -21.3}},
        {"CA", {-8.5, -22.7}},  {"TG", {-8.5, -22.7}}, {"GT", {-8.4, -22.4}}, {"AC", {-8.4, -22.4}},
        {"CT", {-7.8, -21.0}},  {"AG", {-7.8, -21.0}}, {"GA", {-8.2, -22.2}}, {"TC", {-8.2, -22.2}},
        {"CG", {-10.6, -27.2}}, {"GC", {-9.8, -24.4}}, {"GG", {-8.0, -19.9}}, {"CC", {-8.0, -19.9}},
    };
    static const std::map<std::string, std::vector<Row>> high = {
        {"AI", {{"A", -4.9, -15.8}, {"", -8.9, -25.5}}},
        {"TI", {{"A", -1.9, -8.5}, {"", -5.9, -17.4}}},
        {"CI", {{"A", 7.1, 21.3}, {"TGC", -5.4, -13.7}, {"", -1.0, -2.4}}},
        {"GI", {{"A", -1.1, -3.2}, {"TC", -6.8, -19.1}, {"", -7.8, -21.1}}},
        {"IA", {{"", 1.0, 1.0}}},
        {"IT", {{"", -8.8, -25.4}}},
        {"IC", {{"", -5.0, -12.6}}},
        {"IG", {{"ATC", -8.3, -23.8}, {"", -7.0, -20.0}}},
        {"II", {{"", 2.3, 4.4}}},
    };
    static const std::map<std::string, std::vector<Row>> low = {
        {"AI", {{"", 0.49, -0.7, true}}},
        {"TI", {{"AG", -6.5, -22.0}, {"", -1.9, -8.5}}},
        {"CI", {{"T", 7.1, 21.3}, {"G", -1.0, -2.4}, {"", 2.6, 8.9}}},
        {"GI", {{"G", -1.1, -3.2}, {"", -3.5, -10.6}}},
        {"IA", {{"C", -1.3, -4.6}, {"", -0.8, -4.3}}},
        {"IT", {{"A", -5.6, -18.7}, {"", 0.1, -1.8, true}}},
        {"IC", {{"AG", -4.3, -12.1}, {"C", -7.6, -20.2}, {"", -7.6, -22.2}}},
        {"IG", {{"", 0.1, -1.5, true}}},
    };
    const auto& inosine = set == InosineSet::High ? high : low;
    double dH = 0, dS = 0;
    const std::size_t n = s.size();
    // Each two-letter step takes the Watson-Crick entry if it has one, otherwise the inosine rows;
    // steps with degenerate codes or gaps add nothing.
    for (std::size_t i = 0; i + 1 < n; ++i) {
      const std::string step = s.substr(i, 2);
      if (auto wc = watsonCrick.find(step); wc != watsonCrick.end()) {
        dH += wc->second.first;
        dS += wc->second.second;
        continue;
      }
      auto rows = inosine.find(step);
      if (rows == inosine.end()) continue;
      // XI reads the letter after the step, IY the letter before it.
      const bool readsAfter = step[1] == 'I';
      std::string neighbour;
      if (readsAfter && i + 2 < n) neighbour = s.substr(i + 2, 1);
      if (!readsAfter && i >= 1) neighbour = s.substr(i - 1, 1);
      // The first matching row wins, so the specific rows must come before the empty one.
      for (const Row& row : rows->second) {
        if (row.when.empty() ||
            (neighbour.size() == 1 && row.when.find(neighbour) != std::string::npos)) {
          dS += row.dS;
          // A dagger row keeps its dS even when its dH is left out.
          if (!(row.dagger && exclude)) dH += row.dH;
          break;
        }
      }
    }
    // A/T ends add (2.3, 4.1); G/C ends add -2.8 to dS and 0.1 to dH only when keeping the
    // erroneous parameters; other letters add nothing.
    for (char end : {s.front(), s.back()}) {
      if (end == 'A' || end == 'T') {
        dH += 2.3;
        dS += 4.1;
      } else if (end == 'G' || end == 'C') {
        dS += -2.8;
        if (!exclude) dH += 0.1;
      }
    }
    // A self-complementary text gets the symmetry term of -1.4 in dS.
    if (s == ReverseComplement(s)) dS += -1.4;
    return {dH, dS};
  }

  // Returns 0 for an empty text or for conditions without positive sodium and primer
  // concentration; x is 4 only for a text that is not self-complementary in hybridisation.
  static double Tm(const std::string& s, InosineSet set, const ReactionConditions& c) {
    if (s.empty()) return 0;
    const auto [dH, dS] = Sums(s, set, c.excludeErroneous);
    const double na = c.divalent - c.dntp < 0
                          ? c.monovalent / 1000
                          : (c.monovalent + 120 * std::sqrt(c.divalent - c.dntp)) / 1000;
    const double ct = c.primerConc / 1000000000;
    // The negated test also sends NaN concentrations to 0.
    if (!(na > 0 && ct > 0)) return 0;
    const double deg = CountDegeneracy(s);
    const double x = s == ReverseComplement(s) || c.application == ApplicationMode::Pcr ? 1 : 4;
    const double salt = 16.6 * std::log10(na / (1 + 0.7 * na));
    switch (c.method) {
      case TmMethod::Original:
        return 1000 * dH / (dS + 1.987 * std::log(ct / (55.6 * x * deg))) - 273.15 + salt;
      case TmMethod::Rychlik:
        return 1000 * dH / (dS + 1.987 * std::log(ct / (x * deg))) - 273.15 + salt;
      // SantaLucia adds its salt to the entropy, 0.368 per step times ln(Na), instead of the 16.6
      // log10 term.
      case TmMethod::SantaLucia:
        return 1000 * dH /
                   (dS + 0.368 * (static_cast<double>(s.size()) - 1) * std::log(na) +
                    1.987 * std::log(ct / (x * deg))) -
               273.15;
    }
    return 0;
  }
};

// Random inosine-heavy texts of 1 to 30 letters under random conditions, compared with the
// transcription in both sets to within 1e-9.
TEST(ReferenceTest, AgreesWithAPlainTranscriptionOnInosineSequences) {
  std::mt19937 rng(2005);
  const std::string alphabet = "ACGTIIIIACGTIRYN-SW";
  for (int trial = 0; trial < 3000; ++trial) {
    std::string s(std::uniform_int_distribution<int>(1, 30)(rng), 'A');
    for (char& ch : s) {
      ch = alphabet[std::uniform_int_distribution<std::size_t>(0, alphabet.size() - 1)(rng)];
    }
    // Every tenth text is followed by its reverse complement, so the symmetry term is also
    // exercised.
    if (trial % 10 == 0) s += ReverseComplement(s);  // self-complementary
    ReactionConditions c;
    c.method = static_cast<TmMethod>(trial % 3);
    c.application = trial % 2 ? ApplicationMode::Pcr : ApplicationMode::Hybridization;
    c.excludeErroneous = trial % 4 != 0;
    c.monovalent = std::uniform_real_distribution<double>(1, 500)(rng);
    c.divalent = std::uniform_real_distribution<double>(0, 5)(rng);
    c.dntp = std::uniform_real_distribution<double>(0, 3)(rng);
    c.primerConc = std::uniform_real_distribution<double>(1, 5000)(rng);
    for (InosineSet set : {InosineSet::Low, InosineSet::High}) {
      const auto [dH, dS] = ReferenceModel::Sums(s, set, c.excludeErroneous);
      const NearestNeighborSums sums = SumNearestNeighbors(s, set, c.excludeErroneous);
      ASSERT_NEAR(sums.DeltaH(), dH, 1e-9) << s;
      ASSERT_NEAR(sums.DeltaS(), dS, 1e-9) << s;
      ASSERT_NEAR(NearestNeighborTm(s, set, c), ReferenceModel::Tm(s, set, c), 1e-9) << s;
    }
  }
}

}  // namespace
}  // namespace quillabet
