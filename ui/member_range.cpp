// The status line: how many plain members each primer stands for and the Tm
// range they span, exact, recomputed on every change that can alter it.
#include <QLabel>

#include "core/search/extremes.h"
#include "core/search/search.h"
#include "core/sequence/number.h"
#include "core/sequence/sequence.h"
#include "core/thermo/thermo.h"
#include "ui/design_window.h"
#include "ui/fields.h"

namespace quillabet::ui {
namespace {

// A temperature as a reader expects it: rounded as the Tm reports round,
// then always one decimal and a leading zero ("-32.0", "0.5").
QString Celsius(double tm) { return QString::number(ReadNumber(FormatTemperature(tm)), 'f', 1); }

}  // namespace

QString DesignWindow::memberRangeOf(const QString& primerText, const char* name) {
  const std::string upper = ToUpper(ToCore(primerText));
  if (upper.empty()) return QString();
  const double members = CountMembers(upper);
  QString line = QStringLiteral("%1 primer: %2 member%3")
                     .arg(QString::fromLatin1(name))
                     .arg(members > kMemberCountCap ? QStringLiteral("over 1E+300")
                                                    : FromCore(FormatNumber(members)).trimmed())
                     .arg(members == 1 ? QString() : QStringLiteral("s"));
  // The degeneracy label counts a gap as nothing; a member has a base there.
  if (upper.find('-') != std::string::npos) line += QStringLiteral(" (a gap taken as any base)");
  if (upper.size() > kExactRangeLimit) {
    return line + QStringLiteral(", Tm range shown up to %1 letters").arg(kExactRangeLimit);
  }
  // Under ordinary conditions the exact members take microseconds; only
  // absurd concentrations (a denominator changing sign over the members)
  // can make them slow, and then typing must not wait for them.
  const ReactionConditions c = conditions();
  const QString noTm = QStringLiteral(", ") + FromCore(NoTmReason(c));
  if (!UsableConditions(c)) return line + noTm;
  const auto lowest = FindExtremeMemberWithin(upper, SearchDirection::Lowest, c, kExactRangeBudget);
  const auto highest =
      lowest ? FindExtremeMemberWithin(upper, SearchDirection::Highest, c, kExactRangeBudget)
             : std::nullopt;
  if (!lowest || !highest) {
    return line + QStringLiteral(", Tm range not computed under these conditions");
  }
  const std::optional<double> lowTm = MeltingTemperature(*lowest, InosineSet::Low, c);
  const std::optional<double> highTm = MeltingTemperature(*highest, InosineSet::High, c);
  if (!lowTm || !highTm) return line + noTm;
  const QString low = Celsius(*lowTm), high = Celsius(*highTm);
  if (low == high) return line + QStringLiteral(", Tm %1 \u00B0C").arg(low);
  return line + QStringLiteral(", Tm %1 to %2 \u00B0C").arg(low, high);
}

void DesignWindow::refreshMemberRange() {
  const ReactionConditions c = conditions();
  auto cached = [&](std::size_t i, const QString& text, const char* name) {
    MemberRangeCache& entry = memberRangeCache_[i];
    if (!entry.valid || entry.text != text || !(entry.conditions == c)) {
      entry = {text, c, memberRangeOf(text, name), true};
    }
    return entry.line;
  };
  const QString forward = cached(0, forwardPrimerField_->text(), "Forward");
  const QString reverse = cached(1, reversePrimerField_->text(), "Reverse");
  QString line = forward;
  if (!forward.isEmpty() && !reverse.isEmpty()) line += QStringLiteral("    |    ");
  memberRange_->setText(line + reverse);
  refreshAnalysisWindows();
}

}  // namespace quillabet::ui
