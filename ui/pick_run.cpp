/*
 * Loads alignments and codon usage files for the primer picker and runs the pick itself, turning
 * file and parse failures into a PickInputError that names the file. ComputePick first builds a
 * PickChart of the best coverage at each position, or reuses the previous chart when its index and
 * settings still fit. It then runs PickPrimerPairs, splitting the progress between the two steps
 * and returning nullopt once a stop is requested. WindowPeptide reads back, for a protein
 * alignment, the most frequent residue at each position among the sequences a window primer
 * matches.
 */
#include "ui/pick_run.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <bit>

#include "io/alignment_file.h"
#include "io/files.h"
#include "io/mafft.h"

namespace quillabet::ui {
namespace {

QString NameOf(const QString& path) { return QFileInfo(path).fileName(); }

[[noreturn]] void Refuse(const QString& path, const QString& why) {
  // Every refusal reads "name: reason", with only the file name and not its folder.
  throw PickInputError((NameOf(path) + QStringLiteral(": ") + why).toStdString());
}

// The file's bytes, named by the local encoding of its path.
std::string ReadWhole(const QString& path) {
  try {
    // encodeName gives the path in the local 8-bit encoding that file functions expect.
    return io::ReadWholeFile(QFile::encodeName(path).toStdString());
  } catch (const io::FileError& e) {
    // Refuse throws, so control never falls off the end without a value.
    Refuse(path, QString::fromStdString(e.what()));
  }
}

// The residue each letter index of a protein index stands for, learnt from
// an index of the twenty residues, so that it never drifts from the core's
// order.
const std::array<char, 32>& ResidueOfLetter() {
  // Built once, on the first call; C++ runs this static initialisation once even when several
  // threads call at the same time.
  static const std::array<char, 32> residues = [] {
    constexpr std::string_view kResidues = "ACDEFGHIKLMNPQRSTVWY";
    Alignment a;
    a.kind = SequenceKind::Protein;
    a.rows = {std::string(kResidues), std::string(kResidues)};
    const AlignmentIndex index(a);
    std::array<char, 32> r{};
    // Letter indices that no residue produced read as 'X'.
    r.fill('X');
    for (std::size_t c = 0; c < kResidues.size(); ++c) {
      const std::uint8_t letter = index.ColumnLetters(c)[0];
      // Letter indices of 32 and over are skipped rather than written past the array.
      if (letter < r.size()) r[letter] = kResidues[c];
    }
    return r;
  }();
  return residues;
}

}  // namespace

std::optional<LoadedAlignment> LoadAlignment(const QString& path, std::optional<SequenceKind> kind,
                                             std::stop_token stop) {
  // A path of only spaces counts as no path.
  if (path.trimmed().isEmpty()) {
    throw PickInputError("Open an alignment (FASTA, Clustal or Stockholm), or drop one here.");
  }
  LoadedAlignment loaded;
  loaded.path = path;
  loaded.kindChosen = kind;
  std::optional<io::AlignmentFile> file;
  try {
    file = io::LoadAlignmentFile(QFile::encodeName(path).toStdString(), kind, stop);
  } catch (const io::FileError& e) {
    Refuse(path, QString::fromStdString(e.what()));
  } catch (const AlignmentError& e) {
    Refuse(path, QString::fromStdString(e.what()));
  } catch (const io::MafftError& e) {
    // When the alignment tool is missing, the message says how to proceed; other tool errors pass
    // on their own text.
    Refuse(path, e.notInstalled ? QStringLiteral("the sequences are not aligned and MAFFT is not "
                                                 "installed (Debian package mafft): install it, "
                                                 "or open an aligned file")
                                : QString::fromStdString(e.what()));
  }
  // No file and no exception is passed on to the caller as no alignment.
  if (!file) return std::nullopt;
  const Alignment& a = file->alignment;
  loaded.alignedByMafft = file->alignedByMafft;
  loaded.format = a.format;
  loaded.kind = a.kind;
  loaded.kindDetected = a.kindDetected;
  loaded.columns = a.Columns();
  // Shared and const, so charts and outcomes hold the very same index; PickChart::Fits compares
  // indices by address.
  loaded.index = std::make_shared<const AlignmentIndex>(a);
  return loaded;
}

CodonUsage ReadCodonUsageFile(const QString& path) {
  try {
    return ReadCodonUsage(ReadWhole(path));
  } catch (const CodonUsageError& e) {
    Refuse(path, QString::fromStdString(e.what()));
  }
}

bool PickChart::Fits(const AlignmentIndex& on, const PickSettings& s) const {
  // Codon usages match when both are absent, or when both are present with the same count; their
  // contents are not compared.
  const auto same = [](const std::optional<CodonUsage>& a, const std::optional<CodonUsage>& b) {
    return a.has_value() == b.has_value() && (!a || a->count == b->count);
  };
  return index.get() == &on && minLength == s.minLength && maxLength == s.maxLength &&
         maxDegeneracy == s.maxDegeneracy && code == s.code && mode == s.mode &&
         same(codonUsage, s.codonUsage);
}

namespace {

PickChart ChartOf(std::shared_ptr<const AlignmentIndex> owned, const PickSettings& settings,
                  const std::stop_token& stop, const std::function<void(double)>& progress) {
  const AlignmentIndex& index = *owned;
  PickChart chart;
  chart.index = std::move(owned);
  chart.minLength = settings.minLength;
  chart.maxLength = settings.maxLength;
  chart.maxDegeneracy = settings.maxDegeneracy;
  chart.code = settings.code;
  chart.mode = settings.mode;
  chart.codonUsage = settings.codonUsage;
  const std::size_t count = index.Positions().size();
  // Every position starts at 0; each slot then keeps the highest coverage seen for it.
  chart.forwardBest.assign(count, 0);
  chart.reverseBest.assign(count, 0);
  // Only the shortest windows are searched: a longer window at the same 5'
  // end never matches more, except in clamp mode, where the core moves with
  // the length.
  PickSettings shortest = settings;
  if (index.Kind() == SequenceKind::Nucleotide) {
    shortest.maxLength = shortest.minLength;
  } else if (settings.mode == ProteinPrimerMode::Degenerate) {
    // Rounds the minimum up to whole codons: a minimum of 7 gives (7 + 2) / 3 * 3 = 9, and 9 stays
    // 9.
    shortest.minLength = shortest.maxLength = (shortest.minLength + 2) / 3 * 3;
  }
  constexpr std::size_t kChunk = 256;
  // Chunks of 256 start positions let a stop take effect between chunks and give progress steps:
  // with 1000 positions, progress reads 0, 0.256, 0.512 and 0.768.
  for (std::size_t first = 0; first < count && !stop.stop_requested(); first += kChunk) {
    progress(static_cast<double>(first) / static_cast<double>(count));
    for (const WindowPrimer& w : BestWindowPrimers(index, shortest, first, first + kChunk)) {
      const bool forward = w.direction == PrimerDirection::Forward;
      std::size_t& best =
          forward ? chart.forwardBest[w.firstPosition]
                  : chart.reverseBest[w.firstPosition + std::max<std::size_t>(w.positions, 1) - 1];
      best = std::max(best, w.covered);
    }
  }
  return chart;
}

}  // namespace

std::optional<PickOutcome> ComputePick(std::shared_ptr<const LoadedAlignment> alignment,
                                       PickSettings settings,
                                       std::shared_ptr<const PickChart> previous,
                                       std::stop_token stop,
                                       const std::function<void(double)>& progress) {
  const AlignmentIndex& index = *alignment->index;
  PickOutcome outcome;
  outcome.alignment = alignment;
  // The callback is cleared before the copy goes into the outcome, so the stored settings keep no
  // callback that refers to this call's locals.
  settings.progress = nullptr;
  outcome.settings = settings;
  // The chart takes about as long as the pairs, when it is not kept.
  const bool keep = previous && previous->Fits(index, settings);
  // The chart takes progress 0 to 0.5 and the pairs 0.5 to 1; a kept chart leaves the pairs the
  // whole range. At a pair share of 0.4, progress is 0.5 + 0.5 * 0.4 = 0.7.
  const double pairsFrom = keep ? 0 : 0.5;
  if (keep) {
    outcome.chart = std::move(previous);
  } else {
    outcome.chart = std::make_shared<const PickChart>(
        ChartOf(alignment->index, settings, stop, [&](double share) { progress(0.5 * share); }));
  }
  if (stop.stop_requested()) return std::nullopt;

  settings.progress = [&](double share) {
    progress(pairsFrom + (1 - pairsFrom) * share);
    // Answers false once a stop is requested, the signal for PickPrimerPairs to give up.
    return !stop.stop_requested();
  };
  try {
    outcome.result = PickPrimerPairs(index, settings);
  } catch (const PickCancelled&) {
    return std::nullopt;
  }
  // A stop that arrives after the pick has finished still discards its result.
  if (stop.stop_requested()) return std::nullopt;
  return outcome;
}

std::string WindowPeptide(const AlignmentIndex& index, const WindowPrimer& primer) {
  if (index.Kind() != SequenceKind::Protein || primer.primer.empty()) return {};
  // matched holds one bit per sequence across Words() 64-bit words; ANDing it with a letter's bits
  // and counting the ones gives how many matched sequences have that letter.
  const std::vector<std::uint64_t> matched = MatchedSequences(index, primer);
  const auto& residueOf = ResidueOfLetter();
  std::string peptide;
  for (std::size_t j = 0; j < primer.positions; ++j) {
    const std::size_t column = index.Positions()[primer.firstPosition + j];
    // top starts past the last letter, so a column where no matched sequence has any letter yields
    // 'X'.
    std::size_t most = 0, top = index.Letters();
    for (std::size_t letter = 0; letter < index.Letters(); ++letter) {
      const std::uint64_t* bits = index.LetterBits(column, letter);
      std::size_t n = 0;
      for (std::size_t w = 0; w < index.Words(); ++w) {
        n += static_cast<std::size_t>(std::popcount(bits[w] & matched[w]));
      }
      // Letters come in the core's order: the alphabetically first wins a tie.
      if (n > most || (n == most && n > 0 && residueOf[letter] < residueOf[top])) {
        most = n;
        top = letter;
      }
    }
    peptide += top < index.Letters() ? residueOf[top] : 'X';
  }
  return peptide;
}

}  // namespace quillabet::ui
