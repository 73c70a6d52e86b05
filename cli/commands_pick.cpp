/*
 * Implements the pick command, which reads one alignment file. The file may be aligned with mafft
 * on the way in. Options are turned into PickSettings and checked against the alignment and an
 * optional reference row. The rows are then replaced by an index. Depending on --windows, the
 * command prints either the best primer of each window or ranked primer pairs. A summary line goes
 * to standard error.
 */
#include <charconv>
#include <ostream>
#include <string>

#include "cli/cli.h"
#include "core/alignment/alignment.h"
#include "core/pick/pick.h"
#include "core/pick/pick_lines.h"
#include "core/sequence/number.h"
#include "core/sequence/text.h"
#include "core/thermo/thermo.h"
#include "io/alignment_file.h"
#include "io/files.h"
#include "io/mafft.h"

namespace quillabet::cli {
namespace {

// from_chars for an unsigned type rejects a sign, and an overflow is rejected as out of range.
// Both give the same usage error as text below `lowest`.
std::size_t WholeNumber(const std::string& option, const std::string& text, std::size_t lowest) {
  std::size_t value = 0;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || r.ec != std::errc() || r.ptr != text.data() + text.size() || value < lowest) {
    throw UsageError("--" + option + ": '" + text + "' is not a whole number of at least " +
                     std::to_string(lowest));
  }
  return value;
}

// MIN-MAX, two whole numbers.
std::pair<std::size_t, std::size_t> Range(const Invocation& inv, const std::string& option,
                                          std::pair<std::size_t, std::size_t> fallback) {
  const auto v = inv.Value(option);
  if (!v) return fallback;
  // The text is split at the first dash, and both bounds must be at least 1. For example, "18-30"
  // gives {18, 30}, and "-5-30" fails because its MIN is empty.
  const std::size_t dash = v->find('-');
  if (dash == std::string::npos) throw UsageError("--" + option + ": '" + *v + "' is not MIN-MAX");
  const std::size_t low = WholeNumber(option, v->substr(0, dash), 1);
  const std::size_t high = WholeNumber(option, v->substr(dash + 1), 1);
  if (low > high) throw UsageError("--" + option + ": MIN is above MAX in '" + *v + "'");
  return {low, high};
}

// A temperature in Celsius, strictly: the whole text a finite number in range.
double Celsius(const std::string& option, const std::string& text) {
  double value = 0;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || r.ec != std::errc() || r.ptr != text.data() + text.size() ||
      !TemperatureInRange(value)) {
    throw UsageError("--" + option + ": '" + text + "' is not a temperature above " +
                     FormatFixed(kAbsoluteZero, 2) + " C and up to " +
                     FormatFixed(kHighestTemperature, 0) + " C");
  }
  return value;
}

// MIN or MIN-MAX, temperatures (MIN may be negative: the dash that splits
// them is not the first character).
void TmTarget(const Invocation& inv, PickSettings& s) {
  const auto v = inv.Value("tm");
  if (!v) return;
  // The search starts at index 1 so that a leading minus belongs to MIN. For example, "-5-60"
  // splits at index 2 into -5 and 60. "55" has no dash, so substr takes the whole text and only
  // tmMin is set.
  const std::size_t dash = v->find('-', 1);
  s.tmMin = Celsius("tm", v->substr(0, dash));
  if (dash != std::string::npos) s.tmMax = Celsius("tm", v->substr(dash + 1));
}

std::optional<PickSettings::Range> Region(const Invocation& inv, const std::string& option) {
  if (!inv.Value(option)) return std::nullopt;
  // The fallback is never used, because the option was shown to be present above.
  const auto [first, last] = Range(inv, option, {0, 0});
  return PickSettings::Range{first, last};
}

PickSettings Settings(const Invocation& inv, SequenceKind kind) {
  PickSettings s;
  s.conditions = inv.Conditions();
  std::tie(s.minLength, s.maxLength) = Range(inv, "length", {18, 30});
  std::tie(s.minProduct, s.maxProduct) = Range(inv, "product", {80, 1500});
  if (const auto d = inv.Value("degeneracy")) {
    s.maxDegeneracy = static_cast<double>(WholeNumber("degeneracy", *d, 1));
  }
  if (const auto n = inv.Value("pairs")) s.pairs = WholeNumber("pairs", *n, 1);
  if (const auto n = inv.Value("threads")) {
    // A larger thread count is quietly lowered to 256. For example, "--threads 1000" gives 256.
    s.threads = static_cast<unsigned>(std::min<std::size_t>(WholeNumber("threads", *n, 1), 256));
  }
  TmTarget(inv, s);
  if (inv.Value("tm-difference")) {
    s.tmDifference = inv.Number("tm-difference", s.tmDifference);
    // The check is written negated so that a NaN also fails it. The largest allowed difference is
    // the full span from absolute zero up to the highest temperature.
    if (!(s.tmDifference >= 0 && s.tmDifference <= kHighestTemperature - kAbsoluteZero)) {
      throw UsageError("--tm-difference: '" + *inv.Value("tm-difference") +
                       "' is not a difference of temperatures, 0 or more");
    }
  }
  const auto whole = [&](const std::string& option, std::size_t fallback, std::size_t lowest) {
    const auto v = inv.Value(option);
    return v ? WholeNumber(option, *v, lowest) : fallback;
  };
  s.plainThreePrime = whole("plain-3prime", s.plainThreePrime, 0);
  // Slack changes only when the option is given; otherwise the default in PickSettings stays.
  if (inv.Value("slack")) s.slack = whole("slack", 0, 0);
  s.mismatches = whole("mismatches", s.mismatches, 0);
  s.threePrimeExact = whole("three-prime-exact", s.threePrimeExact, 0);
  s.distance = whole("distance", s.distance, 1);
  if (const auto name = inv.Value("reference")) s.reference = *name;
  s.region = Region(inv, "region");
  s.forwardRegion = Region(inv, "forward-region");
  s.reverseRegion = Region(inv, "reverse-region");
  s.code = inv.GeneticCode();
  s.mode = inv.Choice("mode", {"degenerate", "clamp"}, "degenerate") == "clamp"
               ? ProteinPrimerMode::Clamp
               : ProteinPrimerMode::Degenerate;
  // The codon usage table is read only for a protein alignment in clamp mode. For a nucleotide
  // alignment, neither option is read here.
  if (kind == SequenceKind::Protein && s.mode == ProteinPrimerMode::Clamp) {
    const auto path = inv.Value("codon-usage");
    if (!path) {
      throw UsageError(
          "--mode clamp needs --codon-usage FILE, an EMBOSS .cut table such as "
          "/usr/share/EMBOSS/data/CODONS/Ehuman.cut");
    }
    try {
      s.codonUsage = ReadCodonUsage(io::ReadWholeFile(*path));
    } catch (const io::FileError& e) {
      throw UsageError("cannot read the codon usage table '" + *path + "': " + e.what());
    } catch (const CodonUsageError& e) {
      throw UsageError("--codon-usage: " + *path + ": " + e.what());
    }
  }
  return s;
}

}  // namespace

