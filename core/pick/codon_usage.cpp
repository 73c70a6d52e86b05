/*
 * Maps codons to indices 0 to 63 as base-4 numbers over A, C, G, T (U read as T), reads a
 * line-based usage table into one count per index, and picks a residue's most used codon.
 * ReadCodonUsage relies on CodonIndex to place each row, and MostUsedCodon walks every index
 * through CodonAt and TranslateCodon.
 */
#include "core/pick/codon_usage.h"

#include <charconv>
#include <vector>

namespace quillabet {
namespace {

constexpr std::string_view kBases = "ACGT";

bool ReadNumber(std::string_view word, double& value) {
  const auto r = std::from_chars(word.data(), word.data() + word.size(), value);
  // The whole word must parse, so "1.5x" and negative numbers are rejected.
  return r.ec == std::errc() && r.ptr == word.data() + word.size() && value >= 0;
}

}  // namespace

// Example: "GCU" gives G=2, C=1, T=3, so (2*4+1)*4+3 = 39; lowercase letters are not in kBases and
// give -1.
int CodonIndex(std::string_view codon) {
  if (codon.size() != 3) return -1;
  int index = 0;
  for (char c : codon) {
    const std::size_t b = kBases.find(c == 'U' ? 'T' : c);
    if (b == std::string_view::npos) return -1;
    index = index * 4 + static_cast<int>(b);
  }
  return index;
}

// Inverse of CodonIndex: 39 gives 39/16=2 (G), 39/4%4=1 (C), 39%4=3 (T), so "GCT".
std::string CodonAt(int index) {
  return {kBases[static_cast<std::size_t>(index / 16)],
          kBases[static_cast<std::size_t>(index / 4 % 4)],
          kBases[static_cast<std::size_t>(index % 4)]};
}

CodonUsage ReadCodonUsage(std::string_view text) {
  CodonUsage usage;
  bool any = false;
  std::size_t number = 0;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // A last line without a newline is still read, then the whole rest is consumed.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    ++number;
    std::vector<std::string_view> words;
    for (std::size_t i = 0; i < line.size();) {
      const std::size_t start = line.find_first_not_of(" \t\r", i);
      if (start == std::string_view::npos) break;
      const std::size_t stop = std::min(line.find_first_of(" \t\r", start), line.size());
      words.push_back(line.substr(start, stop - start));
      i = stop;
    }
    if (words.empty() || words[0][0] == '#') continue;
    double frequency = 0, count = 0;
    const int codon = CodonIndex(words[0]);
    if (codon < 0 || words.size() < 4 || words.size() > 5 || !ReadNumber(words[3], frequency) ||
        (words.size() == 5 && !ReadNumber(words[4], count))) {
      throw CodonUsageError("codon usage line " + std::to_string(number) +
                            " is not 'CODON AA FRACTION FREQUENCY NUMBER'");
    }
    // A duplicate codon line overwrites the earlier one.
    usage.count[static_cast<std::size_t>(codon)] = words.size() == 5 ? count : frequency;
    any = true;
  }
  if (!any) throw CodonUsageError("the codon usage table lists no codon");
  return usage;
}

std::string MostUsedCodon(const CodonUsage& usage, char residue, CodonTableId table) {
  int best = -1;
  for (int i = 0; i < 64; ++i) {
    if (TranslateCodon(CodonAt(i), table) != residue) continue;
    // The strict comparison keeps the earliest index on ties, and a zero-count codon is still
    // returned when it is the only match.
    if (best < 0 ||
        usage.count[static_cast<std::size_t>(i)] > usage.count[static_cast<std::size_t>(best)]) {
      best = i;
    }
  }
  return best < 0 ? std::string() : CodonAt(best);
}

}  // namespace quillabet
