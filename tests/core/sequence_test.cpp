/*
 * Checks the letter alphabet and the text helpers built on it: which bases each degenerate code
 * stands for, complements, degeneracy counts and their labels, reverse complement, gap and inosine
 * editing, and the reading and writing of numbers. Each test calls the library with fixed inputs
 * and compares against literal expected strings or values, so the tests share no state and run in
 * any order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/genetic/genetic.h"
#include "core/search/letters.h"
#include "core/sequence/number.h"
#include "core/sequence/sequence.h"

namespace quillabet {
namespace {

// Each module's own order of a code's bases (the triplet expansion, the
// search's choice order) lists exactly the bases the code stands for, and the
// degeneracy and complement agree with them.
TEST(Alphabet, EveryOrderListsExactlyItsCodesBases) {
  // Every base code plus inosine and the gap, so the three modules' views of each letter are
  // compared one by one.
  for (const char code : std::string(kBaseCodes) + "I-") {
    const std::string_view bases = CodeBases(code == 'I' || code == '-' ? 'N' : code);
    std::string expansion;
    // Expanding the code followed by "AA" and keeping the first letter of each codon that ends in
    // AA yields the code's own bases in the triplet module's order; for R that gives A and G.
    for (const std::string& codon : ExpandTriplet(std::string(1, code) + "AA")) {
      if (codon.substr(1) == "AA") expansion += codon[0];
    }
    std::string choices;
    // The search module's choice order for the code, turned back into characters through its
    // letter table.
    const search_internal::Choices c = search_internal::ChoicesOf(code);
    for (int i = 0; i < c.count; ++i) choices += search_internal::kLetterChar[c.letters[i]];
    if (code != '-') {
      EXPECT_TRUE(ListsBasesOf(code == 'I' ? 'N' : code, expansion)) << code;
    }
    if (code != 'I') {
      EXPECT_TRUE(ListsBasesOf(code == '-' ? 'N' : code, choices)) << code;
    }
    if (code == 'I' || code == '-') continue;
    // A single code's degeneracy is its number of bases: 2 for R, 3 for B, 4 for N.
    EXPECT_EQ(CountDegeneracy(std::string(1, code)), static_cast<double>(bases.size())) << code;
    std::string pairing;
    // Complementing each base must give exactly the bases of the complemented code; R stands for A
    // and G, whose complements T and C are the bases of Y.
    for (char b : bases) pairing += ComplementCode(b);
    EXPECT_TRUE(ListsBasesOf(ComplementCode(code), pairing)) << code;
  }
  // A repeated base and a wrong base both fail, so a list must match the code's bases exactly.
  EXPECT_FALSE(ListsBasesOf('R', "AGG"));
  EXPECT_FALSE(ListsBasesOf('R', "AC"));
  EXPECT_EQ(CodeBases('I'), "");
}

TEST(Alphabet, ComplementIsAnInvolutionOnTheTable) {
  const std::string table = "ACGTRYKMSWBDHVNI-";
  const std::string expected = "TGCAYRMKSWVHDBNI-";
  for (std::size_t i = 0; i < table.size(); ++i) {
    EXPECT_EQ(ComplementCode(table[i]), expected[i]) << table[i];
    EXPECT_EQ(ComplementCode(ComplementCode(table[i])), table[i]) << table[i];
  }
}

// The empty text counts 0, not 1; letters that are not degenerate, gaps, blanks and line ends
// count 1 each.
TEST(Degeneracy, CountsFactorsCaseInsensitively) {
  EXPECT_EQ(CountDegeneracy(""), 0);
  EXPECT_EQ(CountDegeneracy("ACGTI-xU9 \r\n"), 1);
  EXPECT_EQ(CountDegeneracy("nnn"), 64);
  // Y, Y, R and H give 2 x 2 x 2 x 3 = 24.
  EXPECT_EQ(CountDegeneracy("GAYTTYAARATHGG"), 24);
  // Six twofold codes give 2^6 = 64, four threefold codes 3^4 = 81, and N gives 4.
  EXPECT_EQ(CountDegeneracy("RYKMSWBDHVN"), 64.0 * 81 * 4);
}

// The product is compared with the cap only after each factor: 4^498 is about 6.7e299, still below
// the cap, and the next factor gives 4^499, about 2.7e300, where counting stops, so the 500th N is
// never multiplied in.
TEST(Degeneracy, StopsJustAboveTheCap) {
  const std::string n500(500, 'N');
  const double d = CountDegeneracy(n500);
  EXPECT_GT(d, 1e300);
  EXPECT_EQ(d, std::pow(4.0, 499));
  // Exactly 1e300 is not above the cap: the count goes on.
  EXPECT_FALSE(CountDegeneracy(std::string(498, 'N')) > 1e300);
}

// The length counts every character, line ends included, so "\r\n" is 2nt.
TEST(DegeneracyLabel, Formats) {
  EXPECT_EQ(FormatDegeneracyLabel(""), "");
  EXPECT_EQ(FormatDegeneracyLabel("GAYTTYAARATHGG"), "degeneracy 24 ;  14nt");
  EXPECT_EQ(FormatDegeneracyLabel("ACGT"), "degeneracy 1 ;  4nt");
  EXPECT_EQ(FormatDegeneracyLabel("\r\n"), "degeneracy 1 ;  2nt");
  EXPECT_EQ(FormatDegeneracyLabel(std::string(500, 'N')), "degeneracyOverflow ;  500nt");
  // 4^25 = 2^50 is written in exponent form, while 4^24 = 2^48 is still written in full.
  EXPECT_EQ(FormatDegeneracyLabel(std::string(25, 'N')), "degeneracy 1.12589990684262E+15 ;  25nt");
  EXPECT_EQ(FormatDegeneracyLabel(std::string(24, 'N')), "degeneracy 281474976710656 ;  24nt");
}

// Letters are uppercased, and a lower-case u becomes U without being complemented.
TEST(Editing, ReverseComplement) {
  EXPECT_EQ(ReverseComplement("GAYTTYAARATHGG"), "CCDATYTTRAARTC");
  EXPECT_EQ(ReverseComplement("ACGTN-I"), "I-NACGT");
  EXPECT_EQ(ReverseComplement("acgt"), "ACGT");
  EXPECT_EQ(ReverseComplement(""), "");
  // Characters outside the table stay at their mirrored position.
  EXPECT_EQ(ReverseComplement("AXc u"), "U GXT");
  const std::string all = "ACGTRYKMSWBDHVNI-";
  EXPECT_EQ(ReverseComplement(ReverseComplement(all)), all);
}

// Only '-' is removed; case, blanks and line ends stay.
TEST(Editing, GapsAndInosine) {
  EXPECT_EQ(DeleteGaps("ac-g t\r\n-"), "acg t\r\n");
  EXPECT_EQ(ConvertNToI("acgt"), "ACGT");
  EXPECT_EQ(ConvertNToI("nAIn"), "IAII");
  EXPECT_EQ(ConvertIToN(ConvertNToI("NAIN")), "NANN");
}

// Blanks and line ends are skipped inside the number, so "1 2" reads 12 and "- 5" reads -5; a
// comma, a second dot or an exponent with no digits ends it.
TEST(Numbers, ReadNumberTakesTheLongestLeadingNumber) {
  struct Case {
    const char* text;
    double value;
  } cases[] = {
      {"", 0},       {"abc", 0},  {"1.5abc", 1.5}, {" 2", 2},   {"-3", -3}, {".1", 0.1},
      {"1e3", 1000}, {"1e", 1},   {"1e+", 1},      {"1 2", 12}, {"+7", 7},  {"1.2.3", 1.2},
      {"-", 0},      {"- 5", -5}, {"5E-1x", 0.5},  {"0.0", 0},  {"1,5", 1}, {"\r\n4", 4},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(ReadNumber(c.text), c.value) << c.text;
  // Too large a value gives infinity and too small a value gives 0, whether written with an
  // exponent or as a long run of digits.
  EXPECT_TRUE(std::isinf(ReadNumber("1e400")));
  EXPECT_EQ(ReadNumber("1e-400"), 0);
  EXPECT_TRUE(std::isinf(ReadNumber(std::string(400, '9'))));
  EXPECT_EQ(ReadNumber("0." + std::string(400, '0') + "1"), 0);
}

TEST(Numbers, NumberStyle) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {
      {2, " 2"},          {0.1, " .1"},
      {-3, "-3"},         {1.5, " 1.5"},
      {-0.5, "-.5"},      {0, " 0"},
      {-0.0, " 0"},       {1234, " 1234"},
      {1e15, " 1E+15"},   {999999999999999, " 999999999999999"},
      {0.1 + 0.2, " .3"}, {1e300, " 1E+300"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatNumber(c.value), c.text) << c.value;
}

}  // namespace
}  // namespace quillabet
