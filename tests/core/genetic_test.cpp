/*
 * Checks the library's genetic-code functions against an independent model built in this test from
 * a 64-letter standard table plus per-codon and per-letter exception lists keyed by code id.
 * ModelCodon is the base layer: ModelDecode, ModelTranslateTriplet and ModelDecoder map the codons
 * that ModelExpand lists through it, and ModelForwardTranslate calls ModelTranslateTriplet for
 * each triplet of each frame. The tests compare library and model on every codon and on every
 * triplet over an 18-symbol alphabet under each of the 17 code ids, and on seeded random texts, so
 * failures can be reproduced. Hand-written examples pin down edge cases such as short input,
 * brackets and frame choice.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/genetic/genetic.h"

namespace quillabet {
namespace {

// ---------------------------------------------------------------------------
// An independent model of the codes and translations, written from the
// published tables in another shape than the library's: code 1 as the NCBI
// string in TCAG order, and the other codes' differences listed per codon.

const std::vector<int> kCodeIds = {1, 2, 3, 4, 5, 6, 9, 10, 11, 12, 13, 14, 15, 16, 21, 22, 23};
// Holds one letter per codon in TCAG order, so the first base picks a block of 16, the second a
// block of 4 and the third the position inside it.
const std::string kNcbiStandard =
    "FFLLSSSSYY**CC*WLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG";
// Gives each base its digit for the base-4 index into kNcbiStandard.
const std::string kTcag = "TCAG";

// Marks a codon whose meaning under the listed codes differs from kNcbiStandard; a meaning of '-'
// marks a codon the model treats as absent from that code.
struct Change {
  std::string codon;
  char meaning;
  // Holds code ids from kCodeIds; a codon may appear in several Change entries, but never with
  // overlapping codes, so the first match is the only match.
  std::vector<int> codes;
};
// clang-format off
const std::vector<Change> kModelCodonChanges = {
    {"AAA", 'N', {9, 14}},
    {"AGA", '*', {2}},          {"AGG", '*', {2}},
    {"AGA", 'S', {5, 9, 14}},   {"AGG", 'S', {5, 9, 14}},
    {"AGA", 'G', {13}},         {"AGG", 'G', {13}},
    {"ATA", 'M', {2, 3, 5, 13}},
    {"CTT", 'T', {3}},          {"CTC", 'T', {3}},
    {"CTA", 'T', {3}},          {"CTG", 'T', {3}},
    {"CTG", 'S', {12}},
    {"CGA", '-', {3}},          {"CGC", '-', {3}},
    {"TAA", 'Q', {6}},          {"TAA", 'Y', {14}},
    {"TAG", 'Q', {6, 15}},
    {"TGA", 'W', {2, 3, 4, 5, 9, 13, 14}},
    {"TGA", 'C', {10}},
};
// clang-format on

bool Has(const std::vector<int>& codes, int code) {
  return std::find(codes.begin(), codes.end(), code) != codes.end();
}

// Takes the first exception that lists this code, else the standard letter; the codon must be
// three of A, C, G, T, since the index arithmetic has no fallback for other characters.
char ModelCodon(const std::string& codon, int code) {
  for (const Change& c : kModelCodonChanges) {
    if (c.codon == codon && Has(c.codes, code)) return c.meaning;
  }
  // For example, ATG gives 2*16 + 0*4 + 3 = 35, and kNcbiStandard[35] is 'M'.
  const auto i = kTcag.find(codon[0]) * 16 + kTcag.find(codon[1]) * 4 + kTcag.find(codon[2]);
  return kNcbiStandard[i];
}

// Replaces the standard IUPAC codon group of one letter under the listed codes.
struct ReverseChange {
  char letter;
  std::string codon;
  std::vector<int> codes;
};
const std::map<char, std::string> kModelStandardReverse = {
    {'A', "GCN"}, {'C', "TGY"}, {'D', "GAY"}, {'E', "GAR"}, {'F', "TTY"}, {'G', "GGN"},
    {'H', "CAY"}, {'I', "ATH"}, {'K', "AAR"}, {'L', "YTN"}, {'M', "ATG"}, {'N', "AAY"},
    {'P', "CCN"}, {'Q', "CAR"}, {'R', "MGN"}, {'S', "WSN"}, {'T', "ACN"}, {'V', "GTN"},
    {'W', "TGG"}, {'Y', "TAY"}, {'*', "TRR"}};
// Holds at most one entry per letter and code pair, so the order of the list does not change
// results.
const std::vector<ReverseChange> kModelReverseChanges = {
    {'*', "WRR", {2}},
    {'*', "TAR", {3, 4, 5, 9, 10, 13}},
    {'*', "TGA", {6}},
    {'*', "TAG", {14}},
    {'*', "TRA", {15}},
    {'I', "ATY", {2, 3, 5, 13}},
    {'M', "ATR", {2, 3, 5, 13}},
    {'R', "CGN", {2, 5, 9, 13, 14}},
    {'W', "TGR", {2, 3, 4, 5, 9, 13, 14}},
    {'L', "TTR", {3}},
    {'T', "MYN", {3}},
    {'Q', "YAR", {6, 15}},
    {'K', "AAG", {9, 14}},
    {'N', "AAH", {9, 14}},
    {'C', "TGH", {10}},
    {'S', "YYN", {12}},
    {'G', "RGN", {13}},
    {'Y', "TAH", {14}},
};

// Returns "---" for any character without a group, including space, digits and line breaks, so
// each input character yields exactly three output characters.
std::string ModelReverseCodon(char letter, int code) {
  for (const ReverseChange& c : kModelReverseChanges) {
    if (c.letter == letter && Has(c.codes, code)) return c.codon;
  }
  const auto it = kModelStandardReverse.find(letter);
  return it == kModelStandardReverse.end() ? "---" : it->second;
}

// Shifts only ASCII a to z up by 32; every other byte passes through unchanged.
char Up(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

// Reads the text left to right and writes three characters per plain character and three per
// bracket group, matching groups without regard to case.
std::string ModelReverseTranslate(const std::string& text, int code) {
  std::string out;
  std::size_t i = 1;  // 1-based, as the algorithm is usually described
  while (i <= text.size()) {
    const char c = Up(text[i - 1]);
    if (c == '(') {
      std::string group;
      // Collects the five characters starting at the '('; near the end fewer are available, and
      // then the group cannot match.
      for (std::size_t k = i - 1; k < text.size() && k < i + 4; ++k) group += Up(text[k]);
      if (group == "(R/S)") out += "AGN";
      else if (group == "(F/L)") out += "YTN";
      else if (group == "(L/S)" && code == 12) out += "YTN";
      else if (group == "(G/S)" && code == 13) out += "RGN";
      else if (group == "(Q/*)" && code == 15) out += "YAR";
      else out += "---";
      // Always skips five characters, even past the end, so a '(' among the last four characters
      // emits "---" and ends the loop; "( 21 )M" becomes "( 21 " as one group, then ")" and M
      // separately.
      i += 5;
    } else {
      out += ModelReverseCodon(c, code);
      i += 1;
    }
  }
  return out;
}

// Lists IUPAC symbols with their bases in a fixed order (A, T, G, C for N); 'I' expands like N,
// and this order sets the order of every expansion.
const std::map<char, std::string> kModelBases = {
    {'A', "A"},   {'C', "C"},   {'G', "G"},   {'T', "T"},   {'N', "ATGC"}, {'I', "ATGC"},
    {'B', "TGC"}, {'D', "ATG"}, {'H', "ATC"}, {'V', "AGC"}, {'K', "TG"},   {'M', "AC"},
    {'R', "AG"},  {'S', "GC"},  {'W', "AT"},  {'Y', "TC"}};

// Builds the cartesian product with the first position outermost, so NNN yields AAA, AAT, AAG,
// AAC, ATA and so on, ending with CCC.
std::vector<std::string> ModelExpand(const std::string& triplet) {
  std::vector<std::string> codons;
  // Ignores characters beyond the third, and returns nothing for shorter input.
  if (triplet.size() < 3) return codons;
  std::string lists[3];
  for (int k = 0; k < 3; ++k) {
    const auto it = kModelBases.find(Up(triplet[k]));
    // Any symbol outside the table, such as U, '-', space or X, makes the whole expansion empty.
    if (it == kModelBases.end()) return codons;
    lists[k] = it->second;
  }
  for (char a : lists[0])
    for (char b : lists[1])
      for (char c : lists[2]) codons.push_back({a, b, c});
  return codons;
}

// Renders the distinct meanings of the expanded codons as one letter, a pair "(a/b)", or "( n )"
// for a count of three or more.
std::string ModelDecode(const std::string& triplet, int code) {
  std::vector<char> list;
  for (const std::string& codon : ModelExpand(triplet)) {
    const char r = ModelCodon(codon, code);
    // Moves a repeated meaning to the end, so the list is ordered by last occurrence: CGN under
    // code 3 gives -, R, R, - and ends as [R, -], so it renders "(R/-)".
    list.erase(std::remove(list.begin(), list.end(), r), list.end());
    list.push_back(r);
  }
  // An empty expansion, or a list that starts with the absent mark, renders as a single "-".
  if (list.empty() || list[0] == '-') return "-";
  if (list.size() == 1) return std::string(1, list[0]);
  if (list.size() == 2) return std::string("(") + list[0] + "/" + list[1] + ")";
  // NNN under code 1 has 20 amino acids plus '*', so it gives "( 21 )"; under code 3 the absent
  // mark adds one, giving "( 22 )".
  return "( " + std::to_string(list.size()) + " )";
}

bool IsPlain(char c) { return c == 'A' || c == 'C' || c == 'G' || c == 'T'; }

// Works in three stages: named IUPAC triplets collapse to one letter under the listed codes,
// triplets with two plain bases are classified by the set of meanings, and everything else falls
// back to ModelDecode.
std::string ModelTranslateTriplet(std::string t, int code) {
  for (char& c : t) c = Up(c);
  const std::vector<int> all = kCodeIds;
  auto allBut = [&](int x) {
    std::vector<int> v;
    for (int c : all)
      if (c != x) v.push_back(c);
    return v;
  };
  // MGN reads as R only under codes where AGA and AGG are R; under code 2 it falls through to
  // ModelDecode and gives "( 3 )" for *, S and R.
  const std::vector<std::pair<std::string, std::pair<std::vector<int>, char>>> special = {
      {"YTN", {allBut(3), 'L'}},  {"MGN", {{1, 3, 4, 6, 10, 11, 12, 15, 16, 21, 22, 23}, 'R'}},
      {"WSN", {allBut(12), 'S'}}, {"MYN", {{3}, 'T'}},
      {"YYN", {{12}, 'S'}},       {"RGN", {{13}, 'G'}},
      {"YAR", {{6, 15}, 'Q'}}};
  for (const auto& [triplet, rule] : special) {
    if (t == triplet && Has(rule.first, code)) return std::string(1, rule.second);
  }
  // Only the third base may be ambiguous here; letters come out sorted because they pass through a
  // std::set.
  if (t.size() == 3 && IsPlain(t[0]) && IsPlain(t[1]) && kModelBases.count(t[2])) {
    std::set<char> letters;
    bool stop = false, dash = false;
    for (const std::string& codon : ModelExpand(t)) {
      const char r = ModelCodon(codon, code);
      if (r == '*') stop = true;
      else if (r == '-') dash = true;
      else letters.insert(r);
    }
    // With TGN under code 1 the codons give *, C, W and C, so the letters are "CW" with stop set,
    // and the result is "(CW*)".
    const std::string l(letters.begin(), letters.end());
    if (l.size() == 1 && !stop && !dash) return l;
    if (l.empty() && stop && !dash) return "*";
    if (l.empty() && !stop && dash) return "-";
    if (l.size() == 2 && !stop && !dash) return "(" + l.substr(0, 1) + "/" + l.substr(1) + ")";
    if (l.size() == 1 && stop && !dash) return "(" + l + "/*)";
    if (l.size() == 2 && stop && !dash) return "(" + l + "*)";
    if (l == "R" && !stop && dash) return "(R/-)";
    // Flags a combination the set rules do not name (three letters, or a dash with a letter other
    // than R); the result then comes from ModelDecode.
    ADD_FAILURE() << "set not covered for " << t << " under code " << code;
  }
  // Reached for an ambiguous first or second base or an unknown symbol; an empty expansion yields
  // "-".
  return ModelDecode(t, code);
}

// Translates all three reading frames and returns the one with the fewest '-' and '(' characters.
std::string ModelForwardTranslate(const std::string& primer, int code) {
  std::string up;
  for (char c : primer) up += Up(c);
  const std::size_t n = up.size();
  // Frames two and three start with "-" to stand for the bases skipped before the first triplet.
  std::string frame[3] = {"", "-", "-"};
  for (int f = 0; f < 3; ++f) {
    // A tail shorter than three bases still produces one "-", so "A" under code 1 gives frame one
    // "-" and empty-bodied frames two and three.
    for (std::size_t pos = f + 1; pos <= n; pos += 3) {
      frame[f] += ModelTranslateTriplet(up.substr(pos - 1, 3), code);
    }
  }
  int count[3];
  for (int f = 0; f < 3; ++f) {
    // Counts only the first n characters, since bracketed results make a frame longer than the
    // primer.
    const std::string head = frame[f].substr(0, n);
    count[f] = static_cast<int>(std::count(head.begin(), head.end(), '-') +
                                std::count(head.begin(), head.end(), '('));
  }
  int chosen;
  // Picks the smallest count, with ties going to the lower frame; "ATGC" gives "M-", "-C" and "--"
  // with counts 1, 1, 2, so frame one wins.
  if (count[0] > count[1]) chosen = count[1] > count[2] ? 2 : 1;
  else chosen = count[0] > count[2] ? 2 : 0;
  return frame[chosen];
}

// Models the decoder panel: each codon of the first three characters takes eight characters, each
// result six, and both counts carry a leading space.
DecoderView ModelDecoder(const std::string& text, int code) {
  DecoderView v;
  std::vector<std::string> entries;
  int count = 0;
  // Text longer than three characters is cut to its first three before expansion, so "TTRA"
  // decodes like "TTR".
  for (const std::string& codon : ModelExpand(text.size() > 3 ? text.substr(0, 3) : text)) {
    v.codons += codon + "     ";
    char r = ModelCodon(codon, code);
    // Absent codons become blank entries, which are never merged, so each absent codon keeps its
    // own slot.
    if (r == '-') r = ' ';
    const std::string entry = std::string(1, r) + "     ";
    // Only non-blank results are deduplicated, keeping the last position; CGN under code 3 gives
    // blank, R, blank, three entries from four codons.
    if (r != ' ') entries.erase(std::remove(entries.begin(), entries.end(), entry), entries.end());
    entries.push_back(entry);
    ++count;
  }
  for (const std::string& e : entries) v.results += e;
  if (v.codons.empty()) v.codons = "---";
  if (v.results.empty()) v.results = "-";
  // Degeneracy counts the expanded codons, and the entry count includes the blanks.
  v.degeneracy = " " + std::to_string(count);
  v.aminoAcidEntries = " " + std::to_string(entries.size());
  return v;
}

// Lists the 64 codons in ACGT order, the order the exhaustive loops use.
std::vector<std::string> AllCodons() {
  std::vector<std::string> codons;
  for (char a : std::string("ACGT"))
    for (char b : std::string("ACGT"))
      for (char c : std::string("ACGT")) codons.push_back({a, b, c});
  return codons;
}

// Draws a length from zero to maxLength inclusive and then each character uniformly; the alphabet
// must not be empty.
std::string RandomText(std::mt19937& rng, const std::string& alphabet, std::size_t maxLength) {
  std::uniform_int_distribution<std::size_t> length(0, maxLength);
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  std::string s(length(rng), ' ');
  for (char& c : s) c = alphabet[pick(rng)];
  return s;
}

// Cases {input, code, expected output} of one translation function.
struct Case {
  std::string input;
  int code;
  std::string expected;
};
// Runs each case through the given translation function, reporting input and code on mismatch
// without stopping at the first one.
void ExpectCases(std::string (*translate)(std::string_view, CodonTableId),
                 const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    EXPECT_EQ(translate(c.input, c.code), c.expected)
        << "'" << c.input << "' under code " << c.code;
  }
}

// ---------------------------------------------------------------------------
// Codes and codons

TEST(GeneticCodes, SeventeenCodesInListOrder) {
  std::vector<int> ids;
  for (const auto& e : GeneticCodes()) ids.push_back(e.id);
  EXPECT_EQ(ids, kCodeIds);
  // Entries come in list order, so index 11 is code 14.
  EXPECT_STREQ(GeneticCodes()[0].listText, "Standard Codon");
  EXPECT_STREQ(GeneticCodes()[11].listText, "Alternative Flatworm Mitochondria");
  // Covers gaps between ids, the values on either side of the range, and a negative id.
  for (int id : {0, 7, 8, 17, 20, 24, -1}) EXPECT_FALSE(IsValidCodonTableId(id)) << id;
}

TEST(TranslateCodon, EveryCodonUnderEveryCodeMatchesTheModel) {
  for (int code : kCodeIds) {
    for (const std::string& codon : AllCodons()) {
      EXPECT_EQ(TranslateCodon(codon, code), ModelCodon(codon, code))
          << codon << " under code " << code;
    }
  }
}

TEST(TranslateCodon, KnownReassignments) {
  for (int code : kCodeIds) {
    // AAA is N under codes 9 and 14 and K elsewhere; TGA is C under code 10, W under the listed
    // mitochondrial codes and stop otherwise.
    EXPECT_EQ(TranslateCodon("AAA", code), code == 9 || code == 14 ? 'N' : 'K') << code;
    const char tga = code == 10 ? 'C' : Has({2, 3, 4, 5, 9, 13, 14}, code) ? 'W' : '*';
    EXPECT_EQ(TranslateCodon("TGA", code), tga) << code;
  }
  EXPECT_EQ(TranslateCodon("TAA", 6), 'Q');
  EXPECT_EQ(TranslateCodon("TAG", 6), 'Q');
  EXPECT_EQ(TranslateCodon("TAA", 14), 'Y');
  EXPECT_EQ(TranslateCodon("TAG", 14), '*');
  EXPECT_EQ(TranslateCodon("TAG", 15), 'Q');
  for (const char* ctn : {"CTT", "CTC", "CTA", "CTG"}) EXPECT_EQ(TranslateCodon(ctn, 3), 'T');
  EXPECT_EQ(TranslateCodon("CGT", 3), 'R');
  EXPECT_EQ(TranslateCodon("CGG", 3), 'R');
  // CGA and CGC under code 3 give the absent mark rather than a letter.
  EXPECT_EQ(TranslateCodon("CGA", 3), '-');
  EXPECT_EQ(TranslateCodon("CGC", 3), '-');
  // Codes 11, 16, 21, 22 and 23 are used exactly as code 1.
  for (int code : {11, 16, 21, 22, 23}) {
    for (const std::string& codon : AllCodons()) {
      EXPECT_EQ(TranslateCodon(codon, code), TranslateCodon(codon, 1)) << codon << " " << code;
    }
  }
}

TEST(TranslateCodon, RejectsWhatIsNoCodonOrNoCode) {
  // Rejects a short codon, an ambiguous base and lower case, so only three upper-case plain bases
  // are accepted.
  EXPECT_THROW(TranslateCodon("AC", 1), std::invalid_argument);
  EXPECT_THROW(TranslateCodon("ACN", 1), std::invalid_argument);
  EXPECT_THROW(TranslateCodon("acg", 1), std::invalid_argument);
  for (int id : {0, 7, 8, 17, 24, 100, -3}) {
    EXPECT_THROW(TranslateCodon("ACG", id), std::invalid_argument) << id;
    EXPECT_THROW(ForwardTranslate("ACG", id), std::invalid_argument) << id;
    EXPECT_THROW(ReverseTranslate("M", id), std::invalid_argument) << id;
    EXPECT_THROW(UpdateDecoder("ACG", id), std::invalid_argument) << id;
    EXPECT_THROW(CodonDisplay(id), std::invalid_argument) << id;
  }
}

// ---------------------------------------------------------------------------
// Codon display

TEST(CodonDisplay, StandardTexts) {
  // clang-format off
  const std::array<std::string, 20> expected = {
      "GCN", "TGY", "GAY", "GAR", "TTY", "GGN", "CAY", "ATH", "AAR", "CTN or TTR (YTN)",
      "ATG", "AAY", "CCN", "CAR", "CGN or AGR (MGN)", "AGY or TCN (WSN)", "ACN", "GTN", "TGG",
      "TAY"};
  // clang-format on
  EXPECT_EQ(CodonDisplay(1), expected);
  // These codes must give the same 20 texts as code 1, in the order ACDEFGHIKLMNPQRSTVWY.
  for (int code : {11, 16, 21, 22, 23}) EXPECT_EQ(CodonDisplay(code), expected) << code;
}

TEST(CodonDisplay, TextsThatDifferFromCodeOne) {
  // {code, amino acid, text}; the texts are kept as they are, imperfect
  // codon groups included.
  const std::vector<std::tuple<int, char, std::string>> cases = {{2, 'I', "ATY"},
                                                                 {2, 'R', "CGN"},
                                                                 {2, 'W', "TGR"},
                                                                 {2, 'S', "AGY or TCN (WSN)"},
                                                                 {3, 'L', "TTR"},
                                                                 {3, 'R', "CGY or AGR (MGN)"},
                                                                 {3, 'T', "ACN or CTN (MYN)"},
                                                                 {5, 'S', "AGR or TCN (WSN)"},
                                                                 {6, 'Q', "CAR or TAR (YAR)"},
                                                                 {9, 'K', "AAG"},
                                                                 {9, 'N', "AAH"},
                                                                 {10, 'C', "TGH"},
                                                                 {12, 'L', "CTH or TTR (YTN)"},
                                                                 {12, 'S', "CTG or TCN (YYN)"},
                                                                 {13, 'G', "GGN or AGR (RGN)"},
                                                                 {13, 'M', "ATR"},
                                                                 {14, 'K', "AAG"},
                                                                 {14, 'N', "AAH"},
                                                                 {14, 'Y', "TAH"},
                                                                 {14, 'S', "AGR or TCN (WSN)"},
                                                                 {15, 'Q', "CAR or TAG (YAR)"},
                                                                 {4, 'W', "TGR"},
                                                                 {4, 'I', "ATH"}};
  const std::string letters = "ACDEFGHIKLMNPQRSTVWY";
  for (const auto& [code, letter, text] : cases) {
    EXPECT_EQ(CodonDisplay(code)[letters.find(letter)], text) << code << " " << letter;
  }
}

TEST(CodonDisplay, NamesTheCodonOfTheReverseTranslation) {
  // The single codon a text ends with (in parentheses when there are two
  // groups) is the one the reverse translation writes for that amino acid.
  const std::string letters = "ACDEFGHIKLMNPQRSTVWY";
  for (int code : kCodeIds) {
    for (std::size_t i = 0; i < 20; ++i) {
      const std::string& text = CodonDisplay(code)[i];
      // For "CTN or TTR (YTN)", the trailing ')' selects the three characters before it, giving
      // YTN.
      const std::string named =
          text.back() == ')' ? text.substr(text.size() - 4, 3) : text.substr(text.size() - 3);
      EXPECT_EQ(named, ReverseTranslate(std::string(1, letters[i]), code))
          << letters[i] << " under code " << code << ": " << text;
    }
  }
}

// ---------------------------------------------------------------------------
// Reverse translation

TEST(ReverseTranslate, CodonsOfEveryLetterMatchTheModel) {
  const std::string letters = "ACDEFGHIKLMNPQRSTVWY*";
  for (int code : kCodeIds) {
    for (char l : letters) {
      EXPECT_EQ(ReverseTranslate(std::string(1, l), code), ModelReverseCodon(l, code))
          << l << " under code " << code;
    }
  }
}

TEST(ReverseTranslate, CodonsCoverEveryCodonOfTheirLetter) {
  const std::string letters = "ACDEFGHIKLMNPQRSTVWY*";
  for (int code : kCodeIds) {
    for (char l : letters) {
      // Expands the single written triplet so the test can check that each codon meaning this
      // letter lies inside it.
      const auto expanded = ExpandTriplet(ReverseTranslate(std::string(1, l), code));
      for (const std::string& codon : AllCodons()) {
        if (TranslateCodon(codon, code) != l) continue;
        const bool covered = std::find(expanded.begin(), expanded.end(), codon) != expanded.end();
        // The one known gap: YYN for S under code 12 leaves out AGT and AGC.
        const bool knownGap = code == 12 && l == 'S' && (codon == "AGT" || codon == "AGC");
        // Checks only one direction: the triplet may also cover codons of other letters, as TRR
        // covers TGG for '*'.
        EXPECT_EQ(covered, !knownGap) << codon << " for " << l << " under code " << code;
      }
    }
  }
}

TEST(ReverseTranslate, Examples) {
  ExpectCases(ReverseTranslate, {
                                    {"mkl", 1, "ATGAARYTN"},
                                    {"M*", 1, "ATGTRR"},
                                    {"LT", 3, "TTRMYN"},
                                    {"*Q", 6, "TGAYAR"},
                                    {"KN", 14, "AAGAAH"},
                                    {"MX", 1, "ATG---"},
                                    {"M K", 1, "ATG---AAR"},
                                    {"M\r\nK", 1, "ATG------AAR"},
                                    {"BJOUZ0-.", 1, std::string(24, '-')},
                                    {"", 1, ""},
                                });
}

TEST(ReverseTranslate, BracketGroupsTakeFiveCharacters) {
  for (int code : kCodeIds) {
    EXPECT_EQ(ReverseTranslate("(F/L)", code), "YTN") << code;
    EXPECT_EQ(ReverseTranslate("(R/S)", code), "AGN") << code;
    EXPECT_EQ(ReverseTranslate("(L/S)", code), code == 12 ? "YTN" : "---") << code;
    EXPECT_EQ(ReverseTranslate("(G/S)", code), code == 13 ? "RGN" : "---") << code;
    EXPECT_EQ(ReverseTranslate("(Q/*)", code), code == 15 ? "YAR" : "---") << code;
  }
  EXPECT_EQ(ReverseTranslate("M(f/l)K", 1), "ATGYTNAAR");  // lower case too
  EXPECT_EQ(ReverseTranslate("(CW*)M", 1), "---ATG");
  // Shows the five-character bracket rule consuming "( 21 " and leaving ')' to be read as a plain
  // unknown character.
  EXPECT_EQ(ReverseTranslate("( 21 )M", 1), "------ATG");  // "( 21 " then ")" then M
  // A "(" among the last four characters ends the text.
  EXPECT_EQ(ReverseTranslate("M(F/L", 1), "ATG---");
  EXPECT_EQ(ReverseTranslate("M(", 1), "ATG---");
}

TEST(ReverseTranslate, MatchesTheModelOnRandomTexts) {
  // Fixed seeds keep the random rounds reproducible, so a failing text can be rerun.
  std::mt19937 rng(20240611);
  const std::string alphabet = "ACDEFGHIKLMNPQRSTVWY*acdefghiklmnpqrstvwyBJOUXZ-() /F\r\n0";
  for (int round = 0; round < 3000; ++round) {
    const int code = kCodeIds[round % kCodeIds.size()];
    std::string text = RandomText(rng, alphabet, 30);
    // Every third round appends a bracket group, lower or upper case, so groups are tested near
    // the end of the text and after random noise.
    if (round % 3 == 0) text += round % 2 ? "(q/*)" : "(L/S)";
    ASSERT_EQ(ReverseTranslate(text, code), ModelReverseTranslate(text, code))
        << "'" << text << "' under code " << code;
  }
}

// ---------------------------------------------------------------------------
// Triplets

TEST(ExpandTriplet, FixedOrder) {
  const auto nnn = ExpandTriplet("NNN");
  // NNN expands to 4*4*4 = 64 codons.
  ASSERT_EQ(nnn.size(), 64u);
  EXPECT_EQ(std::vector<std::string>(nnn.begin(), nnn.begin() + 5),
            (std::vector<std::string>{"AAA", "AAT", "AAG", "AAC", "ATA"}));
  EXPECT_EQ(nnn.back(), "CCC");
  EXPECT_EQ(ExpandTriplet("InI"), nnn);
  EXPECT_EQ(ExpandTriplet("bvs"), ModelExpand("BVS"));
  EXPECT_EQ(ExpandTriplet("YTR"), (std::vector<std::string>{"TTA", "TTG", "CTA", "CTG"}));
  // Characters after the third are ignored, and "InI" expands like NNN.
  EXPECT_EQ(ExpandTriplet("TTRA"), ExpandTriplet("TTR"));
  // Each of these has fewer than three characters or a symbol outside the base table, so each
  // expands to nothing.
  for (const char* none : {"", "A", "AC", "AC-", "ACU", "X A", "AC "}) {
    EXPECT_TRUE(ExpandTriplet(none).empty()) << none;
  }
}

TEST(TranslateTriplet, Examples) {
  ExpectCases(
      TranslateTriplet,
      {
          {"ATG", 1, "M"},      {"TAS", 1, "(Y/*)"},  {"TAN", 1, "(Y/*)"},  {"TGK", 1, "(C/W)"},
          {"TGM", 1, "(C/*)"},  {"TAG", 1, "*"},      {"TGN", 1, "(CW*)"},  {"TTN", 1, "(F/L)"},
          {"AGN", 1, "(R/S)"},  {"NNN", 1, "( 21 )"}, {"NNN", 3, "( 22 )"}, {"RAY", 1, "(N/D)"},
          {"YAR", 1, "(*/Q)"},  {"CAN", 1, "(H/Q)"},  {"YTN", 1, "L"},      {"YTN", 3, "( 3 )"},
          {"YTN", 12, "L"},     {"AGR", 2, "*"},      {"AGN", 2, "(S/*)"},  {"AGR", 13, "G"},
          {"AGN", 13, "(G/S)"}, {"AAA", 14, "N"},     {"AAN", 14, "(K/N)"}, {"TAR", 15, "(Q/*)"},
          {"TAS", 15, "(Q/Y)"}, {"CGN", 3, "(R/-)"},  {"CGM", 3, "-"},      {"CTN", 3, "T"},
          {"CSA", 3, "-"},      {"MGN", 2, "( 3 )"},  {"MGN", 1, "R"},      {"WSN", 12, "( 6 )"},
          {"YAR", 6, "Q"},      {"YAR", 15, "Q"},     {"ytn", 1, "L"},      {"AT", 1, "-"},
          {"AT-", 1, "-"},      {"", 1, "-"},
      });
}

