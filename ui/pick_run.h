// The work behind "Design from alignment…", run off the UI thread: reading
// an alignment file (unaligned FASTA through MAFFT), and the ranked pairs with
// the best coverage reachable at each position.
#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <vector>

#include "core/alignment/alignment.h"
#include "core/pick/pick.h"

namespace quillabet::ui {

// The one message the window shows for a file it cannot use.
struct PickInputError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct LoadedAlignment {
  QString path;
  std::optional<SequenceKind> kindChosen;  // what the file was read with
  AlignmentFormat format = AlignmentFormat::Fasta;
  SequenceKind kind = SequenceKind::Nucleotide;
  bool kindDetected = true;
  bool alignedByMafft = false;
  std::size_t columns = 0;
  std::shared_ptr<const AlignmentIndex> index;
};

// Reads the file as io::LoadAlignmentFile does (unaligned FASTA through
// MAFFT) and indexes it; `kind` overrides the detection. Empty when `stop`
// ends it first; throws PickInputError naming the file.
std::optional<LoadedAlignment> LoadAlignment(const QString& path, std::optional<SequenceKind> kind,
                                             std::stop_token stop);

// Reads a codon usage table file; throws PickInputError.
CodonUsage ReadCodonUsageFile(const QString& path);

// For each consensus position, the most sequences a primer of any length
// matches when its 5' end is there (forward: the window's first position;
// reverse: its last); 0 where none does.
struct PickChart {
  std::vector<std::size_t> forwardBest, reverseBest;
  // What it was found for: the alignment and the settings of the windows.
  std::shared_ptr<const AlignmentIndex> index;
  std::size_t minLength = 0, maxLength = 0;
  double maxDegeneracy = 0;
  CodonTableId code = 1;
  ProteinPrimerMode mode = ProteinPrimerMode::Degenerate;
  std::optional<CodonUsage> codonUsage;
  // Whether it answers these settings on this alignment (the product range,
  // the pairs and the conditions do not change it).
  bool Fits(const AlignmentIndex& index, const PickSettings& settings) const;
};

struct PickOutcome {
  std::shared_ptr<const LoadedAlignment> alignment;
  PickSettings settings;  // without the progress hook
  PickResult result;
  std::shared_ptr<const PickChart> chart;
};

// The pairs and the chart; `previous` is kept when it fits. `progress` hears
// the share done (0 to 1). Empty when `stop` ends it first.
std::optional<PickOutcome> ComputePick(std::shared_ptr<const LoadedAlignment> alignment,
                                       PickSettings settings,
                                       std::shared_ptr<const PickChart> previous,
                                       std::stop_token stop,
                                       const std::function<void(double)>& progress);

// The residues a forward protein primer stands on: at each position the
// commonest residue of the sequences it matches (the first in alphabetical
// order on a tie).
std::string WindowPeptide(const AlignmentIndex& index, const WindowPrimer& primer);

}  // namespace quillabet::ui
