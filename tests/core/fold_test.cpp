#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/fold/checks.h"
#include "core/fold/fold.h"
#include "core/fold/fold_internal.h"
#include "tests/support/members.h"
#include "tests/support/test_data.h"

namespace quillabet {
namespace {

const char* ModeName(DuplexMode m) {
  return m == DuplexMode::Any ? "any" : m == DuplexMode::End1 ? "end1" : "end2";
}
constexpr DuplexMode kModes[] = {DuplexMode::Any, DuplexMode::End1, DuplexMode::End2};

// Deoxyinosine pairs as any base here.
std::string Bases(char code) { return std::string(code == 'I' ? "ACGT" : MemberLetters(code)); }

std::vector<std::string> Members(const std::string& code) {
  std::vector<std::string> out{""};
  for (char c : code) {
    std::vector<std::string> next;
    for (const auto& prefix : out)
      for (char b : Bases(c)) next.push_back(prefix + b);
    out.swap(next);
  }
  return out;
}

bool IsMemberOf(const std::string& member, const std::string& code) {
  if (member.size() != code.size()) return false;
  for (std::size_t k = 0; k < code.size(); ++k)
    if (Bases(code[k]).find(member[k]) == std::string::npos) return false;
  return true;
}

// shortest to longest letters drawn from codes.
std::string RandomPrimer(std::mt19937& random, std::string_view codes, int shortest, int longest) {
  std::string p(std::uniform_int_distribution<int>(shortest, longest)(random), 'A');
  for (char& c : p)
    c = codes[std::uniform_int_distribution<std::size_t>(0, codes.size() - 1)(random)];
  return p;
}

// Equal up to the order of the additions, or both none.
bool SameTm(const std::optional<double>& a, const std::optional<double>& b) {
  return a.has_value() == b.has_value() && (!a || std::abs(*a - *b) < 1e-9);
}

// ---------------------------------------------------------------------------
// Plain sequences against primer3's ntthal (tests/data/fold_ntthal_reference.py).
//
// Agreement means 0.1 kcal/mol in dG and 0.5 C in Tm. Two known causes of
// disagreement are checked for what they are rather than skipped:
//  - ntthal counts one salt term too few in a hairpin whose 3' base pairs
//    (it leaves the last base out when counting pairs); the row is compared
//    with that term restored;
//  - ntthal picks structures by Tm at several steps, so it can miss the
//    structure of lowest free energy; then ours must be the more stable one.
TEST(FoldReferenceTest, AgreesWithNtthalOnPlainSequences) {
  const auto path = TestDataFile("fold_ntthal_reference.tsv");
  std::ifstream file(path);
  ASSERT_TRUE(file) << path;
  std::string line;
  std::getline(file, line);
  int rows = 0, agree = 0, saltCount = 0, moreStable = 0, otherTm = 0;
  while (std::getline(file, line)) {
    std::vector<std::string> f;
    std::istringstream in(line);
    for (std::string cell; std::getline(in, cell, '\t');) f.push_back(cell);
    if (f.size() == 11) f.push_back("");
    ASSERT_EQ(f.size(), 12u) << line;
    FoldConditions c;
    c.monovalent = std::stod(f[3]);
    c.divalent = std::stod(f[4]);
    c.dntp = std::stod(f[5]);
    c.strandConc = std::stod(f[6]);
    const std::string& mode = f[0];
    std::optional<FoldResult> r = mode == "hairpin"
                                      ? MostStableHairpin(f[1], c)
                                      : MostStableDuplex(f[1], f[2],
                                                         mode == "any"    ? DuplexMode::Any
                                                         : mode == "end1" ? DuplexMode::End1
                                                                          : DuplexMode::End2,
                                                         c);
    ++rows;
    if (f[7] == "none") {
      EXPECT_FALSE(r) << line;
      agree += !r;
      continue;
    }
    double dG = std::stod(f[7]) / 1000, dS = std::stod(f[9]), tm = std::stod(f[10]);
    if (!r) {
      // ntthal also shows a hairpin less stable than the open strand.
      EXPECT_TRUE(mode == "hairpin" && dG > 0) << "no structure: " << line;
      ++agree;
      continue;
    }
    const std::string& shape = f[11];
    if (mode == "hairpin" && !shape.empty() && shape.back() == '\\') {
      // Restore the missing salt term: 0.368 ln(Na+ equivalent).
      double dntp = c.divalent <= 0 ? c.divalent : c.dntp;
      double salt =
          0.368 *
          std::log((c.monovalent + 120 * std::sqrt(std::max(0.0, c.divalent - dntp))) / 1000);
      double dH = std::stod(f[8]) / 1000;
      dS += salt;
      dG = dH - 310.15 * dS / 1000;
      tm = dH * 1000 / dS - 273.15;
      ++saltCount;
    }
    if (std::abs(r->deltaG - dG) <= 0.1 && r->tm && std::abs(*r->tm - tm) <= 0.5) {
      ++agree;
      continue;
    }
    EXPECT_LE(r->deltaG, dG + 0.1) << "less stable than ntthal: " << line;
    if (r->deltaG < dG - 0.1) ++moreStable;
    else ++otherTm;
  }
  std::cout << rows << " rows: " << agree << " agree (" << saltCount
            << " after restoring ntthal's missing salt term), " << moreStable
            << " more stable than ntthal's choice, " << otherTm << " as stable with another Tm\n";
  EXPECT_EQ(rows, 400);
  // A lost energy term would make many folds "more stable": most must agree.
  EXPECT_GE(agree, rows * 7 / 10);
}

// ---------------------------------------------------------------------------
// Degenerate primers against enumeration of their members.

struct DegenerateCase {
  const char* a;
  const char* b;
};
const DegenerateCase kDegenerate[] = {
    {"GAYTTYAARATHGG", "CCDATYTTRAARTC"},  // codon-derived pair, 24 x 24
    {"ACGTNNACGT", "ACGTSWACGT"},          // N in the middle, 256 x 4
    {"RGCGCATWY", ""},                     // self-dimer, 16 members each
    {"TTGCIATGCA", "TGCATKGCAA"},          // deoxyinosine
    {"AAAAAAAAAA", "TTTTTTTTTN"},          // 3' end choice
    {"GGRCCCAAAAGGGYCC", "GGGCCCAAAAGGGCCC"},
    {"MKSWRYACGT", "ACGTVHDB"},  // every two- and three-base code
};

TEST(FoldDegenerateTest, DuplexEqualsBestMemberPairInEveryMode) {
  FoldConditions c;
  c.divalent = 1.5;
  c.dntp = 0.2;
  for (const auto& k : kDegenerate) {
    std::string a = k.a, b = *k.b ? k.b : k.a;
    auto membersA = Members(a), membersB = Members(b);
    for (DuplexMode mode : kModes) {
      SCOPED_TRACE(a + " " + b + " " + ModeName(mode));
      double best = INFINITY;
      for (const auto& ma : membersA)
        for (const auto& mb : membersB)
          if (auto r = MostStableDuplex(ma, mb, mode, c)) best = std::min(best, r->deltaG);
      auto r = MostStableDuplex(a, b, mode, c);
      ASSERT_EQ(r.has_value(), std::isfinite(best));
      if (!r) continue;
      EXPECT_NEAR(r->deltaG, best, 1e-9);
      // The members named form exactly that duplex.
      EXPECT_TRUE(IsMemberOf(r->memberA, a)) << r->memberA;
      EXPECT_TRUE(IsMemberOf(r->memberB, b)) << r->memberB;
      auto plain = MostStableDuplex(r->memberA, r->memberB, mode, c);
      ASSERT_TRUE(plain);
      EXPECT_NEAR(plain->deltaG, r->deltaG, 1e-9);
      EXPECT_TRUE(SameTm(plain->tm, r->tm));
    }
  }
}

TEST(FoldDegenerateTest, HairpinEqualsBestMember) {
  const char* primers[] = {"GGRCCCAAAAGGGYCC", "ACGTTGCAGGCANNNNTTGCCTGCAACT",
                           "CGCGIATTTTTTATNCGCG", "GAYTTYAARATGGACCCATYTTRAARTC",
                           "GCSSCAWWWTGSSGC"};
  FoldConditions c;
  for (std::string p : primers) {
    SCOPED_TRACE(p);
    double best = INFINITY;
    for (const auto& m : Members(p))
      if (auto r = MostStableHairpin(m, c)) best = std::min(best, r->deltaG);
    auto r = MostStableHairpin(p, c);
    ASSERT_EQ(r.has_value(), std::isfinite(best));
    if (!r) continue;
    EXPECT_NEAR(r->deltaG, best, 1e-9);
    EXPECT_TRUE(IsMemberOf(r->memberA, p)) << r->memberA;
    auto plain = MostStableHairpin(r->memberA, c);
    ASSERT_TRUE(plain);
    EXPECT_NEAR(plain->deltaG, r->deltaG, 1e-9);
    EXPECT_TRUE(SameTm(plain->tm, r->tm));
  }
}

// The members named are the members that form the structure: re-run as plain
// sequences they give the printed numbers, at every temperature (the choice
// of a duplex end's term reads its flanking bases, whatever it settles on).
TEST(FoldDegenerateTest, NamedMembersGiveThePrintedNumbersAtEveryTemperature) {
  std::mt19937 random(25);
  auto primer = [&](int shortest, int longest) {
    return RandomPrimer(random, "ACGTACGTACGTRYKMSWBDHVNI", shortest, longest);
  };
  auto same = [](const FoldResult& plain, const FoldResult& pool) {
    return std::abs(plain.deltaG - pool.deltaG) < 1e-9 &&
           std::abs(plain.deltaH - pool.deltaH) < 1e-9 &&
           std::abs(plain.deltaS - pool.deltaS) < 1e-9 && SameTm(plain.tm, pool.tm) &&
           plain.pairs == pool.pairs;
  };
  int duplexes = 0, hairpins = 0;
  for (double celsius : {20.0, 37.0, 45.0, 60.0, 80.0}) {
    FoldConditions c;
    c.divalent = 1.5;
    c.dntp = 0.2;
    c.temperature = celsius;
    for (int k = 0; k < 120; ++k) {
      const std::string a = primer(8, 25), b = primer(8, 25);
      for (DuplexMode mode : kModes) {
        const auto pool = MostStableDuplex(a, b, mode, c);
        if (!pool) continue;
        ++duplexes;
        SCOPED_TRACE(a + " " + b + " " + ModeName(mode) + " at " + std::to_string(celsius));
        ASSERT_TRUE(IsMemberOf(pool->memberA, a) && IsMemberOf(pool->memberB, b));
        const auto plain = MostStableDuplex(pool->memberA, pool->memberB, mode, c);
        ASSERT_TRUE(plain);
        EXPECT_TRUE(same(*plain, *pool)) << pool->memberA << " " << pool->memberB << ": "
                                         << plain->deltaG << " against " << pool->deltaG;
      }
      const std::string p = primer(12, 30);
      if (const auto pool = MostStableHairpin(p, c)) {
        ++hairpins;
        SCOPED_TRACE(p + " hairpin at " + std::to_string(celsius));
        const auto plain = MostStableHairpin(pool->memberA, c);
        ASSERT_TRUE(plain);
        EXPECT_TRUE(same(*plain, *pool)) << pool->memberA;
      }
    }
  }
  // Enough structures formed for the comparison to mean something.
  EXPECT_GT(duplexes, 1000);
  EXPECT_GT(hairpins, 100);
}

// ---------------------------------------------------------------------------
// Results a reader can check by hand.

TEST(FoldTest, PerfectDuplexDrawsEveryPairAndFollowsTheTemperature) {
  FoldConditions c;
  auto r = MostStableDuplex("ACGTGCATGCATGCAA", "TTGCATGCATGCACGT", DuplexMode::Any, c);
  ASSERT_TRUE(r);
  const std::string blank(16, ' ');
  EXPECT_EQ(DrawFold(*r),
            (std::vector<std::string>{blank, "ACGTGCATGCATGCAA", "TGCACGTACGTACGTT", blank}));
  c.temperature = 60;
  auto warm = MostStableDuplex("ACGTGCATGCATGCAA", "TTGCATGCATGCACGT", DuplexMode::Any, c);
  ASSERT_TRUE(warm);
  EXPECT_NEAR(warm->deltaG, warm->deltaH - (60 + 273.15) * warm->deltaS / 1000, 1e-9);
  EXPECT_GT(warm->deltaG, r->deltaG);
  EXPECT_TRUE(SameTm(warm->tm, r->tm));  // same structure
}

TEST(FoldTest, AnchoredModesPairTheRightThreePrimeEnd) {
  FoldConditions c;
  // B's 3' end pairs A's 5' region; A's 3' C finds only short partners.
  const std::string a = "GCGCGCGCAAAAAAAC", b = "TTTTTTTTGCGCGC";
  auto end1 = MostStableDuplex(a, b, DuplexMode::End1, c);
  auto end2 = MostStableDuplex(a, b, DuplexMode::End2, c);
  auto any = MostStableDuplex(a, b, DuplexMode::Any, c);
  ASSERT_TRUE(end1 && end2 && any);
  EXPECT_LT(end2->deltaG, end1->deltaG);
  EXPECT_LE(any->deltaG, end2->deltaG);
  EXPECT_LE(any->deltaG, end1->deltaG);
}

TEST(FoldTest, NoStructureAndUnusableInput) {
  FoldConditions c;
  EXPECT_FALSE(MostStableDuplex("AAAAAAAA", "AAAAAAAA", DuplexMode::Any, c));
  EXPECT_FALSE(MostStableHairpin("AAAAAAAAAAAA", c));
  EXPECT_FALSE(MostStableHairpin("ACGT", c));  // too short to fold
  EXPECT_FALSE(MostStableDuplex("ACGT-ACGT", "ACGT", DuplexMode::Any, c));
  EXPECT_FALSE(MostStableDuplex("", "ACGT", DuplexMode::Any, c));
  EXPECT_FALSE(MostStableHairpin("acgt", c));
  EXPECT_FALSE(MostStableHairpin(std::string(kFoldMaxLength + 1, 'G'), c));
  EXPECT_TRUE(MostStableDuplex(std::string(kFoldMaxLength, 'N'), std::string(kFoldMaxLength, 'N'),
                               DuplexMode::Any, c));
  FoldConditions noSalt = c;
  noSalt.monovalent = 0;
  EXPECT_FALSE(UsableFoldConditions(noSalt));
  EXPECT_FALSE(MostStableDuplex("ACGT", "ACGT", DuplexMode::Any, noSalt));
  FoldConditions noStrand = c;
  noStrand.strandConc = 0;
  EXPECT_FALSE(MostStableDuplex("ACGT", "ACGT", DuplexMode::Any, noStrand));
  EXPECT_TRUE(UsableFoldConditions(c));
}

// What formed is read from the pairs: each pair joins complementary bases of
// the members, the ends the modes anchor are paired, and the drawing shows
// the same pairs (its paired columns, a hairpin's closing '\\').
TEST(FoldStructureTest, PairsJoinComplementsAndDrawTheStructure) {
  std::mt19937 random(26);
  auto primer = [&](int shortest, int longest) {
    return RandomPrimer(random, "ACGTACGTRYKMSWN", shortest, longest);
  };
  auto complementary = [](char x, char y) {
    return std::string("AT CG GC TA").find({x, y}) != std::string::npos;
  };
  FoldConditions c;
  int endsPaired = 0, endsOpen = 0;
  for (int k = 0; k < 60; ++k) {
    const std::string a = primer(8, 24), b = primer(8, 24);
    for (DuplexMode mode : kModes) {
      const auto r = MostStableDuplex(a, b, mode, c);
      if (!r) continue;
      SCOPED_TRACE(a + " " + b + " " + ModeName(mode));
      ASSERT_FALSE(r->pairs.empty());
      for (std::size_t n = 0; n < r->pairs.size(); ++n) {
        const auto [i, j] = r->pairs[n];
        EXPECT_TRUE(complementary(r->memberA[i], r->memberB[j])) << i << " " << j;
        // Antiparallel: along A, B's positions fall.
        if (n) {
          EXPECT_TRUE(i > r->pairs[n - 1].first && j < r->pairs[n - 1].second);
        }
      }
      EXPECT_EQ(r->EndAPaired(), r->pairs.back().first + 1 == int(a.size()));
      EXPECT_EQ(r->EndBPaired(), r->pairs.front().second + 1 == int(b.size()));
      EXPECT_TRUE(mode != DuplexMode::End1 || r->EndAPaired());
      EXPECT_TRUE(mode != DuplexMode::End2 || r->EndBPaired());
      const std::vector<std::string> drawing = DrawFold(*r);
      ASSERT_EQ(drawing.size(), 4u);
      EXPECT_EQ(
          std::count_if(drawing[1].begin(), drawing[1].end(), [](char x) { return x != ' '; }),
          std::ptrdiff_t(r->pairs.size()));
    }
    const std::string p = primer(14, 30);
    if (const auto r = MostStableHairpin(p, c)) {
      SCOPED_TRACE(p + " hairpin");
      for (const auto& [i, j] : r->pairs) {
        EXPECT_LT(i, j);
        EXPECT_TRUE(complementary(r->memberA[i], r->memberA[j])) << i << " " << j;
      }
      const std::vector<std::string> drawing = DrawFold(*r);
      ASSERT_EQ(drawing.size(), 2u);
      EXPECT_EQ(drawing[1], r->memberA);
      EXPECT_EQ(std::count(drawing[0].begin(), drawing[0].end(), '/'),
                std::ptrdiff_t(r->pairs.size()));
      EXPECT_EQ(r->EndAPaired(), drawing[0].back() == '\\');
      EXPECT_FALSE(r->EndBPaired());
      (r->EndAPaired() ? endsPaired : endsOpen) += 1;
    }
  }
  // Both kinds of hairpin end were seen.
  EXPECT_GT(endsPaired, 0);
  EXPECT_GT(endsOpen, 0);
}

// The tri- and tetraloop tables are sorted, so that the lookup finds each row.
TEST(FoldStructureTest, SpecialLoopLookupFindsEveryRow) {
  using fold::FindSpecialLoop;
  const struct {
    const fold::SpecialLoop* rows;
    std::size_t count;
  } tables[] = {{fold::kTriloops, fold::kTriloopCount}, {fold::kTetraloops, fold::kTetraloopCount}};
  for (const auto& t : tables) {
    for (std::size_t k = 0; k < t.count; ++k) {
      if (k) {
        EXPECT_LT(std::string(t.rows[k - 1].sequence), t.rows[k].sequence);
      }
      EXPECT_EQ(FindSpecialLoop(t.rows[k].sequence), &t.rows[k]) << t.rows[k].sequence;
    }
  }
  EXPECT_EQ(FindSpecialLoop("AAAAA"), nullptr);
  EXPECT_EQ(FindSpecialLoop("TTTTTT"), nullptr);
}

// ---------------------------------------------------------------------------
// The checks of a primer pair.

TEST(FoldChecksTest, MarksStableStructuresWithTheirRule) {
  ReactionConditions c;  // the window's defaults
  // The forward primer's 3' end is the reverse primer's complement; the
  // reverse primer folds into a strong hairpin.
  const auto checks = PrimerPairChecks("acg-tagcGGATCC", "GGATCCGCTACGTATTTTCGTAGCG", c, 60);
  ASSERT_EQ(checks.size(), 9u);
  auto find = [&](const std::string& name) -> const FoldCheck& {
    for (const auto& k : checks)
      if (k.name == name) return k;
    throw std::runtime_error(name);
  };
  const FoldCheck& cross = find("Forward 3' end x reverse");
  ASSERT_TRUE(cross.at37 && cross.dGAnnealing);
  EXPECT_TRUE(cross.stable);
  EXPECT_EQ(cross.rule, "dG37 <= -5 kcal/mol (3'-end dimer)");
  EXPECT_EQ(cross.at37->memberA, "ACGTAGCGGATCC");    // gap dropped, upper case
  EXPECT_GT(*cross.dGAnnealing, cross.at37->deltaG);  // less stable when warmer
  const FoldCheck& hairpin = find("Reverse hairpin");
  ASSERT_TRUE(hairpin.at37);
  EXPECT_TRUE(hairpin.stable);
  EXPECT_EQ(hairpin.rule, "dG37 <= -2 kcal/mol (3'-end hairpin)");
  // A hairpin with an open 3' tail is judged as an internal one.
  const auto tailChecks = PrimerPairChecks("", "GGGCCCAAAAGGGCCCTTTTT", c, 60);
  const FoldCheck& tail = tailChecks.back();
  ASSERT_TRUE(tail.at37);
  EXPECT_FALSE(tail.at37->EndAPaired());
  EXPECT_EQ(tail.rule, "dG37 <= -3 kcal/mol (hairpin)");
  // A lone primer: the rows needing the other one are skipped.
  const auto alone = PrimerPairChecks("ACGTAGCGGATCC", "", c, 60);
  int skipped = 0;
  for (const auto& k : alone) {
    skipped += k.skipped;
    if (k.skipped) {
      EXPECT_FALSE(k.stable || k.at37);
    }
  }
  EXPECT_EQ(skipped, 6);  // reverse self-dimers, the three cross checks, reverse hairpin
}

}  // namespace
}  // namespace quillabet
