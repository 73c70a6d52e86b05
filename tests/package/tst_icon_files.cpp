// The installed icon files: each PNG is the window's own icon at that size,
// and the scalable SVG, rendered back, looks like the largest drawing. The
// program names its desktop entry to the desktop.

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTest>
#include <cstdlib>
#include <iterator>

#include "ui/icon.h"

namespace {

QImage Painted(int size) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  quillabet::ui::PaintIcon(painter, size);
  return image;
}

// The mean difference per channel (0 to 255) of two images of one size.
double MeanDifference(const QImage& a, const QImage& b) {
  const QImage x = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  const QImage y = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  double sum = 0;
  for (int row = 0; row < x.height(); ++row) {
    for (int col = 0; col < x.width(); ++col) {
      const QRgb p = x.pixel(col, row), q = y.pixel(col, row);
      sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
             std::abs(qBlue(p) - qBlue(q)) + std::abs(qAlpha(p) - qAlpha(q));
    }
  }
  return sum / (4.0 * x.width() * x.height());
}

QString IconPath(const QString& folder, const char* suffix) {
  return QStringLiteral(QUILLABET_ICON_DIR "/hicolor/%1/apps/quillabet%2")
      .arg(folder, QLatin1String(suffix));
}

}  // namespace

class IconFiles : public QObject {
  Q_OBJECT

 private slots:
  // Docks match windows to launchers by the desktop entry's file name.
  void namesItsDesktopEntry() {
    quillabet::ui::PresentToDesktop();
    const QString entry = QStringLiteral(QUILLABET_PACKAGING_DIR "/%1.desktop")
                              .arg(QGuiApplication::desktopFileName());
    QVERIFY2(QFile::exists(entry), qPrintable(entry));
    QVERIFY(!QGuiApplication::windowIcon().isNull());
  }

  void pngsAreTheWindowsIcon() {
    for (int size : quillabet::ui::kIconSizes) {
      const QImage file(IconPath(QStringLiteral("%1x%1").arg(size), ".png"));
      QCOMPARE(file.size(), QSize(size, size));
      QCOMPARE(MeanDifference(file, Painted(size)), 0.0);
    }
  }

  void svgRendersLikeTheLargestDrawing() {
    const int size = std::end(quillabet::ui::kIconSizes)[-1];
    QSvgRenderer svg(IconPath(QStringLiteral("scalable"), ".svg"));
    QVERIFY(svg.isValid());
    QImage rendered(size, size, QImage::Format_ARGB32_Premultiplied);
    rendered.fill(Qt::transparent);
    QPainter painter(&rendered);
    svg.render(&painter);
    painter.end();
    const QImage painted = Painted(size);
    // Antialiasing may differ along edges; a lost gradient, strand or rung
    // moves the mean by far more.
    QVERIFY2(MeanDifference(rendered, painted) < 0.5,
             qPrintable(QString::number(MeanDifference(rendered, painted))));
    // A blank rendering must not pass against a blank drawing either.
    QVERIFY(MeanDifference(painted, QImage(size, size, QImage::Format_ARGB32_Premultiplied)) > 20);
  }
};

QTEST_MAIN(IconFiles)
#include "tst_icon_files.moc"
