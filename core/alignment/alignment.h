// Multiple alignments read from text: aligned FASTA, Clustal and Stockholm,
// recognised from their content, and the letters judged nucleotide or protein.
#pragma once

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace quillabet {

enum class AlignmentFormat { Fasta, Clustal, Stockholm };
enum class SequenceKind { Nucleotide, Protein };

struct Alignment {
  AlignmentFormat format = AlignmentFormat::Fasta;
  SequenceKind kind = SequenceKind::Nucleotide;
  bool kindDetected = true;  // false when the caller chose the kind
  std::vector<std::string> names;
  // Upper case, one gap character "-" (a "." reads as a gap); a nucleotide U
  // reads as T. Every row has the same length.
  std::vector<std::string> rows;
  std::size_t Columns() const { return rows.empty() ? 0 : rows.front().size(); }
};

// What the text holds: an alignment, or plain FASTA records of differing
// lengths without gaps, which an aligner must align first.
struct AlignmentText {
  std::optional<Alignment> alignment;
  bool needsAligning = false;
};

// The one message a caller shows for input that is not a usable alignment.
struct AlignmentError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Reads the text; `kind` overrides the detection. Throws AlignmentError for
// an empty text, an unknown format, fewer than two sequences, rows of
// differing lengths in an aligned file, a letter outside the kind's alphabet
// and a row of gaps only.
AlignmentText ReadAlignment(std::string_view text, std::optional<SequenceKind> kind = std::nullopt);

// Nucleotide when at least nine in ten of the letters are A, C, G, T, U or N
// and every letter is a nucleotide code.
SequenceKind DetectSequenceKind(const std::vector<std::string>& rows);

const char* FormatName(AlignmentFormat format);
const char* KindName(SequenceKind kind);

}  // namespace quillabet