TEST(TranslateTriplet, EveryTripletUnderEveryCodeMatchesTheModel) {
  // Includes '-' and 'X', which make expansion empty, so the loop covers the fallback paths as
  // well as every IUPAC symbol and I.
  const std::string codes = "ACGTRYKMSWBDHVNI-X";
  for (int code : kCodeIds) {
    for (char a : codes)
      for (char b : codes)
        for (char c : codes) {
          const std::string t = {a, b, c};
          ASSERT_EQ(TranslateTriplet(t, code), ModelTranslateTriplet(t, code))
              << t << " under code " << code;
          // Also checks DecodeTriplet, since ModelDecode is the fallback that
          // ModelTranslateTriplet reaches.
          ASSERT_EQ(DecodeTriplet(t, code), ModelDecode(t, code)) << t << " under code " << code;
        }
  }
}

// ---------------------------------------------------------------------------
// Forward translation

TEST(ForwardTranslate, Examples) {
  ExpectCases(ForwardTranslate, {
                                    {"ATG", 1, "M"},
                                    {"GCNTGYGAYGARTTY", 1, "ACDEF"},
                                    {"TTNAGNTGN", 1, "(F/L)(R/S)(CW*)"},
                                    {"ATGC", 1, "M-"},  // frames 1 and 2 tie; the lower one wins
                                    {"XATGAAA", 1, "-MK"},   // frame 2
                                    {"XXATGAAA", 1, "-MK"},  // frame 3
                                    {"ATGATGATG", 1, "MMM"},
                                    {"atgaar", 1, "MK"},
                                    {"", 1, ""},
                                    {"A", 1, "-"},
                                    {"ATG AAA", 1, "M--"},
                                    {"AAAAAA", 14, "NN"},
                                });
}

