/*
 * Tests the primer picker from alignment input to listed pairs: reading three alignment formats
 * and detecting their kind, choosing the best degenerate primer of each window, the slack, plain
 * 3' base, mismatch and Tm rules, protein clamp mode, codon usage tables, pair listing and
 * ranking, reference coordinates, settings checks and peptide display. Most tests compare the
 * library's answer against a small brute-force reference written here, such as every code string
 * or every choice of residue sets, counted with UsedColumns, WindowLetters and MatchedByCodes.
 * Random families come from seeded generators, so each run sees the same alignments. Windows are
 * addressed by index into AlignmentIndex::Positions, which the reference helpers recompute from
 * the same gap rule.
 */
#include "core/pick/pick.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <tuple>

#include "core/alignment/alignment.h"
#include "core/coverage/coverage.h"
#include "core/genetic/genetic.h"
#include "core/pick/codon_usage.h"
#include "core/pick/pick_lines.h"
#include "core/search/extremes.h"
#include "core/sequence/sequence.h"
#include "core/thermo/thermo.h"
#include "tests/support/coverage_reference.h"
#include "tests/support/members.h"
#include "tests/support/test_data.h"

namespace quillabet {
namespace {

// Parses text and records a non-fatal failure when no alignment comes back; an empty Alignment is
// returned then, so the calling test keeps running and reports its own mismatches.
Alignment Read(const std::string& text, std::optional<SequenceKind> kind = std::nullopt) {
  AlignmentText t = ReadAlignment(text, kind);
  EXPECT_TRUE(t.alignment.has_value());
  return t.alignment.value_or(Alignment());
}

// The same three rows are written as FASTA (a description after the name, a line break inside a
// sequence, '.' as a gap, lower case), as Clustal (two blocks with residue counts and conservation
// lines, with bytes before the header) and as Stockholm (CRLF endings, #=GF and #=GC annotation,
// '.' gaps and a U). Each must come out as upper case, '-' gaps and T.
TEST(AlignmentInput, EachFormatGivesTheSameRows) {
  const std::vector<std::string> rows = {"AC-GTTAGC", "ACTGTT-GC", "ACTGCTAGC"};
  const std::vector<std::string> names = {"a", "b", "c"};
  const std::vector<std::tuple<std::string, AlignmentFormat>> cases = {
      {">a first\nAC-GT\nTAGC\n>b\nACTGTT.GC\n>c\nactgctagc\n", AlignmentFormat::Fasta},
      {"\xEF\xBB\xBF"
       "CLUSTAL W (1.83) multiple sequence alignment\n\n"
       "a    AC-GT 4\nb    ACTGT 5\nc    ACTGC 5\n     ** *\n\n"
       "a    TAGC\nb    T-GC\nc    TAGC\n     * **\n",
       AlignmentFormat::Clustal},
      {"# STOCKHOLM 1.0\r\n#=GF ID test\r\na AC-GT\r\nb ACTGT\r\nc ACTGC\r\n#=GC SS_cons "
       ".....\r\n\r\n"
       "a TAGC\r\nb T.GC\r\nc UAGC\r\n//\r\n",
       AlignmentFormat::Stockholm},
  };
  // SCOPED_TRACE labels any failure inside the loop with the format under test, since all three
  // cases share the same expectations.
  for (const auto& [text, format] : cases) {
    SCOPED_TRACE(FormatName(format));
    const Alignment a = Read(text);
    EXPECT_EQ(a.format, format);
    EXPECT_EQ(a.kind, SequenceKind::Nucleotide);
    EXPECT_TRUE(a.kindDetected);
    EXPECT_EQ(a.names, names);
    EXPECT_EQ(a.rows, rows);
  }
}

// Kind detection looks at the letters: N and R still count as nucleotide when most letters are
// plain bases, and U counts as a base. The third case is made only of nucleotide codes yet must
// come out as protein.
TEST(AlignmentInput, KindIsDetectedFromTheLettersAndCanBeChosen) {
  const std::vector<std::tuple<std::string, SequenceKind>> cases = {
      {">a\nACGTNACGTR\n>b\nACGTTACGTA\n", SequenceKind::Nucleotide},
      {">a\nACGUACGU\n>b\nACGUACGU\n", SequenceKind::Nucleotide},
      // Every letter is a nucleotide code, but too few are plain bases.
      {">a\nMKVRSDHAC\n>b\nMKVRSDHAC\n", SequenceKind::Protein},
      {">a\nMKLWDEF\n>b\nMKLWEEF\n", SequenceKind::Protein},
  };
  for (const auto& [text, kind] : cases) {
    EXPECT_EQ(Read(text).kind, kind) << text;
  }
  // A kind passed in wins over detection even when every letter is a base, and kindDetected is
  // then false.
  const Alignment chosen = Read(">a\nACGTACGT\n>b\nACGTACGA\n", SequenceKind::Protein);
  EXPECT_EQ(chosen.kind, SequenceKind::Protein);
  EXPECT_FALSE(chosen.kindDetected);
}

// Each malformed input must throw AlignmentError whose message contains the given fragment. Only
// containment is checked, so messages may carry more detail, such as the sequence name and column.
TEST(AlignmentInput, BadFilesGiveOneClearMessage) {
  const std::vector<std::tuple<std::string, std::string>> cases = {
      {"", "empty"},
      {"\n  \n", "empty"},
      {">only\nACGT\n", "one sequence"},
      {">a\nAC-GT\n>b\nACGT\n", "differ in length"},
      {"# STOCKHOLM 1.0\na ACGT\nb ACG\n//\n", "differ in length"},
      {">a\nAC1GT\n>b\nACCGT\n", "unknown protein letter '1' in sequence a at column 3"},
      {">a\nMK?W\n>b\nMKLW\n", "unknown protein letter '?'"},
      {"hello world\n", "not an alignment"},
      {"ACGT\n>a\nACGT\n", "not an alignment"},
      {">a\n---\n>b\nACG\n", "gaps only"},
      {"CLUSTAL\n\na ACGT extra words\n", "Clustal line 3"},
      {">a\n>b\nACGT\n", "sequence a is empty"},
  };
  for (const auto& [text, message] : cases) {
    try {
      ReadAlignment(text);
      // Reached only when ReadAlignment returned without throwing.
      ADD_FAILURE() << "accepted: " << text;
    } catch (const AlignmentError& e) {
      EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
    }
  }
  // E is not a nucleotide code, so forcing the nucleotide kind turns a file that would read as
  // protein into an error.
  EXPECT_THROW(ReadAlignment(">a\nACGT\n>b\nACGE\n", SequenceKind::Nucleotide), AlignmentError);
}

// Gap-free FASTA with rows of unequal length is not an error: it comes back flagged needsAligning
// with no alignment. With a gap in a row, as in the "differ in length" case above, it is an error
// instead.
TEST(AlignmentInput, PlainFastaOfDifferingLengthsNeedsAligning) {
  const AlignmentText t = ReadAlignment(">a\nACGTACGT\n>b\nACGTCGT\n");
  EXPECT_TRUE(t.needsAligning);
  EXPECT_FALSE(t.alignment.has_value());
}

// --- the best primer of a window, against plain references ---

// The used columns: those where at most half the sequences have a gap.
std::vector<std::size_t> UsedColumns(const Alignment& a) {
  // Builds the list that AlignmentIndex::Positions must reproduce, so reference windows and
  // library windows share one numbering.
  std::vector<std::size_t> used;
  for (std::size_t c = 0; c < a.Columns(); ++c) {
    std::size_t gaps = 0;
    for (const std::string& r : a.rows) gaps += r[c] == '-';
    // Ties keep the column: with four rows, two gaps give 4 <= 4 and the column is used; three
    // gaps give 6 > 4 and it is skipped.
    if (gaps * 2 <= a.rows.size()) used.push_back(c);
  }
  return used;
}

// The sequence's letters on positions [p, p+n), or nullopt when it has a gap
// or an unknown letter there or a base in a skipped column.
std::optional<std::string> WindowLetters(const Alignment& a, const std::string& row,
                                         const std::vector<std::size_t>& used, std::size_t p,
                                         std::size_t n, std::string_view alphabet) {
  std::string letters;
  // Walks every alignment column from the window's first used column to its last, including
  // skipped columns between them, so a sequence with a base inside the span is caught.
  for (std::size_t c = used[p]; c <= used[p + n - 1]; ++c) {
    const bool isUsed = std::find(used.begin(), used.end(), c) != used.end();
    // A base in a skipped (insertion) column means the sequence has an extra base inside the
    // primer's span, so the primer cannot match it.
    if (!isUsed && row[c] != '-') return std::nullopt;
    if (!isUsed) continue;
    // Any letter outside the alphabet, such as N or a gap in a used column, rejects the whole
    // window for this sequence.
    if (alphabet.find(row[c]) == std::string_view::npos) return std::nullopt;
    letters += row[c];
  }
  (void)a;
  return letters;
}

// Counts the windows whose every letter is one of the bases the primer's code stands for at that
// position. Rejected (nullopt) windows never count, and the primer must be at least as long as
// each window.
std::size_t MatchedByCodes(const std::vector<std::optional<std::string>>& windows,
                           const std::string& primer) {
  std::size_t matched = 0;
  for (const auto& w : windows) {
    if (!w) continue;
    bool all = true;
    for (std::size_t i = 0; i < w->size() && all; ++i) {
      all = CodeBases(primer[i]).find((*w)[i]) != std::string_view::npos;
    }
    matched += all;
  }
  return matched;
}

// Covered sequences and degeneracy of the best primer found; the zero defaults mean nothing
// matched.
struct Best {
  std::size_t covered = 0;
  double degeneracy = 0;
};

// Every code string of the window's length.
Best Exhaustive(const std::vector<std::optional<std::string>>& windows, std::size_t n, double cap) {
  // Enumerates every string over kBaseCodes by treating digit as a counter in base
  // kBaseCodes.size(), digit[0] changing fastest.
  Best best;
  std::string primer(n, 'A');
  std::vector<std::size_t> digit(n, 0);
  for (;;) {
    for (std::size_t i = 0; i < n; ++i) primer[i] = kBaseCodes[digit[i]];
    const double d = CountDegeneracy(primer);
    if (d <= cap) {
      const std::size_t c = MatchedByCodes(windows, primer);
      // More coverage always wins; at equal coverage the lower degeneracy wins, but only above
      // zero, so a result covering nothing keeps degeneracy 0 and is never compared on it.
      if (c > best.covered || (c == best.covered && c > 0 && d < best.degeneracy)) best = {c, d};
    }
    std::size_t i = 0;
    while (i < n && ++digit[i] == kBaseCodes.size()) digit[i++] = 0;
    if (i == n) return best;
  }
}

// Start from the commonest bases, then add the base that matches the most
// further sequences, one at a time, while the cap allows.
std::size_t Greedy(const std::vector<std::optional<std::string>>& windows, std::size_t n,
                   double cap) {
  // Each position starts from the base found most often in the windows there; ties keep the
  // earlier of A, C, G, T because the comparison is strict, and a column with no counted window
  // stays at A.
  std::vector<std::string> sets(n);
  for (std::size_t i = 0; i < n; ++i) {
    std::size_t most = 0;
    char top = 'A';
    for (char b : std::string_view("ACGT")) {
      std::size_t count = 0;
      for (const auto& w : windows) count += w && (*w)[i] == b;
      if (count > most) most = count, top = b;
    }
    sets[i] = std::string(1, top);
  }
  // Turns the per-position base sets into a code string by appending each code that ListsBasesOf
  // accepts for the set.
  const auto primer = [&](const std::vector<std::string>& s) {
    std::string p;
    for (const std::string& set : s) {
      for (char code : kBaseCodes) {
        if (ListsBasesOf(code, set)) p += code;
      }
    }
    return p;
  };
  // If even the starting primer of plain bases breaks the cap, the greedy floor is 0.
  if (CountDegeneracy(primer(sets)) > cap) return 0;
  std::size_t covered = MatchedByCodes(windows, primer(sets));
  // Each round tries adding every missing base at every position and keeps the single growth that
  // raises coverage the most. The loop stops when no growth within the cap adds a sequence, so the
  // result is a floor the real search must reach.
  for (;;) {
    std::size_t bestCovered = covered;
    std::vector<std::string> bestSets;
    for (std::size_t i = 0; i < n; ++i) {
      for (char b : std::string_view("ACGT")) {
        if (sets[i].find(b) != std::string::npos) continue;
        std::vector<std::string> grown = sets;
        grown[i] += b;
        if (CountDegeneracy(primer(grown)) > cap) continue;
        const std::size_t c = MatchedByCodes(windows, primer(grown));
        if (c > bestCovered) bestCovered = c, bestSets = grown;
      }
    }
    if (bestSets.empty()) return covered;
    sets = bestSets;
    covered = bestCovered;
  }
}

// Each sequence copies one random ancestor; per base, a roll in 0..99 below 25 redraws the base
// (possibly to the same one), 25 to 27 makes a gap, 28 and 29 make an N, and anything else keeps
// it.
std::string RandomFamily(std::mt19937& rng, std::size_t sequences, std::size_t columns) {
  std::uniform_int_distribution<int> base(0, 3), percent(0, 99);
  std::string ancestor;
  for (std::size_t c = 0; c < columns; ++c) ancestor += "ACGT"[base(rng)];
  std::string text;
  for (std::size_t s = 0; s < sequences; ++s) {
    std::string row = ancestor;
    for (char& x : row) {
      const int roll = percent(rng);
      if (roll < 25) x = "ACGT"[base(rng)];
      else if (roll < 28) x = '-';
      else if (roll < 30) x = 'N';
    }
    text += ">s" + std::to_string(s) + "\n" + row + "\n";
  }
  return text;
}

// Sixty seeded families of 3 to 11 sequences over seven columns, windows of three or four
// positions, at four caps. With a large node budget the search must be exact and equal the
// exhaustive optimum. With a budget of one node it need only reach the greedy floor. Slack and
// plain 3' bases are off so the plain rule of MatchedByCodes applies.
TEST(WindowPrimers, NucleotideWindowsEqualExhaustiveSearchAndBeatGreedy) {
  std::mt19937 rng(7);
  for (int trial = 0; trial < 60; ++trial) {
    const std::size_t sequences = 3 + trial % 9;
    const Alignment a = Read(RandomFamily(rng, sequences, 7), SequenceKind::Nucleotide);
    const AlignmentIndex index(a);
    const std::vector<std::size_t> used = UsedColumns(a);
    // The index must skip exactly the columns UsedColumns skips; otherwise the reference windows
    // would describe different letters.
    ASSERT_EQ(index.Positions(), used);
    for (double cap : {1.0, 3.0, 8.0, 24.0}) {
      for (std::size_t budget : {std::size_t{1} << 20, std::size_t{1}}) {
        PickSettings settings;
        settings.minLength = 3;
        settings.maxLength = 4;
        settings.maxDegeneracy = cap;
        settings.nodeBudget = budget;
        settings.slack = 0;
        settings.plainThreePrime = 0;
        for (const WindowPrimer& w : BestWindowPrimers(index, settings, 0, used.size())) {
          SCOPED_TRACE(testing::Message() << "trial " << trial << " cap " << cap << " budget "
                                          << budget << " start " << w.start);
          std::vector<std::optional<std::string>> windows;
          for (const std::string& row : a.rows) {
            windows.push_back(WindowLetters(a, row, used, w.firstPosition, w.positions, "ACGT"));
          }
          // Reverse primers are stored as the reverse complement of the window, so they are turned
          // back to window order before matching.
          const std::string forward =
              w.direction == PrimerDirection::Forward ? w.primer : ReverseComplement(w.primer);
          // The start is the column of the 3' end: the last used column of the window for a
          // forward primer, the first for a reverse one.
          EXPECT_EQ(w.start, w.direction == PrimerDirection::Forward
                                 ? used[w.firstPosition]
                                 : used[w.firstPosition + w.positions - 1]);
          // An empty primer means the window offers nothing; its coverage is still held to the
          // greedy floor below, which can be 0.
          if (!w.primer.empty()) {
            EXPECT_EQ(MatchedByCodes(windows, forward), w.covered);
            EXPECT_EQ(CountDegeneracy(w.primer), w.degeneracy);
            EXPECT_LE(w.degeneracy, cap);
          }
          EXPECT_GE(w.covered, Greedy(windows, w.positions, cap));
          if (budget > 1) {
            EXPECT_TRUE(w.exact);
            const Best best = Exhaustive(windows, w.positions, cap);
            EXPECT_EQ(w.covered, best.covered);
            // Exhaustive leaves degeneracy at 0 when nothing matches, so degeneracy is compared
            // only when something is covered.
            if (best.covered > 0) {
              EXPECT_EQ(w.degeneracy, best.degeneracy);
            }
          }
        }
      }
    }
  }
}

// Column 3 has gaps in three of four sequences, so it is skipped; c has a G there, so its window
// is rejected and coverage is 3. The mask 0b1011 sets bits 0, 1 and 3: sequences a, b and d.
TEST(WindowPrimers, InsertionColumnsAreSkippedAndUnmatchSequencesWithABaseThere) {
  // Column 3 holds a base in one sequence of four: an insertion.
  const Alignment a = Read(">a\nACG-TTA\n>b\nACG-TTA\n>c\nACGGTTA\n>d\nACG-TTA\n");
  const AlignmentIndex index(a);
  ASSERT_EQ(index.Positions(), (std::vector<std::size_t>{0, 1, 2, 4, 5, 6}));
  PickSettings settings;
  settings.minLength = settings.maxLength = 6;
  // Positions 0 to 1 hold one window of six positions, which gives one forward and one reverse
  // entry.
  const auto windows = BestWindowPrimers(index, settings, 0, 1);
  ASSERT_EQ(windows.size(), 2u);
  EXPECT_EQ(windows[0].primer, "ACGTTA");
  EXPECT_EQ(windows[0].covered, 3u);
  // The reverse primer is ACGTTA reverse complemented, and its start, column 6, is its 3' end.
  EXPECT_EQ(windows[1].primer, "TAACGT");
  EXPECT_EQ(windows[1].start, 6u);
  EXPECT_EQ(MatchedSequences(index, windows[0]), std::vector<std::uint64_t>{0b1011});
}

// Asking for up to 200 bases must cap windows at kMaxPickLength or at the number of used
// positions, whichever is smaller, and at least one window must reach that cap. Every offered
// primer has as many letters as its length.
TEST(WindowPrimers, LengthsBeyondTheLongestSearchedAreLeftOut) {
  std::mt19937 rng(3);
  const Alignment a = Read(RandomFamily(rng, 5, 140), SequenceKind::Nucleotide);
  const AlignmentIndex index(a);
  PickSettings settings;
  settings.minLength = kMaxPickLength - 1;
  settings.maxLength = 200;
  std::size_t longest = 0;
  for (const WindowPrimer& w : BestWindowPrimers(index, settings, 0, 2)) {
    longest = std::max(longest, w.length);
    if (!w.primer.empty()) {
      EXPECT_EQ(w.primer.size(), w.length);
    }
  }
  EXPECT_EQ(longest, std::min(kMaxPickLength, index.Positions().size()));
}

// The residues a degenerate codon translates to.
std::string Translations(const std::string& triplet, CodonTableId code) {
  // Expands the degenerate codon into plain codons and collects each distinct residue once, in
  // order of first appearance.
  std::string residues;
  for (const std::string& codon : ExpandTriplet(triplet)) {
    const char r = TranslateCodon(codon, code);
    if (residues.find(r) == std::string::npos) residues += r;
  }
  return residues;
}

// All codons of a set of residues, joined position by position.
std::string JoinedCodon(const std::string& residues, CodonTableId code) {
  // Takes the union of bases at each codon position over every codon of every residue in the set,
  // then writes each union as one code. The product can hold codons of other residues: in the
  // standard genetic code the L codons join to YTN, which also holds the F codons TTT and TTC.
  std::string bases[3];
  for (const char* b1 = "ACGT"; *b1; ++b1) {
    for (const char* b2 = "ACGT"; *b2; ++b2) {
      for (const char* b3 = "ACGT"; *b3; ++b3) {
        const std::string codon = {*b1, *b2, *b3};
        if (residues.find(TranslateCodon(codon, code)) == std::string::npos) continue;
        for (int i = 0; i < 3; ++i) {
          if (bases[i].find(codon[i]) == std::string::npos) bases[i] += codon[i];
        }
      }
    }
  }
  std::string triplet;
  for (const std::string& set : bases) {
    for (char c : kBaseCodes) {
      if (ListsBasesOf(c, set)) triplet += c;
    }
  }
  return triplet;
}

// Thirty seeded protein families of two or more rows over three residues, alternating between
// tables 1 and 2, each checked on windows of two residues (six bases). The reference tries every
// nonempty residue set at each position, joins its codons and counts the sequences whose residues
// the joined codons translate to. Only forward primers are checked.
TEST(WindowPrimers, ProteinWindowsEqualAPlainSearchOverResidueSets) {
  std::mt19937 rng(11);
  const std::string pool = "DEKLMSW";
  for (int trial = 0; trial < 30; ++trial) {
    const CodonTableId code = trial % 2 ? 1 : 2;
    std::string text;
    const std::size_t sequences = 3 + trial % 5;
    for (std::size_t s = 0; s < sequences; ++s) {
      std::string row;
      for (int c = 0; c < 3; ++c)
        row += pool[std::uniform_int_distribution<std::size_t>(0, 3 + c)(rng)];
      text += ">p" + std::to_string(s) + "\n" + row + "\n";
    }
    const Alignment a = Read(text, SequenceKind::Protein);
    const AlignmentIndex index(a);
    PickSettings settings;
    settings.minLength = settings.maxLength = 6;
    settings.maxDegeneracy = 64;
    settings.code = code;
    settings.slack = 0;
    for (const WindowPrimer& w : BestWindowPrimers(index, settings, 0, 2)) {
      if (w.direction != PrimerDirection::Forward) continue;
      SCOPED_TRACE(text);
      // Every pair of residue sets drawn from the residues present.
      std::string present[2];
      for (const std::string& r : a.rows) {
        for (int j = 0; j < 2; ++j) {
          // Protein rows here have no gaps, so a position index is also its column.
          const char x = r[w.firstPosition + static_cast<std::size_t>(j)];
          if (present[j].find(x) == std::string::npos) present[j] += x;
        }
      }
      Best best;
      // Bit k of s0 or s1 selects the k-th residue present; counting from 1 skips the empty set.
      // Two residues present give the sets 1, 2 and 3.
      for (unsigned s0 = 1; s0 < 1u << present[0].size(); ++s0) {
        for (unsigned s1 = 1; s1 < 1u << present[1].size(); ++s1) {
          std::string primer, translations[2];
          for (int j = 0; j < 2; ++j) {
            std::string set;
            for (std::size_t k = 0; k < present[j].size(); ++k) {
              if ((j ? s1 : s0) >> k & 1) set += present[j][k];
            }
            const std::string triplet = JoinedCodon(set, code);
            primer += triplet;
            translations[j] = Translations(triplet, code);
          }
          const double d = CountDegeneracy(primer);
          if (d > settings.maxDegeneracy) continue;
          std::size_t c = 0;
          for (const std::string& r : a.rows) {
            c += translations[0].find(r[w.firstPosition]) != std::string::npos &&
                 translations[1].find(r[w.firstPosition + 1]) != std::string::npos;
          }
          // The same ranking as Exhaustive: more coverage, then lower degeneracy among nonzero
          // coverage.
          if (c > best.covered || (c == best.covered && c > 0 && d < best.degeneracy))
            best = {c, d};
        }
      }
      EXPECT_EQ(w.covered, best.covered);
      EXPECT_EQ(w.degeneracy, best.degeneracy);
      EXPECT_EQ(CountDegeneracy(w.primer), w.degeneracy);
    }
  }
}

// Three residue positions drawn from pools with six-codon residues (L, R, S),
// whose joined codons match residues outside their set, against every choice
// of residue sets, at caps that bind at one position or across all three; and
// with a budget of one node, never below the commonest residues.
TEST(WindowPrimers, ProteinWindowsOfThreePositionsEqualAPlainSearch) {
  std::mt19937 rng(23);
  const std::string pools[3] = {"LRSFIM", "KNDESR", "WCYLFG"};
  for (int trial = 0; trial < 24; ++trial) {
    // Trials 2, 5, 8 and so on use table 2; the rest use table 1.
    const CodonTableId code = trial % 3 == 2 ? 2 : 1;
    std::string text;
    const std::size_t sequences = 4 + trial % 7;
    for (std::size_t s = 0; s < sequences; ++s) {
      std::string row;
      for (const std::string& pool : pools) {
        // Each column draws from the first 2 to 6 residues of its pool, depending on the trial.
        row += pool[std::uniform_int_distribution<std::size_t>(0, 1 + trial % 5)(rng)];
      }
      text += ">p" + std::to_string(s) + "\n" + row + "\n";
    }
    const Alignment a = Read(text, SequenceKind::Protein);
    const AlignmentIndex index(a);
    // Each position's choices: a nonempty set of the residues present there.
    struct Choice {
      std::string triplet, translations;
    };
    // Every choice keeps its joined codon and all the residues that codon translates to, so the
    // search below can count matches without re-translating.
    std::vector<Choice> choices[3];
    for (std::size_t j = 0; j < 3; ++j) {
      std::string present;
      for (const std::string& r : a.rows) {
        if (present.find(r[j]) == std::string::npos) present += r[j];
      }
      for (unsigned m = 1; m < 1u << present.size(); ++m) {
        std::string set;
        for (std::size_t k = 0; k < present.size(); ++k) {
          if (m >> k & 1) set += present[k];
        }
        const std::string triplet = JoinedCodon(set, code);
        choices[j].push_back({triplet, Translations(triplet, code)});
      }
    }
    // A cap of 4 binds at a single position, 1536 lets all three positions be degenerate, and 48
    // lies between.
    for (double cap : {4.0, 48.0, 1536.0}) {
      SCOPED_TRACE(testing::Message() << text << "cap " << cap);
      Best best;
      for (const Choice& c0 : choices[0]) {
        for (const Choice& c1 : choices[1]) {
          for (const Choice& c2 : choices[2]) {
            const double d = CountDegeneracy(c0.triplet + c1.triplet + c2.triplet);
            if (d > cap) continue;
            std::size_t c = 0;
            for (const std::string& r : a.rows) {
              c += c0.translations.find(r[0]) != std::string::npos &&
                   c1.translations.find(r[1]) != std::string::npos &&
                   c2.translations.find(r[2]) != std::string::npos;
            }
            if (c > best.covered || (c == best.covered && c > 0 && d < best.degeneracy))
              best = {c, d};
          }
        }
      }
      // The sequences a primer of three codons matches.
      const auto matchedBy = [&](const std::string& primer) {
        std::size_t matched = 0;
        for (const std::string& r : a.rows) {
          bool all = true;
          for (std::size_t j = 0; j < 3 && all; ++j) {
            all = Translations(primer.substr(3 * j, 3), code).find(r[j]) != std::string::npos;
          }
          matched += all;
        }
        return matched;
      };
      // The commonest residue of each position, where the fallback starts.
      std::string commonest;
      // std::map orders residues by letter and max_element returns the first maximum, so ties go
      // to the alphabetically first residue.
      for (std::size_t j = 0; j < 3; ++j) {
        std::map<char, std::size_t> count;
        for (const std::string& r : a.rows) ++count[r[j]];
        const auto top =
            std::max_element(count.begin(), count.end(),
                             [](const auto& x, const auto& y) { return x.second < y.second; });
        commonest += JoinedCodon(std::string(1, top->first), code);
      }
      // The test expects a budget of 0 to give an exact search and a budget of 1 a bounded one.
      for (std::size_t budget : {std::size_t{0}, std::size_t{1}}) {
        PickSettings settings;
        settings.minLength = settings.maxLength = 9;
        settings.maxDegeneracy = cap;
        settings.code = code;
        settings.nodeBudget = budget;
        settings.slack = 0;
        const std::vector<WindowPrimer> w = BestWindowPrimers(index, settings, 0, 1);
        ASSERT_EQ(w.size(), 2u);
        if (!w[0].primer.empty()) {
          EXPECT_EQ(matchedBy(w[0].primer), w[0].covered);
          EXPECT_EQ(CountDegeneracy(w[0].primer), w[0].degeneracy);
          EXPECT_LE(w[0].degeneracy, cap);
        }
        if (budget == 0) {
          EXPECT_TRUE(w[0].exact);
          EXPECT_EQ(w[0].covered, best.covered);
          if (best.covered > 0) {
            EXPECT_EQ(w[0].degeneracy, best.degeneracy);
          }
        } else if (CountDegeneracy(commonest) <= cap) {
          EXPECT_GE(w[0].covered, matchedBy(commonest));
        }
      }
    }
  }
}

// Reads a whole file in binary mode into a string.
std::string ReadText(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// --- the rules a listed primer keeps: slack, plain 3' bases, mismatches, Tm ---

// The sequences a primer (window order, forward reading) covers: at most k
// mismatches, none in the e positions at its 3' end (the right end for a
// forward primer, the left for a reverse one).
std::size_t CoveredByRule(const std::vector<std::optional<std::string>>& windows,
                          const std::string& primer, std::size_t k, std::size_t e, bool forward) {
  // Mismatches are counted per window; tail marks a mismatch within e bases of the 3' end.
  // Example: a five-base forward window with e = 1 is rejected by a mismatch at i = 4, since 5 - 1
  // - 4 = 0 < 1.
  std::size_t covered = 0;
  for (const auto& w : windows) {
    if (!w) continue;
    std::size_t misses = 0;
    bool tail = false;
    for (std::size_t i = 0; i < w->size(); ++i) {
      if (CodeBases(primer[i]).find((*w)[i]) != std::string_view::npos) continue;
      ++misses;
      tail = tail || (forward ? w->size() - 1 - i : i) < e;
    }
    covered += !tail && misses <= k;
  }
  return covered;
}

// One combination of picking rules: slack in covered sequences, degeneracy cap, plain 3' bases,
// allowed mismatches and exact 3' bases.
struct RuleCase {
  std::size_t slack;
  double cap;
  std::size_t plain, mismatches, exactEnd;
};

// Every code string: the best coverage under the cap, then the least
// degeneracy whose coverage is within the slack of it, then the most covering.
Best ExhaustiveUnderRules(const std::vector<std::optional<std::string>>& windows, std::size_t n,
                          const RuleCase& rule, bool forward) {
  // Gathers coverage and degeneracy for every code string that keeps the plain 3' bases and fits
  // the cap, and ranks them afterwards, since the slack depends on the best coverage seen.
  std::vector<std::pair<std::size_t, double>> all;
  std::string primer(n, 'A');
  std::vector<std::size_t> digit(n, 0);
  for (;;) {
    for (std::size_t i = 0; i < n; ++i) primer[i] = kBaseCodes[digit[i]];
    bool plain = true;
    for (std::size_t i = 0; i < n; ++i) {
      const std::size_t fromEnd = forward ? n - 1 - i : i;
      // A position counts as 3' if it is among the last rule.plain bases, read from the right for
      // a forward primer and from the left for a reverse one; any code naming more than one base
      // there disqualifies the string.
      if (fromEnd < rule.plain && CodeBases(primer[i]).size() > 1) plain = false;
    }
    const double d = CountDegeneracy(primer);
    if (plain && d <= rule.cap) {
      all.emplace_back(CoveredByRule(windows, primer, rule.mismatches, rule.exactEnd, forward), d);
    }
    std::size_t i = 0;
    while (i < n && ++digit[i] == kBaseCodes.size()) digit[i++] = 0;
    if (i == n) break;
  }
  std::size_t top = 0;
  for (const auto& [c, d] : all) top = std::max(top, c);
  if (top == 0) return {};
  // Primers within the slack of the top are candidates, but never one covering nothing: top 5 with
  // slack 2 gives a floor of 3, top 2 with slack 3 gives a floor of 1.
  const std::size_t floor = top > rule.slack ? top - rule.slack : 1;
  // Infinite degeneracy lets the first candidate replace the starting value.
  Best best{0, std::numeric_limits<double>::infinity()};
  for (const auto& [c, d] : all) {
    // Least degeneracy first, then more coverage at equal degeneracy.
    if (c >= floor && (d < best.degeneracy || (d == best.degeneracy && c > best.covered))) {
      best = {c, d};
    }
  }
  return best;
}

// Eight rule combinations, each on twelve seeded families of five columns and windows of three
// positions. The search must be exact, match the exhaustive choice in coverage and degeneracy, and
// report the sequences its MatchedSequences bits name.
TEST(WindowRules, SlackPlainEndsAndMismatchesEqualExhaustiveSearch) {
  const std::vector<RuleCase> cases = {
      {1, 24, 0, 0, 0}, {2, 64, 0, 0, 0}, {3, 256, 0, 0, 0}, {1, 32, 1, 0, 0},
      {0, 16, 2, 0, 0}, {0, 8, 0, 1, 1},  {1, 16, 1, 1, 2},  {2, 64, 0, 2, 1},
  };
  std::mt19937 rng(17);
  for (const RuleCase& rule : cases) {
    for (int trial = 0; trial < 12; ++trial) {
      const Alignment a = Read(RandomFamily(rng, 4 + trial % 8, 5), SequenceKind::Nucleotide);
      const AlignmentIndex index(a);
      const std::vector<std::size_t> used = UsedColumns(a);
      PickSettings settings;
      settings.minLength = settings.maxLength = 3;
      settings.maxDegeneracy = rule.cap;
      settings.slack = rule.slack;
      settings.plainThreePrime = rule.plain;
      settings.mismatches = rule.mismatches;
      settings.threePrimeExact = rule.exactEnd;
      for (const WindowPrimer& w : BestWindowPrimers(index, settings, 0, used.size())) {
        const bool forward = w.direction == PrimerDirection::Forward;
        SCOPED_TRACE(testing::Message()
                     << "slack " << rule.slack << " cap " << rule.cap << " plain " << rule.plain
                     << " K " << rule.mismatches << " E " << rule.exactEnd << " trial " << trial
                     << (forward ? " forward " : " reverse ") << w.firstPosition);
        std::vector<std::optional<std::string>> windows;
        for (const std::string& row : a.rows) {
          windows.push_back(WindowLetters(a, row, used, w.firstPosition, w.positions, "ACGT"));
        }
        const Best best = ExhaustiveUnderRules(windows, w.positions, rule, forward);
        EXPECT_TRUE(w.exact);
        EXPECT_EQ(w.covered, best.covered);
        if (best.covered == 0) continue;
        EXPECT_EQ(w.degeneracy, best.degeneracy);
        // The stored reverse primer is turned back to window order before the rule is applied.
        const std::string text = forward ? w.primer : ReverseComplement(w.primer);
        EXPECT_EQ(CoveredByRule(windows, text, rule.mismatches, rule.exactEnd, forward), w.covered);
        std::size_t matched = 0;
        // MatchedSequences packs one bit per sequence into 64-bit words, so the popcount total
        // must equal covered.
        for (std::uint64_t word : MatchedSequences(index, w)) matched += std::popcount(word);
        EXPECT_EQ(matched, w.covered);
      }
    }
  }
}

// A family of 24 sequences around one ancestor, one in ten bases changed,
// with an insertion column two sequences fill.
Alignment DivergedFamily(unsigned seed, std::size_t columns) {
  // After the random edits, a base is inserted at columns / 2: G in s0 and s1, a gap in the other
  // 22. That column is skipped, and any window spanning it rejects s0 and s1.
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> base(0, 3), percent(0, 99);
  std::string ancestor;
  for (std::size_t c = 0; c < columns; ++c) ancestor += "ACGT"[base(rng)];
  std::string text;
  for (std::size_t s = 0; s < 24; ++s) {
    std::string row = ancestor;
    for (char& x : row) {
      if (percent(rng) < 10) x = "ACGT"[base(rng)];
    }
    row.insert(columns / 2, s < 2 ? "G" : "-");
    text += ">s" + std::to_string(s) + "\n" + row + "\n";
  }
  return Read(text, SequenceKind::Nucleotide);
}

// For mismatches with an exact 3' end, each sequence's bit must be set exactly when its window
// holds only plain bases and a reference site found on its ungapped text begins where the window
// begins, on the primer's strand.
TEST(WindowRules, MismatchCoverageEqualsTheCoverageRuleOnUngappedSequences) {
  const Alignment a = DivergedFamily(5, 60);
  const AlignmentIndex index(a);
  const std::vector<std::size_t> used = UsedColumns(a);
  for (const auto& [k, e] :
       std::vector<std::pair<std::size_t, std::size_t>>{{1, 3}, {2, 2}, {3, 0}}) {
    PickSettings settings;
    settings.minLength = 18;
    settings.maxLength = 24;
    settings.mismatches = k;
    settings.threePrimeExact = e;
    settings.maxDegeneracy = 16;
    CoverageRules rules;
    rules.mismatches = static_cast<int>(k);
    rules.threePrimeExact = static_cast<int>(e);
    std::size_t checked = 0;
    for (const WindowPrimer& w : GrownWindowPrimers(index, settings, 0, used.size())) {
      if (w.primer.empty()) continue;
      ++checked;
      const bool forward = w.direction == PrimerDirection::Forward;
      SCOPED_TRACE(testing::Message() << "K " << k << " E " << e << " " << w.primer);
      const std::vector<std::uint64_t> bits = MatchedSequences(index, w);
      std::size_t covered = 0;
      for (std::size_t s = 0; s < a.rows.size(); ++s) {
        const std::string& row = a.rows[s];
        const bool clean =
            WindowLetters(a, row, used, w.firstPosition, w.positions, "ACGT").has_value();
        std::string ungapped;
        std::size_t begin = 0;
        for (std::size_t c = 0; c < row.size(); ++c) {
          // Records the offset in the ungapped row where the window's first used column falls;
          // gaps before it are not counted.
          if (c == used[w.firstPosition]) begin = ungapped.size();
          if (row[c] != '-') ungapped += row[c];
        }
        bool binds = false;
        for (const ReferenceSite& site : ReferenceSites(w.primer, ungapped, rules)) {
          binds = binds || (site.begin == begin && site.onGivenStrand == forward);
        }
        // Sequence s is bit s % 64 of word s / 64.
        const bool matched = bits[s / 64] >> (s % 64) & 1;
        EXPECT_EQ(matched, clean && binds) << "sequence " << s;
        covered += matched;
      }
      EXPECT_EQ(covered, w.covered);
    }
    // Guards against a setting that offers almost no primers and so checks nothing.
    EXPECT_GT(checked, 20u);
  }
}

// Plain 0 is the baseline: some primers there must carry codes in their last three bases,
// otherwise the later limits would pass trivially.
TEST(WindowRules, NoCodeInThePlainThreePrimeBases) {
  const Alignment a = DivergedFamily(9, 50);
  const AlignmentIndex index(a);
  std::size_t codedEnds = 0;
  for (std::size_t plain : {0, 1, 3, 5}) {
    PickSettings settings;
    settings.plainThreePrime = plain;
    settings.minLength = 16;
    settings.maxLength = 20;
    settings.tmMin = 40;
    settings.maxDegeneracy = 16;  // codes enough, and a quick search
    for (const WindowPrimer& w : GrownWindowPrimers(index, settings, 0, index.Positions().size())) {
      if (w.primer.empty()) continue;
      // Primers are stored 5' to 3' in both directions, so the 3' end is the end of the string;
      // with plain 0 the last three bases are read.
      const std::string end = w.primer.substr(w.primer.size() - std::max<std::size_t>(plain, 3));
      const bool coded = end.find_first_not_of("ACGT") != std::string::npos;
      if (plain == 0) codedEnds += coded;
      if (plain > 0) {
        EXPECT_EQ(w.primer.substr(w.primer.size() - plain).find_first_not_of("ACGT"),
                  std::string::npos)
            << w.primer << " plain " << plain;
      }
    }
  }
  EXPECT_GT(codedEnds, 0u);  // the rule has something to do on this family
}

// The lowest Tm of any member, taken from the member FindExtremeMember picks as lowest.
double LowestTm(const std::string& primer, const ReactionConditions& conditions) {
  return NearestNeighborTmLow(FindExtremeMember(primer, SearchDirection::Lowest, conditions),
                              conditions);
}
// The highest Tm of any member, taken from the member FindExtremeMember picks as highest.
double HighestTm(const std::string& primer, const ReactionConditions& conditions) {
  return NearestNeighborTmHigh(FindExtremeMember(primer, SearchDirection::Highest, conditions),
                               conditions);
}

// Four Tm targets, two open above and two bounded, over lengths 16 to 30. Each offered primer must
// reach the lower bound at its lowest member, stay under the upper bound at its highest, keep its
// length in range and report the Tm it was checked with.
TEST(WindowRules, GrownPrimersMeetTheTmTargetAtTheirFirstLength) {
  const Alignment a = DivergedFamily(3, 80);
  const AlignmentIndex index(a);
  const std::size_t count = index.Positions().size();
  const std::vector<std::tuple<double, std::optional<double>>> targets = {
      {52, std::nullopt}, {58, std::nullopt}, {45, 60.0}, {54, 59.0}};
  for (const auto& [low, high] : targets) {
    PickSettings settings;
    settings.tmMin = low;
    settings.tmMax = high;
    settings.minLength = 16;
    settings.maxLength = 30;
    settings.maxDegeneracy = 32;
    std::size_t offered = 0;
    for (const WindowPrimer& w : GrownWindowPrimers(index, settings, 0, count)) {
      if (w.primer.empty()) continue;
      ++offered;
      SCOPED_TRACE(testing::Message() << low << " " << w.primer);
      const double tmLow = LowestTm(w.primer, settings.conditions);
      EXPECT_NEAR(w.tmLow, tmLow, 1e-9);
      EXPECT_GE(tmLow, low);
      if (high) {
        EXPECT_LE(HighestTm(w.primer, settings.conditions), *high);
      }
      EXPECT_GE(w.length, settings.minLength);
      EXPECT_LE(w.length, settings.maxLength);
      // Stopped one base shorter, the same 3' end offers nothing: the window
      // grew only as far as the Tm needed.
      if (w.length > settings.minLength) {
        PickSettings shorter = settings;
        shorter.maxLength = w.length - 1;
        const bool forward = w.direction == PrimerDirection::Forward;
        // The 3' end position is the last of the window for a forward primer and the first for a
        // reverse one.
        const std::size_t end = forward ? w.firstPosition + w.positions - 1 : w.firstPosition;
        // A range of one position gives a forward and a reverse entry for that 3' end, in that
        // order.
        const std::vector<WindowPrimer> s = GrownWindowPrimers(index, shorter, end, end + 1);
        ASSERT_EQ(s.size(), 2u);
        EXPECT_EQ(s[forward ? 0 : 1].primer, "");
      }
    }
    EXPECT_GT(offered, 0u) << low;
  }
}

// With length fixed at 18, only windows already at 60 degrees are offered; letting them grow to 30
// must offer more windows, some longer than 18.
TEST(WindowRules, TheLengthBoundsWhatTheTmCanReach) {
  const Alignment a = DivergedFamily(4, 60);
  const AlignmentIndex index(a);
  PickSettings settings;
  settings.tmMin = 60;
  settings.maxDegeneracy = 16;  // the Tm is what the test is about
  const auto offered = [&](std::size_t longest) {
    settings.minLength = 18;
    settings.maxLength = longest;
    std::vector<std::size_t> lengths;
    for (const WindowPrimer& w : GrownWindowPrimers(index, settings, 0, index.Positions().size())) {
      if (!w.primer.empty()) lengths.push_back(w.length);
    }
    return lengths;
  };
  const std::vector<std::size_t> fixed = offered(18), free = offered(30);
  EXPECT_GT(free.size(), fixed.size());
  EXPECT_GT(*std::max_element(free.begin(), free.end()), 18u);
  for (std::size_t n : fixed) EXPECT_EQ(n, 18u);
}

// The residues a codon's first two bases allow, with any third base.
std::string TwoBaseTranslations(const std::string& two, CodonTableId code) {
  // A third base of N gives every residue a codon starting with these two bases can translate to,
  // which is what a codon cut after its second base allows.
  return Translations(two + "N", code);
}

// In clamp mode a primer is a clamp of most-used codons plus a core of three or four residues
// whose codons are degenerate; coverage comes from the core alone. The clamp must be the shortest
// that reaches the Tm, and the reported clamp mismatches must equal the fewest base changes to a
// codon of each covered row's residue.
TEST(WindowRules, ClampCoreEndsBeforeTheWobbleAndCoverageIsTheCores) {
  const CodonUsage usage = ReadCodonUsage(ReadText(TestDataFile("Eecoli.cut")));
  EXPECT_EQ(MostUsedCodon(usage, 'K', 1), "AAA");
  EXPECT_EQ(MostUsedCodon(usage, 'L', 1), "CTG");
  // The clamp columns differ between the sequences; the core columns
  // (the last or first four) are conserved up to D/E.
  const Alignment a = Read(
      ">s1\nMKWGHRDLKPDE\n>s2\nMRWGHRDLKPEE\n>s3\nAKYGHRDLKPDD\n>s4\nMKWAHRDIKPDE\n"
      ">s5\nMKWGHRDLKP-E\n",
      SequenceKind::Protein);
  const AlignmentIndex index(a);
  for (double tmMin : {50.0, 60.0}) {
    PickSettings settings;
    settings.mode = ProteinPrimerMode::Clamp;
    settings.codonUsage = usage;
    settings.tmMin = tmMin;
    settings.minLength = 12;
    settings.maxLength = 36;
    settings.slack = 0;
    std::size_t offered = 0;
    for (const WindowPrimer& w : GrownWindowPrimers(index, settings, 0, 12)) {
      if (w.primer.empty()) continue;
      ++offered;
      const bool forward = w.direction == PrimerDirection::Forward;
      SCOPED_TRACE(testing::Message() << tmMin << (forward ? " F " : " R ") << w.primer);
      // Forward: the last codon stops at its second base; reverse: the
      // 3' end pairs with the first base of a codon.
      EXPECT_EQ(w.length, 3 * w.positions - (forward ? 1 : 0));
      EXPECT_EQ(w.primer.size(), w.length);
      EXPECT_GE(LowestTm(w.primer, settings.conditions), tmMin);
      // Padding the forward primer with N lets its last codon slice as three letters; the reverse
      // primer is turned back to the coding strand.
      const std::string text = forward ? w.primer + "N" : ReverseComplement(w.primer);
      const std::size_t core = w.positions - w.clampPositions;
      ASSERT_TRUE(core == 3 || core == 4);
      // The clamp is the most used codon of each clamp residue, and the
      // clamp one residue shorter would not reach the Tm.
      std::string clampPeptide;
      for (std::size_t i = 0; i < w.clampPositions; ++i) {
        // The clamp leads a forward primer and follows the core in a reverse one, in coding order.
        const std::size_t j = forward ? i : core + i;
        const std::string codon = text.substr(3 * j, 3);
        clampPeptide += TranslateCodon(codon, 1);
        EXPECT_EQ(codon, MostUsedCodon(usage, TranslateCodon(codon, 1), 1));
      }
      EXPECT_EQ(w.clampPeptide, clampPeptide);
      // Removing the first three bases of the stored primer takes off one clamp codon at the 5'
      // end; if that keeps the length in range, the shorter primer must fall below the Tm target.
      if (w.clampPositions > 0 && w.length - 3 >= settings.minLength) {
        const std::string shorter = forward ? w.primer.substr(3) : w.primer.substr(3);
        EXPECT_LT(LowestTm(shorter, settings.conditions), tmMin);
      }
      // Coverage: the sequences whose residues the core codons allow,
      // whatever they have under the clamp.
      std::size_t covered = 0;
      double mismatches = 0;
      std::size_t most = 0;
      for (const std::string& row : a.rows) {
        bool all = true;
        for (std::size_t i = 0; i < core && all; ++i) {
          const std::size_t j = forward ? w.clampPositions + i : i;
          const char r = row[w.firstPosition + j];
          const std::string codon = text.substr(3 * j, 3);
          // The forward core's last codon is cut after its second base, so any residue such a
          // codon prefix allows is counted.
          const bool truncated = forward && i + 1 == core;
          const std::string allowed =
              truncated ? TwoBaseTranslations(codon.substr(0, 2), 1) : Translations(codon, 1);
          all = allowed.find(r) != std::string::npos;
        }
        if (!all) continue;
        ++covered;
        std::size_t m = 0;
        // For each clamp residue of a covered row, the fewest base differences between the clamp
        // codon and any codon of that row's residue; 3 is the most a codon can differ.
        for (std::size_t i = 0; i < w.clampPositions; ++i) {
          const std::size_t j = forward ? i : core + i;
          const char r = row[w.firstPosition + j];
          std::size_t fewest = 3;
          for (int c = 0; c < 64; ++c) {
            const std::string other = CodonAt(c);
            if (TranslateCodon(other, 1) != r) continue;
            std::size_t d = 0;
            for (int b = 0; b < 3; ++b) d += other[b] != text[3 * j + b];
            fewest = std::min(fewest, d);
          }
          m += fewest;
        }
        mismatches += static_cast<double>(m);
        most = std::max(most, m);
      }
      EXPECT_EQ(w.covered, covered);
      // The mean is taken over covered sequences only.
      EXPECT_NEAR(w.clampMismatchesMean, mismatches / static_cast<double>(covered), 1e-9);
      EXPECT_EQ(w.clampMismatchesMax, most);
      std::size_t matched = 0;
      for (std::uint64_t word : MatchedSequences(index, w)) matched += std::popcount(word);
      EXPECT_EQ(matched, covered);
    }
    EXPECT_GT(offered, 0u);
  }
  // The HRDLKP window: the forward core over D L K P ends on P's second
  // base, and its peptide shows the motif.
  PickSettings settings;
  settings.mode = ProteinPrimerMode::Clamp;
  settings.codonUsage = usage;
  settings.tmMin = 40;
  settings.minLength = 18;
  settings.slack = 0;
  // The window whose 3' end is at position 9, the P of HRDLKP; the first entry is the forward
  // primer.
  const std::vector<WindowPrimer> w = GrownWindowPrimers(index, settings, 9, 10);
  ASSERT_EQ(w.size(), 2u);
  EXPECT_EQ(w[0].clampPeptide + w[0].corePeptide, "GHRD[IL]KP");
  // The forward core ends on P's second base, and proline codons begin CC.
  EXPECT_EQ(w[0].primer.substr(w[0].primer.size() - 2), "CC");
}

// Empty or comment-only text, a line with too few fields, a bad codon and a non-number are each
// refused.
TEST(CodonUsageInput, MalformedTablesAreRefused) {
  for (const std::string text :
       {"", "#only comments\n", "GCA A 0.2\n", "GCX A 0.2 20.1 300\n", "GCA A 0.2 abc 300\n"}) {
    EXPECT_THROW(ReadCodonUsage(text), CodonUsageError) << text;
  }
  // A line with codon, residue and two numbers is accepted, and its count is read from the fourth
  // field.
  EXPECT_EQ(ReadCodonUsage("GCA A 0.2 20.1\n").count[static_cast<std::size_t>(CodonIndex("GCA"))],
            20.1);
}

// --- pairs: distinct, ranked, described, placed ---

// `sequences` random rows of `columns` bases, with conserved blocks pasted in
// at their columns, then single letters edited: {sequence, column, letter}.
std::string Blocks(std::size_t sequences, std::size_t columns,
                   const std::vector<std::pair<std::size_t, std::string>>& blocks,
                   const std::vector<std::tuple<std::size_t, std::size_t, char>>& edits,
                   unsigned seed) {
  // Every row is random, then the blocks overwrite the same columns in each row, so only the
  // blocks are conserved; the edits are applied last, so they can break a block in one row.
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> base(0, 3);
  std::vector<std::string> rows(sequences);
  for (std::string& row : rows) {
    for (std::size_t c = 0; c < columns; ++c) row += "ACGT"[base(rng)];
    for (const auto& [at, text] : blocks) row.replace(at, text.size(), text);
  }
  for (const auto& [s, c, letter] : edits) rows[s][c] = letter;
  std::string text;
  for (std::size_t s = 0; s < sequences; ++s) {
    text += ">s" + std::to_string(s) + "\n" + rows[s] + "\n";
  }
  return text;
}

// Settings that leave the Tm out of the way, lengths fixed at 18.
PickSettings Loose() {
  // A Tm floor of 20 and a difference of 100 keep the Tm from ruling out any pair.
  PickSettings s;
  s.minLength = s.maxLength = 18;
  s.tmMin = 20;
  s.tmDifference = 100;
  return s;
}

// Loose settings for a random family: short products, and many pairs close
// together.
PickSettings Crowded(double cap, std::size_t pairs) {
  // A minimum product of 40 and a distance of 1 let many overlapping pairs through.
  PickSettings s = Loose();
  s.maxDegeneracy = cap;
  s.minProduct = 40;
  s.distance = 1;
  s.pairs = pairs;
  return s;
}

// Each block is 18 bases, the length Loose fixes, so one primer can fill a block.
const std::string kBlockA = "GCGTACCGATGCAGTCCG", kBlockB = "CCAGTGGCTAGCATCGGA",
                  kBlockC = "GATCGCCTAGGCTTACGG";

// Three conserved blocks give three distinct amplicons (A-B, A-C, B-C); every
// primer of a block lies within the default distance of the block's others.
TEST(PickPairs, ListedPairsAreDistinctAndEachAmpliconComesOnce) {
  // Twelve sequences with blocks A, B and C at columns 40, 200 and 360; primer lengths 16 to 18
  // give several primers per block.
  const Alignment a = Read(Blocks(12, 420, {{40, kBlockA}, {200, kBlockB}, {360, kBlockC}}, {}, 4));
  const AlignmentIndex index(a);
  PickSettings settings = Loose();
  settings.minLength = 16;  // several primers per block
  settings.pairs = 12;
  for (std::size_t distance : {std::size_t{0}, std::size_t{1}, std::size_t{40}}) {
    settings.distance = distance;
    SCOPED_TRACE(distance);
    const PickResult r = PickPrimerPairs(index, settings);
    ASSERT_FALSE(r.pairs.empty());
    // A distance of 0 is checked here with the maximum primer length as the nearness bound.
    const std::size_t near = distance ? distance : settings.maxLength;
    for (std::size_t i = 0; i < r.pairs.size(); ++i) {
      for (std::size_t j = 0; j < i; ++j) {
        const auto apart = [](std::size_t x, std::size_t y) { return x > y ? x - y : y - x; };
        const std::size_t df =
            apart(r.pairs[i].forward.firstPosition, r.pairs[j].forward.firstPosition);
        const std::size_t dr =
            apart(r.pairs[i].reverse.firstPosition + r.pairs[i].reverse.positions,
                  r.pairs[j].reverse.firstPosition + r.pairs[j].reverse.positions);
        // No two listed pairs may have both their forward starts and their reverse ends within
        // that bound of each other.
        EXPECT_FALSE(df <= near && dr <= near) << "pairs " << j + 1 << " and " << i + 1;
      }
    }
    // Which blocks a pair's primers lie in.
    const auto block = [](std::size_t column) {
      // Block A covers columns 40 to 57, B 200 to 217 and C 360 to 377.
      return column >= 40 && column < 58     ? 'A'
             : column >= 200 && column < 218 ? 'B'
             : column >= 360 && column < 378 ? 'C'
                                             : '-';
    };
    std::set<std::string> amplicons;
    std::size_t full = 0;
    for (const PrimerPair& p : r.pairs) {
      // Only pairs that match all twelve sequences name an amplicon.
      if (p.covered < 12) continue;
      ++full;
      amplicons.insert(std::string{block(p.forward.start), block(p.reverse.start)});
    }
    if (distance == 0 || distance == 40) {
      // One pair per amplicon, first.
      EXPECT_EQ(full, 3u);
      EXPECT_EQ(amplicons, (std::set<std::string>{"AB", "AC", "BC"}));
      for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(r.pairs[i].covered, 12u);
    } else {
      // Short distances let the same amplicon come back, slid.
      EXPECT_GT(full, 3u);
    }
  }
}

// Of two amplicons, one matching all twelve sequences with two degenerate
// positions and one matching eleven (a gap in the twelfth) with none: within
// the slack the plain one goes first, without slack the other.
TEST(PickPairs, WithinTheSlackFewerDegeneratePositionsRankFirst) {
  // Edits in s0 and s1 inside block B force two degenerate positions on a primer there; a gap in
  // s2 inside block C leaves a C primer matching eleven. The reverse start is the block's last
  // column: 217 for B, 377 for C.
  const Alignment a = Read(Blocks(12, 420, {{40, kBlockA}, {200, kBlockB}, {360, kBlockC}},
                                  {{0, 205, 'T'}, {1, 212, 'C'}, {2, 368, '-'}}, 9));
  const AlignmentIndex index(a);
  PickSettings settings = Loose();
  for (std::size_t slack : {std::size_t{0}, std::size_t{1}}) {
    settings.slack = slack;
    const PickResult r = PickPrimerPairs(index, settings);
    ASSERT_GE(r.pairs.size(), 2u);
    SCOPED_TRACE(slack);
    EXPECT_EQ(r.pairs[0].forward.start, 40u);
    EXPECT_EQ(r.pairs[0].reverse.start, slack ? 377u : 217u);
    EXPECT_EQ(r.pairs[0].covered, slack ? 11u : 12u);
    // Across the list: coverage falls but for the slack, and of two pairs a
    // later one that matches as many has as many degenerate positions or
    // more.
    for (std::size_t i = 0; i < r.pairs.size(); ++i) {
      for (std::size_t j = i + 1; j < r.pairs.size(); ++j) {
        const PrimerPair &x = r.pairs[i], &y = r.pairs[j];
        EXPECT_LE(y.covered, x.covered + slack);
        if (y.covered >= x.covered) {
          // Pairs compare as (degenerate positions, Tm difference), so Tm difference ranks only
          // ties in degenerate positions.
          EXPECT_LE(std::make_pair(
                        x.forwardDetails.degeneratePositions + x.reverseDetails.degeneratePositions,
                        x.tmDifference),
                    std::make_pair(
                        y.forwardDetails.degeneratePositions + y.reverseDetails.degeneratePositions,
                        y.tmDifference));
        }
      }
    }
  }
}

// A brute-force check of tmMin: the lowest Tm over every member of the primer; infinity if it has
// none.
double LowestMemberTm(const std::string& primer, const ReactionConditions& c) {
  double low = std::numeric_limits<double>::infinity();
  ForEachMember(primer,
                [&](const std::string& m) { low = std::min(low, NearestNeighborTmLow(m, c)); });
  return low;
}

// Three Tm difference limits on the same family: each listed pair's reported Tms must equal the
// lowest member Tms, stay within the limit and reach tmMin.
TEST(PickPairs, TheTwoLowestMembersDifferByTheTmDifferenceAtMost) {
  std::mt19937 rng(2);
  const Alignment a = Read(RandomFamily(rng, 10, 300), SequenceKind::Nucleotide);
  const AlignmentIndex index(a);
  PickSettings settings = Crowded(16, 30);
  settings.slack = 0;  // the Tm difference then ranks ties only
  double widest = 0;
  for (double most : {100.0, 1.0, 0.2}) {
    settings.tmDifference = most;
    const PickResult r = PickPrimerPairs(index, settings);
    ASSERT_FALSE(r.pairs.empty()) << most;
    for (const PrimerPair& p : r.pairs) {
      const double f = LowestMemberTm(p.forward.primer, settings.conditions);
      const double b = LowestMemberTm(p.reverse.primer, settings.conditions);
      EXPECT_NEAR(p.forwardDetails.tmMin, f, 1e-9);
      EXPECT_NEAR(p.reverseDetails.tmMin, b, 1e-9);
      EXPECT_NEAR(p.tmDifference, std::abs(f - b), 1e-9);
      EXPECT_LE(std::abs(f - b), most + 1e-9);
      EXPECT_GE(std::min(f, b), settings.tmMin);
      // The spread seen with no real limit shows that the limits of 1 and 0.2 actually remove
      // pairs.
      if (most == 100) widest = std::max(widest, std::abs(f - b));
    }
  }
  EXPECT_GT(widest, 1.0) << "the limits above bind nothing";
}

// Each listed primer is the one its 3' end offers, grown to the Tm target:
// in clamp mode too, where the clamp grows until the Tm is reached.
TEST(PickPairs, ListedPrimersAreTheGrownPrimersOfTheir3PrimeEnds) {
  // One nucleotide family and one protein family in clamp mode. Each listed primer must equal what
  // GrownWindowPrimers offers at the same 3' end and reach the Tm target.
  const CodonUsage usage = ReadCodonUsage(ReadText(TestDataFile("Eecoli.cut")));
  PickSettings nucleotide;
  nucleotide.minLength = 16;
  nucleotide.tmMin = 56;
  PickSettings clamp;
  clamp.mode = ProteinPrimerMode::Clamp;
  clamp.codonUsage = usage;
  clamp.minLength = 12;
  clamp.maxLength = 36;
  clamp.minProduct = 30;
  clamp.tmMin = 58;
  const std::vector<std::pair<Alignment, PickSettings>> cases = {
      {Read(Blocks(12, 420, {{40, kBlockA}, {200, kBlockB}, {360, kBlockC}}, {}, 4)), nucleotide},
      {Read(">s1\nMKWGHRDLKPDEGSTAVNQMKWGHRDLKPDE\n>s2\nMRWGHRDLKPEEGSHAVNQMRWGHRDLKPEE\n"
            ">s3\nAKYGHRDLKPDDGATCVNQAKYGHRDLKPDD\n>s4\nMKWAHRDIKPDEGSTAWNQMKWAHRDIKPDE\n",
            SequenceKind::Protein),
       clamp}};
  for (const auto& [a, settings] : cases) {
    const AlignmentIndex index(a);
    const std::vector<WindowPrimer> grown =
        GrownWindowPrimers(index, settings, 0, index.Positions().size());
    const PickResult r = PickPrimerPairs(index, settings);
    ASSERT_FALSE(r.pairs.empty());
    for (const PrimerPair& p : r.pairs) {
      SCOPED_TRACE(p.forward.primer + " " + p.reverse.primer);
      // GrownWindowPrimers: forward then reverse for each 3'-terminal position.
      const std::size_t f = p.forward.firstPosition + p.forward.positions - 1;
      EXPECT_EQ(p.forward.primer, grown[2 * f].primer);
      EXPECT_EQ(p.reverse.primer, grown[2 * p.reverse.firstPosition + 1].primer);
      for (const WindowPrimer& w : {p.forward, p.reverse}) {
        EXPECT_GE(LowestTm(w.primer, settings.conditions), settings.tmMin);
        EXPECT_NEAR(w.tmLow, LowestTm(w.primer, settings.conditions), 1e-9);
      }
    }
  }
}

// GC, runs, the 3' end and the peptide, each worked out from the members or
// the rows.
TEST(PickPairs, DescriptionsAgreeWithTheMembers) {
  // Each primer's details are recomputed from its members: GC percentage range, longest
  // single-base run and the rows matched at its five 3' bases. Without slack, codes that win one
  // more sequence are taken, so some primers are degenerate.
  std::mt19937 rng(8);
  const Alignment a = Read(RandomFamily(rng, 9, 200), SequenceKind::Nucleotide);
  const AlignmentIndex index(a);
  PickSettings settings = Crowded(32, 15);
  // Without slack a code that buys one sequence is taken: degenerate primers
  // to check the ranges on.
  settings.slack = 0;
  const PickResult r = PickPrimerPairs(index, settings);
  ASSERT_FALSE(r.pairs.empty());
  std::size_t degenerate = 0;
  for (const PrimerPair& p : r.pairs) {
    for (const auto& [w, d] :
         {std::tie(p.forward, p.forwardDetails), std::tie(p.reverse, p.reverseDetails)}) {
      SCOPED_TRACE(w.primer);
      double gcLow = 100, gcHigh = 0;
      std::size_t run = 0;
      ForEachMember(w.primer, [&](const std::string& m) {
        const auto gc = static_cast<double>(
            std::count_if(m.begin(), m.end(), [](char b) { return b == 'G' || b == 'C'; }));
        gcLow = std::min(gcLow, 100 * gc / static_cast<double>(m.size()));
        gcHigh = std::max(gcHigh, 100 * gc / static_cast<double>(m.size()));
        for (std::size_t i = 0, here = 0; i < m.size(); ++i) {
          // here counts the current run of equal bases and resets to 1 whenever the base changes.
          here = i > 0 && m[i] == m[i - 1] ? here + 1 : 1;
          run = std::max(run, here);
        }
      });
      EXPECT_DOUBLE_EQ(d.gcMin, gcLow);
      EXPECT_DOUBLE_EQ(d.gcMax, gcHigh);
      EXPECT_EQ(d.longestRun, run);
      degenerate += d.degeneratePositions;
      // The 3' end: the rows whose five columns under the primer's 3' end
      // each hold a base of its code there.
      const std::string forward =
          w.direction == PrimerDirection::Forward ? w.primer : ReverseComplement(w.primer);
      std::size_t matched = 0;
      for (const std::string& row : a.rows) {
        bool all = true;
        for (std::size_t k = 0; k < 5; ++k) {
          // Counts back from the window's last position for a forward primer and forward from its
          // first for a reverse one.
          const std::size_t j = w.direction == PrimerDirection::Forward ? w.positions - 1 - k : k;
          const char x = row[index.Positions()[w.firstPosition + j]];
          all = all && CodeBases(forward[j]).find(x) != std::string_view::npos;
        }
        matched += all;
      }
      EXPECT_EQ(d.threePrimeCovered, matched);
    }
  }
  EXPECT_GT(degenerate, 0u) << "no degenerate primer to check the ranges on";
}

// The reference's own positions on an alignment with gaps in the reference
// and insertion columns (a base in one sequence of four).
TEST(PickCoordinatesTest, ReferencePositionsSkipItsGapsAndTheChartItsInsertions) {
  // Column 2 holds a base only in b and column 6 only in c, so both are skipped. The reference has
  // seven bases and gaps at columns 2 and 6.
  const Alignment a = Read(">ref\nAC-GTA-CG\n>b\nACTGTA-CG\n>c\nAC-GTAACG\n>d\nAC-G-A-CG\n");
  const AlignmentIndex index(a);
  ASSERT_EQ(index.Positions(), (std::vector<std::size_t>{0, 1, 3, 4, 5, 7, 8}));
  const PickCoordinates ref(a, "ref");
  EXPECT_EQ(ref.Length(), 7u);
  // Columns 0..8 against the reference's bases.
  const std::vector<std::size_t> upTo = {1, 2, 2, 3, 4, 5, 5, 6, 7};
  const std::vector<std::size_t> from = {1, 2, 3, 3, 4, 5, 6, 6, 7};
  for (std::size_t c = 0; c < a.Columns(); ++c) {
    EXPECT_EQ(ref.PositionUpTo(c), upTo[c]) << c;
    EXPECT_EQ(ref.PositionFrom(c), from[c]) << c;
  }
  for (std::size_t p = 1; p <= ref.Length(); ++p) {
    EXPECT_EQ(ref.PositionUpTo(ref.ColumnOf(p)), p);
    EXPECT_NE(a.rows[0][ref.ColumnOf(p)], '-');
  }
  // ConsensusAxis maps each used position to the reference's own position.
  EXPECT_EQ(ConsensusAxis(index, ref), (std::vector<std::size_t>{1, 2, 3, 4, 5, 6, 7}));
  // d lacks column 4: its own positions run 1 2 3 3 4 5 6 there.
  EXPECT_EQ(ConsensusAxis(index, PickCoordinates(a, "d")),
            (std::vector<std::size_t>{1, 2, 3, 3, 4, 5, 6}));
  // Without a reference, positions are the used columns counted from 1: columns 0, 1, 3 give 1, 2,
  // 4.
  EXPECT_EQ(ConsensusAxis(index, PickCoordinates(a.Columns())),
            (std::vector<std::size_t>{1, 2, 4, 5, 6, 8, 9}));
  // An unknown reference name throws PickSettingsException, and the message quotes the name.
  try {
    PickCoordinates(a, "E. coli");
    ADD_FAILURE() << "an unknown name was taken";
  } catch (const PickSettingsException& e) {
    EXPECT_NE(std::string(e.what()).find("'E. coli'"), std::string::npos) << e.what();
  }
}

// Three blocks with insertion columns inside them (one sequence's bases)
// and a deletion in the reference before them: the starts are the
// reference's own positions, found again by matching the primers on its
// ungapped text, and the regions, in those positions, hold the primers.
TEST(PickPairs, ReferencePositionsAndRegions) {
  // Ten sequences of 440 columns with the three blocks; s0 is the reference.
  std::string text = Blocks(10, 440, {{40, kBlockA}, {200, kBlockB}, {360, kBlockC}}, {}, 6);
  Alignment a = Read(text);
  // Insertion columns: s3 has a base where the others have gaps, inside
  // each block; s0, the reference, lacks columns 10-29.
  const std::vector<std::size_t> insertions = {48, 209, 369};
  for (std::size_t s = 0; s < a.rows.size(); ++s) {
    // Inserting from the highest column down keeps the lower insertion columns at their given
    // places.
    for (auto at = insertions.rbegin(); at != insertions.rend(); ++at) {
      a.rows[s].insert(*at, 1, s == 3 ? 'T' : '-');
    }
  }
  // The reference loses twenty bases, so block A at column 40 becomes reference position 40 - 20 +
  // 1 = 21. With the three inserted gaps the reference has 420 bases.
  for (std::size_t c = 10; c < 30; ++c) a.rows[0][c] = '-';
  const AlignmentIndex index(a);
  std::string ungapped;
  for (char x : a.rows[0]) {
    if (x != '-') ungapped += x;
  }
  const PickCoordinates ref(a, "s0");
  PickSettings settings = Loose();
  settings.minLength = 16;
  settings.pairs = 6;
  settings.distance = 4;
  settings.reference = "s0";
  // The blocks in the reference's positions: A at 21-38, B at 181-198, C at
  // 341-358 (the insertion columns are not the reference's).
  const auto matchesAt = [&](const std::string& primer, std::size_t at) {
    // Checks the primer's codes against the reference's ungapped text at a zero-based offset.
    if (at + primer.size() > ungapped.size()) return false;
    for (std::size_t i = 0; i < primer.size(); ++i) {
      if (CodeBases(primer[i]).find(ungapped[at + i]) == std::string_view::npos) return false;
    }
    return true;
  };
  const std::vector<
      std::tuple<std::optional<PickSettings::Range>, std::optional<PickSettings::Range>,
                 std::optional<PickSettings::Range>>>
      regions = {
          {std::nullopt, std::nullopt, std::nullopt},
          {PickSettings::Range{180, 360}, std::nullopt, std::nullopt},
          {std::nullopt, PickSettings::Range{1, 100}, PickSettings::Range{300, 500}},
          {PickSettings::Range{25, 359}, std::nullopt, std::nullopt},
      };
  for (const auto& [region, forwardRegion, reverseRegion] : regions) {
    settings.region = region;
    settings.forwardRegion = forwardRegion;
    settings.reverseRegion = reverseRegion;
    ASSERT_EQ(PickSettingsError(settings, SequenceKind::Nucleotide, ref), "");
    const PickResult r = PickPrimerPairs(index, settings, ref);
    ASSERT_FALSE(r.pairs.empty());
    for (const PrimerPair& p : r.pairs) {
      SCOPED_TRACE(p.forward.primer + " " + p.reverse.primer);
      // forwardStart and reverseStart are reference positions counted from 1: the forward 5' end
      // and the reverse 5' end, which lies at the higher position.
      const std::size_t f = p.forwardStart, b = p.reverseStart;
      const auto& columns = index.Positions();
      const std::size_t fEnd =
          ref.PositionUpTo(columns[p.forward.firstPosition + p.forward.positions - 1]);
      const std::size_t bFirst = ref.PositionFrom(columns[p.reverse.firstPosition]);
      // Where the reference is matched, its own bases there hold the primer.
      if (MatchedSequences(index, p.forward)[0] & 1) {
        EXPECT_EQ(fEnd, f + p.forward.length - 1);
        // f is counted from 1, so f - 1 is the offset into the ungapped text.
        EXPECT_TRUE(matchesAt(p.forward.primer, f - 1));
      }
      if (MatchedSequences(index, p.reverse)[0] & 1) {
        EXPECT_EQ(bFirst, b - p.reverse.length + 1);
        EXPECT_TRUE(matchesAt(ReverseComplement(p.reverse.primer), bFirst - 1));
      }
      // A forward primer must lie wholly inside both the overall region and the forward region,
      // when given.
      for (const auto& range : {region, forwardRegion}) {
        if (!range) continue;
        EXPECT_GE(f, range->first);
        EXPECT_LE(fEnd, range->last);
      }
      for (const auto& range : {region, reverseRegion}) {
        if (!range) continue;
        EXPECT_GE(bFirst, range->first);
        EXPECT_LE(b, range->last);
      }
    }
    if (!region && !forwardRegion) {
      // s3 has bases in the insertion columns inside every block, so the best pair matches nine of
      // ten.
      EXPECT_EQ(r.pairs[0].covered, 9u);  // s3 has bases in the insertion columns
    }
  }
  // A region the reference does not reach, or one backwards.
  settings.region = PickSettings::Range{421, 500};
  EXPECT_NE(PickSettingsError(settings, SequenceKind::Nucleotide, ref).find("420 bases"),
            std::string::npos);
  settings.region = PickSettings::Range{400, 500};
  // A region starting inside the reference is accepted even though it runs past the end.
  EXPECT_EQ(PickSettingsError(settings, SequenceKind::Nucleotide, ref), "");
  // Reference positions count from 1, so a region starting at 0 is refused.
  settings.region = PickSettings::Range{0, 50};
  EXPECT_NE(PickSettingsError(settings, SequenceKind::Nucleotide, ref), "");
}

// Forty unrelated random sequences leave no conserved window. The diagnostic must report the best
// pair's coverage, or that there is none, then the best single window coverage at the cap, with
// advice.
TEST(PickPairs, AFamilyTooDiverseIsToldWhy) {
  std::mt19937 rng(12);
  std::string text;
  for (int s = 0; s < 40; ++s) {
    std::string row;
    for (int c = 0; c < 300; ++c) row += "ACGT"[std::uniform_int_distribution<int>(0, 3)(rng)];
    text += ">s" + std::to_string(s) + "\n" + row + "\n";
  }
  const Alignment a = Read(text);
  const AlignmentIndex index(a);
  PickSettings settings = Loose();
  settings.maxDegeneracy = 16;
  const PickResult r = PickPrimerPairs(index, settings);
  std::size_t best = 0;
  // Recomputes the best single window coverage to check bestWindowCovered and the number in the
  // message.
  for (const WindowPrimer& w : BestWindowPrimers(index, settings, 0, index.Positions().size())) {
    best = std::max(best, w.covered);
  }
  EXPECT_EQ(r.bestWindowCovered, best);
  const std::string covered =
      r.pairs.empty()
          ? "no pair matches any of the 40 sequences"
          : "the best pair matches " + std::to_string(r.pairs[0].covered) + " of 40 sequences";
  EXPECT_EQ(r.diagnostic, covered +
                              ": no window of this family is conserved enough at degeneracy 16 "
                              "(the best matches " +
                              std::to_string(best) + "); allow more degeneracy or mismatches");
  // A conserved family has nothing to say.
  EXPECT_EQ(
      PickPrimerPairs(AlignmentIndex(Read(Blocks(12, 420, {{40, kBlockA}, {200, kBlockB}}, {}, 3))),
                      Loose())
          .diagnostic,
      "");
}

// Each invalid setting must yield an error that names the command-line option to change; defaults
// and the limit kMaxPickDegeneracy itself must yield none.
TEST(PickSettingsRules, EachRuleNamesItsOption) {
  const auto with = [](auto change) {
    PickSettings s;
    change(s);
    return s;
  };
  using S = PickSettings&;
  const std::vector<std::tuple<PickSettings, SequenceKind, std::string>> cases = {
      {with([](S s) { s.minLength = 20, s.maxLength = 19; }), SequenceKind::Nucleotide, "--length"},
      {with([](S s) { s.maxLength = 101; }), SequenceKind::Nucleotide, "--length"},
      {with([](S s) { s.minLength = 19, s.maxLength = 20; }), SequenceKind::Protein,
       "whole codons"},
      {with([](S s) { s.maxDegeneracy = 2e9; }), SequenceKind::Nucleotide, "--degeneracy"},
      {with([](S s) { s.maxDegeneracy = 0.5; }), SequenceKind::Nucleotide, "--degeneracy"},
      {with([](S s) { s.minProduct = 200, s.maxProduct = 100; }), SequenceKind::Nucleotide,
       "--product"},
      {with([](S s) { s.mode = ProteinPrimerMode::Clamp; }), SequenceKind::Protein,
       "--codon-usage"},
      {with([](S s) { s.tmMin = 60, s.tmMax = 55; }), SequenceKind::Nucleotide, "--tm"},
      {with([](S s) { s.tmDifference = -1; }), SequenceKind::Nucleotide, "--tm-difference"},
      {with([](S s) { s.plainThreePrime = 19; }), SequenceKind::Nucleotide, "--plain-3prime"},
      {with([](S s) {
         s.region = PickSettings::Range{50, 40};
       }),
       SequenceKind::Nucleotide, "--region"},
      {with([](S s) {
         s.reverseRegion = PickSettings::Range{0, 40};
       }),
       SequenceKind::Nucleotide, "--reverse-region"},
      {with([](S s) { s.reference = "ref"; }), SequenceKind::Nucleotide, "--reference"},
  };
  for (const auto& [settings, kind, option] : cases) {
    const std::string error = PickSettingsError(settings, kind);
    EXPECT_NE(error.find(option), std::string::npos) << option << ": " << error;
  }
  // Default settings pass for nucleotides.
  EXPECT_EQ(PickSettingsError(PickSettings(), SequenceKind::Nucleotide), "");
  EXPECT_EQ(PickSettingsError(with([](S s) { s.maxDegeneracy = kMaxPickDegeneracy; }),
                              SequenceKind::Protein),
            "");
  // A protein primer's 3' end is the core's business, not plain bases.
  EXPECT_EQ(PickSettingsError(with([](S s) { s.plainThreePrime = 40; }), SequenceKind::Protein),
            "");
}

// The peptide reads N- to C-terminal whichever strand the primer is on: the
// clamp (lower case) leads a forward primer and ends a reverse one.
TEST(PickLines, PeptidesReadNToCWithTheClampInLowerCase) {
  // The clamp's peptide is lower case: ahead of the core for a forward primer, after it for a
  // reverse one. Without a clamp only the core shows, and a primer with no peptide shows "-".
  WindowPrimer forward;
  forward.clampPeptide = "MK";
  forward.corePeptide = "LW[DE]";
  EXPECT_EQ(PrimerPeptide(forward), "mkLW[DE]");
  WindowPrimer reverse;
  reverse.direction = PrimerDirection::Reverse;
  reverse.clampPeptide = "KP";
  reverse.corePeptide = "HR[DN]";
  EXPECT_EQ(PrimerPeptide(reverse), "HR[DN]kp");
  reverse.clampPeptide.clear();
  EXPECT_EQ(PrimerPeptide(reverse), "HR[DN]");
  EXPECT_EQ(PrimerPeptide(WindowPrimer()), "-");
}

}  // namespace
}  // namespace quillabet
