// FindExtremeMember against enumeration of every member.

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "core/search/extremes.h"
#include "core/search/search.h"
#include "core/sequence/sequence.h"
#include "core/thermo/thermo.h"
#include "tests/support/members.h"

namespace quillabet {
namespace {

// Multiplies each code's member-letter count, in double so long runs cannot overflow an integer;
// an empty input gives 1. If W and S have two letters and N four, "WSN" gives 2*2*4 = 16. The
// random test skips inputs above 1500 before enumerating them.
double MemberCount(const std::string& input) {
  double count = 1;
  for (char c : input) count *= static_cast<double>(MemberLetters(c).size());
  return count;
}

// Every member, in choice order read from the left.
std::vector<std::string> Members(const std::string& input) {
  std::vector<std::string> out;
  // One choice index per position, used like an odometer: the rightmost position advances first
  // and carries leftward, so members come out in choice order read from the left.
  std::vector<std::size_t> index(input.size(), 0);
  for (;;) {
    std::string m(input.size(), '-');
    for (std::size_t p = 0; p < input.size(); ++p) m[p] = MemberLetters(input[p])[index[p]];
    out.push_back(m);
    std::size_t p = input.size();
    while (p > 0) {
      --p;
      if (++index[p] < MemberLetters(input[p]).size()) break;
      index[p] = 0;
      // The leftmost position has wrapped, so every combination has been pushed.
      if (p == 0) return out;
    }
    // With an empty input the while loop never runs and the for loop would push "" forever; this
    // returns the single empty member.
    if (input.empty()) return out;
  }
}

// An independent exact comparison of two members of the same class: the Tm
// equation's log term as an exact binary fraction, and Tm - C = 1000 kd h / Dz.
struct Exact {
  // h is the enthalpy sum. dz is 2^shift times the Tm denominator, or -1 when the shift is out of
  // range.
  __int128 h, dz;  // dz == 0: Tm is 0
};

// Turns the Tm denominator into an integer so two members can be compared without rounding by
// cross-multiplying h1*dz2 == h2*dz1. All members share a length, and ties are only tested between
// members with the same self-complementarity, so k and the shift match and the common scale
// cancels.
Exact ExactOf(const std::string& member, InosineSet set, const ReactionConditions& c) {
  const NearestNeighborSums sums = SumNearestNeighbors(member, set, c.excludeErroneous);
  const bool pal = IsSelfComplementary(member);
  // Self-complementary members and PCR mode use 1, others 4, as the divisor of the concentration.
  const double x = pal || c.application == ApplicationMode::Pcr ? 1 : 4;
  const double q = c.primerConc / 1e9 / (c.method == TmMethod::Original ? 55.6 * x : x);
  const double sodium = EquivalentSodium(c);
  double k = 1.987 * std::log(q);
  if (c.method == TmMethod::SantaLucia) {
    // The SantaLucia salt term depends on the length and sodium only, so it is the same for every
    // member.
    k = 0.368 * static_cast<double>(member.size() - 1) * std::log(sodium) + k;
  }
  Exact r;
  r.h = sums.dH;
  // The negated comparisons also catch NaN. A zero or negative primerConc makes q <= 0, and dz = 0
  // then means every Tm is 0.
  if (!(sodium > 0) || !(q > 0) || !std::isfinite(q) || !std::isfinite(k)) {
    r.dz = 0;  // unusable conditions: every Tm is 0
    return r;
  }
  int e = 0;
  // frexp gives |mant| in [0.5, 1) with k = mant * 2^e, and mant * 2^53 is an exact integer for a
  // double. For example, k = -3 gives mant -0.75, e = 2, kn = -0.75 * 2^53 and shift 51. For k =
  // 0, kn is 0.
  const double mant = std::frexp(k, &e);
  // k = kn / 2^(53 - e); scale so that both stay integers.
  const __int128 kn = static_cast<__int128>(std::ldexp(mant, 53));
  const int shift = 53 - e;
  // A negative shift would need a right shift and lose bits; the upper bound keeps dS << shift and
  // the later products inside __int128.
  if (shift >= 0 && shift < 70) {
    r.dz = (static_cast<__int128>(sums.dS) << shift) + 100 * kn;
  } else {
    r.dz = -1;  // not comparable here; never used for a tie
  }
  return r;
}

struct Configuration {
  SearchDirection direction;
  ReactionConditions conditions;
};

std::string Describe(const std::string& input, const Configuration& cfg) {
  const ReactionConditions& c = cfg.conditions;
  return input + (cfg.direction == SearchDirection::Lowest ? " lowest" : " highest") +
         " method=" + std::to_string(static_cast<int>(c.method)) +
         " app=" + std::to_string(static_cast<int>(c.application)) +
         " exclude=" + std::to_string(c.excludeErroneous) +
         " mono=" + std::to_string(c.monovalent) + " div=" + std::to_string(c.divalent) +
         " dntp=" + std::to_string(c.dntp) + " primer=" + std::to_string(c.primerConc);
}

// Checks FindExtremeMember against the enumeration; returns false on a mismatch.
bool CheckAgainstEnumeration(const std::string& input, const Configuration& cfg) {
  // Each member's Tm is computed with the inosine set matching the search direction, the same one
  // FindExtremeMember is given.
  const bool lowest = cfg.direction == SearchDirection::Lowest;
  const InosineSet set = lowest ? InosineSet::Low : InosineSet::High;
  const ReactionConditions& c = cfg.conditions;
  auto tm = [&](const std::string& m) { return NearestNeighborTm(m, set, c); };
  const std::string found = FindExtremeMember(input, cfg.direction, c);
  const std::vector<std::string> members = Members(input);
  bool isMember = false;
  for (const std::string& m : members) isMember = isMember || m == found;
  EXPECT_TRUE(isMember) << Describe(input, cfg) << " gave " << found;
  if (!isMember) return false;

  const double foundTm = tm(found);
  // Starting from the found member's Tm, only a strictly better member can move bestTm.
  double bestTm = foundTm;
  for (const std::string& m : members) {
    const double t = tm(m);
    if (lowest ? t < bestTm : t > bestTm) bestTm = t;
  }
  // The tolerance is relative, 1e-9 of |Tm|, but never below 1e-9 absolute, so Tm values near 0
  // still get a margin.
  const double tolerance = 1e-9 * std::max(1.0, std::fabs(bestTm));
  EXPECT_NEAR(foundTm, bestTm, tolerance) << Describe(input, cfg) << " gave " << found;
  if (std::fabs(foundTm - bestTm) > tolerance) return false;

  // No member before it in the choice orders may tie with it exactly.
  const Exact mine = ExactOf(found, set, c);
  const NearestNeighborSums mySums = SumNearestNeighbors(found, set, c.excludeErroneous);
  for (const std::string& m : members) {
    // Only members earlier in choice order matter: an exact tie must resolve to the first one.
    if (m == found) break;
    if (std::fabs(tm(m) - foundTm) > tolerance) continue;
    const NearestNeighborSums sums = SumNearestNeighbors(m, set, c.excludeErroneous);
    // Equal sums and equal self-complementarity give identical Tm. Members differing in
    // self-complementarity use different x, so they are never treated as tied.
    bool tie = sums == mySums && IsSelfComplementary(m) == IsSelfComplementary(found);
    if (!tie && IsSelfComplementary(m) == IsSelfComplementary(found)) {
      const Exact other = ExactOf(m, set, c);
      // If either Tm is forced to 0, they tie only when both are.
      if (mine.dz == 0 || other.dz == 0) {
        tie = mine.dz == other.dz;
      } else if (mine.dz != -1 && other.dz != -1) {
        tie = other.h * mine.dz == mine.h * other.dz;
      }
    }
    EXPECT_FALSE(tie) << Describe(input, cfg) << ": " << m << " ties with " << found
                      << " and comes first";
    if (tie) return false;
  }
  return true;
}

ReactionConditions RandomConditions(std::mt19937_64& rng) {
  ReactionConditions c;
  std::uniform_int_distribution<int> pick(0, 9);
  std::uniform_real_distribution<double> u(0, 1);
  // Taking the value 0..9 modulo 3 weights the first method 4 to 3 to 3.
  c.method = static_cast<TmMethod>(pick(rng) % 3);
  c.application = pick(rng) % 2 ? ApplicationMode::Pcr : ApplicationMode::Hybridization;
  c.excludeErroneous = pick(rng) % 2;
  switch (pick(rng)) {
    case 0:
    case 1:
    case 2: break;  // the defaults
    case 3:
    case 4:
    case 5:
      // Extreme concentrations: the denominator can change sign between members.
      c.primerConc = std::pow(10.0, -3 + 33 * u(rng));
      c.monovalent = std::pow(10.0, -3 + 33 * u(rng));
      break;
    case 6:
      c.primerConc = 1e9;  // ln(CT) = 0: the log term vanishes in some equations
      c.monovalent = 1000;
      c.divalent = 0;
      break;
    // From 1e10 to 1e20, far above ordinary mixes.
    case 7: c.primerConc = std::pow(10.0, 10 + 10 * u(rng)); break;
    case 8:
      c.primerConc = 0;  // unusable: every Tm is 0
      break;
    default:
      c.monovalent = 0;  // unusable: no cations
      c.divalent = c.dntp;
      break;
  }
  return c;
}

std::string RandomInput(std::mt19937_64& rng, std::size_t length) {
  // ACGT, I, N and '-' are listed twice, so they are drawn more often than the other codes.
  static const std::string alphabet = "ACGTACGTIIRYKMSWBDHVNN--X";
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  std::string s;
  for (std::size_t i = 0; i < length; ++i) s += alphabet[pick(rng)];
  return s;
}

// An input equal to its reverse complement, sometimes with one letter changed.
std::string RandomSelfComplementary(std::mt19937_64& rng, std::size_t length) {
  std::string s = RandomInput(rng, length);
  // The second half is mirrored from the complements of the first; for an odd length, the middle
  // letter comes from "I-NS".
  for (std::size_t i = 0; i < length / 2; ++i) s[length - 1 - i] = ComplementCode(s[i]);
  if (length % 2 == 1) s[length / 2] = "I-NS"[rng() % 4];
  // A third of the time one random position is overwritten, so near-self-complementary inputs are
  // tested too.
  if (rng() % 3 == 0) s[rng() % length] = "ACGTNIRY"[rng() % 8];
  return s;
}

TEST(FindExtremeMember, MatchesEnumerationOnRandomInputs) {
  // The fixed seed makes every run see the same inputs and conditions.
  std::mt19937_64 rng(20240611);
  int checked = 0;
  for (int round = 0; round < 2500; ++round) {
    const std::size_t length = 1 + rng() % 12;
    std::string input =
        round % 3 == 0 ? RandomSelfComplementary(rng, length) : RandomInput(rng, length);
    // Rounds over the enumeration limit are not counted in checked.
    if (MemberCount(input) > 1500) continue;
    Configuration cfg{rng() % 2 ? SearchDirection::Lowest : SearchDirection::Highest,
                      RandomConditions(rng)};
    ++checked;
    if (!CheckAgainstEnumeration(input, cfg)) break;  // one report is enough
  }
  // At least 1000 of the 2500 rounds must have been small enough to check.
  EXPECT_GT(checked, 1000);
}

TEST(FindExtremeMember, MatchesEnumerationInEveryConfiguration) {
  const std::vector<std::string> inputs = {"WSN",         "GAYTTYAARATHGG",
                                           "NNNN",        "ACGNNCGT",
                                           "NIN",         "SSWW",
                                           "CCIGGIAAIGA", "I",
                                           "N",           "-",
                                           "X",           "NX-",
                                           "INNI",        "GCNNGC",
                                           "YTNWSNCARGA", "ANNNNT",
                                           "ISSI",        "NNINN",
                                           "CIIG",        "RYRY"};
  // Defaults, an extreme primer concentration, ln term zero, and a negative concentration that
  // makes every Tm 0.
  std::vector<ReactionConditions> conditionSets(4);
  conditionSets[1].primerConc = 1e20;  // far beyond any real mix
  conditionSets[2].primerConc = 1e9;
  conditionSets[2].monovalent = 1000;
  conditionSets[2].divalent = 0;
  conditionSets[3].primerConc = -1;
  for (const std::string& input : inputs) {
    for (SearchDirection d : {SearchDirection::Lowest, SearchDirection::Highest}) {
      for (TmMethod method : {TmMethod::Original, TmMethod::Rychlik, TmMethod::SantaLucia}) {
        for (ApplicationMode app : {ApplicationMode::Pcr, ApplicationMode::Hybridization}) {
          for (bool exclude : {true, false}) {
            // c is a copy, so setting the method, mode and exclusion never alters conditionSets.
            for (ReactionConditions c : conditionSets) {
              c.method = method;
              c.application = app;
              c.excludeErroneous = exclude;
              ASSERT_TRUE(CheckAgainstEnumeration(input, Configuration{d, c}));
            }
          }
        }
      }
    }
  }
}

// When every Tm is 0, nothing beats the first member in choice order, so both directions return
// it.
TEST(FindExtremeMember, UnusableConditionsGiveTheFirstMember) {
  ReactionConditions c;
  c.primerConc = 0;
  EXPECT_EQ(FindExtremeMember("WSNX-I", SearchDirection::Lowest, c), "TCG-GI");
  EXPECT_EQ(FindExtremeMember("WSNX-I", SearchDirection::Highest, c), "TCG-GI");
}

TEST(FindExtremeMember, KeepsLengthForLongInputs) {
  // 3000 positions are far beyond enumeration. Only the length and the use of plain bases are
  // checked.
  const std::string input(3000, 'N');
  ReactionConditions c;
  const std::string low = FindExtremeMember(input, SearchDirection::Lowest, c);
  ASSERT_EQ(low.size(), input.size());
  EXPECT_EQ(low.find_first_not_of("ACGT"), std::string::npos);
}

}  // namespace
}  // namespace quillabet

