// A running search can be ended early: Esc, or closing the progress window,
// ends it as if its time limit had run out, with the best member found so far.
// The progress window is up from the start, the building phase included.
// Whatever the random phase reached, a search ends on the exact extreme.
#include <QTimer>
#include <QtTest>

#include <memory>

#include "core/search/extremes.h"
#include "core/search/search.h"
#include "core/thermo/thermo.h"
#include "helpers.h"
#include "ui/design_window.h"

using namespace testing_ui;
using quillabet::ReactionConditions;
using quillabet::SearchDirection;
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

  // The window takes no input while a search runs, but loses none: keys typed
  // meanwhile reach their field once it has ended, and a menu key among them
  // runs its command then.
  void keysTypedDuringASearchAreKept() {
    auto w = std::make_unique<DesignWindow>();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    Type(w.get(), "Text13", QStringLiteral("1"));
    Type(w.get(), "Text2", QStringLiteral("GAYTTYAARATHGGNNNN"));
    Type(w.get(), "Text5", QStringLiteral("CCDATYTTRAARTC"));
    QString duringSearch;
    QTimer::singleShot(300, [&] {
      QWidget* reverse = Widget(w.get(), "Text5");
      QTest::keyClicks(reverse, QStringLiteral("AC"));
      QTest::keyClick(reverse, Qt::Key_K, Qt::ControlModifier);
      duringSearch = Text(w.get(), "Text5");
    });
    Click(w.get(), "Command6");
    QCOMPARE(duringSearch, QStringLiteral("CCDATYTTRAARTC"));
    QVERIFY(IsPlainMemberOfN(Text(w.get(), "Text6"), 18));
    QVERIFY(Text(w.get(), "Text9").isEmpty());
    QTRY_COMPARE(Text(w.get(), "Text5"), QStringLiteral("CCDATYTTRAARTCAC"));
    QTRY_VERIFY_WITH_TIMEOUT(IsPlainMemberOfN(Text(w.get(), "Text9"), 16), 10000);
  }

  // Each of the four Searches ends on a member whose judging Tm is the exact
  // extreme's: on the real clock with a short limit, and on a clock that runs
  // fast (a loaded machine), which must not cut the exact finish short.
  void endsOnTheExactExtreme_data() {
    QTest::addColumn<QString>("primer");
    QTest::addColumn<double>("clockStep");
    const char* const primers[] = {"NDM",
                                   "NNN",
                                   "ATNNGC",
                                   "GAYTTYAARATHGG",
                                   "CCDATYTTRAARTCNN",
                                   "GAYTTYAARATHGGNGARATGCC",
                                   "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"};
    for (const char* primer : primers) {
      QTest::newRow(primer) << QString::fromLatin1(primer) << 0.0;
      QTest::newRow(qPrintable(QStringLiteral("%1, fast clock").arg(QLatin1String(primer))))
          << QString::fromLatin1(primer) << 0.05;
    }
  }
  void endsOnTheExactExtreme() {
    QFETCH(QString, primer);
    QFETCH(double, clockStep);
    auto w = std::make_unique<DesignWindow>();
    if (clockStep > 0) w->setSearchClock([clockStep, t = 0.0]() mutable { return t += clockStep; });
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    Type(w.get(), "Text13", QStringLiteral("0.2"));
    Type(w.get(), "Text2", primer);
    Type(w.get(), "Text5", primer);
    const ReactionConditions c = w->conditions();
    const std::string upper = primer.toStdString();
    const struct {
      const char* button;
      const char* result;
      SearchDirection direction;
    } searches[] = {{"Command6", "Text6", SearchDirection::Lowest},
                    {"Command7", "Text7", SearchDirection::Highest},
                    {"Command8", "Text8", SearchDirection::Lowest},
                    {"Command9", "Text9", SearchDirection::Highest}};
    for (const auto& s : searches) {
      Click(w.get(), QString::fromLatin1(s.button));
      const std::string found = Text(w.get(), QString::fromLatin1(s.result)).toStdString();
      const std::string exact = quillabet::FindExtremeMember(upper, s.direction, c);
      QVERIFY2(IsPlainMemberOfN(QString::fromStdString(found), primer.size()), s.result);
      QCOMPARE(quillabet::JudgingTm(found, s.direction, c),
               quillabet::JudgingTm(exact, s.direction, c));
    }
  }
};

QTEST_MAIN(TestSearchRun)
#include "tst_search_run.moc"
