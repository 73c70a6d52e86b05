// The extreme-Tm search: its rules on small cases, and the fast evaluation
// against the plain whole-text search on random inputs.

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "core/search/extremes.h"
#include "core/search/letters.h"
#include "core/search/search.h"
#include "core/sequence/sequence.h"
#include "core/thermo/thermo.h"
#include "tests/support/members.h"
#include "tests/support/search_reference.h"

namespace quillabet {
namespace {

// The choice rule among bases given in their choice order, with the Tm of
// each base's candidate text.
char ChooseBase(std::string_view order, SearchDirection d,
                const std::function<double(char)>& tmOfCandidate) {
  return order[search_internal::ChooseIndex(
      static_cast<int>(order.size()), [&](int k) { return tmOfCandidate(order[k]); },
      [d](double a, double b) { return Better(d, a, b); })];
}

// Records every observer call as a line.
class Recorder : public SearchObserver {
 public:
  void OnBuildingDone(const std::string& working) override {
    building = working;
    log.push_back("built " + working);
  }
  void OnImprovement(const std::string& best, double value) override {
    ++improvements;
    log.push_back("better " + best + " " + std::to_string(value));
  }
  void OnTick(long long trial, double elapsed) override {
    ticks.push_back(trial);
    log.push_back("tick " + std::to_string(trial) + " " + std::to_string(elapsed));
  }
  std::string building;
  int improvements = 0;
  std::vector<long long> ticks;
  std::vector<std::string> log;
};

// A seeded random stream that counts its draws, and a clock that advances by
// a fixed step at every reading, so that a time limit means a trial budget.
struct Drive {
  explicit Drive(std::uint64_t seed, double step = 0.001) : rng(seed), step(step) {}
  RandomSource Random() {
    return [this] {
      ++draws;
      return std::uniform_real_distribution<double>(0, 1)(rng);
    };
  }
  Clock Ticking() {
    return [this] { return now += step; };
  }
  std::mt19937_64 rng;
  double step;
  double now = 0;
  long long draws = 0;
};

std::string Search(std::string_view input, SearchDirection d, double limit, Drive& drive,
                   Recorder& rec, bool exactFinish = false,
                   const ReactionConditions& c = ReactionConditions{}) {
  return SearchExtremeTm(input, d, limit, c, rec, drive.Random(), drive.Ticking(), exactFinish);
}

double Judge(const std::string& s, SearchDirection d, const ReactionConditions& c = {}) {
  return JudgingTm(s, d, c);
}

constexpr SearchDirection kBoth[] = {SearchDirection::Lowest, SearchDirection::Highest};

TEST(SearchExtremeTm, PlainInputGivesItselfAfterOneTrial) {
  for (SearchDirection d : kBoth) {
    Drive drive(1);
    Recorder rec;
    EXPECT_EQ(Search("ACGTTGCA", d, 100, drive, rec), "ACGTTGCA");
    EXPECT_EQ(drive.draws, 1);
    EXPECT_EQ(rec.ticks, std::vector<long long>{1});
    EXPECT_EQ(rec.improvements, 0);
  }
}

TEST(SearchExtremeTm, TiesGoToTheFirstBaseOfAnOrderOfTwo) {
  for (SearchDirection d : kBoth) {
    for (bool exact : {false, true}) {
      Drive drive(2);
      Recorder rec;
      EXPECT_EQ(Search("W", d, 0.05, drive, rec, exact), "T");
      EXPECT_EQ(Search("S", d, 0.05, drive, rec, exact), "C");
    }
  }
}

TEST(SearchExtremeTm, KeepsInosinesAndLengthAndMarksOtherCharacters) {
  const std::string input = "-NIXUWSIIN-";
  for (SearchDirection d : kBoth) {
    Drive drive(3);
    Recorder rec;
    const std::string result = Search(input, d, 0.2, drive, rec, true);
    ASSERT_EQ(result.size(), input.size());
    EXPECT_TRUE(IsMember(input, result)) << result;
    EXPECT_NE(std::string("ACGT").find(result[0]), std::string::npos) << "a gap becomes a base";
    EXPECT_EQ(result[3], '-');
    EXPECT_EQ(result[4], '-');
    EXPECT_EQ(result[2], 'I');
    EXPECT_EQ(result.substr(7, 2), "II");
  }
}

TEST(SearchExtremeTm, BlanksBecomeGapsAfterOneTrial) {
  Drive drive(4);
  Recorder rec;
  EXPECT_EQ(Search("   ", SearchDirection::Lowest, 5, drive, rec), "---");
  EXPECT_EQ(drive.draws, 1);
}

TEST(SearchExtremeTm, StopsAtTheTrialCapOfShortInputs) {
  Drive drive(5, 0.0);  // the clock stands still: only the cap stops it
  Recorder rec;
  Search("YRY", SearchDirection::Lowest, 10, drive, rec);
  EXPECT_EQ(drive.draws, 64);
  Drive single(6, 0.0);
  Search("N", SearchDirection::Highest, 10, single, rec);
  EXPECT_EQ(single.draws, 4);
}

TEST(SearchExtremeTm, NegativeLimitRunsOneTrial) {
  Drive drive(7);
  Recorder rec;
  Search("NNNNNNNNNN", SearchDirection::Highest, -3, drive, rec);
  EXPECT_EQ(drive.draws, 1);
}

// A long input's building phase takes its time from the limit: once the limit
// has run out the remaining letters are only extended, no trial follows, and
// the result is still a member of the input's length.
TEST(SearchExtremeTm, LongInputStopsBuildingAtTheLimitWithAMember) {
  std::mt19937_64 rng(7);
  std::string input;
  for (int i = 0; i < 3000; ++i) input += "ACGTRYKMSWBDHVNI"[rng() % 16];
  for (SearchDirection d : kBoth) {
    Drive drive(5);
    Recorder rec;
    const std::string result = Search(input, d, 0.05, drive, rec, true);
    EXPECT_TRUE(IsMember(input, result));
    EXPECT_EQ(drive.draws, 0);
    EXPECT_TRUE(IsMember(input, rec.building));
  }
}

// Past the limit and a further grace, a text of tens of millions of letters
// cannot even be extended in time: each remaining letter takes its code's
// weakest base for the lowest Tm and its strongest for the highest.
TEST(SearchExtremeTm, LongInputPastTheGraceTakesEachCodesWeakestOrStrongestBase) {
  const std::string codes = "NSWKMRYBDHV-IACGT";
  const std::string weakest = "ACATAATTAAAAIACGT", strongest = "GGTGCGCGGCGGIACGT";
  std::mt19937_64 rng(9);
  std::string input;
  for (int i = 0; i < 20000; ++i) input += codes[rng() % codes.size()];
  for (SearchDirection d : kBoth) {
    Drive drive(5, 1.0);  // every clock reading a second later
    Recorder rec;
    const std::string result = Search(input, d, 0.5, drive, rec);
    ASSERT_TRUE(IsMember(input, result));
    const std::string& fill = d == SearchDirection::Lowest ? weakest : strongest;
    // The clock is read at every letter until the cut, then every 1024 letters.
    for (std::size_t p = 1024; p < input.size(); ++p) {
      ASSERT_EQ(result[p], fill[codes.find(input[p])]) << p << " " << input[p];
    }
    // A handful of readings, not one a letter.
    EXPECT_LT(drive.now, 10);
  }
}

// A caller's stop request ends the search as the limit would.
TEST(SearchExtremeTm, StopRequestEndsTheSearchAfterTheCurrentTrial) {
  class Stopping : public Recorder {
   public:
    bool StopRequested() override { return ++asked >= 3; }
    int asked = 0;
  };
  for (int length : {40, 2000}) {
    Drive drive(6);
    Stopping rec;
    const std::string input(static_cast<std::size_t>(length), 'N');
    const std::string result = Search(input, SearchDirection::Lowest, 1e9, drive, rec);
    EXPECT_TRUE(IsMember(input, result));
    // A long build asks at every letter and stops there, with no trial; a
    // short one is not timed, and the third trial ends the search.
    EXPECT_EQ(drive.draws, length == 40 ? 3 : 0) << length;
  }
}

TEST(SearchExtremeTm, TicksOnTheFirstTrialThenOncePerSecond) {
  Drive drive(8, 0.25);
  Recorder rec;
  Search("NNNNNNNNNNNN", SearchDirection::Lowest, 2.9, drive, rec);
  // Clock readings: start 0.25, then 0.5, 0.75, ... after each trial.
  EXPECT_EQ(rec.ticks, (std::vector<long long>{1, 5, 9}));
  EXPECT_EQ(drive.draws, 12);
  ASSERT_FALSE(rec.log.empty());
  EXPECT_EQ(rec.log.front().rfind("built ", 0), 0u);
}

TEST(ChooseBase, SecondBaseMustBeStrictlyBetterLaterBasesWinTies) {
  auto tm = [](double g, double c, double t) {
    return [=](char b) { return b == 'G' ? g : b == 'C' ? c : t; };
  };
  // B = G, C, T.
  EXPECT_EQ(ChooseBase("GCT", SearchDirection::Lowest, tm(40, 40, 50)), 'G');
  EXPECT_EQ(ChooseBase("GCT", SearchDirection::Lowest, tm(40, 45, 40)), 'T');
  EXPECT_EQ(ChooseBase("GCT", SearchDirection::Lowest, tm(40, 39, 50)), 'C');
  EXPECT_EQ(ChooseBase("GCT", SearchDirection::Highest, tm(40, 40, 30)), 'G');
  EXPECT_EQ(ChooseBase("GCT", SearchDirection::Highest, tm(50, 45, 50)), 'T');
  // All equal: the last base of an order of three or four, the first of two.
  auto flat = [](char) { return 50.0; };
  EXPECT_EQ(ChooseBase("GCAT", SearchDirection::Lowest, flat), 'T');
  EXPECT_EQ(ChooseBase("GCA", SearchDirection::Highest, flat), 'A');
  EXPECT_EQ(ChooseBase("TC", SearchDirection::Lowest, flat), 'T');
}

ReactionConditions RandomConditions(std::mt19937_64& rng) {
  ReactionConditions c;
  c.method = static_cast<TmMethod>(rng() % 3);
  c.application = rng() % 2 ? ApplicationMode::Pcr : ApplicationMode::Hybridization;
  c.excludeErroneous = rng() % 2;
  switch (rng() % 5) {
    case 0:
      c.primerConc = 1e25;  // denominators of both signs
      break;
    case 1:
      c.primerConc = 0;  // every Tm is 0
      break;
    default: break;
  }
  return c;
}

std::string RandomPrimer(std::mt19937_64& rng, std::size_t length) {
  static const std::string alphabet = "ACGTACGTIRYKMSWBDHVNNN-X";
  std::string s;
  for (std::size_t i = 0; i < length; ++i) s += alphabet[rng() % alphabet.size()];
  return s;
}

TEST(SearchExtremeTm, MatchesTheWholeTextSearch) {
  std::mt19937_64 rng(99);
  for (int round = 0; round < 300; ++round) {
    const std::string input = RandomPrimer(rng, 1 + rng() % 40);
    const SearchDirection d = rng() % 2 ? SearchDirection::Lowest : SearchDirection::Highest;
    const ReactionConditions c = RandomConditions(rng);
    const std::uint64_t seed = rng();
    Drive fastDrive(seed), plainDrive(seed);
    Recorder fastRec, plainRec;
    const std::string fast =
        SearchExtremeTm(input, d, 0.2, c, fastRec, fastDrive.Random(), fastDrive.Ticking(), false);
    const std::string plain = SearchExtremeTmReference(input, d, 0.2, c, plainRec,
                                                       plainDrive.Random(), plainDrive.Ticking());
    ASSERT_EQ(fast, plain) << input;
    ASSERT_EQ(fastRec.log, plainRec.log) << input;
    ASSERT_EQ(fastDrive.draws, plainDrive.draws) << input;
  }
}

TEST(SearchExtremeTm, ResultIsAMemberNeverWorseThanTheBuildingPhase) {
  std::mt19937_64 rng(7);
  for (int round = 0; round < 200; ++round) {
    const std::string input = RandomPrimer(rng, 1 + rng() % 35);
    const SearchDirection d = rng() % 2 ? SearchDirection::Lowest : SearchDirection::Highest;
    Drive drive(rng());
    Recorder rec;
    const std::string result = Search(input, d, 0.1, drive, rec, round % 2 == 0);
    ASSERT_TRUE(IsMember(input, result)) << input << " -> " << result;
    const double built = Judge(rec.building, d), found = Judge(result, d);
    if (d == SearchDirection::Lowest) {
      EXPECT_LE(found, built) << input;
    } else {
      EXPECT_GE(found, built) << input;
    }
  }
}

TEST(SearchExtremeTm, ExactFinishReachesTheExtreme) {
  std::mt19937_64 rng(11);
  for (int round = 0; round < 100; ++round) {
    const std::string input = RandomPrimer(rng, 1 + rng() % 30);
    const SearchDirection d = rng() % 2 ? SearchDirection::Lowest : SearchDirection::Highest;
    Drive drive(rng());
    Recorder rec;
    const std::string result = Search(input, d, 0.02, drive, rec, true);
    const std::string exact = FindExtremeMember(input, d, ReactionConditions{});
    EXPECT_NEAR(Judge(result, d), Judge(exact, d), 1e-9) << input;
  }
}

// A case the re-choices of single letters cannot solve: the exact finish
// takes over and reports the improvement.
TEST(SearchExtremeTm, ExactFinishReportsItsImprovement) {
  std::mt19937_64 rng(5);
  int replaced = 0;
  for (int round = 0; round < 400 && replaced == 0; ++round) {
    const std::string input = RandomPrimer(rng, 6 + rng() % 20);
    for (SearchDirection d : kBoth) {
      Drive a(round), b(round);
      Recorder plainRec, exactRec;
      const std::string plain = Search(input, d, 0.05, a, plainRec, false);
      const std::string exact = Search(input, d, 0.05, b, exactRec, true);
      if (plain == exact) continue;
      ++replaced;
      EXPECT_EQ(exactRec.improvements, plainRec.improvements + 1) << input;
      EXPECT_TRUE(d == SearchDirection::Lowest ? Judge(exact, d) < Judge(plain, d)
                                               : Judge(exact, d) > Judge(plain, d));
    }
  }
  EXPECT_GT(replaced, 0);
}

}  // namespace
}  // namespace quillabet