TEST(ForwardTranslate, MatchesTheModelOnRandomPrimers) {
  std::mt19937 rng(7);
  const std::string alphabet = "ACGTACGTACGTRYKMSWBDHVNIacgtn-X \r\n";
  for (int round = 0; round < 4000; ++round) {
    const int code = kCodeIds[round % kCodeIds.size()];
    const std::string primer = RandomText(rng, alphabet, 40);
    ASSERT_EQ(ForwardTranslate(primer, code), ModelForwardTranslate(primer, code))
        << "'" << primer << "' under code " << code;
  }
}

TEST(ForwardTranslate, GivesBackTheLettersOfTheReverseTranslation) {
  std::mt19937 rng(99);
  const std::string letters = "ACDEFGHIKLMNPQRSTVWYacdefghiklmnpqrstvwy";
  for (int code : kCodeIds) {
    for (int round = 0; round < 200; ++round) {
      const std::string text = RandomText(rng, letters, 25);
      std::string upper = text;
      for (char& c : upper) c = Up(c);
      ASSERT_EQ(ForwardTranslate(ReverseTranslate(text, code), code), upper)
          << text << " under code " << code;
    }
  }
  // The stop sign comes back only where its codon holds stop codons alone.
  EXPECT_EQ(ForwardTranslate(ReverseTranslate("M*", 1), 1), "M(*/W)");
  EXPECT_EQ(ForwardTranslate(ReverseTranslate("M*", 3), 3), "M*");
}