int RunPick(const Invocation& inv) {
  const std::vector<std::string>& files = inv.Sequences();
  if (files.size() != 1) {
    throw UsageError("pick: takes one alignment file, got " + std::to_string(files.size()));
  }
  std::optional<SequenceKind> kind;
  if (const auto k = inv.Value("kind")) {
    // The option is known to be present, so Choice only checks its value; the empty fallback is
    // never returned.
    kind = inv.Choice("kind", {"nucleotide", "protein"}, "") == "protein"
               ? SequenceKind::Protein
               : SequenceKind::Nucleotide;
  }
  // The mode is checked here, before the alignment is loaded, so a bad --mode fails before any
  // file work or mafft run.
  inv.Choice("mode", {"degenerate", "clamp"}, "degenerate");
  const std::string& path = files[0];
  const std::string shownPath = Printable(path);
  Alignment alignment;
  bool aligned = false;
  try {
    io::AlignmentFile file = *io::LoadAlignmentFile(path, kind);
    alignment = std::move(file.alignment);
    aligned = file.alignedByMafft;
  } catch (const io::FileError& e) {
    throw UsageError("cannot read the alignment '" + path + "': " + e.what());
  } catch (const AlignmentError& e) {
    // A file that is read but holds no usable alignment ends the command with status 1, not with a
    // usage error.
    inv.Err() << "quillabet-cli: " << shownPath << ": " << Printable(e.what()) << '\n';
    return 1;
  } catch (const io::MafftError& e) {
    inv.Err() << "quillabet-cli: " << shownPath << ": "
              << (e.notInstalled ? "the sequences are not aligned and mafft is not installed "
                                   "(Debian package mafft); install it or give an aligned file"
                                 : e.what())
              << '\n';
    return 1;
  }
  const PickSettings settings = Settings(inv, alignment.kind);
  // Coordinates start from the plain column count, and a --reference row replaces them.
  PickCoordinates coordinates(alignment.Columns());
  try {
    if (settings.reference) coordinates = PickCoordinates(alignment, *settings.reference);
  } catch (const PickSettingsException& e) {
    throw UsageError(e.what());
  }
  if (const std::string error = PickSettingsError(settings, alignment.kind, coordinates);
      !error.empty()) {
    throw UsageError(error);
  }
  const AlignmentIndex index(alignment);
  const std::size_t columns = alignment.Columns();
  // The column count was saved above before the rows are released, and the summary uses that saved
  // count.
  std::vector<std::string>().swap(alignment.rows);  // the index holds what the search needs
  std::size_t windows = 0, heuristic = 0;
  std::string diagnostic;
  if (inv.Has("windows")) {
    constexpr std::size_t kChunk = 256;
    // Windows are searched 256 positions at a time. Every window returned is counted, including
    // non-exact ones, but only windows with a primer are printed.
    for (std::size_t first = 0; first < index.Positions().size(); first += kChunk) {
      for (const WindowPrimer& w : BestWindowPrimers(index, settings, first, first + kChunk)) {
        ++windows;
        heuristic += !w.exact;
        if (!w.primer.empty()) inv.Out() << WindowLine(w, index.Sequences()) << '\n';
      }
    }
  } else {
    const PickResult result = PickPrimerPairs(index, settings, coordinates);
    diagnostic = result.diagnostic;
    windows = result.windows;
    heuristic = result.heuristicWindows;
    std::size_t rank = 0;
    for (const PrimerPair& p : result.pairs) {
      // Ranks start at 1, in the order PickPrimerPairs returns the pairs.
      inv.Out() << TabLine(PairFields(p, ++rank, index.Sequences())) << '\n';
    }
  }
  inv.Err() << "quillabet-cli: " << shownPath << ": "
            << PickSummary({alignment.format, aligned, index.Sequences(), columns, alignment.kind,
                            alignment.kindDetected, windows, heuristic})
            << '\n';
  if (!diagnostic.empty()) inv.Err() << "quillabet-cli: " << path << ": " << diagnostic << '\n';
  return 0;
}

}  // namespace quillabet::cli
