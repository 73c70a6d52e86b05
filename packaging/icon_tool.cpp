// Writes the program's icon into a hicolor icon tree: a PNG at each size the
// window draws it at, and the largest drawing again as SVG for the scalable
// entry. Both come from the same painting code as the window's icon.
//   quillabet-icons DIR     ->  DIR/hicolor/NxN/apps/quillabet.png,
//   DIR/hicolor/scalable/apps/quillabet.svg
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>
#include <cstdio>
#include <iterator>

#include "ui/icon.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: quillabet-icons DIR\n");
    return 2;
  }
  const QDir root(QString::fromLocal8Bit(argv[1]) + QStringLiteral("/hicolor"));
  auto place = [&](const QString& folder) {
    const QString path = root.filePath(folder + QStringLiteral("/apps"));
    if (!QDir().mkpath(path)) return QString();
    return path + QStringLiteral("/quillabet");
  };

  for (int size : quillabet::ui::kIconSizes) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    quillabet::ui::PaintIcon(painter, size);
    painter.end();
    const QString base = place(QStringLiteral("%1x%1").arg(size));
    if (base.isEmpty() || !image.save(base + QStringLiteral(".png"))) {
      std::fprintf(stderr, "quillabet-icons: cannot write the %dx%d icon\n", size, size);
      return 1;
    }
  }

  const int largest = std::end(quillabet::ui::kIconSizes)[-1];
  const QString base = place(QStringLiteral("scalable"));
  if (base.isEmpty()) return 1;
  QSvgGenerator svg;
  svg.setFileName(base + QStringLiteral(".svg"));
  svg.setSize(QSize(largest, largest));
  svg.setViewBox(QRect(0, 0, largest, largest));
  svg.setTitle(QStringLiteral("Quillabet"));
  QPainter painter;
  if (!painter.begin(&svg)) {
    std::fprintf(stderr, "quillabet-icons: cannot write the scalable icon\n");
    return 1;
  }
  quillabet::ui::PaintIcon(painter, largest);
  painter.end();
  return 0;
}
