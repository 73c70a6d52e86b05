#include <QApplication>
#include <QGuiApplication>
#include <QScreen>

#include "ui/design_window.h"
#include "ui/icon.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Quillabet"));
  QApplication::setWindowIcon(quillabet::ui::ProgramIcon());
  quillabet::ui::DesignWindow window;
  window.resize(window.sizeHint());
  window.move(QGuiApplication::primaryScreen()->availableGeometry().center() -
              window.rect().center());
  window.show();
  return app.exec();
}
