// Target coverage against the plain reference that reads every site letter
// by letter and lists every member.

#include "core/coverage/coverage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "core/coverage/coverage_internal.h"
#include "core/fold/checks.h"
#include "core/search/profile.h"
#include "core/sequence/sequence.h"
#include "tests/support/coverage_reference.h"

namespace quillabet {
namespace {

// allProducts defaults to true so that `all` lists every product for comparison with the
// reference; the line checks pass false.
CoverageSettings SettingsOf(const CoverageRules& rules, bool allProducts = true) {
  CoverageSettings s;
  s.rules = rules;
  s.allProducts = allProducts;
  return s;
}

// Builds rules from k mismatches and e exact letters at the 3' end, with product lengths of
// min..max inclusive, 1..3000 by default.
CoverageRules Rules(int k, int e, std::size_t min = 1, std::size_t max = 3000) {
  CoverageRules r;
  r.mismatches = k;
  r.threePrimeExact = e;
  r.minLength = min;
  r.maxLength = max;
  return r;
}

// Gives the "binding/total" text that the scanner puts in its members field.
std::string Members(const ReferenceMembers& m) {
  return MemberCountText(m.binding) + "/" + MemberCountText(m.total);
}

// One primer at the best product's site against the listed members; the best
// member is one of those with the fewest mismatches and no other of them gives
// a duplex of higher Tm, however many there are.
void CheckSite(const std::string& primer, const std::string& target, const ReferenceSite& site,
               const SiteMembers& got, const CoverageSettings& settings) {
  // Takes the site's letters from the target, on the strand where the reference found it, and
  // checks the scanner's site text and mismatch positions against them.
  const std::string text = ReferenceSiteText(target, site.begin, primer.size(), site.onGivenStrand);
  EXPECT_EQ(got.site, text);
  EXPECT_EQ(got.mismatchPositions, site.positions);
  const ReferenceMembers m = ReferenceMemberCount(primer, text, settings.rules);
  EXPECT_EQ(got.members, Members(m));
  // The reference's fewest mismatches over the site's members must equal the site's own mismatch
  // count.
  EXPECT_EQ(m.fewest, site.mismatches);
  // Asserted because the Tm checks below assume the best member is one of the tied members.
  ASSERT_NE(std::find(m.best.begin(), m.best.end(), got.bestMember), m.best.end())
      << got.bestMember << " is not a member of fewest mismatches";
  const FoldConditions fold = FoldConditionsFrom(settings.conditions, settings.foldTemperature);
  // Tm of a member paired with the reverse complement of the site; a missing duplex or a Tm below
  // -273.15 counts as no Tm.
  const auto tmOf = [&](const std::string& member) -> std::optional<double> {
    const auto r = MostStableDuplex(member, ReverseComplement(text), DuplexMode::End1, fold);
    if (!r || r->tm < -273.15) return std::nullopt;
    return r->tm;
  };
  EXPECT_EQ(got.tm, tmOf(got.bestMember));
  // No tied member may bind more stably than the one shown. Pairs where either side has no Tm are
  // not compared.
  for (const std::string& other : m.best) {
    const auto tm = tmOf(other);
    if (tm && got.tm) {
      EXPECT_LE(*tm, *got.tm) << other << " binds more stably";
    }
  }
}

// Scans with every product kept and checks the best mismatch counts, the ordered product list, the
// best product and both of its sites against the plain reference.
void CheckAgainstReference(const std::string& forward, const std::string& reverse,
                           const std::string& target, const CoverageRules& rules) {
  SCOPED_TRACE(forward + " " + reverse + " on " + target +
               " K=" + std::to_string(rules.mismatches) +
               " E=" + std::to_string(rules.threePrimeExact) + " length " +
               std::to_string(rules.minLength) + ".." + std::to_string(rules.maxLength));
  const CoverageSettings settings = SettingsOf(rules);
  const CoverageScanner scanner(forward, reverse, settings);
  const std::optional<CoverageResult> got = scanner.Scan(target);
  ASSERT_TRUE(got.has_value());
  // The smallest mismatch count among the reference's sites for the primer, or nullopt when the
  // primer binds nowhere.
  const auto fewest = [&](const std::string& primer) -> std::optional<int> {
    std::optional<int> best;
    for (const ReferenceSite& s : ReferenceSites(primer, target, rules))
      if (!best || s.mismatches < *best) best = s.mismatches;
    return best;
  };
  EXPECT_EQ(got->forwardBest, fewest(forward));
  EXPECT_EQ(got->reverseBest, fewest(reverse));
  const std::vector<ReferenceProduct> want = ReferenceProducts(forward, reverse, target, rules);
  EXPECT_EQ(got->products, want.size());
  // The sizes are asserted so the loop can index `all`; amplified must be true exactly when the
  // reference has a product.
  ASSERT_EQ(got->amplified, !want.empty());
  ASSERT_EQ(got->all.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    const CoverageProduct& p = got->all[i];
    EXPECT_EQ(p.start, want[i].start) << "product " << i;
    EXPECT_EQ(p.length, want[i].length) << "product " << i;
    EXPECT_EQ(p.strand == CoverageStrand::Plus, want[i].plus) << "product " << i;
    EXPECT_EQ(p.forward.begin, want[i].forward.begin) << "product " << i;
    EXPECT_EQ(p.forward.mismatches, want[i].forward.mismatches) << "product " << i;
    EXPECT_EQ(p.reverse.begin, want[i].reverse.begin) << "product " << i;
    EXPECT_EQ(p.reverse.mismatches, want[i].reverse.mismatches) << "product " << i;
  }
  // With no product there is no site to check.
  if (want.empty()) return;
  // The best product must be the first of `all`, in the same order as the reference list.
  EXPECT_EQ(got->best, got->all[0]);
  CheckSite(forward, target, want[0].forward, got->forward, settings);
  CheckSite(reverse, target, want[0].reverse, got->reverse, settings);
}

// One hand-made scan: a primer pair, a target, the rules and the expected output fields.
struct Case {
  const char* name;
  const char* forward;
  const char* reverse;
  const char* target;
  CoverageRules rules;
  // The output line's fields after PAIR and TARGET.
  const char* line;
};

// Forward ACGGTC binds the target as given; reverse GCATTG reads CAATGC there.
const Case kCases[] = {
    {"plain pair on the given strand", "ACGGTC", "GCATTG", "TTACGGTCAAAACAATGCTT", Rules(0, 0),
     "amplified\t16\t3\t+\t0\t0\t-\t-\t1/1\t1/1\t-\t-\t1"},
    {"the same pair on the other strand", "ACGGTC", "GCATTG", "AAGCATTGTTTTGACCGTAA", Rules(0, 0),
     "amplified\t16\t3\t-\t0\t0\t-\t-\t1/1\t1/1\t-\t-\t1"},
    {"sites at both ends of the record", "ACGGTC", "GCATTG", "ACGGTCAAAACAATGC", Rules(0, 0),
     "amplified\t16\t1\t+\t0\t0\t-\t-\t1/1\t1/1\t-\t-\t1"},
    {"target Y matches primer Y, N and I", "ACYNIC", "GCATTG", "ACYYYCAAAACAATGC", Rules(0, 0),
     "amplified\t16\t1\t+\t0\t0\t-\t-\t4/8\t1/1\t-\t-\t1"},
    {"target Y does not match primer C", "ACCGTC", "GCATTG", "ACYGTCAAAACAATGC", Rules(0, 0),
     "none\t-\t-\t-\t-\t0\t-\t-\t-\t-\t-\t-\t0"},
    {"a run of N gives no hit", "ACGGTC", "GCATTG", "NNNNNNNNNNNNNNNN", Rules(2, 0),
     "none\t-\t-\t-\t-\t-\t-\t-\t-\t-\t-\t-\t0"},
    {"a target N matches a primer N", "ANGGTC", "GCATTG", "ANGGTCAAAACAATGC", Rules(0, 0),
     "amplified\t16\t1\t+\t0\t0\t-\t-\t4/4\t1/1\t-\t-\t1"},
    {"K mismatches bind, K+1 do not", "ACGGTCAA", "GCATTG", "ACGTTGAAAAACAATGC", Rules(2, 0),
     "amplified\t17\t1\t+\t2\t0\t3,5\t-\t1/1\t1/1\t-\t-\t1"},
    {"one mismatch too many", "ACGGTCAA", "GCATTG", "ACGTTGAAAAACAATGC", Rules(1, 0),
     "none\t-\t-\t-\t-\t0\t-\t-\t-\t-\t-\t-\t0"},
    {"a mismatch just outside the exact 3' end", "ACGGTC", "GCATTG", "ACCGTCAAAACAATGC",
     Rules(1, 3), "amplified\t16\t1\t+\t1\t0\t4\t-\t1/1\t1/1\t-\t-\t1"},
    {"a mismatch inside the exact 3' end", "ACGGTC", "GCATTG", "ACGGACAAAACAATGC", Rules(1, 3),
     "none\t-\t-\t-\t-\t0\t-\t-\t-\t-\t-\t-\t0"},
    {"overlapping sites make no product", "ACGGTC", "GACCGT", "AACGGTCAA", Rules(0, 0),
     "none\t-\t-\t-\t0\t0\t-\t-\t-\t-\t-\t-\t0"},
    {"length at the lower bound", "ACG", "GCA", "ACGTGC", Rules(0, 0, 6, 6),
     "amplified\t6\t1\t+\t0\t0\t-\t-\t1/1\t1/1\t-\t-\t1"},
    {"length below the lower bound", "ACG", "GCA", "ACGTGC", Rules(0, 0, 7, 10),
     "none\t-\t-\t-\t0\t0\t-\t-\t-\t-\t-\t-\t0"},
    {"length above the upper bound", "ACG", "GCA", "ACGTGC", Rules(0, 0, 1, 5),
     "none\t-\t-\t-\t0\t0\t-\t-\t-\t-\t-\t-\t0"},
    {"the shortest of two products wins", "ACG", "GCA", "ACGAAACGTGCAATGC", Rules(0, 0),
     "amplified\t6\t6\t+\t0\t0\t-\t-\t1/1\t1/1\t-\t-\t4"},
};

// Each case is first scanned without the full product list and its output line compared, then
// scanned again with every product by CheckAgainstReference.
TEST(CoverageTest, CasesGiveTheirLineAndAgreeWithTheReference) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const CoverageScanner scanner(c.forward, c.reverse, SettingsOf(c.rules, false));
    const auto got = scanner.Scan(c.target);
    ASSERT_TRUE(got.has_value());
    // Short primers have no Tm at 50 nM: the member fields still come out.
    CoverageResult shown = *got;
    shown.forward.tm = shown.reverse.tm = std::nullopt;
    // CoverageLine puts the pair and target names in front of the result fields.
    EXPECT_EQ(CoverageLine("p", "t", shown), std::string("p\tt\t") + c.line);
    CheckAgainstReference(c.forward, c.reverse, c.target, c.rules);
  }
}

