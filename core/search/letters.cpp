/*
 * Maps primer characters to small letter codes and the order in which their bases are tried,
 * builds step and initiation tables in that coding, and sums a coded text through them.
 * ChoiceTable and TermTables::Get each build their tables once, on first use: the choice table
 * from kOrders, the term tables from StepTerm and InitiationTerm. SumLetters reads the term
 * tables. TmMemo caches TmFromSums results in a fixed hash table in which a colliding key
 * overwrites the older entry.
 */
#include "core/search/letters.h"

#include <string_view>

#include "core/thermo/thermo_internal.h"

#include "core/sequence/sequence.h"

namespace quillabet::search_internal {
namespace {

struct CodeEntry {
  char code;
  const char* order;  // the bases in the order they are tried
};

// Ties go to the later base (see ChooseIndex), so these orders decide which
// base wins among equals.
constexpr CodeEntry kOrders[] = {
    {'Y', "TC"},  {'R', "GA"},  {'K', "TG"},  {'M', "CA"},  {'S', "CG"},   {'W', "TA"},
    {'B', "GCT"}, {'V', "GCA"}, {'H', "ACT"}, {'D', "AGT"}, {'N', "GCAT"}, {'-', "GCAT"},
};

// Compilation fails unless ListsBasesOf accepts every entry's order for its code; the gap is
// checked as N.
static_assert([] {
  for (const CodeEntry& e : kOrders) {
    if (!ListsBasesOf(e.code == '-' ? 'N' : e.code, e.order)) return false;
  }
  return true;
}());

std::array<Choices, 256> MakeChoiceTable() {
  std::array<Choices, 256> table{};
  // Every character starts as a single gap choice, so any character not listed below maps to "-".
  // The plain letters and the codes then overwrite their slots, and '-' itself gets the four bases
  // of N.
  for (Choices& c : table) c = Choices{1, {kGap, 0, 0, 0}};
  for (char plain : std::string_view("ACGTI")) {
    table[static_cast<unsigned char>(plain)] = Choices{1, {LetterOf(plain), 0, 0, 0}};
  }
  for (const CodeEntry& e : kOrders) {
    Choices c;
    c.count = 0;
    // The count ends at the order's length, 2 to 4, which fits the four slots of letters.
    for (const char* b = e.order; *b; ++b) c.letters[c.count++] = LetterOf(*b);
    table[static_cast<unsigned char>(e.code)] = c;
  }
  return table;
}

const std::array<Choices, 256>& ChoiceTable() {
  static const std::array<Choices, 256> table = MakeChoiceTable();
  return table;
}

TermTables MakeTables(InosineSet set, bool exclude) {
  TermTables t{};
  auto ch = [](int l) { return l == kNone ? kNoLetter : kLetterChar[l]; };
  for (int b = 0; b < kLetterCount; ++b) {
    for (int x = 0; x < kLetterCount; ++x) {
      for (int y = 0; y < kLetterCount; ++y) {
        for (int a = 0; a < kLetterCount; ++a) {
          // Entries whose step letters include kNone stay zero; SumLetters only passes in-text
          // letters there.
          if (x == kNone || y == kNone) continue;  // not a step
          const NearestNeighborSums s = StepTerm(ch(b), ch(x), ch(y), ch(a), set, exclude);
          t.step[b][x][y][a] =
              Term{static_cast<std::int32_t>(s.dH), static_cast<std::int32_t>(s.dS)};
        }
      }
    }
  }
  for (int c = 0; c < kLetterCount; ++c) {
    // init[kNone] stays zero.
    if (c == kNone) continue;
    const NearestNeighborSums s = InitiationTerm(kLetterChar[c], exclude);
    t.init[c] = Term{static_cast<std::int32_t>(s.dH), static_cast<std::int32_t>(s.dS)};
  }
  return t;
}

}  // namespace

Letter LetterOf(char c) {
  switch (c) {
    case 'A': return kA;
    case 'C': return kC;
    case 'G': return kG;
    case 'T': return kT;
    case 'I': return kI;
    default: return kGap;
  }
}

Choices ChoicesOf(char code) { return ChoiceTable()[static_cast<unsigned char>(code)]; }

bool HasChoiceOrder(char code) { return ChoicesOf(code).count > 1; }

bool IsInosinePartner(char code) { return code != '-' && HasChoiceOrder(code); }

const TermTables& TermTables::Get(InosineSet set, bool exclude) {
  static const TermTables tables[2][2] = {
      {MakeTables(InosineSet::Low, false), MakeTables(InosineSet::Low, true)},
      {MakeTables(InosineSet::High, false), MakeTables(InosineSet::High, true)}};
  // The table is indexed as [set is High][exclude], so four tables are built on the first call.
  return tables[set == InosineSet::High][exclude];
}

NearestNeighborSums SumLetters(const Letter* w, std::size_t n, const TermTables& t) {
  NearestNeighborSums sums;
  if (n == 0) return sums;
  // For n = 3 this reads step 0 as (kNone, w0, w1, w2) and step 1 as (w0, w1, w2, kNone). For n =
  // 1 there is no step, and the single letter's initiation term is added twice.
  for (std::size_t i = 0; i + 1 < n; ++i) {
    const Letter before = i > 0 ? w[i - 1] : kNone;
    const Letter after = i + 2 < n ? w[i + 2] : kNone;
    const Term& s = t.Step(before, w[i], w[i + 1], after);
    sums.dH += s.h;
    sums.dS += s.s;
  }
  sums.dH += t.init[w[0]].h + t.init[w[n - 1]].h;
  sums.dS += t.init[w[0]].s + t.init[w[n - 1]].s;
  return sums;
}

bool IsSelfComplementaryLetters(const Letter* w, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    // Each mirror pair is compared from both sides. For an odd length, the middle letter must be
    // its own complement, and n == 0 returns true.
    if (w[i] != kComplement[w[n - 1 - i]]) return false;
  }
  return true;
}

std::string LettersToText(const std::vector<Letter>& letters) {
  std::string text(letters.size(), '-');
  for (std::size_t i = 0; i < letters.size(); ++i) text[i] = kLetterChar[letters[i]];
  return text;
}

TmMemo::TmMemo(const ReactionConditions& conditions) : conditions_(conditions), entries_(kSize) {}

double TmMemo::Tm(std::int64_t h, std::int64_t s, std::size_t length, bool selfComplementary) {
  if (length == 0) return 0;  // the Tm of the empty text
  const std::uint64_t key2 = (static_cast<std::uint64_t>(length) << 1) | selfComplementary;
  std::uint64_t hash = static_cast<std::uint64_t>(h) * 0x9E3779B97F4A7C15ull ^
                       static_cast<std::uint64_t>(s) * 0xC2B2AE3D27D4EB4Full ^
                       key2 * 0x165667B19E3779F9ull;
  hash ^= hash >> 29;
  // kSize is a power of two, so the mask keeps the low 12 bits of the hash. A collision only
  // replaces the stored entry, so the value returned is always TmFromSums's.
  Entry& e = entries_[hash & (kSize - 1)];
  if (e.h == h && e.s == s && e.lengthAndFlag == key2) return e.tm;
  e.h = h;
  e.s = s;
  e.lengthAndFlag = key2;
  e.tm = TmFromSums(NearestNeighborSums{h, s}, length, 1.0, selfComplementary, conditions_);
  return e.tm;
}

}  // namespace quillabet::search_internal
