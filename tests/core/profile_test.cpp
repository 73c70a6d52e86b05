// The Tm profile against enumeration of every member.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/search/extremes.h"
#include "core/search/profile.h"
#include "core/search/search.h"
#include "core/thermo/thermo.h"
#include "tests/support/members.h"

namespace quillabet {
namespace {

// Every member's Tm, ascending; nullopt when a member has none.
std::optional<std::vector<double>> EnumeratedTms(const std::string& input, InosineSet set,
                                                 const ReactionConditions& c) {
  std::vector<double> tms;
  bool every = true;
  ForEachMember(input, [&](const std::string& m) {
    const std::optional<double> tm = MeltingTemperature(m, set, c);
    every = every && tm;
    if (tm) tms.push_back(*tm);
  });
  if (!every) return std::nullopt;
  std::sort(tms.begin(), tms.end());
  return tms;
}

ReactionConditions Hybridization() {
  ReactionConditions c;
  c.application = ApplicationMode::Hybridization;
  return c;
}
ReactionConditions SantaLuciaIncluded() {
  ReactionConditions c;
  c.method = TmMethod::SantaLucia;
  c.excludeErroneous = false;
  c.monovalent = 20;
  return c;
}
ReactionConditions NoCations() {
  ReactionConditions c;
  c.monovalent = 0;
  c.divalent = 0;
  return c;
}

struct Case {
  const char* primer;
  ReactionConditions conditions;
  bool tm = true;  // every member has a Tm
};

TEST(TmProfileTest, EqualsEnumerationOfEveryMember) {
  const Case cases[] = {
      {"GAYTTYAARATHGGNTGYWSN", {}},    // codon-derived, 3,072 members
      {"NNNNNN", {}},                   // 64 of its members are self-complementary
      {"NNNNNN", Hybridization()},      // where they anneal higher, not lower
      {"GCNNSWNNGC", Hybridization()},  // self-complementary members in the middle
      {"NNINNN", {}},                   // odd length: only I can sit in the middle
      {"GIAYNNICRT", SantaLuciaIncluded()},
      {"AC-GTNX", {}},   // a gap counts as N, another character stays "-"
      {"N", {}, false},  // too short for a Tm
      {"I", {}, false},
      {"RY", Hybridization()},
      {"NNNNN", NoCations(), false},
  };
  for (const Case& k : cases) {
    for (InosineSet set : {InosineSet::Low, InosineSet::High}) {
      SCOPED_TRACE(std::string(k.primer) + (set == InosineSet::Low ? " low" : " high"));
      const auto enumerated = EnumeratedTms(k.primer, set, k.conditions);
      const std::optional<TmProfile> profile = ProfileMemberTms(k.primer, set, k.conditions);
      ASSERT_EQ(enumerated.has_value(), k.tm);
      ASSERT_EQ(profile.has_value(), k.tm);
      if (!k.tm) continue;
      const std::vector<double>& tms = *enumerated;
      const TmProfile& p = *profile;
      const auto n = static_cast<std::uint64_t>(tms.size());
      EXPECT_FALSE(p.sampled);
      EXPECT_EQ(p.members, static_cast<double>(n));
      ASSERT_EQ(p.Counted(), n);
      EXPECT_EQ(p.lowest, tms.front());
      EXPECT_EQ(p.highest, tms.back());
      EXPECT_EQ(p.lowest, MeltingTemperature(FindExtremeMember(k.primer, SearchDirection::Lowest,
                                                               set, k.conditions),
                                             set, k.conditions));
      EXPECT_EQ(p.highest, MeltingTemperature(FindExtremeMember(k.primer, SearchDirection::Highest,
                                                                set, k.conditions),
                                              set, k.conditions));
      for (int q = 1; q <= 100; ++q) {
        const std::uint64_t rank = (q * n + 99) / 100;
        ASSERT_EQ(p.Percentile(q), tms[rank - 1]) << "P" << q;
      }
      // At member values (ties), between them and outside the range.
      std::vector<double> at = {tms.front() - 1,
                                tms.back() + 1,
                                tms[n / 3],
                                tms[n / 2],
                                (tms[n / 4] + tms[n / 4 + (n > 1)]) / 2,
                                tms.back()};
      for (double t : at) {
        const auto above = std::count_if(tms.begin(), tms.end(), [t](double v) { return v >= t; });
        EXPECT_DOUBLE_EQ(p.FractionAtOrAbove(t), static_cast<double>(above) / n) << t;
      }
      const TmHistogram h = p.Histogram(0.5);
      ASSERT_FALSE(h.fractions.empty());
      EXPECT_LE(h.start, tms.front());
      EXPECT_GT(h.start + 0.5 * h.fractions.size(), tms.back());
      std::vector<double> expected(h.fractions.size(), 0);
      for (double v : tms)
        expected[static_cast<std::size_t>(std::floor(v / 0.5) - std::floor(h.start / 0.5))] +=
            1.0 / n;
      for (std::size_t b = 0; b < expected.size(); ++b)
        EXPECT_NEAR(h.fractions[b], expected[b], 1e-12);
      EXPECT_GT(h.fractions.front(), 0);
      EXPECT_GT(h.fractions.back(), 0);
    }
  }
}

TEST(TmProfileTest, MemberCountIsWrittenWholeOrInExponentFormBeyondDoubles) {
  const struct {
    std::string primer;
    const char* text;
  } cases[] = {
      {"ACGT", "1"},
      {"NNNN-X", "1024"},  // the gap counts as N, another character as itself
      {std::string(24, 'N') + "H", "844424930131968"},
      {std::string(25, 'N'), "1.12589990684262E+15"},
      {std::string(600, 'N'), "1.72184794563858E+361"},
      {std::string(700, 'H') + "RYSWK", "3.09049668498936E+335"},
      {std::string(1100, 'R'), "1.35829852904939E+331"},
  };
  for (const auto& k : cases) {
    TmProfile p;
    for (char c : k.primer) {
      const std::size_t n = MemberLetters(c).size();
      p.twos += n == 2 ? 1 : n == 4 ? 2 : 0;
      p.threes += n == 3;
    }
    p.members = std::pow(2.0, p.twos) * std::pow(3.0, p.threes);
    EXPECT_EQ(p.MembersText(), k.text) << k.primer.size();
  }
  // The profile itself fills in the count.
  const std::optional<TmProfile> small = ProfileMemberTms("NNNN-X", InosineSet::Low, {});
  ASSERT_TRUE(small);
  EXPECT_EQ(small->MembersText(), "1024");
}

TEST(TmProfileTest, EmptyPrimerHasNoProfile) {
  EXPECT_FALSE(ProfileMemberTms("", InosineSet::Low, {}));
}

// Above 2^20 members a sample is drawn: the exact distribution of a primer
// with one R is the union of the exact distributions with G and with A there.
TEST(TmProfileTest, SampleKeepsExactEndsAndPercentileRanksWithinHalfAPercent) {
  const ReactionConditions c;
  for (const std::string primer : {"GCNNNNNNNNNNRTAC", "TNNNINNNNNNNRA"}) {
    SCOPED_TRACE(primer);
    const std::size_t r = primer.find('R');
    std::string withG = primer, withA = primer;
    withG[r] = 'G';
    withA[r] = 'A';
    const TmProfile g = *ProfileMemberTms(withG, InosineSet::Low, c);
    const TmProfile a = *ProfileMemberTms(withA, InosineSet::Low, c);
    ASSERT_FALSE(g.sampled);
    // The fraction of all members below t.
    auto exactBelow = [&](double t) {
      return 1 - (g.FractionAtOrAbove(t) + a.FractionAtOrAbove(t)) / 2;
    };
    const TmProfile p = *ProfileMemberTms(primer, InosineSet::Low, c);
    EXPECT_TRUE(p.sampled);
    EXPECT_EQ(p.members, 2 * g.members);
    EXPECT_GE(p.Counted(), kProfileSample);
    EXPECT_EQ(p.lowest, std::min(g.lowest, a.lowest));
    EXPECT_EQ(p.highest, std::max(g.highest, a.highest));
    EXPECT_LE(p.lowest, p.Percentile(1));
    EXPECT_GE(p.highest, p.Percentile(100));
    for (int q : {1, 5, 25, 50, 75, 95, 99}) {
      // The sampled P_q has an exact rank within half a percent of q.
      const double v = p.Percentile(q);
      EXPECT_LE(exactBelow(v), q / 100.0 + 0.005) << "P" << q;
      EXPECT_GE(exactBelow(std::nextafter(v, INFINITY)), q / 100.0 - 0.005) << "P" << q;
    }
    const TmProfile again = *ProfileMemberTms(primer, InosineSet::Low, c);
    EXPECT_EQ(again.values, p.values);
    EXPECT_EQ(again.cumulative, p.cumulative);
  }
}

}  // namespace
}  // namespace quillabet