// Random primers with a few degenerate codes (I and N among them), targets
// with planted members of either primer on either strand, mutated, degenerate
// target letters and runs of N; the rules drawn too.
TEST(CoverageTest, RandomTargetsAgreeWithTheReference) {
  // The fixed seed keeps all 300 rounds reproducible.
  std::mt19937 random(20261213);
  const auto pick = [&](std::string_view from) { return from[random() % from.size()]; };
  const auto primer = [&] {
    // Primers are 3 to 40 letters long (3 + 0..37).
    std::string p(3 + random() % 38, 'A');
    for (char& c : p) c = pick("ACGT");
    for (int d = random() % 5; d > 0; --d) p[random() % p.size()] = pick("RYKMSWBDHVNI");
    return p;
  };
  const auto member = [&](const std::string& p) {
    std::string m = p;
    for (char& c : m) {
      const std::string_view bases = c == 'I' ? "ACGT" : CodeBases(c);
      c = bases[random() % bases.size()];
    }
    // Up to three mutations, some of them degenerate target letters R, Y or N.
    for (int d = random() % 4; d > 0; --d) m[random() % m.size()] = pick("ACGTRYN");
    // Half the members are reverse-complemented, so sites turn up on both strands.
    return random() % 2 ? m : ReverseComplement(m);
  };
  for (int round = 0; round < 300; ++round) {
    const std::string f = primer(), r = primer();
    std::string target;
    // The bound is drawn again on every pass, so the target ends at a random length of at least 20
    // letters.
    while (target.size() < 20 + random() % 300) {
      switch (random() % 6) {
        case 0: target += member(f); break;
        case 1: target += member(r); break;
        case 2: target += std::string(1 + random() % 8, 'N'); break;
        default:
          for (int n = random() % 40; n > 0; --n) target += pick("ACGTACGTACGTRYKMSWBDHV");
      }
    }
    // Minimum length is 1..60. Every third round (round % 3 == 0) the window is under 40 wide, so
    // length bounds reject products more often.
    const std::size_t min = 1 + random() % 60;
    const CoverageRules rules =
        Rules(random() % 4, random() % 5, min, min + random() % (round % 3 ? 400 : 40));
    CheckAgainstReference(f, r, target, rules);
    // Stops at the first failing round rather than repeating the failure hundreds of times.
    if (HasFailure()) return;
  }
}