// ---------------------------------------------------------------------------
// Decoder

TEST(Decoder, AanUnderCodeOne) {
  const DecoderView v = UpdateDecoder("AAN", 1);
  // Eight characters per codon: the three bases and five spaces.
  EXPECT_EQ(v.codons, "AAA     AAT     AAG     AAC     ");
  // AAN gives K, N, K, N; moving each repeat to the end leaves K last-but-one and N last, so the
  // results read K then N.
  EXPECT_EQ(v.results, "K     N     ");
  EXPECT_EQ(v.degeneracy, " 4");
  EXPECT_EQ(v.aminoAcidEntries, " 2");
}

TEST(Decoder, NnnListsEveryCodonAndEachResultOnce) {
  const DecoderView standard = UpdateDecoder("nnn", 1);
  EXPECT_EQ(standard.codons.size(), 64u * 8);
  EXPECT_EQ(standard.codons.substr(0, 32), "AAA     AAT     AAG     AAC     ");
  EXPECT_EQ(standard.codons.substr(63 * 8), "CCC     ");
  EXPECT_EQ(standard.degeneracy, " 64");
  // Twenty amino acids plus the stop give 21 entries.
  EXPECT_EQ(standard.aminoAcidEntries, " 21");
  EXPECT_EQ(standard.results.substr(0, 24), "K     N     M     I     ");
  EXPECT_EQ(standard.results.substr(standard.results.size() - 30),
            "Q     H     L     R     P     ");

  const DecoderView yeast = UpdateDecoder("NNN", 3);
  // Code 3 has the same 21 results plus one blank for each of its two absent codons, CGA and CGC.
  EXPECT_EQ(yeast.aminoAcidEntries, " 23");
  std::size_t blanks = 0;
  for (std::size_t i = 0; i < yeast.results.size(); i += 6) {
    if (yeast.results.compare(i, 6, "      ") == 0) ++blanks;
  }
  EXPECT_EQ(blanks, 2u);
}

