/*
 * Checks the primer dimer search against straightforward letter-by-letter models written in this
 * file. CanPair is compared with a table of the codes each letter cannot pair with, FindSelfDimer
 * and FindPrimerSetDimer with loop-by-loop counts, and SearchDimers with a reference that builds
 * the notes text from the same counts. The pair counts used for long texts are checked for the
 * word-parallel, transform and fastest methods against a direct double loop. Random inputs come
 * from fixed-seed generators, so a failure repeats, and the alphabets mix codes with lower case,
 * inosine, gaps, line breaks and stray bytes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <random>
#include <string>

#include "core/dimer/dimer.h"
#include "core/dimer/dimer_internal.h"
#include "core/dimer/pair_counts.h"
#include "core/sequence/sequence.h"

namespace quillabet {
namespace {

// Each report line ends in CR LF, the break the notes text uses throughout.
const std::string kForwardMessage =
    "Stable dimer pair(s) has(have) been found in the forward primer.\r\n";
const std::string kReverseMessage =
    "Stable dimer pair(s) has(have) been found in the reverse primer.\r\n";
const std::string kSetMessage = "Stable dimer pair(s) has(have) been found in the primer set.\r\n";

// The percent is passed with its leading blank, as in Max(" 100").
std::string Max(const std::string& percent) {
  return "Max complementation is " + percent + "%.\r\n";
}
std::string Sequences(const std::string& first, const std::string& second) {
  return "The sequences are " + first + " and " + second + ".\r\n";
}

// What the window's "Search dimers" leaves: the forward run, then the reverse
// run, on the same notes.
std::string SearchBoth(const std::string& forward, const std::string& reverse, double threshold,
                       const std::string& notes = "") {
  // The forward run replaces the notes and the reverse run appends to its result, so the order of
  // the two calls matters.
  const std::string afterForward =
      SearchDimers(ChangedPrimer::Forward, forward, reverse, threshold, notes);
  return SearchDimers(ChangedPrimer::Reverse, forward, reverse, threshold, afterForward);
}

// ---------------------------------------------------------------------------
// A straightforward model, written from the table of non-pairing codes and
// the letter-by-letter algorithm, to check the word-parallel search against.

const std::string kFifteen = "ACGTRYKMSWBDHVN";

// kNoPair lists, for each of the fifteen codes, the second letters it cannot pair with; N has
// none. The checks run in order: inosine on either side when excluded, a first letter outside the
// codes never pairs, a second letter outside them always pairs. For example A with T is true since
// T is not in ACGMRSV, and A with C is false.
bool ModelCanPair(char x, char y, bool excludeInosine) {
  static const std::map<char, std::string> kNoPair = {
      {'A', "ACGMRSV"}, {'C', "ACMTWYH"}, {'G', "AGTDKRW"}, {'T', "CGTBKSY"}, {'R', "AGR"},
      {'Y', "CTY"},     {'K', "GTK"},     {'M', "ACM"},     {'S', "ATW"},     {'W', "CGS"},
      {'B', "T"},       {'D', "G"},       {'H', "C"},       {'V', "A"},       {'N', ""}};
  // Lower case is folded first, so a with t pairs like A with T.
  x = ToUpper(x);
  y = ToUpper(y);
  if (excludeInosine && (x == 'I' || y == 'I')) return false;
  if (kFifteen.find(x) == std::string::npos || x == '\0') return false;
  if (kFifteen.find(y) == std::string::npos || y == '\0') return true;
  return kNoPair.at(x).find(y) == std::string::npos;
}

// For each shift j from 0 to L-3, counts pairs among interior positions 2 to L-1-j, both against
// the reversed text and against the text shifted by j, and keeps the largest; the end letters
// never count. For ACGT, shift 0 gives opposite pairs C-G and G-C and shift 1 one same-direction
// C-G, so the result is 2.
int ModelSelfDimer(const std::string& text) {
  const std::string p = " " + ToUpper(text);  // 1-based
  const int L = static_cast<int>(text.size());
  int best = 0;
  for (int j = 0; j <= L - 3; ++j) {
    int opposite = 0, same = 0;
    for (int i = 2; i <= L - 1 - j; ++i) {
      opposite += ModelCanPair(p[i], p[L + 1 - i - j], false);
      same += ModelCanPair(p[i], p[i + j], false);
    }
    best = std::max({best, opposite, same});
  }
  return best;
}

// The shorter primer S slides along the longer T, the forward one taken as S when lengths are
// equal. Pass 0 runs S along T from anchor i, pass 1 backwards from i; each alignment grows letter
// by letter until it leaves T, and the first strictly better count wins, with its 1-based anchor
// and length. Inosine on either side never counts.
PrimerSetDimer ModelSetDimer(const std::string& forward, const std::string& reverse) {
  PrimerSetDimer r;
  // An empty primer leaves the result at its defaults, which the tests below expect to be not
  // found with shorterLength 0.
  if (forward.empty() || reverse.empty()) return r;
  r.reverseIsShorter = forward.size() > reverse.size();
  const std::string S = " " + ToUpper(r.reverseIsShorter ? reverse : forward);
  const std::string T = " " + ToUpper(r.reverseIsShorter ? forward : reverse);
  const int LS = static_cast<int>(S.size()) - 1, LT = static_cast<int>(T.size()) - 1;
  r.shorterLength = LS;
  double best = 0;
  for (int pass = 0; pass < 2; ++pass) {
    for (int i = 1; i <= LT; ++i) {
      int count = 0;
      for (int k = 1; k <= LS; ++k) {
        const int m = pass == 0 ? k + i - 1 : i - k + 1;
        if (m > LT || m < 1) break;
        count += ModelCanPair(S[k], T[m], true);
        // Dividing by the fixed LS keeps the order of counts, so this keeps the first largest
        // count.
        if (static_cast<double>(count) / LS > best) {
          best = static_cast<double>(count) / LS;
          r.found = true;
          r.count = count;
          r.sameDirection = pass == 0;
          r.anchor = i;
          r.length = k;
        }
      }
    }
  }
  return r;
}

// ---------------------------------------------------------------------------

TEST(CanPair, AgreesWithTheTableForEveryPairOfCharacters) {
  // Each pair of the 256 byte values, NUL and bytes above 127 included, is compared with the model
  // that lets inosine count.
  for (int a = 0; a < 256; ++a) {
    for (int b = 0; b < 256; ++b) {
      const char x = static_cast<char>(a), y = static_cast<char>(b);
      ASSERT_EQ(CanPair(x, y), ModelCanPair(x, y, false)) << a << " " << b;
    }
  }
}

TEST(CanPair, OutsideTheFifteenCodesOnlyTheSecondLetterCounts) {
  for (char code : kFifteen) {
    // I, a gap, a lower-case letter outside the codes, a star, a digit and a blank: each pairs as
    // the second letter and never as the first.
    for (char other : std::string("I-x*9 ")) {
      EXPECT_TRUE(CanPair(code, other)) << code << other;
      EXPECT_FALSE(CanPair(other, code)) << other << code;
    }
  }
  EXPECT_TRUE(CanPair('a', 't'));
  EXPECT_FALSE(CanPair('I', 'I'));
}

TEST(SelfDimer, CountsInteriorPositions) {
  struct Case {
    const char* primer;
    int best;
  } cases[] = {
      {"ACGT", 2},                          // opposite direction, shift 0: C-G twice
      {"AAAA", 0}, {"GAYTTYAARATHGG", 10},  // of 12
      {"ANNA", 2}, {"AAIA", 1},             // A first, I second counts
      {"AIIA", 0},                          // I first never counts
      {"TACT", 0},                          // only the end letters could pair
      {"acgt", 2},
  };
  for (const Case& c : cases) EXPECT_EQ(FindSelfDimer(c.primer), c.best) << c.primer;
}

TEST(SetDimer, AlignmentsOfTheExamples) {
  // Equal lengths: the forward primer slides, the same-direction pass at
  // anchor 1 pairs all four letters.
  PrimerSetDimer d = FindPrimerSetDimer("AAAA", "TTTT");
  EXPECT_TRUE(d.found);
  EXPECT_EQ(d.count, 4);
  EXPECT_EQ(d.shorterLength, 4);
  // Equal lengths keep the forward primer as the shorter one.
  EXPECT_FALSE(d.reverseIsShorter);
  EXPECT_TRUE(d.sameDirection);
  EXPECT_EQ(d.anchor, 1);
  EXPECT_EQ(d.length, 4);

  //        ACGT ->
  //    AAAACGT   opposite direction, anchor 7, 4 letters
  d = FindPrimerSetDimer("ACGT", "AAAACGT");
  EXPECT_EQ(d.count, 4);
  EXPECT_FALSE(d.sameDirection);
  // Anchor 7 is the 1-based position in AAAACGT where the backwards alignment starts: A-T, C-G,
  // G-C and T-A.
  EXPECT_EQ(d.anchor, 7);
  EXPECT_EQ(d.length, 4);

  d = FindPrimerSetDimer("GCGCATTAGCCGATCGATTA", "TTAGGCATCCGATAGCTAAC");
  EXPECT_EQ(d.count, 12);  // 0.6

  // With an empty reverse primer nothing is aligned and shorterLength stays 0.
  d = FindPrimerSetDimer("AAAA", "");
  EXPECT_FALSE(d.found);
  EXPECT_EQ(d.shorterLength, 0);
}

TEST(SetDimer, InosineNeverCountsButOtherCharactersDo) {
  EXPECT_EQ(FindPrimerSetDimer("AAAA", "IIII").count, 0);
  EXPECT_EQ(FindPrimerSetDimer("IIII", "TTTT").count, 0);
  EXPECT_EQ(FindPrimerSetDimer("AAAA", "iiii").count, 0);
  // Non-codes in the second primer pair with anything, so the four characters give 4.
  EXPECT_EQ(FindPrimerSetDimer("AAAA", "--x-").count, 4);
  EXPECT_EQ(FindPrimerSetDimer("NNNN", "ITIT").count, 2);
}

TEST(DimerSearch, MatchesTheLetterByLetterModelOnRandomPrimers) {
  std::mt19937 rng(20261212);
  // The first four letters are the plain bases; the rest add ambiguity codes, inosine, gaps, lower
  // case, stray symbols, a blank and CR.
  const std::string alphabet = "ACGTRYKMSWBDHVNI-acgtnix* \r";
  auto randomText = [&](int maxLength, bool plainOnly) {
    std::uniform_int_distribution<int> len(0, maxLength);
    std::uniform_int_distribution<int> pick(0,
                                            plainOnly ? 3 : static_cast<int>(alphabet.size()) - 1);
    std::string s(len(rng), ' ');
    for (char& c : s) c = alphabet[pick(rng)];
    return s;
  };
  for (int round = 0; round < 3000; ++round) {
    // Short and long texts (across several 64-letter words), plain or mixed.
    const int maxLength = round % 5 == 0 ? 300 : 24;
    // Every third round uses plain bases only.
    const bool plain = round % 3 == 0;
    const std::string f = randomText(maxLength, plain), r = randomText(maxLength, plain);
    // Below three letters there is no shift with interior positions, so the self-dimer check
    // starts at three letters.
    if (f.size() >= 3) {
      ASSERT_EQ(FindSelfDimer(f), ModelSelfDimer(f)) << f;
    }
    const PrimerSetDimer got = FindPrimerSetDimer(f, r), want = ModelSetDimer(f, r);
    ASSERT_EQ(got.found, want.found) << f << " / " << r;
    ASSERT_EQ(got.count, want.count) << f << " / " << r;
    ASSERT_EQ(got.shorterLength, want.shorterLength) << f << " / " << r;
    ASSERT_EQ(got.reverseIsShorter, want.reverseIsShorter) << f << " / " << r;
    // The alignment fields are compared only when a dimer was found.
    if (want.found) {
      ASSERT_EQ(got.sameDirection, want.sameDirection) << f << " / " << r;
      ASSERT_EQ(got.anchor, want.anchor) << f << " / " << r;
      ASSERT_EQ(got.length, want.length) << f << " / " << r;
    }
  }
}

TEST(DimerNotes, ForwardSelfDimerReplacesTheNotes) {
  // ACGT pairs 2 of its 2 interior positions, 100%, above 70, and the forward run drops the
  // earlier notes.
  EXPECT_EQ(SearchDimers(ChangedPrimer::Forward, "ACGT", "", 70, "earlier\r\n"),
            kForwardMessage + Max(" 100"));
  // No self-dimer: the notes are emptied.
  EXPECT_EQ(SearchDimers(ChangedPrimer::Forward, "AAAA", "", 70, "earlier\r\n"), "");
  // Fewer than three letters: unchanged.
  EXPECT_EQ(SearchDimers(ChangedPrimer::Forward, "AT", "", 70, "earlier\r\n"), "earlier\r\n");
  EXPECT_EQ(SearchDimers(ChangedPrimer::Forward, "", "", 70, ""), "");
}

TEST(DimerNotes, ReverseSelfDimerAppends) {
  // 10 of 12 interior positions pair, 83.3% floored to 83, appended after the earlier notes.
  EXPECT_EQ(SearchDimers(ChangedPrimer::Reverse, "", "GAYTTYAARATHGG", 70, "earlier\r\n"),
            "earlier\r\n" + kReverseMessage + Max(" 83"));
  // AAAA has no pair, and the reverse run leaves the notes as they were instead of emptying them.
  EXPECT_EQ(SearchDimers(ChangedPrimer::Reverse, "", "AAAA", 70, "earlier\r\n"), "earlier\r\n");
  EXPECT_EQ(SearchDimers(ChangedPrimer::Forward, "GAYTTYAARATHGG", "", 70, ""),
            kForwardMessage + Max(" 83"));
}

TEST(DimerNotes, SearchDimersWritesAllFourReportsInOrder) {
  // ACGT and GCGC each pair with themselves at 100; across the set
  //   ACGT
  //   |||          same direction, anchor 2: C-G and G-C, 2 of 4
  //  GCGC
  const std::string set = kSetMessage + Max(" 50") + Sequences("ACGT", "CGC");
  // At threshold 40 each report appears; the set report follows each primer's own report, so it is
  // written twice.
  EXPECT_EQ(SearchBoth("ACGT", "GCGC", 40, "old notes\r\n"),
            kForwardMessage + Max(" 100") + set + kReverseMessage + Max(" 100") + set);
  // Above the set's 50 only the self-dimers remain.
  EXPECT_EQ(SearchBoth("ACGT", "GCGC", 50),
            kForwardMessage + Max(" 100") + kReverseMessage + Max(" 100"));
}

TEST(DimerNotes, PrimerSetThresholdIsStrict) {
  const std::string set = kSetMessage + Max(" 100") + Sequences("AAAA", "TTTT");
  // AAAA and TTTT have no self-dimer, so only the set report appears, once per run; at 100 the
  // comparison 100 > 100 fails.
  EXPECT_EQ(SearchBoth("AAAA", "TTTT", 99), set + set);
  EXPECT_EQ(SearchBoth("AAAA", "TTTT", 100), "");
}

TEST(DimerNotes, NamesTheWindowOfTheLongerPrimerAsTyped) {
  const std::string set = kSetMessage + Max(" 100");
  // ACGT pairs fully backwards with the last four letters of AAAACGT, so the window ACGT is cut
  // from the longer primer.
  EXPECT_EQ(SearchDimers(ChangedPrimer::Reverse, "ACGT", "AAAACGT", 70, ""),
            set + Sequences("ACGT", "ACGT"));
  // Case is kept as typed in both the shorter primer and the window.
  EXPECT_EQ(SearchDimers(ChangedPrimer::Reverse, "acgt", "aaaAcGt", 70, ""),
            set + Sequences("acgt", "AcGt"));
  // The reverse primer shorter: the window is taken from the forward one.
  EXPECT_EQ(SearchDimers(ChangedPrimer::Reverse, "aaaAcGt", "acgt", 70, ""),
            kReverseMessage + Max(" 100") + set + Sequences("AcGt", "acgt"));
  // With an empty reverse primer only the self-dimer report is written.
  EXPECT_EQ(SearchDimers(ChangedPrimer::Forward, "acgt", "", 70, ""),
            kForwardMessage + Max(" 100"));
}

TEST(DimerNotes, BelowThresholdReportsNothing) {
  // 12 of 20 letters pair, 60%: not above 70, but above 59.
  EXPECT_EQ(SearchBoth("GCGCATTAGCCGATCGATTA", "TTAGGCATCCGATAGCTAAC", 70).find(kSetMessage),
            std::string::npos);
  EXPECT_NE(
      SearchBoth("GCGCATTAGCCGATCGATTA", "TTAGGCATCCGATAGCTAAC", 59).find(kSetMessage + Max(" 60")),
      std::string::npos);
}

TEST(DimerNotes, SetPercentageIsTheExactFloor) {
  // 29 of 50 letters pair: 58 %, which a floating-point 100 * 0.58 would
  // round down to 57. The alignment ends at the last pairing letter.
  const std::string forward = std::string(29, 'T') + std::string(21, 'C');
  const std::string reverse(50, 'A');
  const std::string set = kSetMessage + Max(" 58") + Sequences(forward, std::string(29, 'A'));
  EXPECT_EQ(SearchBoth(forward, reverse, 50), set + set);
  // At 58 the comparison is 100 * 29 > 58 * 50, that is 2900 > 2900, false; at 57.99 it is 2900 >
  // 2899.5, true.
  EXPECT_EQ(SearchBoth(forward, reverse, 58), "");
  EXPECT_EQ(SearchBoth(forward, reverse, 57.99), set + set);
}

TEST(DimerNotes, ShortPrimersWriteNothing) {
  // The two-letter primer is too short for a self-dimer and the other primer is empty, so the
  // notes stay as given.
  EXPECT_EQ(SearchBoth("AT", "", 70, "kept\r\n"), "kept\r\n");
  EXPECT_EQ(SearchBoth("", "GC", 70, "kept\r\n"), "kept\r\n");
}

TEST(DimerNotes, UnusualThresholds) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // Nothing compares above a NaN or an infinite threshold.
  EXPECT_EQ(SearchBoth("ACGT", "TTTT", nan, "old\r\n"), "");
  // The forward run still empties the old notes, and neither run appends.
  EXPECT_EQ(SearchBoth("ACGT", "TTTT", inf, "old\r\n"), "");
  // A negative threshold reports everything, at 0 when nothing pairs; with no
  // alignment recorded the window is empty.
  const std::string set = kSetMessage + Max(" 0") + Sequences("AAAA", "");
  // Even a zero count beats the negative threshold: 0 > -1 * 2 for each self-dimer and 0 > -1 * 4
  // for the set.
  EXPECT_EQ(SearchBoth("AAAA", "AAAA", -1),
            kForwardMessage + Max(" 0") + set + kReverseMessage + Max(" 0") + set);
  EXPECT_EQ(SearchBoth("AAAA", "AAAA", -inf),
            kForwardMessage + Max(" 0") + set + kReverseMessage + Max(" 0") + set);
  // Zero: any positive count is reported.
  EXPECT_EQ(SearchDimers(ChangedPrimer::Forward, "AAGA", "", 0, ""), "");
  EXPECT_EQ(SearchDimers(ChangedPrimer::Forward, "ACAA", "", 0, ""), "");
  EXPECT_EQ(SearchDimers(ChangedPrimer::Forward, "AACGA", "", 0, ""),
            kForwardMessage + Max(" 33"));  // C-G at shift 1: 1 of 3
}

}  // namespace
}  // namespace quillabet

namespace quillabet {
namespace {

// ---------------------------------------------------------------------------
// Long pasted texts: the counts at every offset come from word-parallel or
// Fourier-transform counting, both checked here against direct counts.

PairCounts DirectPairCounts(const std::vector<unsigned char>& first,
                            const std::vector<unsigned char>& second) {
  // For each offset a below the second length, counts the k where the two base sets share a bit:
  // same[a] pairs first[k] with second[k+a], opposite[a] pairs first[k] with second[a-k] for k up
  // to a. For first {1, 2} and second {2, 1}, same is {0, 1} and opposite is {0, 2}.
  const std::size_t lx = first.size(), ly = second.size();
  PairCounts counts{std::vector<int>(ly, 0), std::vector<int>(ly, 0)};
  for (std::size_t a = 0; a < ly; ++a) {
    for (std::size_t k = 0; k < lx; ++k) {
      if (k + a < ly) counts.same[a] += (first[k] & second[k + a]) != 0;
      if (k <= a) counts.opposite[a] += (first[k] & second[a - k]) != 0;
    }
  }
  return counts;
}

TEST(PairCounts, EveryMethodCountsLikeTheDirectCount) {
  std::mt19937 rng(7);
  // Base-set values drawn from: none, N and non-codes only, A and T only,
  // every set.
  const std::vector<std::vector<unsigned char>> kValueSets = {
      {0},
      {0, 15},
      {1, 8},
      {0, 1, 2, 4, 8},
      {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}};
  auto randomSets = [&](std::size_t length, const std::vector<unsigned char>& values) {
    std::vector<unsigned char> sets(length);
    for (unsigned char& s : sets) s = values[rng() % values.size()];
    return sets;
  };
  for (int round = 0; round < 400; ++round) {
    const auto& values = kValueSets[round % kValueSets.size()];
    // Square, skewed either way, and across word and transform-size edges.
    const std::size_t lx = round % 7 == 0 ? rng() % 4 : rng() % 200;
    // Every eleventh round the second text has 300 entries, longer than the first can be.
    const std::size_t ly = round % 11 == 0 ? 300 : rng() % 200;
    const std::vector<unsigned char> first = randomSets(lx, values);
    const std::vector<unsigned char> second = randomSets(ly, values);
    const PairCounts want = DirectPairCounts(first, second);
    // Fastest must agree as well, whichever method it picks.
    for (CountMethod method : {CountMethod::Words, CountMethod::Transform, CountMethod::Fastest}) {
      const PairCounts got = CountPairs(first, second, method);
      ASSERT_EQ(got.same, want.same) << lx << " x " << ly << " method " << static_cast<int>(method);
      ASSERT_EQ(got.opposite, want.opposite) << lx << " x " << ly;
    }
    // The text against itself: non-codes pair with everything as the second
    // letter.
    std::vector<unsigned char> selfSecond(first.size());
    for (std::size_t j = 0; j < first.size(); ++j) {
      // Non-codes, value 0, become 15 so they pair with anything as the second letter; other
      // values go through PairingBits, which the self counts must match.
      selfSecond[j] = static_cast<unsigned char>(first[j] == 0 ? 15 : PairingBits(first[j]));
    }
    const PairCounts wantSelf = DirectPairCounts(first, selfSecond);
    for (CountMethod method : {CountMethod::Words, CountMethod::Transform, CountMethod::Fastest}) {
      const PairCounts got = CountSelfPairs(first, method);
      ASSERT_EQ(got.same, wantSelf.same) << lx << " method " << static_cast<int>(method);
      ASSERT_EQ(got.opposite, wantSelf.opposite) << lx;
    }
  }
}

// A letter-by-letter notes text: both searches written out position by
// position, pairs looked up in a table filled from the letter model above.
class ReferenceSearch {
 public:
  // Fills two 256 by 256 tables from the letter model, self_ with inosine allowed and set_ with it
  // excluded, so each lookup is one array read.
  ReferenceSearch() {
    for (int a = 0; a < 256; ++a) {
      for (int b = 0; b < 256; ++b) {
        self_[a][b] = ModelCanPair(static_cast<char>(a), static_cast<char>(b), false);
        set_[a][b] = ModelCanPair(static_cast<char>(a), static_cast<char>(b), true);
      }
    }
  }

  // Builds the notes as SearchDimers is expected to: the changed primer's self report when it has
  // at least three letters, the forward run replacing the notes with the report or nothing and the
  // reverse run only appending; then the set report when both primers are non-empty.
  std::string Notes(ChangedPrimer changed, const std::string& forward, const std::string& reverse,
                    double threshold, const std::string& notes) const {
    std::string result = notes;
    const std::string& primer = changed == ChangedPrimer::Forward ? forward : reverse;
    const long long l = static_cast<long long>(primer.size());
    if (l >= 3) {
      const int best = SelfDimer(primer);
      // Multiplying instead of dividing avoids a rounded ratio: 10 of 12 pairs against threshold
      // 83.33 is 1000 > 999.96, true; the percent itself is floored in integers.
      const bool found = 100.0 * best > threshold * static_cast<double>(l - 2);
      const std::string report =
          (changed == ChangedPrimer::Forward ? kForwardMessage : kReverseMessage) +
          Max(" " + std::to_string(100LL * best / (l - 2)));
      if (changed == ChangedPrimer::Forward) {
        result = found ? report : "";
      } else if (found) {
        result += report;
      }
    }
    if (forward.empty() || reverse.empty()) return result;
    const bool reverseShorter = forward.size() > reverse.size();
    const std::string& s = reverseShorter ? reverse : forward;
    const std::string& t = reverseShorter ? forward : reverse;
    const long long ls = static_cast<long long>(s.size()), lt = static_cast<long long>(t.size());
    // Scan both passes letter by letter; keep the first strictly better.
    long long best = 0, first = 0, last = -1;
    // first and last are the 0-based ends of the window in the longer text; last -1 makes the
    // window empty when no count beats 0.
    for (int pass = 0; pass < 2; ++pass) {
      for (long long i = 0; i < lt; ++i) {
        long long count = 0;
        for (long long k = 0; k < ls; ++k) {
          // At 0-based anchor i, pass 0 runs forward and pass 1 backwards through t, stopping when
          // the alignment leaves it.
          const long long m = pass == 0 ? i + k : i - k;
          if (m < 0 || m >= lt) break;
          count += set_[Byte(s[k])][Byte(t[m])];
          if (count > best) {
            best = count;
            // The window runs from the lower to the higher position in the longer text, whichever
            // way the pass runs.
            first = pass == 0 ? i : m;
            last = pass == 0 ? m : i;
          }
        }
      }
    }
    // Strict comparison against threshold * ls, and an integer floor for the percent: 29 of 50
    // gives 58.
    if (100.0 * static_cast<double>(best) > threshold * static_cast<double>(ls)) {
      // The window takes the place of whichever primer was longer; the shorter one is named whole.
      const std::string window = t.substr(first, last - first + 1);
      result += kSetMessage + Max(" " + std::to_string(100 * best / ls)) +
                (reverseShorter ? Sequences(window, reverse) : Sequences(forward, window));
    }
    return result;
  }

  // 0-based form of ModelSelfDimer over interior positions 1 to l-2-j, reading pairs from self_.
  int SelfDimer(const std::string& p) const {
    const long long l = static_cast<long long>(p.size());
    int best = 0;
    for (long long j = 0; j + 3 <= l; ++j) {
      int opposite = 0, same = 0;
      for (long long i = 1; i <= l - 2 - j; ++i) {
        opposite += self_[Byte(p[i])][Byte(p[l - 1 - i - j])];
        same += self_[Byte(p[i])][Byte(p[i + j])];
      }
      best = std::max({best, opposite, same});
    }
    return best;
  }

 private:
  // Casting to unsigned char keeps bytes above 127 from becoming negative indexes.
  static unsigned char Byte(char c) { return static_cast<unsigned char>(c); }
  bool self_[256][256];
  bool set_[256][256];
};

// Texts as users paste them: codes of one alphabet, and now and then line
// breaks (CR LF) as in a copied sequence file.
std::string PastedText(std::mt19937& rng, std::size_t length, const std::string& alphabet,
                       bool lines) {
  // Each step adds one code or, with chance 1 in 40 when lines is set, a CR LF pair.
  std::string text;
  while (text.size() < length) {
    if (lines && rng() % 40 == 0) {
      text += "\r\n";
    } else {
      text += alphabet[rng() % alphabet.size()];
    }
  }
  // A CR LF added last can overshoot by one, so the text is cut back to the exact length, which
  // may leave a lone CR.
  text.resize(length);
  return text;
}

// Index 1 holds the fifteen codes, 3 only N, 4 only A and 5 only line-break characters; the last
// mixes codes, blanks, a tab, bytes above 127 and a NUL.
const std::vector<std::string> kPastedAlphabets = {
    "ACGT",
    "ACGTRYKMSWBDHVN",
    "ACGTRYKMSWBDHVNI-acgtrykmswbdhvni",
    "N",
    "A",
    "\r\n",
    std::string("ACGTN acgtn\r\n-I*0x\t\xE9\xFF") + std::string(1, '\0'),
};
// Negative, zero, 100 and fractional thresholds cover the edges of the strict comparisons.
const double kThresholds[] = {70, -5, 0, 100, 33.3, 62.5, 99.99};

void ExpectSameNotes(const ReferenceSearch& reference, const std::string& forward,
                     const std::string& reverse, double threshold) {
  // Both runs start from the same old notes, so the forward replace and the reverse append are
  // both checked.
  for (ChangedPrimer changed : {ChangedPrimer::Forward, ChangedPrimer::Reverse}) {
    ASSERT_EQ(SearchDimers(changed, forward, reverse, threshold, "old\r\n"),
              reference.Notes(changed, forward, reverse, threshold, "old\r\n"))
        << "forward " << forward.size() << " letters, reverse " << reverse.size() << ", threshold "
        << threshold << ", changed " << static_cast<int>(changed);
  }
}

TEST(DimerSearch, NotesMatchTheLetterByLetterSearchOnPastedTexts) {
  const ReferenceSearch reference;
  std::mt19937 rng(1212);
  for (int round = 0; round < 1500; ++round) {
    const std::string& alphabet = kPastedAlphabets[rng() % kPastedAlphabets.size()];
    const bool lines = rng() % 3 == 0;
    // The forward primer has 1 to 300 letters, the reverse 0 to 300, so an empty reverse primer
    // does occur.
    const std::string forward = PastedText(rng, 1 + rng() % 300, alphabet, lines);
    // The reverse primer mostly of another kind, sometimes empty.
    const std::string& other = kPastedAlphabets[rng() % kPastedAlphabets.size()];
    const std::string reverse = PastedText(rng, rng() % 301, rng() % 2 ? alphabet : other, lines);
    ExpectSameNotes(reference, forward, reverse, kThresholds[round % std::size(kThresholds)]);
    // A failed ASSERT only returns from the helper, so the loop checks for it and stops at the
    // first mismatch.
    if (HasFatalFailure()) return;
  }
}

TEST(DimerSearch, NotesMatchTheLetterByLetterSearchOnLongTexts) {
  // Long enough that the counts come from the transform (about 4000 letters
  // each; the set search pads both to 8192).
  const ReferenceSearch reference;
  std::mt19937 rng(2026);
  struct Case {
    std::size_t forward, reverse;
    int alphabet;
    bool lines;
    double threshold;
  } cases[] = {
      {4000, 4096, 1, false, 70},   // random codes
      {4096, 4000, 2, true, 0},     // codes, I, gaps, lower case and line breaks
      {4000, 4000, 3, false, 100},  // all N: every count at its maximum
      {5000, 60, 6, true, 62.5},    // mixed junk against a short primer
      {4000, 4000, 4, false, -5},   // all A: nothing pairs
  };
  for (const Case& c : cases) {
    const std::string forward = PastedText(rng, c.forward, kPastedAlphabets[c.alphabet], c.lines);
    // The reverse text is drawn from the fifteen codes in each case.
    const std::string reverse = PastedText(rng, c.reverse, kPastedAlphabets[1], c.lines);
    ExpectSameNotes(reference, forward, reverse, c.threshold);
    // The self-dimer count of the long forward text is checked directly as well.
    EXPECT_EQ(FindSelfDimer(forward), reference.SelfDimer(forward));
  }
}

}  // namespace
}  // namespace quillabet
