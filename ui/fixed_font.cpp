#include "ui/fixed_font.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace quillabet::ui {

bool DrawsInColumns(const QFont& font) {
  const QFontMetricsF metrics(font);
  const qreal advance = metrics.horizontalAdvance(QLatin1Char('M'));
  if (advance <= 0) return false;
  for (char c = ' '; c <= '~'; ++c) {
    const QChar ch = QLatin1Char(c);
    // A glyph from a fallback font would break the columns as surely.
    if (!metrics.inFont(ch) || std::abs(metrics.horizontalAdvance(ch) - advance) > 0.01) {
      return false;
    }
  }
  return true;
}

QFont FixedFont() {
  static const QFont chosen = [] {
    const QFont system = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    if (DrawsInColumns(system)) return system;
    QStringList families = QFontDatabase::families();
    // Fonts that declare a fixed pitch first: they are the likelier.
    std::stable_partition(families.begin(), families.end(), [](const QString& family) {
      return QFontDatabase::isFixedPitch(family);
    });
    for (const QString& family : families) {
      QFont candidate = system;
      candidate.setFamilies({family});
      if (DrawsInColumns(candidate)) return candidate;
    }
    return system;  // nothing draws in columns: the best there is
  }();
  return chosen;
}

}  // namespace quillabet::ui