// The vector scans against the bit-parallel one on random primers (1 to 64
// letters, degenerate codes, I and N) and targets of up to three chunks
// (planted members, either case, U, degenerate letters, runs of N, now and
// then a letter that is not a code), the rules drawn too.
// Far more than 64 members tie for fewest mismatches where a primer's
// three-base codes stand against the one base they lack: the Tm shown is
// still the highest of them all, checked member by member.
TEST(CoverageTest, ManyTiedMembersGiveTheHighestTm) {
  std::mt19937 random(11);
  const auto base = [&] { return "ACGT"[random() % 4]; };
  for (int round = 0; round < 24; ++round) {
    std::string target;
    // A random 120-base target: the forward primer is taken exactly from letters 10..31, and the
    // reverse from letters 80..99 on the other strand.
    for (int i = 0; i < 120; ++i) target += base();
    std::string forward = target.substr(10, 22);
    const int mismatches = 4 + static_cast<int>(random() % 3);
    // Only positions 0..18 are shuffled, so the last three letters, which Rules(mismatches, 3)
    // requires to be exact, stay untouched.
    std::vector<int> at(19);
    for (int i = 0; i < 19; ++i) at[i] = i;
    std::shuffle(at.begin(), at.end(), random);
    for (int k = 0; k < mismatches; ++k) {
      // The code of the three other bases.
      const char lacks = forward[at[k]];
      forward[at[k]] = lacks == 'A' ? 'B' : lacks == 'C' ? 'D' : lacks == 'G' ? 'H' : 'V';
    }
    const std::string reverse = ReverseComplement(target.substr(80, 20));
    // Each replaced code offers three bases and none of them is the target's, so k replaced
    // letters give 3^k members tied at k mismatches: 3^4 = 81 up to 3^6 = 729.
    CheckAgainstReference(forward, reverse, target, Rules(mismatches, 3));  // 81 to 729 ties
  }
}

