// The design window as a user meets it: its controls at start, the primer
// labels, the editing commands by button and by menu shortcut, the field
// rules (CR LF, no event for an unchanged write) and the menus.
#include <QComboBox>
#include <QMenuBar>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

#include "helpers.h"
#include "ui/design_window.h"

using namespace testing_ui;
using quillabet::ui::DesignWindow;

// Builds a fresh design window for each test and drives it the way a user would, then checks the
// window's texts and the checked states of its controls by object name. `init` builds the window
// through `ActiveDesignWindow` and `cleanup` destroys it, so no test sees state left behind by
// another. The tests act only through the helpers: typing into fields, clicking controls, and
// sending Ctrl shortcuts aimed at a named field. `primerLabels_data` supplies rows to
// `primerLabels`, which runs the same inputs on both primer fields. `commandActions` order ties
// each command to its Ctrl letter.
class TestDesignWindow : public QObject {
  Q_OBJECT

 private:
  // Owned window, replaced before each test and released after it.
  std::unique_ptr<DesignWindow> w;

 private slots:
  // `QVERIFY` fails the test at once if no window comes back, so no test body runs on a null
  // pointer.
  void init() { QVERIFY((w = ActiveDesignWindow(0.001))); }
  void cleanup() { w.reset(); }

  void startState() {
    QCOMPARE(w->windowTitle(), QStringLiteral("Vindralux"));
    QCOMPARE(Text(w.get(), "Label14"), QStringLiteral("1"));
    QCOMPARE(Text(w.get(), "Label24"), QString());
    QCOMPARE(Text(w.get(), "Label25"), QString());
    QCOMPARE(Text(w.get(), "Text13"), QStringLiteral("2"));
    QCOMPARE(Text(w.get(), "Text11"), QStringLiteral("50"));
    QCOMPARE(Text(w.get(), "Text3"), QStringLiteral("1.5"));
    QCOMPARE(Text(w.get(), "Text4"), QStringLiteral("0.8"));
    QCOMPARE(Text(w.get(), "Text12"), QStringLiteral("500"));
    QCOMPARE(Text(w.get(), "Text14"), QStringLiteral("500"));
    QCOMPARE(Text(w.get(), "Text15"), QStringLiteral("70"));
    QCOMPARE(Text(w.get(), "Command12"),
             QStringLiteral("possible annealing temperature Ta =          C"));
    // The Ta button stays disabled while no annealing temperature has been computed.
    QVERIFY(!Widget(w.get(), "Command12")->isEnabled());
    QVERIFY(!Widget(w.get(), "Text14")->isEnabled());
    // The second argument of `QVERIFY2` names the failing control in the test log.
    for (const char* on : {"Option9", "Option5", "Option10", "Check1"})
      QVERIFY2(Checked(w.get(), on), on);
    for (const char* off : {"Option1", "Option2", "Option3", "Option4", "Option7", "Option8",
                            "Option6", "Option12", "Option11", "Check2"}) {
      QVERIFY2(!Checked(w.get(), off), off);
    }
    // clang-format off
    const char* standard[20] = {"GCN", "TGY", "GAY", "GAR", "TTY", "GGN", "CAY",
                                "ATH", "AAR", "CTN or TTR (YTN)", "ATG", "AAY", "CCN", "CAR",
                                "CGN or AGR (MGN)", "AGY or TCN (WSN)", "ACN", "GTN", "TGG", "TAY"};
    // clang-format on
    for (int i = 0; i < 20; ++i) {
      QCOMPARE(Text(w.get(), QStringLiteral("Text16(%1)").arg(i)),
               QString::fromLatin1(standard[i]));
    }
    // An index of -1 means no code is chosen, so the combo shows its placeholder instead of one of
    // its 17 entries.
    auto* combo = Child<QComboBox>(w.get(), "Combo1");
    QCOMPARE(combo->currentIndex(), -1);
    QCOMPARE(combo->placeholderText(), QStringLiteral("Standard Codon"));
    QCOMPARE(combo->count(), 17);
    // No computation ran at start.
    for (const char* empty : {"Text1", "Text2", "Text5", "Text6", "Text10", "Label8"}) {
      QCOMPARE(Text(w.get(), empty), QString());
    }
  }

