// A running search can be ended early: Esc, or closing the progress window,
// ends it as if its time limit had run out, with the best member found so far.
// The progress window is up from the start, the building phase included.
#include <QTimer>
#include <QtTest>

#include <memory>

#include "helpers.h"
#include "ui/design_window.h"

using namespace testing_ui;
using quillabet::ui::DesignWindow;

namespace {

bool IsPlainMemberOfN(const QString& text, int length) {
  if (text.size() != length) return false;
  for (QChar c : text) {
    if (!QStringLiteral("ACGT").contains(c)) return false;
  }
  return true;
}

}  // namespace

class TestSearchRun : public QObject {
  Q_OBJECT

 private slots:
  // A limit of a thousand seconds on the real clock: the search returns only
  // because it was ended.
  void endsEarly_data() {
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("byClosing");
    QTest::newRow("Esc, 40 N") << 40 << false;
    QTest::newRow("closing the progress window, 40 N") << 40 << true;
    QTest::newRow("Esc while building 100,002 N") << 100002 << false;
  }
  void endsEarly() {
    QFETCH(int, length);
    QFETCH(bool, byClosing);
    auto w = std::make_unique<DesignWindow>();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    Type(w.get(), "Text13", QStringLiteral("1000"));
    Type(w.get(), "Text2", QString(length, QLatin1Char('N')));
    bool progressShown = false;
    QTimer::singleShot(300, [&] {
      QWidget* progress = w->findChild<QWidget*>(QStringLiteral("Form2"));
      progressShown = progress && progress->isVisible();
      if (byClosing && progress) {
        progress->close();
      } else {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w.get(),
                        Qt::Key_Escape);
      }
    });
    Click(w.get(), "Command6");
    QVERIFY(progressShown);
    QVERIFY(!Widget(w.get(), "Form2")->isVisible());
    QVERIFY2(IsPlainMemberOfN(Text(w.get(), "Text6"), length), "a member of the primer's length");
    // The limit field shows the limit again, and the window takes input.
    QCOMPARE(Text(w.get(), "Text13").trimmed(), QStringLiteral("1000"));
    TypeAtEnd(w.get(), "Text13", QStringLiteral("0"));
    QCOMPARE(Text(w.get(), "Text13").trimmed(), QStringLiteral("10000"));
  }
};

QTEST_MAIN(TestSearchRun)
#include "tst_search_run.moc"
