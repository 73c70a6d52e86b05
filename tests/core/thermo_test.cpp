#include "core/thermo/thermo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace quillabet {
namespace {

constexpr bool kExclude = true;

struct SumsCase {
  const char* sequence;
  InosineSet set;
  bool exclude;
  double dH;
  double dS;
};

class SumsTest : public testing::TestWithParam<SumsCase> {};

TEST_P(SumsTest, MatchesPublishedTables) {
  const SumsCase& c = GetParam();
  const NearestNeighborSums sums = SumNearestNeighbors(c.sequence, c.set, c.exclude);
  EXPECT_NEAR(sums.DeltaH(), c.dH, 1e-9) << c.sequence;
  EXPECT_NEAR(sums.DeltaS(), c.dS, 1e-9) << c.sequence;
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, SumsTest,
    testing::Values(
        SumsCase{"ACGT", InosineSet::Low, kExclude, -22.8, -65.2},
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
        SumsCase{"II", InosineSet::High, kExclude, 2.3, 4.4 - 1.4},  // II is its own complement
        SumsCase{"II", InosineSet::Low, kExclude, 0, -1.4}));

TEST(SumsTest, TerminalInosineStepsTakeTheOtherwiseRow) {
  // XI at the end has no letter after it; IY at the start none before it.
  EXPECT_EQ(StepTerm('A', 'C', 'I', kNoLetter, InosineSet::High, kExclude),
            (NearestNeighborSums{-100, -240}));
  EXPECT_EQ(StepTerm(kNoLetter, 'I', 'G', 'A', InosineSet::High, kExclude),
            (NearestNeighborSums{-700, -2000}));
  EXPECT_EQ(StepTerm(kNoLetter, 'I', 'C', 'A', InosineSet::Low, kExclude),
            (NearestNeighborSums{-760, -2220}));
  // A degenerate neighbour counts as "otherwise" too.
  EXPECT_EQ(StepTerm('A', 'G', 'I', 'N', InosineSet::High, kExclude),
            (NearestNeighborSums{-780, -2110}));
}

TEST(SumsTest, EqualsStepAndInitiationTermsAddedUp) {
  const std::string s = "GICATIITACGNNIGCIATGIIC";
  for (InosineSet set : {InosineSet::Low, InosineSet::High}) {
    for (bool exclude : {false, true}) {
      NearestNeighborSums expected;
      for (std::size_t i = 0; i + 1 < s.size(); ++i) {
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
  ReactionConditions c;
  c.Method = method;
  c.Application = application;
  return c;
}

struct TmCase {
  const char* sequence;
  TmMethod method;
  ApplicationMode application;
  double tm;
};

class TmTest : public testing::TestWithParam<TmCase> {};

TEST_P(TmTest, BothSetsGiveThePublishedValue) {
  const TmCase& c = GetParam();
  const ReactionConditions conditions = With(c.method, c.application);
  EXPECT_NEAR(NearestNeighborTmLow(c.sequence, conditions), c.tm, 5e-4) << c.sequence;
  EXPECT_NEAR(NearestNeighborTmHigh(c.sequence, conditions), c.tm, 5e-4) << c.sequence;
}

constexpr auto kPcr = ApplicationMode::Pcr;
constexpr auto kHyb = ApplicationMode::Hybridization;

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

TEST(TmTest, ConditionsEnterThroughEquivalentSodium) {
  ReactionConditions c;
  EXPECT_NEAR(EquivalentSodium(c), 0.150399, 1e-6);
  c.Divalent = 0.5;  // below the dNTPs: the divalent term is dropped
  EXPECT_DOUBLE_EQ(EquivalentSodium(c), 0.05);
  EXPECT_NEAR(NearestNeighborTmLow("GCGCATTAGCCGATCGATTA", c), 45.512, 5e-4);
  EXPECT_NEAR(GcContentTm("GCGCATTAGCCGATCGATTA", c), 55.155, 5e-4);
  c.Divalent = c.Dntp;  // equal: the divalent term is 0
  EXPECT_DOUBLE_EQ(EquivalentSodium(c), 0.05);
}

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
  noSalt.Monovalent = 0;
  noSalt.Divalent = 0;
  EXPECT_EQ(GcContentTm("GCGC", noSalt), 0);
}

TEST(TmTest, UnusableConditionsGiveZero) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  auto primer = [](double nM) {
    ReactionConditions c;
    c.PrimerConc = nM;
    return c;
  };
  auto cations = [](double mono, double di, double dntp) {
    ReactionConditions c;
    c.Monovalent = mono;
    c.Divalent = di;
    c.Dntp = dntp;
    return c;
  };
  const ReactionConditions unusable[] = {
      primer(0), primer(-5), primer(nan), primer(inf),
      cations(0, 0.8, 0.8), cations(0, 0.5, 0.8), cations(-200, 1.5, 0.8),
      cations(nan, 1.5, 0.8), cations(inf, 1.5, 0.8), cations(50, inf, inf),
      cations(50, nan, 0.8), cations(50, inf, 0.8),
  };
  for (TmMethod method : {TmMethod::Original, TmMethod::Rychlik, TmMethod::SantaLucia}) {
    for (ReactionConditions c : unusable) {
      c.Method = method;
      EXPECT_EQ(NearestNeighborTmLow("GCGCATTAGCCGATCGATTA", c), 0)
          << c.Monovalent << ' ' << c.Divalent << ' ' << c.Dntp << ' ' << c.PrimerConc;
      EXPECT_EQ(NearestNeighborTmHigh("GCGCATTAGCCGATCGATTA", c), 0);
      const double gc = GcContentTm("GCGCATTAGCCGATCGATTA", c);
      EXPECT_TRUE(std::isfinite(gc)) << gc;
    }
    ReactionConditions c;
    c.Method = method;
    EXPECT_EQ(NearestNeighborTmLow("", c), 0);
    EXPECT_EQ(NearestNeighborTmHigh("", c), 0);
  }
}

TEST(TmTest, DegenerateEquationInputsGiveZero) {
  const ReactionConditions c;
  // A denominator of exactly 0: dS + R ln(CT / (55.6 deg)) with deg = 1.
  const double r = 1.987 * std::log(5e-7 / 55.6);
  EXPECT_EQ(TmFromSums(-10, -r, 4, "ACGA", c), 0);
  // CT / deg underflows to 0.
  ReactionConditions tiny;
  tiny.PrimerConc = 1e-300;
  EXPECT_EQ(TmFromSums(NearestNeighborSums{-15960, -43190}, 20, 1e300, false, tiny), 0);
  // No degeneracy (the empty text) or a negative one.
  EXPECT_EQ(TmFromSums(NearestNeighborSums{-15960, -43190}, 20, 0.0, false, c), 0);
  EXPECT_EQ(TmFromSums(NearestNeighborSums{-15960, -43190}, 20, -1.0, false, c), 0);
  // Non-finite sums.
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(TmFromSums(inf, -431.9, 20, "ACGA", c), 0);
  EXPECT_EQ(TmFromSums(-159.6, std::nan(""), 20, "ACGA", c), 0);
}

TEST(TmTest, SumsOverloadsAgree) {
  ReactionConditions c;
  c.Method = TmMethod::SantaLucia;
  c.Application = ApplicationMode::Hybridization;
  for (const char* s : {"GCGCATTAGCCGATCGATTA", "ACGTACGTACGTACGTACGT", "GAYTTYAARATHGG"}) {
    const NearestNeighborSums sums = SumNearestNeighbors(s, InosineSet::High, true);
    const std::string text = s;
    EXPECT_EQ(TmFromSums(sums.DeltaH(), sums.DeltaS(), text.size(), text, c),
              TmFromSums(sums, text.size(), 1.0 * (text == "GAYTTYAARATHGG" ? 24 : 1),
                         IsSelfComplementary(text), c));
    EXPECT_EQ(NearestNeighborTmHigh(text, c),
              TmFromSums(sums.DeltaH(), sums.DeltaS(), text.size(), text, c));
  }
}

}  // namespace
}  // namespace quillabet