  void menus() {
    // clang-format off
    const QStringList expected = {"Amino acids -> Nucleotides", "Nucleotides -> Amino acids",
                                  "Delete gaps in forward primer", "Delete gaps in reverse primer",
                                  "Forward primer-> Reverse primer", "Reverse primer-> Forward primer",
                                  "Search forward primer with lowest Tm", "Search forward primer with highest Tm",
                                  "Search reverse primer with lowest Tm", "Search reverse primer with highest Tm",
                                  "N -> I (forward)", "I -> N (forward)", "N -> I (reverse)",
                                  "I -> N (reverse)", "Sequence decoder"};
    // clang-format on
    const QString keys = "ABDEFGHIJKLMNOS";
    // The count is checked first so that the indexing below stays in range.
    QCOMPARE(int(w->commandActions().size()), 15);
    for (int i = 0; i < 15; ++i) {
      QCOMPARE(w->commandActions()[std::size_t(i)]->text(), expected[i]);
      // `keys[i]` pairs each command with its letter. For example, index 4 (Forward primer->
      // Reverse primer) gets Ctrl+F, and index 14 (Sequence decoder) gets Ctrl+S.
      QCOMPARE(w->commandActions()[std::size_t(i)]->shortcut(),
               QKeySequence(QStringLiteral("Ctrl+") + keys[i]));
    }
    QStringList top;
    for (QAction* a : w->menuBar()->actions()) top << a->text();
    QCOMPARE(top, (QStringList{"File", "Commands", "Analysis", "Help", "End"}));
  }

