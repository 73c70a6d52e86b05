// Whatever is typed or pasted, the window answers and stays usable: long
// pastes, line breaks only and binary junk into every text field, with the
// automatic translation and the automatic dimer search switched on.
#include <QComboBox>
#include <QElapsedTimer>
#include <QtTest>

#include <memory>

#include "helpers.h"
#include "ui/design_window.h"

using namespace testing_ui;
using quillabet::ui::DesignWindow;

namespace {

// Deterministic junk: a linear congruential generator with a fixed seed of 12345 gives the same
// string on every run. (x >> 16) % 0xD7FF lies in 0..0xD7FE, so adding 1 gives a code in
// 1..0xD7FF, which is never NUL and stays below the surrogate range that starts at 0xD800.
QString Junk(int size) {
  QString s;
  s.reserve(size);
  quint32 x = 12345;
  for (int i = 0; i < size; ++i) {
    x = x * 1103515245u + 12345u;
    s.append(QChar(char16_t(1 + (x >> 16) % 0xD7FF)));  // any character but NUL and surrogates
  }
  return s;
}

// Object names of every text field the paste test fills. "Text16(0)" is used exactly as it stands.
const char* const kFields[] = {"Text1",  "Text2",  "Text5",  "Text6",    "Text7", "Text8",
                               "Text9",  "Text10", "Text11", "Text3",    "Text4", "Text12",
                               "Text13", "Text14", "Text15", "Text16(0)"};

}  // namespace

class TestHostileInput : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<DesignWindow> w;

  // Pastes into a field: selects everything and inserts, as Ctrl+V would.
  void paste(const QString& field, const QString& text) {
    QWidget* widget = Widget(w.get(), field);
    // Enabled first, so that fields the window keeps disabled also take the paste.
    widget->setEnabled(true);
    // Plain-text and line edits are filled; any other widget kind is left untouched.
    if (auto* plain = qobject_cast<QPlainTextEdit*>(widget)) {
      plain->selectAll();
      plain->insertPlainText(text);
    } else if (auto* line = qobject_cast<QLineEdit*>(widget)) {
      line->selectAll();
      line->insert(text);
    }
  }

 private slots:
  void init() { QVERIFY((w = ShownDesignWindow(0.01))); }
  void cleanup() { w.reset(); }

  void pasteIntoEveryField_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("content");
    // The 22-character pattern is repeated 100000 / 22 + 1 = 4546 times, which gives 100012
    // characters, then cut to exactly 100000.
    const QString letters =
        QString("GAYTTYAARATHGGNNIWS-x ").repeated(100000 / 22 + 1).left(100000);
    const QString breaks = QStringLiteral("\n").repeated(100000);
    // Each of the three contents is tried once with Option8 and once with Option7 selected.
    for (const char* mode : {"Option8", "Option7"}) {
      QTest::newRow(qPrintable(QString(mode) + " letters")) << mode << letters;
      QTest::newRow(qPrintable(QString(mode) + " line breaks")) << mode << breaks;
      QTest::newRow(qPrintable(QString(mode) + " junk")) << mode << Junk(100000);
    }
  }
  void pasteIntoEveryField() {
    QFETCH(QString, mode);
    QFETCH(QString, content);
    Click(w.get(), mode);
    Click(w.get(), "Check2");
    for (const char* field : kFields) {
      QElapsedTimer timer;
      timer.start();
      paste(field, content);
      // Times are only logged; no limit is asserted, and the test passes as long as every call
      // returns.
      qInfo("%s: %lld ms", field, static_cast<long long>(timer.elapsed()));
    }
    // Every command still answers.
    for (const char* button : {"Command1", "Command3", "Command5", "Command4", "Command10",
                               "Command11", "Command13", "Command12", "Command14"}) {
      // Enabled first so the click reaches the button even where the window would have disabled
      // it.
      Widget(w.get(), button)->setEnabled(true);
      QElapsedTimer timer;
      timer.start();
      Click(w.get(), button);
      qInfo("%s: %lld ms", button, static_cast<long long>(timer.elapsed()));
    }
    // And the window still works as usual afterwards.
    paste("Text2", "GAYTTYAARATHGG");
    // A normal primer pasted afterwards must still update the degeneracy label: Y, Y, R and H give
    // 2 × 2 × 2 × 3 = 24 over 14 nt.
    QCOMPARE(Text(w.get(), "Label24"), QStringLiteral("degeneracy 24 ;  14nt"));
  }

  void searchesOnLongAndOddPrimers_data() {
    QTest::addColumn<QString>("primer");
    QTest::newRow("2,000 N") << QString(2000, 'N');
    QTest::newRow("line breaks") << QStringLiteral("\n").repeated(5000);
    QTest::newRow("junk") << Junk(3000);
  }
  void searchesOnLongAndOddPrimers() {
    QFETCH(QString, primer);
    paste("Text2", primer);
    Type(w.get(), "Text13", "0.05");
    for (const char* search : {"Command6", "Command7"}) {
      QElapsedTimer timer;
      timer.start();
      Click(w.get(), search);
      qInfo("%s: %lld ms", search, static_cast<long long>(timer.elapsed()));
    }
    // Each search result has as many characters as the primer it was searched in.
    QCOMPARE(Text(w.get(), "Text6").size(), Text(w.get(), "Text2").size());
    QCOMPARE(Text(w.get(), "Text7").size(), Text(w.get(), "Text2").size());
  }
};

QTEST_MAIN(TestHostileInput)
#include "tst_hostile_input.moc"