TEST(CoverageTest, VectorScansFindTheBitParallelSites) {
  using namespace coverage;
  std::mt19937 random(2026121322);
  const auto pick = [&](std::string_view from) { return from[random() % from.size()]; };
  // Vector16 and Fastest always run; Vector32 runs only where HasScanPath reports it.
  std::vector<ScanPath> paths = {ScanPath::Vector16, ScanPath::Fastest};
  if (HasScanPath(ScanPath::Vector32)) paths.push_back(ScanPath::Vector32);
  for (int round = 0; round < 400; ++round) {
    const auto primer = [&] {
      // Primers are 1..30 letters long, and every fourth round 1..64; about one letter in four is
      // degenerate.
      std::string p(1 + random() % (round % 4 ? 30 : 64), 'A');
      for (char& c : p) c = pick(random() % 4 ? "ACGT" : "RYKMSWBDHVNI");
      return p;
    };
    const std::string f = primer(), r = primer();
    const auto member = [&](const std::string& p) {
      std::string m = p;
      for (char& c : m) c = pick(c == 'I' ? "ACGT" : CodeBases(c));
      for (int d = random() % 4; d > 0; --d) m[random() % m.size()] = pick("ACGTRN");
      return random() % 2 ? m : ReverseComplement(m);
    };
    // Targets are under 600 letters, and every fifth round under 20000, so longer scans are
    // covered too.
    const std::size_t length = random() % (round % 5 ? 600 : 20000);
    std::string target;
    while (target.size() < length) {
      switch (random() % 8) {
        case 0: target += member(f); break;
        case 1: target += member(r); break;
        case 2: target += std::string(1 + random() % 8, 'N'); break;
        // Lowercase letters and U are mixed in as single letters.
        case 3: target += pick("acgtuRYKMSWBDHV"); break;
        default:
          for (int n = random() % 200; n > 0; --n) target += pick("ACGT");
      }
    }
    // Every seventh round one letter becomes a byte that is no code. The string_view is given
    // length 7 so that the embedded NUL is one of the choices.
    if (round % 7 == 0 && !target.empty())
      target[random() % target.size()] = pick(std::string_view("-X .\n\0\xff", 7));
    CoverageRules rules;
    // Mismatches are 0..4, and every tenth round 0..69, which can exceed the primer's length.
    rules.mismatches = round % 10 ? random() % 5 : random() % 70;
    rules.threePrimeExact = random() % 9;
    // The tables are built once and used for every path.
    const ScanTables tables = MakeScanTables(f, r, rules);
    SCOPED_TRACE(f + " " + r + " K=" + std::to_string(rules.mismatches) +
                 " E=" + std::to_string(rules.threePrimeExact) + " on " + target);
    PatternSites want;
    // Preset to {7, 'q'} so every path must leave or set the record exactly as the bit-parallel
    // scan does.
    BadTargetLetter wantBad{7, 'q'};
    const bool wantOk = FindSites(tables, target, want, &wantBad, nullptr, ScanPath::BitParallel);
    for (ScanPath path : paths) {
      PatternSites got;
      BadTargetLetter gotBad{7, 'q'};
      // Every path must succeed or fail like the bit-parallel scan before its sites are compared.
      ASSERT_EQ(FindSites(tables, target, got, &gotBad, nullptr, path), wantOk);
      EXPECT_EQ(gotBad.position, wantBad.position);
      EXPECT_EQ(gotBad.letter, wantBad.letter);
      if (wantOk) {
        // PatternSites holds four entries, and each is compared only when the scan succeeded.
        for (int p = 0; p < 4; ++p) EXPECT_EQ(got[p], want[p]) << "pattern " << p;
      }
      if (HasFailure()) return;
    }
  }
}

