// A design file: every input of the design window and of its analysis
// windows as the user left them, as UTF-8 JSON text. Results that can be
// computed again (degeneracies, Tm reports, the profiles) are not kept:
// opening a design recomputes them. The Ta range is kept as it was shown,
// since the window keeps showing it after the conditions change.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/thermo/thermo.h"

namespace quillabet {

// What typing in one field translates into the other.
enum class AutoTranslation { None, AminoAcidsToForward, ForwardToAminoAcids };

// The N->I / I->N choices of the design window: one of four, or none.
enum class PrimerConversion { None, ForwardNToI, ForwardIToN, ReverseNToI, ReverseIToN };

// The annealing-temperature button: not yet usable, usable (both lowest-Tm
// members searched), or showing the Ta range.
enum class TaState { NotReady, Ready, Shown };

// The Tm profile window's own inputs.
struct ProfileSettings {
  std::string annealAt;  // empty: follows the design's Ta range
  std::string binWidth = "0.5";
  InosineSet set = InosineSet::Low;
  friend bool operator==(const ProfileSettings&, const ProfileSettings&) = default;
};

// The target-coverage window's own inputs.
struct CoverageInputs {
  std::string targetPath;
  int mismatches = 2;
  int threePrimeExact = 3;
  int minLength = 1;
  int maxLength = 3000;
  friend bool operator==(const CoverageInputs&, const CoverageInputs&) = default;
};

// Text inputs hold the field's text as typed (UTF-8, "\n" line breaks), so a
// half-typed number comes back exactly as it was.
struct Design {
  std::string aminoAcids;
  AutoTranslation autoTranslation = AutoTranslation::None;
  std::string forward;
  std::string reverse;
  std::string forwardName = "forward";
  std::string reverseName = "reverse";
  // The lowest- and highest-Tm members of the forward, then the reverse
  // primer, as the four search-result fields hold them.
  std::array<std::string, 4> results;
  std::string seekingTime = "2";
  int code = 1;
  PrimerConversion conversion = PrimerConversion::None;
  TmMethod method = TmMethod::Original;
  ApplicationMode application = ApplicationMode::Pcr;
  std::string monovalent = "50";
  std::string divalent = "1.5";
  std::string dntp = "0.8";
  std::string primer = "500";
  bool excludeErroneous = true;
  std::string productLength = "500";
  bool autoDimers = false;
  std::string dimerThreshold = "70";
  TaState ta = TaState::NotReady;
  // The Ta range as shown, which may be older than the conditions: opening
  // shows it as it was. None while no range is shown, and in files that
  // keep only `ta`; opening a shown range then computes it again.
  std::optional<TaRange> taShown;
  std::string notes;
  ProfileSettings profile;
  std::optional<double> dimerWindowTa;  // none: the window's own default
  CoverageInputs coverage;
  friend bool operator==(const Design&, const Design&) = default;
};

inline constexpr std::string_view kDesignFormat = "quillabet-design";
inline constexpr int kDesignVersion = 1;

struct DesignParse {
  Design design;
  std::string error;  // empty when the text is a design
  // In a recovery copy, the file the design was opened from or last saved
  // to; empty for an untitled design and in design files.
  std::string recoveryOf;
  bool ok() const { return error.empty(); }
};

// Reads a design. Keys left out keep their defaults and unknown keys are
// ignored; text that is not JSON, a wrong type or value and a newer format
// version give one sentence in `error`.
DesignParse ParseDesign(std::string_view text);

// Writes every key, two-space indented, ending with a line break. A number
// field whose text is a plain JSON number is written as that number, so that
// scripts read it as one.
std::string WriteDesign(const Design& design);

// A recovery copy: the design, with the file it belongs to (empty: an
// untitled design) under the key "recovery_of".
std::string WriteRecoveryCopy(const Design& design, std::string_view recoveryOf);

// Every key of the file with its value as one line of text ("true", "50",
// the text itself), nested keys as "profile.bin_width"; in file order.
std::vector<std::pair<std::string, std::string>> DesignKeyValues(const Design& design);

// The reaction conditions the design's fields give, read as the window reads them.
ReactionConditions DesignConditions(const Design& design);

// The short keys of the enumerations, as files and the command line write them.
std::string_view MethodKey(TmMethod method);
std::string_view ApplicationKey(ApplicationMode application);

}  // namespace quillabet
