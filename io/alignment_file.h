// An alignment file as both fronts open it: read whole, and aligned by MAFFT
// first when it holds unaligned FASTA.
#pragma once

#include <optional>
#include <stop_token>
#include <string>

#include "core/alignment/alignment.h"

namespace quillabet::io {

struct AlignmentFile {
  Alignment alignment;
  bool alignedByMafft = false;
};

// Reads the file at `path` (a pipe or FIFO too); `kind` overrides the
// detection. nullopt when `stop` ends it first. Throws FileError,
// AlignmentError or MafftError.
std::optional<AlignmentFile> LoadAlignmentFile(const std::string& path,
                                               std::optional<SequenceKind> kind,
                                               std::stop_token stop = {});

}  // namespace quillabet::io
