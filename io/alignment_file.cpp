/*
 * Loads an alignment file by reading its bytes once and parsing them. When the parse reports that
 * the text needs aligning, the same bytes go to MAFFT, and MAFFT's output is parsed in their place
 * with alignedByMafft set. A stop request gives nullopt.
 */
#include "io/alignment_file.h"

#include "io/files.h"
#include "io/mafft.h"

namespace quillabet::io {

std::optional<AlignmentFile> LoadAlignmentFile(const std::string& path,
                                               std::optional<SequenceKind> kind,
                                               std::stop_token stop) {
  AlignmentFile loaded;
  AlignmentText text;
  {
    // The text already read goes to MAFFT: a pipe cannot be read twice.
    const std::string bytes = ReadWholeFile(path);
    text = ReadAlignment(bytes, kind);
    if (text.needsAligning) {
      const std::optional<std::string> aligned = AlignWithMafft(bytes, stop);
      if (!aligned) return std::nullopt;
      text = ReadAlignment(*aligned, kind);
      loaded.alignedByMafft = true;
    }
  }
  if (!text.alignment) throw AlignmentError("MAFFT returned no alignment");
  // A stop that arrives after MAFFT has finished still discards the result.
  if (stop.stop_requested()) return std::nullopt;
  loaded.alignment = std::move(*text.alignment);
  return loaded;
}

}  // namespace quillabet::io
