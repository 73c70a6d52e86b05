// The design window and the guide on a 1366x768 laptop screen, less a 30 px
// title bar and a 30 px panel: every control wholly visible without
// scrolling. The analysis windows open wholly on that screen. Runs on an X
// server of that size (see tests/CMakeLists.txt).
#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "helpers.h"
#include "ui/controls.h"
#include "ui/coverage_window.h"
#include "ui/design_window.h"
#include "ui/guide_window.h"

using namespace testing_ui;
using namespace quillabet::ui;

namespace {

constexpr int kClientWidth = 1366;
// Less a 30 px panel and the 48 px the windows leave for title bar and frame.
constexpr int kClientHeight = 768 - 30 - 48;

// The controls of `window` that are not wholly inside the scroll area's
// visible part, or not inside the window at all.
QStringList Hidden(QWidget* window, QScrollArea* scroll) {
  QStringList hidden;
  const QRect visible(scroll->viewport()->mapTo(window, QPoint(0, 0)), scroll->viewport()->size());
  for (QWidget* w : scroll->widget()->findChildren<QWidget*>()) {
    if (!w->isVisible() || w->objectName().isEmpty() ||
        w->objectName().startsWith(QLatin1String("qt_"))) {
      continue;
    }
    if (!w->isVisibleTo(scroll->widget()) || w->parentWidget()->inherits("QAbstractScrollArea"))
      continue;
    const QRect rect(w->mapTo(window, QPoint(0, 0)), w->size());
    if (!visible.contains(rect) || !window->rect().contains(rect)) {
      hidden << QStringLiteral("%1 at (%2,%3 %4x%5)")
                    .arg(w->objectName())
                    .arg(rect.x())
                    .arg(rect.y())
                    .arg(rect.width())
                    .arg(rect.height());
    }
  }
  return hidden;
}

// The window is no taller than the laptop leaves it, and shows every control
// without scrolling.
void AllInView(QWidget* window, QScrollArea* scroll) {
  QVERIFY(scroll);
  QVERIFY2(window->height() <= kClientHeight, qPrintable(QString::number(window->height())));
  const QStringList hidden = Hidden(window, scroll);
  QVERIFY2(hidden.isEmpty(), qPrintable(QStringLiteral("window %1x%2, needs %3: ")
                                            .arg(window->width())
                                            .arg(window->height())
                                            .arg(scroll->widget()->sizeHint().height()) +
                                        hidden.join(QStringLiteral(", "))));
  QCOMPARE(scroll->verticalScrollBar()->maximum(), 0);
}

void ShowAtLaptopSize(QWidget* window) {
  window->resize(window->sizeHint().boundedTo(QSize(kClientWidth, kClientHeight)));
  window->show();
  QVERIFY(QTest::qWaitForWindowExposed(window));
}

}  // namespace

class TestScreenFit : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    const QSize screen = QGuiApplication::primaryScreen()->size();
    if (screen != QSize(1366, 768)) QSKIP("needs a 1366x768 screen");
  }

  void designWindowFits() {
    DesignWindow w;
    ShowAtLaptopSize(&w);
    AllInView(&w, qobject_cast<QScrollArea*>(w.centralWidget()));
    if (QTest::currentTestFailed()) return;

    // A 40-letter primer on one line, in a fixed-width font.
    for (const char* name : {"Text1", "Text2", "Text5", "Text6", "Text7", "Text8", "Text9"}) {
      auto* field = Child<QPlainTextEdit>(&w, name);
      QVERIFY2(LaysOutInColumns(field->font()), name);
      const QString primer(40, QLatin1Char('W'));
      const int needed = field->fontMetrics().horizontalAdvance(primer) +
                         2 * int(field->document()->documentMargin());
      QVERIFY2(field->viewport()->width() >= needed, name);
    }
    // At least three lines of notes.
    auto* notes = Child<QPlainTextEdit>(&w, "Text10");
    QVERIFY(notes->viewport()->height() >= 3 * notes->fontMetrics().lineSpacing());
  }

  void analysisWindowsFit_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("title");
    QTest::newRow("Tm profile") << "tmProfile"
                                << "Tm profile";
    QTest::newRow("dimers and hairpins") << "dimersHairpins"
                                         << "Dimers and hairpins";
    QTest::newRow("design from alignment") << "designFromAlignment"
                                           << "Design from alignment";
  }
  void analysisWindowsFit() {
    QFETCH(QString, action);
    QFETCH(QString, title);
    DesignWindow w;
    ShowAtLaptopSize(&w);
    Child<QAction>(&w, action)->trigger();
    QWidget* opened = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (top->isVisible() && top->windowTitle() == title) opened = top;
    }
    QVERIFY(opened);
    QVERIFY(QTest::qWaitForWindowExposed(opened));
    const QRect screen(0, 0, kClientWidth, 768);
    QVERIFY2(opened->height() <= kClientHeight, qPrintable(QString::number(opened->height())));
    QVERIFY2(screen.contains(opened->geometry()), qPrintable(QStringLiteral("at (%1,%2 %3x%4)")
                                                                 .arg(opened->x())
                                                                 .arg(opened->y())
                                                                 .arg(opened->width())
                                                                 .arg(opened->height())));
    opened->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // A window asking for more than the screen has is shrunk to it.
  void oversizedWindowIsShrunk() {
    QWidget big;
    big.resize(2000, 1500);
    ShowCentred(&big);
    QVERIFY(QTest::qWaitForWindowExposed(&big));
    QVERIFY(QRect(0, 0, kClientWidth, 768).contains(big.geometry()));
  }

  void coverageWindowFits() {
    CoverageWindow coverage;
    ShowCentred(&coverage);
    QVERIFY(QTest::qWaitForWindowExposed(&coverage));
    QVERIFY2(coverage.width() <= kClientWidth && coverage.height() <= kClientHeight,
             qPrintable(QStringLiteral("%1x%2").arg(coverage.width()).arg(coverage.height())));
    // Every control inside the window, at its own size at least.
    for (QWidget* w : coverage.findChildren<QWidget*>()) {
      if (!w->isVisible() || w->objectName().isEmpty() ||
          w->objectName().startsWith(QLatin1String("qt_"))) {
        continue;
      }
      const QRect rect(w->mapTo(&coverage, QPoint(0, 0)), w->size());
      QVERIFY2(coverage.rect().contains(rect), qPrintable(w->objectName()));
      QVERIFY2(w->width() >= w->minimumSizeHint().width(), qPrintable(w->objectName()));
    }
  }

  void guideWindowFits() {
    GuideWindow guide({});
    ShowCentred(&guide);
    QVERIFY(QTest::qWaitForWindowExposed(&guide));
    AllInView(&guide, guide.findChild<QScrollArea*>());
  }
};

QTEST_MAIN(TestScreenFit)
#include "tst_screen_fit.moc"