TEST(CoverageTest, MemberCountsPastSixtyFourBitsStayExact) {
  // 64 N on 64 A: every member with at most two mismatches binds,
  // 1 + 64*3 + (64*63/2)*9 of 4^64.
  const std::string primer(64, 'N'), target = std::string(64, 'A') + std::string(64, 'T');
  const CoverageScanner scanner(primer, primer, SettingsOf(Rules(2, 0), false));
  const auto got = scanner.Scan(target);
  ASSERT_TRUE(got && got->amplified);
  // 1 + 64*3 + 2016*9 = 1 + 192 + 18144 = 18337 binding members. The total, 4^64, is past what 64
  // bits can hold.
  EXPECT_EQ(got->forward.members, "18337/" + MemberCountText(std::pow(4.0, 64)));
  EXPECT_EQ(got->forward.members, "18337/3.40282366920938E+38");
}

TEST(CoverageTest, TargetLettersAreReadWhateverTheirCaseAndUAsT) {
  const CoverageScanner scanner("ACGGTC", "GCATTG", SettingsOf(Rules(0, 0), false));
  const auto upper = scanner.Scan("TTACGGTCAAAACAATGCTT");
  // The lowercase target with U in place of T must give exactly the line of the uppercase one.
  const auto lower = scanner.Scan("ttacggucaaaacaaugcuu");
  ASSERT_TRUE(upper && lower);
  EXPECT_EQ(CoverageLine("p", "t", *lower), CoverageLine("p", "t", *upper));
}

TEST(CoverageTest, ABadTargetLetterOrACancelGivesNoResult) {
  const CoverageScanner scanner("ACGGTC", "GCATTG", SettingsOf(Rules(0, 0), false));
  const struct {
    const char* target;
    const char* text;  // of the line that says the record was skipped
  } cases[] = {
      {"ACGGTC-AAAA", "t (line 3): '-' at position 7"},
      {"ACGGTCX", "t (line 3): 'X' at position 7"},
      {"ACGGTC AA", "t (line 3): a blank at position 7"},
      {"ACGGTC\nAA", "t (line 3): byte 0x0A at position 7"},
      {"ACGGTC\xe9", "t (line 3): byte 0xE9 at position 7"},
  };
  // bad.position is zero-based (6), while the text counts from one ("position 7"). A blank is
  // named, and a newline or non-ASCII byte is shown in hexadecimal.
  for (const auto& c : cases) {
    BadTargetLetter bad;
    EXPECT_FALSE(scanner.Scan(c.target, &bad)) << c.target;
    EXPECT_EQ(bad.position, 6u) << c.target;
    EXPECT_EQ(bad.letter, c.target[6]) << c.target;
    EXPECT_EQ(BadTargetLetterText("t", 3, bad), c.text);
  }
  // A name's control bytes are shown, not sent to the terminal.
  BadTargetLetter bad;
  ASSERT_FALSE(scanner.Scan("X", &bad));
  // The name is built with an explicit length of 6 so that its trailing NUL is included and shown
  // escaped.
  EXPECT_EQ(BadTargetLetterText(std::string("t\x1b[2J\0", 6), 3, bad),
            "t\\x1B[2J\\x00 (line 3): 'X' at position 1");
  // A cancel flag already set makes Scan give no result and leave the bad-letter record untouched,
  // still at 99.
  std::atomic<bool> cancel{true};
  BadTargetLetter untouched{99, 'q'};
  EXPECT_FALSE(scanner.Scan("ACGGTCAAAACAATGC", &untouched, &cancel));
  EXPECT_EQ(untouched.position, 99u);
}

