/*
 * Builds the per-code tables once, on first use, for every code in GeneticCodes(), all from text.
 * There are three kinds of table: the meaning of each codon, the codon-display text of each amino
 * acid, and the degenerate codon that reverse translation writes for each letter and "*". Each
 * code starts as a copy of code 1's parsed tables, and then its listed differences are applied on
 * top. A malformed, repeated or missing entry throws std::logic_error while the tables are built.
 * The public accessors find a code's slot through CodePosition, which throws std::invalid_argument
 * for an unknown code number.
 */
#include "core/genetic/genetic.h"

#include <span>
#include <stdexcept>
#include <utility>
#include <vector>

#include "core/genetic/codon_tables.h"
#include "core/sequence/sequence.h"

namespace quillabet {

// The order of this list fixes each code's slot in the built tables, because BuildTables fills
// slot p from entry p and CodePosition maps a number back to that same p.
const std::array<GeneticCodeEntry, 17>& GeneticCodes() {
  static const std::array<GeneticCodeEntry, 17> codes = {{
      {1, "Standard Codon"},
      {2, "Vertebrate Mitochondoria"},
      {3, "Yeast Mitochondoria"},
      {4, "Mold, Protozoan, Coelentate Mitochondria, Mycoplasma/Spiroplasma"},
      {5, "Invertebrate Mitochondria"},
      {6, "Ciliate, Dasycladacean, Hexamita"},
      {9, "Echinoderm, Flatworm Mitochondria"},
      {10, "Euplotid Nuclear"},
      {11, "Bacteria, Plant Plastid"},
      {12, "Alternative Yeast Nuclear"},
      {13, "Ascidian Mitochondria"},
      {14, "Alternative Flatworm Mitochondria"},
      {15, "Blepharisma Nuclear"},
      {16, "Chlorophycean Mitochondria"},
      {21, "Trematode Mitochondria"},
      {22, "Scenedesmus Obliquus Mitochondria"},
      {23, "Thraustochytrium Mitochondria"},
  }};
  return codes;
}

// Scans all seventeen entries and, unlike CodePosition, never throws, so a caller can screen a
// number before passing it to an accessor that does throw.
bool IsValidCodonTableId(int id) {
  for (const auto& e : GeneticCodes()) {
    if (e.id == id) return true;
  }
  return false;
}

namespace {

using genetic_detail::BaseIndex;
using genetic_detail::CodePosition;
using genetic_detail::CodeSet;
using genetic_detail::Holds;
using genetic_detail::kAllCodes;
using genetic_detail::kCodeCount;
using genetic_detail::kCodonCount;
using genetic_detail::Only;

// ---------------------------------------------------------------------------
// The tables. Each code is written as code 1 plus the entries in which it
// differs, the way the codes are usually published.

struct CodeText {
  CodonTableId id;
  std::string_view text;
};

// Code 1 in the usual layout: first base by block of four rows, second base
// by column, third base by row within the block.
constexpr std::string_view kStandardCode =
    "TTT F, TCT S, TAT Y, TGT C, "
    "TTC F, TCC S, TAC Y, TGC C, "
    "TTA L, TCA S, TAA *, TGA *, "
    "TTG L, TCG S, TAG *, TGG W, "

    "CTT L, CCT P, CAT H, CGT R, "
    "CTC L, CCC P, CAC H, CGC R, "
    "CTA L, CCA P, CAA Q, CGA R, "
    "CTG L, CCG P, CAG Q, CGG R, "

    "ATT I, ACT T, AAT N, AGT S, "
    "ATC I, ACC T, AAC N, AGC S, "
    "ATA I, ACA T, AAA K, AGA R, "
    "ATG M, ACG T, AAG K, AGG R, "