namespace quillabet {
namespace {

TEST(FindExtremeMemberWithin, GivesUpOnlyOnTheSlowPathOrBeyondItsBudget) {
  ReactionConditions ordinary;
  const std::string primer = "GAYTTYAARATHGGNWSN";
  for (SearchDirection d : {SearchDirection::Lowest, SearchDirection::Highest}) {
    // Ordinary conditions need microseconds: a millisecond is ample, nothing is not.
    EXPECT_EQ(FindExtremeMemberWithin(primer, d, ordinary, 1e-3),
              FindExtremeMember(primer, d, ordinary));
    EXPECT_EQ(FindExtremeMemberWithin(primer, d, ordinary, 0), std::nullopt);
  }
  // The budget covers the whole run, the self-complementary programmes of a
  // long all-N primer too; and tables beyond the memory cap are refused before
  // they are allocated.
  const std::string longN(20000, 'N');
  EXPECT_EQ(FindExtremeMemberWithin(longN, SearchDirection::Highest, ordinary, 1e-3), std::nullopt);
  // The length comes from the memory cap, and the 1e9 budget means a nullopt here cannot come from
  // running out of time.
  const std::string huge(kExtremesMemoryCap / 64, 'N');
  EXPECT_EQ(FindExtremeMemberWithin(huge, SearchDirection::Lowest, ordinary, 1e9), std::nullopt);
  // Denominators of both signs between members of a long primer.
  ReactionConditions extreme;
  extreme.method = TmMethod::SantaLucia;
  extreme.monovalent = 1e33;
  const std::string longPrimer(60, 'N');
  bool gaveUp = false;
  for (SearchDirection d : {SearchDirection::Lowest, SearchDirection::Highest}) {
    // With a 1e-9 budget, at least one direction must give up. Any answer that does arrive must
    // equal the unbudgeted one.
    const auto within = FindExtremeMemberWithin(longPrimer, d, extreme, 1e-9);
    gaveUp = gaveUp || !within;
    if (within) {
      EXPECT_EQ(*within, FindExtremeMember(longPrimer, d, extreme));
    }
  }
  EXPECT_TRUE(gaveUp);
}

}  // namespace
}  // namespace quillabet
