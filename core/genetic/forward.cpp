// Forward translation: degenerate triplets into amino acids, and the decoder.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "core/genetic/codon_tables.h"
#include "core/genetic/genetic.h"
#include "core/sequence/number.h"
#include "core/sequence/sequence.h"

namespace quillabet {
namespace {

using genetic_detail::AllBut;
using genetic_detail::BaseIndex;
using genetic_detail::CodeSet;
using genetic_detail::CodonTable;
using genetic_detail::Holds;
using genetic_detail::kBases;
using genetic_detail::Only;

// The bases each code stands for, in the order in which a triplet expands.
struct Expansion {
  char code;
  std::string_view bases;
};
constexpr Expansion kExpansions[] = {
    {'A', "A"},   {'C', "C"},   {'G', "G"},  {'T', "T"},    {'N', "ATGC"}, {'B', "TGC"},
    {'D', "ATG"}, {'H', "ATC"}, {'K', "TG"}, {'M', "AC"},   {'R', "AG"},   {'S', "GC"},
    {'V', "AGC"}, {'W', "AT"},  {'Y', "TC"}, {'I', "ATGC"},  // deoxyinosine pairs like N
};
constexpr int kCodeLetters = static_cast<int>(std::size(kExpansions));  // 16
static_assert([] {
  for (const Expansion& e : kExpansions) {
    if (!ListsBasesOf(e.code == 'I' ? 'N' : e.code, e.bases)) return false;
  }
  return true;
}());

// The position of a character in kExpansions (either case), -1 if none.
constexpr std::array<std::int8_t, 256> MakeLetterIndex() {
  std::array<std::int8_t, 256> index{};
  index.fill(-1);
  for (int i = 0; i < kCodeLetters; ++i) {
    const char c = kExpansions[i].code;
    index[static_cast<unsigned char>(c)] = static_cast<std::int8_t>(i);
    index[static_cast<unsigned char>(c - 'A' + 'a')] = static_cast<std::int8_t>(i);
  }
  return index;
}
constexpr std::array<std::int8_t, 256> kLetterIndex = MakeLetterIndex();

int LetterIndex(char c) { return kLetterIndex[static_cast<unsigned char>(c)]; }

// The codon numbers (see codon_tables.h) a triplet stands for, in order.
struct Codons {
  std::array<std::uint8_t, 64> index{};
  int size = 0;
};

std::string CodonText(int n) { return {kBases[n / 16], kBases[n / 4 % 4], kBases[n % 4]}; }

Codons Expand(std::string_view triplet) {
  Codons codons;
  if (triplet.size() < 3) return codons;
  std::array<std::string_view, 3> bases;
  for (int k = 0; k < 3; ++k) {
    const int letter = LetterIndex(triplet[k]);
    if (letter < 0) return codons;
    bases[k] = kExpansions[letter].bases;
  }
  for (char b1 : bases[0]) {
    for (char b2 : bases[1]) {
      for (char b3 : bases[2]) {
        codons.index[codons.size++] =
            static_cast<std::uint8_t>(16 * BaseIndex(b1) + 4 * BaseIndex(b2) + BaseIndex(b3));
      }
    }
  }
  return codons;
}

// The triplets the reverse translation writes for an amino acid with two
// codon families; they read back as that one amino acid under the listed
// codes.
struct SpecialTriplet {
  std::string_view triplet;
  CodeSet codes;
  char result;
};
constexpr SpecialTriplet kSpecialTriplets[] = {
    {"YTN", AllBut(3), 'L'},     {"MGN", Only({1, 3, 4, 6, 10, 11, 12, 15, 16, 21, 22, 23}), 'R'},
    {"WSN", AllBut(12), 'S'},    {"MYN", Only({3}), 'T'},
    {"YYN", Only({12}), 'S'},    {"RGN", Only({13}), 'G'},
    {"YAR", Only({6, 15}), 'Q'},
};

std::string Pair(char a, char b) { return {'(', a, '/', b, ')'}; }
std::string CountGroup(std::size_t n) { return "( " + std::to_string(n) + " )"; }

// Rule order of the triplet translation: special triplets, then the
// plain-prefixed ones (two plain bases and a code) by the set of their
// results, then the general decoding. `t` is upper case.
std::string TranslateTripletUncached(std::string_view t, CodonTableId table) {
  for (const SpecialTriplet& s : kSpecialTriplets) {
    if (t == s.triplet && Holds(s.codes, table)) return std::string(1, s.result);
  }
  const bool plainPrefixed =
      t.size() == 3 && BaseIndex(t[0]) >= 0 && BaseIndex(t[1]) >= 0 && LetterIndex(t[2]) >= 0;
  if (plainPrefixed) {
    // Letters in alphabetical order, then "*", then "-".
    const auto& meaning = CodonTable(table);
    std::string letters;
    bool stop = false, absent = false;
    const Codons codons = Expand(t);
    for (int i = 0; i < codons.size; ++i) {
      const char r = meaning[codons.index[i]];
      if (r == '*') {
        stop = true;
      } else if (r == '-') {
        absent = true;
      } else if (letters.find(r) == std::string::npos) {
        letters += r;
      }
    }
    std::sort(letters.begin(), letters.end());
    std::string set = letters + (stop ? "*" : "") + (absent ? "-" : "");
    if (set.size() == 1) return set;
    if (set.size() == 2) return Pair(set[0], set[1]);
    if (set.size() == 3 && letters.size() == 2 && stop) return "(" + set + ")";
    // Any other set: no notation of its own, so the general decoding.
  }
  return DecodeTriplet(t, table);
}

// The translation of every triplet of nucleotide codes under one code, so
// that a long primer costs one table look-up per triplet.
struct TripletText {
  std::array<char, 7> text;  // the longest is a count group such as "( 22 )"
  std::uint8_t size;
  std::string_view View() const { return {text.data(), size}; }
};
constexpr int kTriplets = kCodeLetters * kCodeLetters * kCodeLetters;
using TripletTable = std::array<TripletText, kTriplets>;

const TripletTable& TripletTableOf(CodonTableId table) {
  static std::array<std::once_flag, genetic_detail::kCodeCount> built;
  static std::array<std::unique_ptr<TripletTable>, genetic_detail::kCodeCount> tables;
  const int position = genetic_detail::CodePosition(table);
  std::call_once(built[position], [&] {
    auto t = std::make_unique<TripletTable>();
    for (int i = 0; i < kTriplets; ++i) {
      const char triplet[3] = {kExpansions[i / (kCodeLetters * kCodeLetters)].code,
                               kExpansions[i / kCodeLetters % kCodeLetters].code,
                               kExpansions[i % kCodeLetters].code};
      const std::string text = TranslateTripletUncached({triplet, 3}, table);
      TripletText& entry = (*t)[i];
      entry.size = static_cast<std::uint8_t>(text.size());
      std::copy(text.begin(), text.end(), entry.text.begin());
    }
    tables[position] = std::move(t);
  });
  return *tables[position];
}

constexpr std::string_view kUndecodable = "-";

// A triplet with fewer than three characters or one outside the codes
// stands for no codon, which every rule turns into "-".
std::string_view LookUpTriplet(const TripletTable& table, std::string_view triplet) {
  if (triplet.size() < 3) return kUndecodable;
  const int a = LetterIndex(triplet[0]), b = LetterIndex(triplet[1]), c = LetterIndex(triplet[2]);
  if (a < 0 || b < 0 || c < 0) return kUndecodable;
  return table[(a * kCodeLetters + b) * kCodeLetters + c].View();
}

}  // namespace

std::vector<std::string> ExpandTriplet(std::string_view triplet) {
  const Codons codons = Expand(triplet);
  std::vector<std::string> result;
  result.reserve(codons.size);
  for (int i = 0; i < codons.size; ++i) result.push_back(CodonText(codons.index[i]));
  return result;
}

std::string DecodeTriplet(std::string_view triplet, CodonTableId table) {
  const auto& meaning = CodonTable(table);
  // Each result once, moved to the end whenever a codon gives it again.
  std::string list;
  const Codons codons = Expand(triplet);
  for (int i = 0; i < codons.size; ++i) {
    const char r = meaning[codons.index[i]];
    if (const auto at = list.find(r); at != std::string::npos) list.erase(at, 1);
    list += r;
  }
  if (list.empty() || list[0] == '-') return std::string(kUndecodable);
  if (list.size() == 1) return list;
  if (list.size() == 2) return Pair(list[0], list[1]);
  return CountGroup(list.size());
}

std::string TranslateTriplet(std::string_view triplet, CodonTableId table) {
  return std::string(LookUpTriplet(TripletTableOf(table), triplet.substr(0, 3)));
}

std::string ForwardTranslate(std::string_view primer, CodonTableId table) {
  const TripletTable& triplets = TripletTableOf(table);
  const std::size_t length = primer.size();
  // Frame f reads the triplets at f, f + 3, ...; frames 2 and 3 begin with a
  // dash for the bases before their first triplet.
  std::array<std::string, 3> frames;
  std::array<std::size_t, 3> counts{};
  for (std::size_t f = 0; f < 3; ++f) {
    std::string& text = frames[f];
    text.reserve(2 * length + 8);
    if (f > 0) text += '-';
    for (std::size_t i = f; i < length; i += 3) {
      // Most triplets give one letter: no copy call for those.
      const std::string_view result = LookUpTriplet(triplets, primer.substr(i, 3));
      if (result.size() == 1) {
        text += result[0];
      } else {
        text += result;
      }
    }
    // Undecodable and ambiguous positions among the first `length` characters.
    const auto end = text.begin() + static_cast<std::ptrdiff_t>(std::min(length, text.size()));
    counts[f] = static_cast<std::size_t>(
        std::count_if(text.begin(), end, [](char c) { return c == '-' || c == '('; }));
  }
  std::size_t best = 0;
  for (std::size_t f = 1; f < 3; ++f) {
    if (counts[f] < counts[best]) best = f;
  }
  return std::move(frames[best]);
}

DecodedTriplet ListTripletCodons(std::string_view text, CodonTableId table) {
  const auto& meaning = CodonTable(table);
  DecodedTriplet lists;
  const Codons codons = Expand(text.substr(0, 3));
  lists.codons.reserve(codons.size);
  for (int i = 0; i < codons.size; ++i) {
    const int n = codons.index[i];
    lists.codons.push_back(CodonText(n));
    const char r = meaning[n];
    // Every absent codon keeps an entry of its own.
    if (r != '-') {
      if (const auto at = lists.results.find(r); at != std::string::npos) {
        lists.results.erase(at, 1);
      }
    }
    lists.results += r;
  }
  return lists;
}

DecoderView UpdateDecoder(std::string_view text, CodonTableId table) {
  const DecodedTriplet lists = ListTripletCodons(text, table);
  DecoderView view;
  for (const std::string& codon : lists.codons) view.codons += codon + "     ";
  for (char r : lists.results) {
    view.results += r == '-' ? ' ' : r;
    view.results += "     ";
  }
  if (view.codons.empty()) view.codons = "---";
  if (view.results.empty()) view.results = "-";
  view.degeneracy = FormatNumber(static_cast<double>(lists.codons.size()));
  view.aminoAcidEntries = FormatNumber(static_cast<double>(lists.results.size()));
  return view;
}

}  // namespace quillabet