    "GTT V, GCT A, GAT D, GGT G, "
    "GTC V, GCC A, GAC D, GGC G, "
    "GTA V, GCA A, GAA E, GGA G, "
    "GTG V, GCG A, GAG E, GGG G";

// The codons whose meaning differs from code 1; "-" marks a codon the code
// does not use.
constexpr CodeText kCodonDifferences[] = {
    {2, "AGA *, AGG *, ATA M, TGA W"},
    {3, "ATA M, CTT T, CTC T, CTA T, CTG T, TGA W, CGA -, CGC -"},
    {4, "TGA W"},
    {5, "AGA S, AGG S, ATA M, TGA W"},
    {6, "TAA Q, TAG Q"},
    {9, "AAA N, AGA S, AGG S, TGA W"},
    {10, "TGA C"},
    {11, ""},
    {12, "CTG S"},
    {13, "AGA G, AGG G, ATA M, TGA W"},
    {14, "AAA N, AGA S, AGG S, TAA Y, TGA W"},
    {15, "TAG Q"},
    {16, ""},
    {21, ""},
    {22, ""},
    {23, ""},
};

// The texts of the codon display, one per amino acid. They are kept word for
// word as the window has always shown them.
constexpr std::string_view kStandardDisplay =
    "A GCN; C TGY; D GAY; E GAR; F TTY; G GGN; H CAY; I ATH; K AAR; "
    "L CTN or TTR (YTN); M ATG; N AAY; P CCN; Q CAR; R CGN or AGR (MGN); "
    "S AGY or TCN (WSN); T ACN; V GTN; W TGG; Y TAY";

// Each entry replaces the whole display text of the letters it names; unnamed letters keep code
// 1's text. For example, code 10 changes only C, to "TGH".
constexpr CodeText kDisplayDifferences[] = {
    {2, "I ATY; M ATR; R CGN; W TGR"},
    {3, "I ATY; L TTR; M ATR; R CGY or AGR (MGN); T ACN or CTN (MYN); W TGR"},
    {4, "W TGR"},
    {5, "I ATY; M ATR; R CGN; S AGR or TCN (WSN); W TGR"},
    {6, "Q CAR or TAR (YAR)"},
    {9, "K AAG; N AAH; R CGN; S AGR or TCN (WSN); W TGR"},
    {10, "C TGH"},
    {11, ""},
    {12, "L CTH or TTR (YTN); S CTG or TCN (YYN)"},
    {13, "G GGN or AGR (RGN); I ATY; M ATR; R CGN; W TGR"},
    {14, "K AAG; N AAH; R CGN; S AGR or TCN (WSN); W TGR; Y TAH"},
    {15, "Q CAR or TAG (YAR)"},
    {16, ""},
    {21, ""},
    {22, ""},
    {23, ""},
};

// The degenerate codon the reverse translation writes for each amino acid and
// the stop sign.
constexpr std::string_view kStandardReverseCodons =
    "A GCN; C TGY; D GAY; E GAR; F TTY; G GGN; H CAY; I ATH; K AAR; L YTN; "
    "M ATG; N AAY; P CCN; Q CAR; R MGN; S WSN; T ACN; V GTN; W TGG; Y TAY; * TRR";

// Each entry replaces the three characters written for the letters or "*" it names. Code 6, for
// example, writes TGA for a stop and YAR for Q, while every other letter keeps its code-1 codon.
constexpr CodeText kReverseCodonDifferences[] = {
    {2, "* WRR; I ATY; M ATR; R CGN; W TGR"},
    {3, "* TAR; I ATY; L TTR; M ATR; T MYN; W TGR"},
    {4, "* TAR; W TGR"},
    {5, "* TAR; I ATY; M ATR; R CGN; W TGR"},
    {6, "* TGA; Q YAR"},
    {9, "* TAR; K AAG; N AAH; R CGN; W TGR"},
    {10, "* TAR; C TGH"},
    {11, ""},
    {12, "S YYN"},
    {13, "* TAR; G RGN; I ATY; M ATR; R CGN; W TGR"},
    {14, "* TAG; K AAG; N AAH; R CGN; W TGR; Y TAH"},
    {15, "* TRA; Q YAR"},
    {16, ""},
    {21, ""},
    {22, ""},
    {23, ""},
};

// Groups of the forward translation's bracket notation that read back as one
// codon, under the codes listed.
struct BracketGroup {
  std::string_view group;
  CodeSet codes;
  std::string_view codon;
};
// Groups are tried in order and only under their listed codes. "(L/S)" therefore reads back as YTN
// only under code 12, and under any other code it falls through to the gap triplet.
constexpr BracketGroup kBracketGroups[] = {
    {"(R/S)", kAllCodes, "AGN"},  {"(F/L)", kAllCodes, "YTN"},  {"(L/S)", Only({12}), "YTN"},
    {"(G/S)", Only({13}), "RGN"}, {"(Q/*)", Only({15}), "YAR"},
};
// Written for an unrecognised or cut-short bracket group, and, through the pre-filled reverse
// table, for any byte without a reverse codon.
constexpr std::string_view kGapTriplet = "---";

// ---------------------------------------------------------------------------
// Reading the tables.

constexpr std::string_view kAminoAcids = "ACDEFGHIKLMNPQRSTVWY";

// Every table error ends here. The tables are built inside a function-local static initialiser, so
// a throw leaves that static uninitialised and the next call tries the build again.
[[noreturn]] void BadTable(std::string_view what, std::string_view item) {
  throw std::logic_error("genetic code tables: " + std::string(what) + " '" + std::string(item) +
                         "'");
}

// The items of a list separated by `separator`, without surrounding blanks.
std::vector<std::string_view> SplitList(std::string_view text, char separator) {
  std::vector<std::string_view> items;
  // Empty items, such as an empty difference text or a trailing separator, yield nothing. For
  // example, "A x; ;B y" gives {"A x", "B y"}.
  while (!text.empty()) {
    const auto end = text.find(separator);
    std::string_view item = text.substr(0, end);
    // With no separator left, the rest of the text is the last item and the loop ends.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    while (!item.empty() && item.front() == ' ') item.remove_prefix(1);
    while (!item.empty() && item.back() == ' ') item.remove_suffix(1);
    if (!item.empty()) items.push_back(item);
  }
  return items;
}

// "KEY VALUE" -> {KEY, VALUE}.
std::pair<std::string_view, std::string_view> SplitEntry(std::string_view item,
                                                         std::size_t keySize) {
  // The key must be followed by exactly one blank and at least one value character. With keySize
  // 3, "TTT F" passes, while "TTTF" and "TTT" throw.
  if (item.size() < keySize + 2 || item[keySize] != ' ') BadTable("malformed entry", item);
  return {item.substr(0, keySize), item.substr(keySize + 1)};
}

// Reads the codon as a base-4 number with BaseIndex as the digit, so the first base weighs 16, the
// second 4 and the third 1. A length other than three, or any character BaseIndex rejects, gives
// -1.
int CodonIndex(std::string_view codon) {
  if (codon.size() != 3) return -1;
  int index = 0;
  for (char c : codon) {
    const int b = BaseIndex(c);
    if (b < 0) return -1;
    index = 4 * index + b;
  }
  return index;
}

// The differences listed for a code, or an empty text; every code must be
// listed exactly once.
std::string_view DifferencesOf(std::span<const CodeText> table, CodonTableId id) {
  // A code with no differences still needs an entry, with empty text. If the id is absent or
  // appears twice, this throws instead of returning the empty text.
  std::string_view found;
  int times = 0;
  for (const CodeText& entry : table) {
    if (entry.id == id) {
      found = entry.text;
      ++times;
    }
  }
  if (times != 1) BadTable("code listed not once", std::to_string(id));
  return found;
}

// Indexed first by code slot. codons is indexed by CodonIndex, display by position in kAminoAcids,
// and reverse by byte value.
struct Tables {
  std::array<std::array<char, kCodonCount>, kCodeCount> codons;
  std::array<std::array<std::string, 20>, kCodeCount> display;
  // Per code, the three characters written for each (upper-case) byte: the
  // codon of an amino-acid letter or "*", the gap triplet for anything else.
  std::array<std::array<std::array<char, 3>, 256>, kCodeCount> reverse;
};

// Writes "CODON M" entries over whatever the array already holds. A codon listed twice in one text
// throws. `complete` also demands that every codon be listed, which is required only of code 1's
// full table.
void SetCodons(std::array<char, kCodonCount>& codons, std::string_view list, bool complete) {
  std::array<bool, kCodonCount> seen{};
  for (std::string_view item : SplitList(list, ',')) {
    const auto [codon, meaning] = SplitEntry(item, 3);
    const int index = CodonIndex(codon);
    if (index < 0 || meaning.size() != 1 || seen[index]) BadTable("bad codon entry", item);
    const char m = meaning[0];
    // The only meanings allowed are the twenty letters, "*" for a stop and "-" for a codon the
    // code does not use.
    if (kAminoAcids.find(m) == std::string_view::npos && m != '*' && m != '-') {
      BadTable("bad amino acid", item);
    }
    seen[index] = true;
    codons[index] = m;
  }
  if (complete) {
    for (bool s : seen) {
      if (!s) BadTable("incomplete codon table", list);
    }
  }
}

// The key is one letter, and its position in kAminoAcids gives the slot. An unknown letter or a
// repeated letter throws.
void SetDisplay(std::array<std::string, 20>& display, std::string_view list, bool complete) {
  std::array<bool, 20> seen{};
  for (std::string_view item : SplitList(list, ';')) {
    const auto [letter, text] = SplitEntry(item, 1);
    const auto index = kAminoAcids.find(letter[0]);
    if (index == std::string_view::npos || seen[index]) BadTable("bad display entry", item);
    seen[index] = true;
    display[index] = std::string(text);
  }
  if (complete) {
    for (bool s : seen) {
      if (!s) BadTable("incomplete display", list);
    }
  }
}

// The keys are the twenty upper-case letters and "*", indexed by byte value. Bytes not listed keep
// whatever the caller stored, and completeness is checked only for those twenty-one keys.
void SetReverseCodons(std::array<std::array<char, 3>, 256>& reverse, std::string_view list,
                      bool complete) {
  std::array<bool, 256> seen{};
  for (std::string_view item : SplitList(list, ';')) {
    const auto [letter, codon] = SplitEntry(item, 1);
    const char l = letter[0];
    const bool isLetter = kAminoAcids.find(l) != std::string_view::npos || l == '*';
    const auto u = static_cast<unsigned char>(l);
    if (!isLetter || seen[u] || codon.size() != 3) BadTable("bad reverse codon", item);
    for (char c : codon) {
      // Each codon character must be a nucleotide code; "-" and "I" are refused even if
      // IsNucleotideCode accepts them.
      if (!IsNucleotideCode(c) || c == '-' || c == 'I') BadTable("bad reverse codon", item);
    }
    seen[u] = true;
    for (int k = 0; k < 3; ++k) reverse[u][k] = codon[k];
  }
  if (complete) {
    for (char l : std::string(kAminoAcids) + "*") {
      if (!seen[static_cast<unsigned char>(l)]) BadTable("incomplete reverse codons", list);
    }
  }
}

const Tables& BuildTables() {
  // Built inside a static initialiser, so the parse runs once, and C++ makes concurrent first
  // calls wait for it.
  static const Tables tables = [] {
    Tables t;
    std::array<char, kCodonCount> standardCodons{};
    SetCodons(standardCodons, kStandardCode, true);
    std::array<std::string, 20> standardDisplay;
    SetDisplay(standardDisplay, kStandardDisplay, true);
    std::array<std::array<char, 3>, 256> standardReverse;
    // Filling every byte with "---" first is why digits, blanks, "-" and any other unlisted byte
    // reverse-translate to the gap triplet.
    for (auto& codon : standardReverse) codon = {'-', '-', '-'};
    SetReverseCodons(standardReverse, kStandardReverseCodons, true);

    for (std::size_t p = 0; p < kCodeCount; ++p) {
      const CodonTableId id = GeneticCodes()[p].id;
      t.codons[p] = standardCodons;
      t.display[p] = standardDisplay;
      t.reverse[p] = standardReverse;
      // Code 1 keeps the plain copies. This skip is required, since none of the difference tables
      // lists code 1 and DifferencesOf would throw for it.
      if (id == 1) continue;
      SetCodons(t.codons[p], DifferencesOf(kCodonDifferences, id), false);
      SetDisplay(t.display[p], DifferencesOf(kDisplayDifferences, id), false);
      SetReverseCodons(t.reverse[p], DifferencesOf(kReverseCodonDifferences, id), false);
    }
    return t;
  }();
  return tables;
}

// A match needs exactly five characters, compared without regard to case. A group cut short at the
// end of the text never matches and gives "---".
std::string_view BracketGroupCodon(std::string_view group, CodonTableId table) {
  if (group.size() == 5) {
    for (const BracketGroup& g : kBracketGroups) {
      if (!Holds(g.codes, table)) continue;
      bool same = true;
      for (std::size_t k = 0; k < 5 && same; ++k) same = ToUpper(group[k]) == g.group[k];
      if (same) return g.codon;
    }
  }
  return kGapTriplet;
}

}  // namespace

namespace genetic_detail {

int CodePosition(CodonTableId table) {
  // Indexed by code number; all code numbers, up to 23, fit in 32 slots. For example, code 9 is
  // entry 6 of GeneticCodes(), so positions[9] is 6.
  static const std::array<int, 32> positions = [] {
    std::array<int, 32> p;
    p.fill(-1);
    for (std::size_t i = 0; i < GeneticCodes().size(); ++i) {
      p[GeneticCodes()[i].id] = static_cast<int>(i);
    }
    return p;
  }();
  // The bounds check runs before indexing, so a negative or large number throws instead of reading
  // outside the array.
  if (table < 0 || table >= static_cast<int>(positions.size()) || positions[table] < 0) {
    throw std::invalid_argument("not a genetic code: " + std::to_string(table));
  }
  return positions[table];
}

const std::array<char, kCodonCount>& CodonTable(CodonTableId table) {
  return BuildTables().codons[CodePosition(table)];
}

}  // namespace genetic_detail

// Any text that CodonIndex rejects throws here. Otherwise the result is the meaning character,
// which may be "*" or "-".
char TranslateCodon(std::string_view codon, CodonTableId table) {
  const int index = CodonIndex(codon);
  if (index < 0) throw std::invalid_argument("not a plain codon: '" + std::string(codon) + "'");
  return genetic_detail::CodonTable(table)[index];
}

const std::array<std::string, 20>& CodonDisplay(CodonTableId table) {
  return BuildTables().display[CodePosition(table)];
}

// Each character gives three output characters, except "(", which consumes five input characters.
// For example, "M(R/S)" under code 1 gives "ATG" followed by "AGN", that is "ATGAGN".
std::string ReverseTranslate(std::string_view aminoAcids, CodonTableId table) {
  const auto& codons = BuildTables().reverse[CodePosition(table)];
  std::string primer;
  primer.reserve(3 * aminoAcids.size());
  for (std::size_t i = 0; i < aminoAcids.size();) {
    const char c = ToUpper(aminoAcids[i]);
    if (c == '(') {
      // A bracket group of the forward translation always takes five
      // characters, even when fewer are left.
      primer += BracketGroupCodon(aminoAcids.substr(i, 5), table);
      // Near the end, substr returns fewer than five characters and the group gives "---".
      // Stepping i past the size then ends the loop.
      i += 5;
    } else {
      // The table holds all 256 byte values, so any character indexes it safely.
      primer.append(codons[static_cast<unsigned char>(c)].data(), 3);
      ++i;
    }
  }
  return primer;
}

}  // namespace quillabet