TEST(Decoder, Examples) {
  // {text, code, results, degeneracy, entries}
  const std::vector<std::tuple<std::string, int, std::string, std::string, std::string>> cases = {
      {"CGN", 3, "      R           ", " 4", " 3"},
      {"CGN", 1, "R     ", " 4", " 1"},
      {"AAA", 14, "N     ", " 1", " 1"},
      {"TGA", 10, "C     ", " 1", " 1"},
      {"TAR", 6, "Q     ", " 2", " 1"},
      {"TTRA", 1, "L     ", " 2", " 1"},
      {"aai", 1, "K     N     ", " 4", " 2"},
      {"", 3, "-", " 0", " 0"},
      {"AC", 1, "-", " 0", " 0"},
      {"AC-", 1, "-", " 0", " 0"},
      {"ACU", 1, "-", " 0", " 0"},
      {"A C", 1, "-", " 0", " 0"},
  };
  for (const auto& [text, code, results, degeneracy, entries] : cases) {
    const DecoderView v = UpdateDecoder(text, code);
    EXPECT_EQ(v.results, results) << text << " under code " << code;
    EXPECT_EQ(v.degeneracy, degeneracy) << text << " under code " << code;
    EXPECT_EQ(v.aminoAcidEntries, entries) << text << " under code " << code;
    // Empty expansions show "---" in place of a codon list.
    if (degeneracy == " 0") {
      EXPECT_EQ(v.codons, "---") << text;
    }
  }
  EXPECT_EQ(UpdateDecoder("TTRA", 1).codons, "TTA     TTG     ");
}

