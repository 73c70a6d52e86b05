/*
 * Draws the program's icon with QPainter and gathers it at several pixel sizes. PaintIcon fills a
 * rounded gradient square, draws the rungs, then draws two sine strands half a turn apart over
 * them. ProgramIcon paints one transparent pixmap per entry of kIconSizes into a single QIcon, and
 * PresentToDesktop hands that icon, the name and the desktop file id to the application.
 */
#include "ui/icon.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QtMath>

namespace quillabet::ui {
// Two strands of a helix across the square, joined by base-pair rungs.
void PaintIcon(QPainter& p, int size) {
  p.setRenderHint(QPainter::Antialiasing);

  const qreal s = size;
  // Inset by half a pixel so the outline (1 px wide at size 64) is centred on pixel centres and
  // stays inside the pixmap.
  const QRectF square(0.5, 0.5, s - 1.0, s - 1.0);
  QLinearGradient background(square.topLeft(), square.bottomRight());
  background.setColorAt(0.0, QColor(0x1f, 0x8a, 0x8a));
  background.setColorAt(1.0, QColor(0x17, 0x4a, 0x7c));
  p.setPen(size >= 32 ? QPen(QColor(0x10, 0x33, 0x55), s / 64.0) : Qt::NoPen);
  p.setBrush(background);
  p.drawRoundedRect(square, s * 0.2, s * 0.2);

  const qreal left = s * 0.16, right = s * 0.84;
  const qreal middle = s * 0.5, amplitude = s * 0.26;
  const qreal turns = size <= 16 ? 1.0 : 1.5;
  // Maps x across left..right to t in 0..1; a phase of pi gives the mirror strand. At size 16, x =
  // 8 gives t = 0.5 and sin(pi) = 0, so y = 8.
  auto strandY = [&](qreal x, qreal phase) {
    const qreal t = (x - left) / (right - left);
    return middle + amplitude * qSin(2.0 * M_PI * turns * t + phase);
  };

  // Rungs first, so the strands are drawn over their ends.
  const int rungs = size >= 48 ? 10 : size >= 24 ? 6 : 4;
  p.setPen(QPen(QColor(255, 255, 255, 150), qMax(1.0, s / 40.0), Qt::SolidLine, Qt::FlatCap));
  for (int i = 0; i < rungs; ++i) {
    // Rungs sit at the centres of equal slices, never on the ends: with 4 rungs they fall at t =
    // 0.125, 0.375, 0.625 and 0.875.
    const qreal x = left + (right - left) * (i + 0.5) / rungs;
    p.drawLine(QPointF(x, strandY(x, 0.0)), QPointF(x, strandY(x, M_PI)));
  }

  const QColor strandColours[2] = {QColor(0xff, 0xff, 0xff), QColor(0xff, 0xc1, 0x3b)};
  for (int strand = 0; strand < 2; ++strand) {
    QPainterPath path;
    const int steps = 48;
    for (int i = 0; i <= steps; ++i) {
      const qreal x = left + (right - left) * i / steps;
      const QPointF point(x, strandY(x, strand * M_PI));
      if (i == 0) path.moveTo(point);
      else path.lineTo(point);
    }
    // The floor keeps thin strands visible: at size 16, s/14 is about 1.14, so 1.5 is used.
    p.setPen(QPen(strandColours[strand], qMax(1.5, s / 14.0), Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
  }
}

QIcon ProgramIcon() {
  QIcon icon;
  for (int size : kIconSizes) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    PaintIcon(painter, size);
    painter.end();
    icon.addPixmap(pixmap);
  }
  return icon;
}

void PresentToDesktop() {
  QGuiApplication::setApplicationName(QStringLiteral("Quillabet"));
  QGuiApplication::setDesktopFileName(QStringLiteral(QUILLABET_APP_ID));
  QGuiApplication::setWindowIcon(ProgramIcon());
}

}  // namespace quillabet::ui