  void primerLabels_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    // Every case runs twice, once for the forward pair Text2/Label24 and once for the reverse pair
    // Text5/Label25.
    for (auto [field, label] : {std::pair{"Text2", "Label24"}, std::pair{"Text5", "Label25"}}) {
      const QString f = field, l = label;
      // Y, Y, R and H allow 2, 2, 2 and 3 bases, so 2·2·2·3 = 24 across 14 characters.
      QTest::newRow(qPrintable(f + " degenerate")) << f << l << "GAYTTYAARATHGG"
                                                   << "degeneracy 24 ;  14nt";
      // Lower case counts too: each n allows 4 bases, so 4^3 = 64.
      QTest::newRow(qPrintable(f + " lower case")) << f << l << "nnn"
                                                   << "degeneracy 64 ;  3nt";
      // 4^25 = 2^50 = 1125899906842624. From 1e15 upward the value is shown in exponent form with
      // 15 significant digits.
      QTest::newRow(qPrintable(f + " exponent"))
          << f << l << QString(25, 'N') << "degeneracy 1.12589990684262E+15 ;  25nt";
      // 4^24 = 2^48 = 281474976710656 stays below 1e15, so it is printed in full.
      QTest::newRow(qPrintable(f + " below 1e15"))
          << f << l << QString(24, 'N') << "degeneracy 281474976710656 ;  24nt";
      // 4^500 is past what the label can show, so the word Overflow replaces the number, while the
      // length is still given.
      QTest::newRow(qPrintable(f + " overflow"))
          << f << l << QString(500, 'N') << "degeneracyOverflow ;  500nt";
    }
  }
  void primerLabels() {
    QFETCH(QString, field);
    QFETCH(QString, label);
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    Type(w.get(), field, typed);
    QCOMPARE(Text(w.get(), label), expected);
    // Clearing the field must also clear its label, not leave the last result.
    Type(w.get(), field, QString());
    QCOMPARE(Text(w.get(), label), QString());
  }

  void lineBreakReadsAsTwoCharacters() {
    auto* t2 = Child<QPlainTextEdit>(w.get(), "Text2");
    Focus(t2);
    // Return writes CR LF, and both characters count: 2nt, with degeneracy 1 because neither is a
    // degenerate base.
    QTest::keyClick(t2, Qt::Key_Return);
    QCOMPARE(Text(w.get(), "Text2"), QStringLiteral("\r\n"));
    QCOMPARE(Text(w.get(), "Label24"), QStringLiteral("degeneracy 1 ;  2nt"));
  }

  void forwardAndReverseConversion() {
    Type(w.get(), "Text2", "gaytty-ar");
    Type(w.get(), "Text8", "ACGT");
    Type(w.get(), "Text9", "ACGT");
    Click(w.get(), "Command5");
    // The reverse complement of gaytty-ar, upper-cased, keeps the gap in place. Its three
    // degenerate letters give 2^3 = 8, and the gap counts toward the 9nt.
    QCOMPARE(Text(w.get(), "Text5"), QStringLiteral("YT-RAARTC"));
    QCOMPARE(Text(w.get(), "Text2"), QStringLiteral("gaytty-ar"));  // the source stays
    // Writing a new reverse primer empties the results that belonged to the old one.
    QCOMPARE(Text(w.get(), "Text8"), QString());
    QCOMPARE(Text(w.get(), "Text9"), QString());
    QCOMPARE(Text(w.get(), "Label18"), QString());
    QCOMPARE(Text(w.get(), "Label25"), QStringLiteral("degeneracy 8 ;  9nt"));

    Type(w.get(), "Text6", "ACGT");
    Click(w.get(), "Command4");
    // Converting back gives the source again, only upper-cased.
    QCOMPARE(Text(w.get(), "Text2"), QStringLiteral("GAYTTY-AR"));
    QCOMPARE(Text(w.get(), "Text6"), QString());
    QCOMPARE(Text(w.get(), "Label8"), QString());

    // An empty source empties the target and its results.
    Type(w.get(), "Text2", QString());
    Type(w.get(), "Text8", "ACGT");
    // Ctrl+F is Forward primer-> Reverse primer, so this runs the same command as Command5 from an
    // empty source.
    Shortcut(w.get(), "Text2", Qt::Key_F);
    QCOMPARE(Text(w.get(), "Text5"), QString());
    QCOMPARE(Text(w.get(), "Text8"), QString());
    QCOMPARE(Text(w.get(), "Label25"), QString());
  }

  void gapsAndInosineByShortcut() {
    Type(w.get(), "Text2", "ac-gn-i");
    // Ctrl+D deletes gaps and keeps the case as typed.
    Shortcut(w.get(), "Text2", Qt::Key_D);
    QCOMPARE(Text(w.get(), "Text2"), QStringLiteral("acgni"));
    // The replace commands also upper-case the primer and check their matching option, which
    // unchecks the others.
    Shortcut(w.get(), "Text2", Qt::Key_L);  // N -> I (forward)
    QCOMPARE(Text(w.get(), "Text2"), QStringLiteral("ACGII"));
    QVERIFY(Checked(w.get(), "Option1"));
    Shortcut(w.get(), "Text2", Qt::Key_M);  // I -> N turns the old I too
    QCOMPARE(Text(w.get(), "Text2"), QStringLiteral("ACGNN"));
    QVERIFY(Checked(w.get(), "Option2"));
    QVERIFY(!Checked(w.get(), "Option1"));

    Type(w.get(), "Text5", "t-n");
    Shortcut(w.get(), "Text5", Qt::Key_E);  // Ctrl+E is taken by line edits under X11
    QCOMPARE(Text(w.get(), "Text5"), QStringLiteral("tn"));
    // Single-line fields (and, under X11, Ctrl+E = end of line) too.
    Type(w.get(), "Text5", "a-a");
    // Ctrl+E sent from Text13 still acts on the reverse primer, and Text13 itself keeps its value.
    Shortcut(w.get(), "Text13", Qt::Key_E);
    QCOMPARE(Text(w.get(), "Text5"), QStringLiteral("aa"));
    QCOMPARE(Text(w.get(), "Text13"), QStringLiteral("2"));
    Type(w.get(), "Text5", "tn");
    // Ctrl+N and Ctrl+O are the reverse-primer versions of Ctrl+L and Ctrl+M.
    Shortcut(w.get(), "Text5", Qt::Key_N);
    QCOMPARE(Text(w.get(), "Text5"), QStringLiteral("TI"));
    QVERIFY(Checked(w.get(), "Option3"));
    QVERIFY(!Checked(w.get(), "Option2"));
    Shortcut(w.get(), "Text5", Qt::Key_O);
    QCOMPARE(Text(w.get(), "Text5"), QStringLiteral("TN"));
    QVERIFY(Checked(w.get(), "Option4"));
    for (const char* off : {"Option1", "Option2", "Option3"}) QVERIFY(!Checked(w.get(), off));

    // N -> I on a primer without N still upper-cases it; a click works too.
    Type(w.get(), "Text2", "acgt");
    // Clicking the option runs the same replacement as its shortcut.
    Click(w.get(), "Option1");
    QCOMPARE(Text(w.get(), "Text2"), QStringLiteral("ACGT"));
  }

  void unchangedWriteRaisesNothing() {
    // With the automatic dimer search on, every change of the forward primer
    // rewrites the notes; "Delete gaps" on a primer without gaps writes the
    // same text, which must raise no change.
    Click(w.get(), "Check2");
    Type(w.get(), "Text2", "ACGT");
    // With the search on, typing a primer fills the notes, so an empty Text10 later shows that no
    // change was raised.
    QVERIFY(!Text(w.get(), "Text10").isEmpty());
    // Command14 empties the notes, so any later rewrite would show up again.
    Click(w.get(), "Command14");
    QCOMPARE(Text(w.get(), "Text10"), QString());
    // The primer has no gaps, so this write is unchanged and must leave the notes empty.
    Click(w.get(), "Command10");
    QCOMPARE(Text(w.get(), "Text10"), QString());
    // Typing a character over the same selected character changes nothing.
    auto* t2 = Child<QPlainTextEdit>(w.get(), "Text2");
    QTextCursor c = t2->textCursor();
    c.setPosition(0);
    c.setPosition(1, QTextCursor::KeepAnchor);
    t2->setTextCursor(c);
    // Typing A over the selected A leaves the text as it was.
    QTest::keyClicks(t2, "A");
    QCOMPARE(Text(w.get(), "Text10"), QString());
  }

  void ctrlAInAminoAcidFieldTranslates() {
    Type(w.get(), "Text1", "mk");
    // Ctrl+A in a text edit would otherwise select all. Here it translates M to ATG and K to AAR
    // and leaves no selection behind.
    Shortcut(w.get(), "Text1", Qt::Key_A);
    QCOMPARE(Text(w.get(), "Text2"), QStringLiteral("ATGAAR"));
    QVERIFY(!Child<QPlainTextEdit>(w.get(), "Text1")->textCursor().hasSelection());
    // Ctrl+B translates back and gives the amino acids in upper case.
    Shortcut(w.get(), "Text2", Qt::Key_B);
    QCOMPARE(Text(w.get(), "Text1"), QStringLiteral("MK"));
  }

  void clearEmptiesTheNotes() {
    Click(w.get(), "Check2");
    Type(w.get(), "Text2", "ACGT");
    Type(w.get(), "Text5", "ACGT");
    // Both primers are set, so the notes hold at least four CR LF line breaks.
    QVERIFY(Text(w.get(), "Text10").count(QStringLiteral("\r\n")) >= 4);
    Click(w.get(), "Command14");
    QCOMPARE(Text(w.get(), "Text10"), QString());
  }

  void longPasteUpdatesTheLabel() {
    // 100000 plain bases give degeneracy 1, and the full length still shows.
    Type(w.get(), "Text2", QString(100000, 'A'));
    QCOMPARE(Text(w.get(), "Label24"), QStringLiteral("degeneracy 1 ;  100000nt"));
  }

  void endClosesEveryWindow() {
    // Ctrl+S opens the decoder as a separate top-level window named Form6.
    Shortcut(w.get(), "Text2", Qt::Key_S);  // the decoder window opens
    QWidget* decoder = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (top->objectName() == QStringLiteral("Form6") && top->isVisible()) decoder = top;
    }
    // The decoder must be visible first, or the check below would prove nothing about closing it.
    QVERIFY(decoder);
    // The End menu's action, named e, must hide the design window and every other top-level window
    // too.
    Child<QAction>(w.get(), "e")->trigger();
    QVERIFY(!w->isVisible());
    for (QWidget* top : QApplication::topLevelWidgets()) QVERIFY(!top->isVisible());
  }
};

QTEST_MAIN(TestDesignWindow)
#include "tst_design_window.moc"