TEST(CoverageTest, PrimersAreReadStrictly) {
  struct {
    const char* typed;
    const char* text;  // when usable
    const char* error;
  } const cases[] = {
      {"gayttyaaratHgg", "GAYTTYAARATHGG", ""},
      {"ACGU", "ACGT", ""},
      {"ACGNI", "ACGNI", ""},
      {"AC-GT", "",
       "a gap at position 3 is not a nucleotide code (A C G T R Y K M S W B D H V N I)"},
      {"ACXGT", "",
       "the letter 'X' at position 3 is not a nucleotide code (A C G T R Y K M S W B D H V N I)"},
      {"AC GT", "",
       "the letter ' ' at position 3 is not a nucleotide code (A C G T R Y K M S W B D H V N I)"},
      {"", "", "the primer is empty"},
  };
  // Usable primers are uppercased with U read as T; gaps and other letters are rejected with their
  // one-based position, and an empty primer is rejected too.
  for (const auto& c : cases) {
    const CoveragePrimer p = ReadCoveragePrimer(c.typed);
    EXPECT_EQ(p.error, c.error) << c.typed;
    if (p.error.empty()) {
      EXPECT_EQ(p.text, c.text) << c.typed;
    }
  }
  // The limit is 64 letters: 64 is accepted, 65 is not.
  EXPECT_EQ(ReadCoveragePrimer(std::string(64, 'A')).error, "");
  EXPECT_EQ(ReadCoveragePrimer(std::string(65, 'A')).error, "the primer is longer than 64 letters");
}

TEST(CoverageTest, SummaryCountsTargetsPrimersAndMismatchPositions) {
  const CoverageScanner scanner("ACGGTC", "GCATTG", SettingsOf(Rules(1, 0), false));
  CoverageSummary summary;
  // With one mismatch allowed: an exact pair, a pair with one forward mismatch, a target that
  // holds only the forward site, and one with no site. That gives 2 amplified, 3 forward and 2
  // reverse binds.
  for (const char* target : {"ACGGTCAAAACAATGC", "ACGCTCAAAACAATGC", "ACGGTCAAAA", "TTTTTTTT"})
    summary.Add(*scanner.Scan(target));
  EXPECT_EQ(summary.targets, 4u);
  EXPECT_EQ(summary.amplified, 2u);
  EXPECT_EQ(summary.forwardBinds, 3u);
  EXPECT_EQ(summary.reverseBinds, 2u);
  // The one-mismatch forward site gives the only nonzero entry.
  EXPECT_EQ(summary.forwardMismatchesAt, (std::vector<std::uint64_t>{0, 0, 1}));
  // The fraction amplified is 2/4, printed as 0.5000.
  EXPECT_EQ(CoverageSummaryLine("p", summary), "p\t4\t2\t0.5000\t3\t2");
  EXPECT_EQ(CoverageSummarySentence(summary),
            "The pair amplifies 2 of 4 targets (50.0 %); the forward primer binds 3, the "
            "reverse 2.");
  CoverageSummary twice = summary;
  // += adds the counts and each mismatch-position entry, so every figure doubles.
  twice += summary;
  EXPECT_EQ(CoverageSummaryLine("p", twice), "p\t8\t4\t0.5000\t6\t4");
  EXPECT_EQ(twice.forwardMismatchesAt, (std::vector<std::uint64_t>{0, 0, 2}));
}

}  // namespace
}  // namespace quillabet
