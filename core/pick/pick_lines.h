// The ranked pairs and the best window primers as text: the fields of the
// command line's lines, which the window's table shows too.
#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "core/pick/pick.h"

namespace quillabet {

// RANK FORWARD F_START REVERSE R_START PRODUCT F_COVERED R_COVERED
// PAIR_COVERED SEQUENCES F_DEGENERACY R_DEGENERACY F_TM_MIN F_TM_MAX R_TM_MIN
// R_TM_MAX WORST_DG F_GC R_GC F_RUN R_RUN F_3END R_3END F_HAIRPIN_DG
// R_HAIRPIN_DG EXACT F_PEPTIDE R_PEPTIDE F_CLAMP_MM R_CLAMP_MM.
constexpr std::size_t kPairFields = 30;
const std::array<const char*, kPairFields>& PairFieldNames();
// START is 1-based; temperatures have one decimal, energies two, and a
// temperature or an energy that does not exist reads "none". GC is the range
// over the members in whole per cent ("40-55"), EXACT yes or no, the clamp's
// mismatches MEAN/MOST; a field that does not apply (a peptide of a
// nucleotide primer) reads "-". `rank` is 1-based.
std::array<std::string, kPairFields> PairFields(const PrimerPair& pair, std::size_t rank,
                                                std::size_t sequences);

// What a protein primer codes, N- to C-terminal, the clamp in lower case:
// "mkLW[DE]" for a forward primer, whose clamp comes first, "HRD[LI]kp" for
// a reverse one; "-" for a nucleotide primer.
std::string PrimerPeptide(const WindowPrimer& primer);

// DIRECTION START LENGTH PRIMER DEGENERACY COVERED SEQUENCES.
std::string WindowLine(const WindowPrimer& primer, std::size_t sequences);

// What was read and searched: "FASTA (aligned by mafft), 8 sequences, 261
// columns, nucleotide (detected); 486 windows", and the windows the greedy
// heuristic solved when there are any.
struct PickSummaryFacts {
  AlignmentFormat format = AlignmentFormat::Fasta;
  bool alignedByMafft = false;
  std::size_t sequences = 0, columns = 0;
  SequenceKind kind = SequenceKind::Nucleotide;
  bool kindDetected = true;
  std::size_t windows = 0, heuristicWindows = 0;
};
std::string PickSummary(const PickSummaryFacts& facts);

// The fields joined by tabs.
template <std::size_t N>
std::string TabLine(const std::array<std::string, N>& fields) {
  std::string line;
  for (std::size_t i = 0; i < N; ++i) line += (i ? "\t" : "") + fields[i];
  return line;
}

}  // namespace quillabet