TEST(Decoder, MatchesTheModelOnRandomTexts) {
  std::mt19937 rng(3);
  const std::string alphabet = "ACGTRYKMSWBDHVNIacgtn- X";
  for (int round = 0; round < 3000; ++round) {
    const int code = kCodeIds[round % kCodeIds.size()];
    // Lengths up to five exercise the cut to the first three characters as well as short and empty
    // input.
    const std::string text = RandomText(rng, alphabet, 5);
    const DecoderView got = UpdateDecoder(text, code);
    const DecoderView want = ModelDecoder(text, code);
    ASSERT_EQ(got.codons, want.codons) << text << " " << code;
    ASSERT_EQ(got.results, want.results) << text << " " << code;
    ASSERT_EQ(got.degeneracy, want.degeneracy) << text << " " << code;
    ASSERT_EQ(got.aminoAcidEntries, want.aminoAcidEntries) << text << " " << code;
  }
}

TEST(Decoder, ListsKeepOneDashPerAbsentCodon) {
  // Unlike the decoder text, the lists keep every codon and one '-' per absent codon, while
  // repeated letters are merged: CGA, CGT, CGG, CGC give "-R-".
  const DecodedTriplet lists = ListTripletCodons("CGN", 3);
  EXPECT_EQ(lists.codons, (std::vector<std::string>{"CGA", "CGT", "CGG", "CGC"}));
  EXPECT_EQ(lists.results, "-R-");
  // Two characters cannot form a triplet, so no codons are listed.
  EXPECT_TRUE(ListTripletCodons("CG", 3).codons.empty());
}

}  // namespace
}  // namespace quillabet
