// The alignment as bit columns, the letters and codes of one position, and
// the set of sequences a window primer matches.
#include <algorithm>
#include <string>

#include "core/genetic/genetic.h"
#include "core/pick/pick_internal.h"
#include "core/sequence/sequence.h"

namespace quillabet {
namespace pick_internal {
namespace {

// The index within the kind's letter list. For nucleotides this becomes the bit used by LetterBits
// and codes_.
std::size_t LetterOf(char c, SequenceKind kind) {
  const std::string_view letters =
      kind == SequenceKind::Nucleotide ? kNucleotideLetters : kResidueLetters;
  return letters.find(c);  // npos for a gap or an ambiguous letter
}

}  // namespace

// The IUPAC code of a set of bases (bit i: kNucleotideLetters[i]).
char BaseCode(std::uint32_t bases) {
  // Tries the codes in kBaseCodes order and returns the first whose base mask equals `bases`
  // exactly. An empty mask, or any set that no code covers, gives "-".
  for (char code : kBaseCodes) {
    std::uint32_t mask = 0;
    for (char b : CodeBases(code)) mask |= 1u << kNucleotideLetters.find(b);
    if (mask == bases) return code;
  }
  return '-';
}

// Bit i is set for each base CodeBases lists, where i is that base's position in
// kNucleotideLetters.
std::uint32_t BasesOf(char code) {
  std::uint32_t mask = 0;
  for (char b : CodeBases(code)) mask |= 1u << kNucleotideLetters.find(b);
  return mask;
}

OptionTable::OptionTable(SequenceKind kind, CodonTableId code) : kind_(kind) {
  // Nucleotide tables stay empty. For residues, residueBases_[r][i] collects every base seen at
  // codon position i among the codons for residue r.
  if (kind_ == SequenceKind::Nucleotide) return;
  // Stays 0 for a stop or for any result not found in kResidueLetters.
  std::uint32_t residueOf[64] = {};  // bit of the codon's residue; 0 for a stop
  for (int c = 0; c < 64; ++c) {
    const std::string codon = CodonAt(c);
    const std::size_t r = kResidueLetters.find(TranslateCodon(codon, code));
    if (r == std::string_view::npos) continue;
    residueOf[c] = 1u << r;
    for (int i = 0; i < 3; ++i) residueBases_[r][i] |= BasesOf(codon[i]);
  }
  // t packs three 4-bit base sets, first position in bits 8 to 11. Triplets with an empty set at
  // any position are skipped. For example, t = 0x3F1 gives sets of 2, 4 and 1 bases, so the factor
  // is 8 plain codons.
  for (std::uint32_t t = 0; t < 4096; ++t) {
    const std::uint32_t m[3] = {t >> 8, (t >> 4) & 15, t & 15};
    if (!m[0] || !m[1] || !m[2]) continue;
    tripletFactor_[t] =
        static_cast<double>(std::popcount(m[0]) * std::popcount(m[1]) * std::popcount(m[2]));
    for (int c = 0; c < 64; ++c) {
      // Codon c is tested with c / 16 as its first base, c / 4 % 4 as its second and c % 4 as its
      // third. The residues of all matching codons are ORed together.
      if ((m[0] >> (c / 16) & 1) && (m[1] >> (c / 4 % 4) & 1) && (m[2] >> (c % 4) & 1)) {
        tripletResidues_[t] |= residueOf[c];
      }
    }
  }
}

// Recomputes the codon count from t instead of reading tripletFactor_, and names each position
// with BaseCode.
Option OptionTable::TripletOption(std::uint32_t t) const {
  const std::uint32_t m[3] = {t >> 8, (t >> 4) & 15, t & 15};
  return {tripletResidues_[t],
          static_cast<double>(std::popcount(m[0]) * std::popcount(m[1]) * std::popcount(m[2])),
          std::string{BaseCode(m[0]), BaseCode(m[1]), BaseCode(m[2])}};
}

std::size_t Count(const std::uint64_t* bits, std::size_t words) {
  std::size_t n = 0;
  for (std::size_t w = 0; w < words; ++w) n += static_cast<std::size_t>(std::popcount(bits[w]));
  return n;
}

// The sequences of `from` whose letter at the column is one of `letters`.
void KeepMatching(const AlignmentIndex& index, std::size_t column, std::uint32_t letters,
                  const std::uint64_t* from, std::uint64_t* to) {
  // ORs the rows of the chosen letters, then intersects the result with `from`. A sequence with a
  // gap or an ambiguous letter at the column sets no letter row there, so it never matches.
  const std::size_t words = index.Words();
  for (std::size_t w = 0; w < words; ++w) to[w] = 0;
  for (std::size_t a = 0; a < index.Letters(); ++a) {
    if (!(letters >> a & 1)) continue;
    const std::uint64_t* bits = index.LetterBits(column, a);
    for (std::size_t w = 0; w < words; ++w) to[w] |= bits[w];
  }
  for (std::size_t w = 0; w < words; ++w) to[w] &= from[w];
}

}  // namespace pick_internal

AlignmentIndex::AlignmentIndex(const Alignment& alignment)
    : kind_(alignment.kind),
      sequences_(alignment.rows.size()),
      words_((alignment.rows.size() + 63) / 64),
      letters_(alignment.kind == SequenceKind::Nucleotide ? 4 : 20) {
  const std::size_t columns = alignment.Columns();
  // Each column holds letters_ + 1 rows of words_ 64-bit words. The extra last row marks every
  // sequence with any non-gap character.
  bits_.assign(columns * (letters_ + 1) * words_, 0);
  codes_.assign(columns * sequences_, kGap);
  for (std::size_t c = 0; c < columns; ++c) {
    std::size_t gaps = 0;
    for (std::size_t s = 0; s < sequences_; ++s) {
      const char x = alignment.rows[s][c];
      const std::uint64_t bit = std::uint64_t{1} << (s % 64);
      if (x == '-') {
        ++gaps;
        continue;
      }
      bits_[(c * (letters_ + 1) + letters_) * words_ + s / 64] |= bit;
      const std::size_t a = pick_internal::LetterOf(x, kind_);
      // codes_ keeps kGap for "-" and kUnknown for a non-gap character outside the letters;
      // otherwise it holds the letter index.
      codes_[c * sequences_ + s] = kUnknown;
      if (a == std::string_view::npos) continue;
      bits_[(c * (letters_ + 1) + a) * words_ + s / 64] |= bit;
      codes_[c * sequences_ + s] = static_cast<std::uint8_t>(a);
    }
    // A column becomes a position only when at most half the sequences have a gap there. With 6
    // sequences, 3 gaps qualify and 4 do not.
    if (gaps * 2 <= sequences_) positions_.push_back(c);
  }
}

std::vector<std::uint64_t> MatchedSequences(const AlignmentIndex& index,
                                            const WindowPrimer& primer) {
  const std::size_t words = index.Words();
  const std::size_t n = primer.positions, k = primer.mismatches;
  // If the length of matchedLetters differs from the window length, no sequence matches.
  if (primer.matchedLetters.size() != n) return std::vector<std::uint64_t>(words, 0);
  // within[m]: the sequences with at most m mismatches so far.
  std::vector<std::vector<std::uint64_t>> within(
      k + 1, std::vector<std::uint64_t>(words, ~std::uint64_t{0}));
  std::vector<std::uint64_t> match(words), known(words);
  const auto& positions = index.Positions();
  const bool forward = primer.direction == PrimerDirection::Forward;
  // The clamp is a consensus that need not match.
  const std::size_t coreFirst = forward ? primer.clampPositions : 0;
  // Clamp positions are left out at the 5' end of the primer. Forward primers skip the first
  // clampPositions, and reverse primers skip the last.
  const std::size_t coreEnd = forward ? n : n - primer.clampPositions;
  for (std::size_t j = coreFirst; j < coreEnd; ++j) {
    const std::size_t column = positions[primer.firstPosition + j];
    if (j > coreFirst) {
      // A sequence with BaseBits set in any column skipped between two consecutive positions drops
      // out of every mismatch level.
      for (std::size_t c = positions[primer.firstPosition + j - 1] + 1; c < column; ++c) {
        for (auto& bits : within) {
          for (std::size_t w = 0; w < words; ++w) bits[w] &= ~index.BaseBits(c)[w];
        }
      }
    }
    std::fill(match.begin(), match.end(), 0);
    std::fill(known.begin(), known.end(), 0);
    for (std::size_t a = 0; a < index.Letters(); ++a) {
      const std::uint64_t* bits = index.LetterBits(column, a);
      const bool in = primer.matchedLetters[j] >> a & 1;
      for (std::size_t w = 0; w < words; ++w) {
        known[w] |= bits[w];
        if (in) match[w] |= bits[w];
      }
    }
    // The threePrimeExact positions nearest the 3' end allow no mismatch. That is the end of the
    // window for a forward primer and its start for a reverse primer.
    const bool tail = (forward ? n - 1 - j : j) < primer.threePrimeExact;
    // m descends, so within[m - 1] still holds the previous position's value when it is read.
    for (std::size_t m = k + 1; m-- > 0;) {
      for (std::size_t w = 0; w < words; ++w) {
        std::uint64_t next = within[m][w] & match[w];
        // A mismatch is counted only against a known letter, so gaps and ambiguous letters fall
        // out of all levels. With k = 1, a sequence that differs at one core position ends in
        // within[1] but not in within[0].
        if (m > 0 && !tail) next |= within[m - 1][w] & known[w] & ~match[w];
        within[m][w] = next;
      }
    }
  }
  return within[k];
}

}  // namespace quillabet
