// The nearest-neighbour parameter tables and the sums over a strand.
//
// Watson-Crick steps: the unified parameters of SantaLucia J Jr (1998), "A
// unified view of polymer, dumbbell, and oligonucleotide DNA nearest-neighbor
// thermodynamics", PNAS 95:1460-1465.
// Steps with deoxyinosine: Watkins NE Jr, SantaLucia J Jr (2005), "Nearest-
// neighbor thermodynamics of deoxyinosine pairs in DNA duplexes", Nucleic
// Acids Res 33:6258-6267, in two sets, Low and High.
//
// Units: dH in hundredths of kcal/mol, dS in hundredths of cal/(mol K), so
// that every parameter is a whole number and the sums are exact.

#include <array>
#include <cstdint>

#include "core/sequence/sequence.h"
#include "core/thermo/thermo.h"
#include "core/thermo/thermo_internal.h"

// Tables laid out like their sources.
// clang-format off

namespace quillabet {
namespace {

using thermo_internal::kLetterClasses;
using thermo_internal::LetterClass;

// One row of a parameter table. `context` lists the letters (of A, C, G, T)
// for which the row applies; an empty context applies always, which also
// makes it the "otherwise" row after the rows with a context. The context is
// read on the letter after the step for a step XI and on the letter before the
// step for a step IY. `dagger` marks the rows with dH > 0 and dS < 0, whose dH
// the "exclude erroneous parameters" flag drops.
struct StepRow {
  const char* step;
  const char* context;
  int dH;
  int dS;
  bool dagger = false;
};

// SantaLucia (1998), both sets.
constexpr StepRow kWatsonCrick[] = {
    // step  context   dH      dS
    {"AA", "", -790, -2220}, {"TT", "", -790, -2220},  //
    {"AT", "", -720, -2040},                           //
    {"TA", "", -720, -2130},                           //
    {"CA", "", -850, -2270}, {"TG", "", -850, -2270},  //
    {"GT", "", -840, -2240}, {"AC", "", -840, -2240},  //
    {"CT", "", -780, -2100}, {"AG", "", -780, -2100},  //
    {"GA", "", -820, -2220}, {"TC", "", -820, -2220},  //
    {"CG", "", -1060, -2720},                          //
    {"GC", "", -980, -2440},                           //
    {"GG", "", -800, -1990}, {"CC", "", -800, -1990},  //
};

// Watkins and SantaLucia (2005), High set. No row is marked.
constexpr StepRow kInosineHigh[] = {
    {"AI", "A", -490, -1580},    {"AI", "", -890, -2550},
    {"TI", "A", -190, -850},     {"TI", "", -590, -1740},
    {"CI", "A", +710, +2130},    {"CI", "TGC", -540, -1370}, {"CI", "", -100, -240},
    {"GI", "A", -110, -320},     {"GI", "TC", -680, -1910},  {"GI", "", -780, -2110},
    {"IA", "", +100, +100},
    {"IT", "", -880, -2540},
    {"IC", "", -500, -1260},
    {"IG", "ATC", -830, -2380},  {"IG", "", -700, -2000},
    {"II", "", +230, +440},
};

// Watkins and SantaLucia (2005), Low set. II has no entry.
constexpr StepRow kInosineLow[] = {
    {"AI", "", +49, -70, true},
    {"TI", "AG", -650, -2200},   {"TI", "", -190, -850},
    {"CI", "T", +710, +2130},    {"CI", "G", -100, -240},    {"CI", "", +260, +890},
    {"GI", "G", -110, -320},     {"GI", "", -350, -1060},
    {"IA", "C", -130, -460},     {"IA", "", -80, -430},
    {"IT", "A", -560, -1870},    {"IT", "", +10, -180, true},
    {"IC", "AG", -430, -1210},   {"IC", "C", -760, -2020},   {"IC", "", -760, -2220},
    {"IG", "", +10, -150, true},
};

// Initiation, once for each terminal letter; both sets.
constexpr StepRow kInitiation[] = {
    {"A", "", +230, +410}, {"T", "", +230, +410},
    {"G", "", +10, -280, true}, {"C", "", +10, -280, true},
};

constexpr int kClasses = thermo_internal::kClassCount;

// The look-up table: [exclude][first letter][second letter][context letter],
// where the context is the letter after the step when the second letter is I
// and the letter before it otherwise (only steps XI and IY read it).
using StepTable = std::array<std::array<std::array<std::array<NearestNeighborSums, kClasses>,
                                                   kClasses>, kClasses>, 2>;

constexpr bool Contains(const char* letters, char c) {
  for (; *letters; ++letters) {
    if (*letters == c) return true;
  }
  return false;
}

constexpr NearestNeighborSums Contribution(const StepRow& row, bool exclude) {
  return {exclude && row.dagger ? 0 : row.dH, row.dS};
}

template <std::size_t WC, std::size_t INO>
constexpr StepTable MakeStepTable(const StepRow (&watsonCrick)[WC], const StepRow (&inosine)[INO]) {
  StepTable table{};
  constexpr char kLetters[kClasses] = {'A', 'C', 'G', 'T', 'I', kNoLetter};
  for (int exclude = 0; exclude < 2; ++exclude) {
    for (int a = 0; a < kClasses; ++a) {
      for (int b = 0; b < kClasses; ++b) {
        for (int ctx = 0; ctx < kClasses; ++ctx) {
          const char step[2] = {kLetters[a], kLetters[b]};
          auto matches = [&](const StepRow& row) {
            return row.step[0] == step[0] && row.step[1] == step[1] &&
                   (row.context[0] == '\0' || Contains(row.context, kLetters[ctx]));
          };
          bool found = false;
          for (const StepRow& row : watsonCrick) {
            if (!found && matches(row)) {
              table[exclude][a][b][ctx] = Contribution(row, exclude);
              found = true;
            }
          }
          for (const StepRow& row : inosine) {  // first matching row
            if (!found && matches(row)) {
              table[exclude][a][b][ctx] = Contribution(row, exclude);
              found = true;
            }
          }
        }
      }
    }
  }
  return table;
}

constexpr StepTable kStepsLow = MakeStepTable(kWatsonCrick, kInosineLow);
constexpr StepTable kStepsHigh = MakeStepTable(kWatsonCrick, kInosineHigh);

using InitiationTable = std::array<std::array<NearestNeighborSums, 256>, 2>;

constexpr InitiationTable MakeInitiationTable() {
  InitiationTable table{};
  for (int exclude = 0; exclude < 2; ++exclude) {
    for (const StepRow& row : kInitiation) {
      table[exclude][static_cast<unsigned char>(row.step[0])] = Contribution(row, exclude);
    }
  }
  return table;
}

constexpr InitiationTable kInitiationTable = MakeInitiationTable();

inline const NearestNeighborSums& Step(const StepTable& table, bool exclude, LetterClass before,
                                       LetterClass a, LetterClass b, LetterClass after) {
  const LetterClass context = b == thermo_internal::kClassI ? after : before;
  return table[exclude][a][b][context];
}

inline const StepTable& TableOf(InosineSet set) {
  return set == InosineSet::Low ? kStepsLow : kStepsHigh;
}

// Spot checks of the table construction.
static_assert(kStepsHigh[1][0][0][5] == NearestNeighborSums{-790, -2220});       // AA
static_assert(kStepsLow[1][0][4][0] == NearestNeighborSums{0, -70});             // AI, excluded
static_assert(kStepsLow[0][0][4][5] == NearestNeighborSums{49, -70});            // AI
static_assert(kStepsHigh[1][1][4][2] == NearestNeighborSums{-540, -1370});       // CI + G
static_assert(kStepsHigh[1][1][4][4] == NearestNeighborSums{-100, -240});        // CI + I
static_assert(kStepsLow[1][4][1][1] == NearestNeighborSums{-760, -2020});        // C + IC
static_assert(kStepsLow[1][4][4][0] == NearestNeighborSums{0, 0});               // II, Low
static_assert(kStepsHigh[0][4][4][0] == NearestNeighborSums{230, 440});          // II, High
static_assert(kStepsHigh[0][0][5][0] == NearestNeighborSums{0, 0});              // A + other

}  // namespace

NearestNeighborSums StepTerm(char before, char a, char b, char after, InosineSet set,
                             bool exclude) {
  auto cls = [](char c) { return kLetterClasses[static_cast<unsigned char>(c)]; };
  return Step(TableOf(set), exclude, cls(before), cls(a), cls(b), cls(after));
}

NearestNeighborSums InitiationTerm(char terminal, bool exclude) {
  return kInitiationTable[exclude][static_cast<unsigned char>(terminal)];
}

namespace thermo_internal {

NearestNeighborSums SumNearestNeighbors(std::string_view sequence, InosineSet set, bool exclude,
                                        bool selfComplementary) {
  NearestNeighborSums sums;
  const std::size_t n = sequence.size();
  if (n == 0) return sums;
  const StepTable& table = TableOf(set);
  auto cls = [&](std::size_t i) {
    return kLetterClasses[static_cast<unsigned char>(sequence[i])];
  };
  // A sliding window of letter classes: before, a, b, after.
  LetterClass before = thermo_internal::kClassOther;
  LetterClass a = cls(0);
  LetterClass b = n > 1 ? cls(1) : thermo_internal::kClassOther;
  for (std::size_t i = 0; i + 1 < n; ++i) {
    const LetterClass after = i + 2 < n ? cls(i + 2) : thermo_internal::kClassOther;
    sums += Step(table, exclude, before, a, b, after);
    before = a;
    a = b;
    b = after;
  }
  sums += InitiationTerm(sequence.front(), exclude);
  sums += InitiationTerm(sequence.back(), exclude);
  if (selfComplementary) sums += kSymmetryTerm;
  return sums;
}

}  // namespace thermo_internal

NearestNeighborSums SumNearestNeighbors(std::string_view sequence, InosineSet set, bool exclude) {
  return thermo_internal::SumNearestNeighbors(sequence, set, exclude,
                                              IsSelfComplementary(sequence));
}

bool IsSelfComplementary(std::string_view sequence) {
  // Equal, character for character, to ReverseComplement(sequence).
  const std::size_t n = sequence.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (sequence[i] != ComplementCode(ToUpper(sequence[n - 1 - i]))) return false;
  }
  return true;
}

// clang-format on

}  // namespace quillabet
