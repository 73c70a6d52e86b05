// Change propagation through the real widgets: each change event, its guard
// and what it recomputes, in order, and the worked sequences a user meets.
#include <QComboBox>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

#include "helpers.h"
#include "ui/design_window.h"

using namespace testing_ui;
using quillabet::ui::DesignWindow;

namespace {

// A plain 20-letter primer, only A, C, G and T, so a search on it has one member and returns it
// unchanged; under the starting conditions its report reads "Tm 53C(Nearest Neighbor); 20nt".
const QString kForward = QStringLiteral("GCGCATTAGCCGATCGATTA");
// The plain 20-letter partner that the tests use as the reverse primer next to kForward.
const QString kReverse = QStringLiteral("TTAGGCATCCGATAGCTAAC");
// The notes field ends each report line with CR LF, so the expected dimer reports are built with
// it and compared exactly.
const QString kCrLf = QStringLiteral("\r\n");

}  // namespace

// Each slot gets a fresh window from init and loses it in cleanup, so no checked option, typed
// text or chosen code carries over from one test to the next.
class TestPropagation : public QObject {
  Q_OBJECT

 private:
  // Owned by the fixture; reset in cleanup destroys the window before the next init builds
  // another.
  std::unique_ptr<DesignWindow> w;

  // listPosition is the position in the list, not the code's number: the tests below expect
  // position 11 to show "14" in Label14, position 14 to show "21" and position 7 to show "10".
  void chooseCode(int listPosition) {
    auto* combo = Child<QComboBox>(w.get(), "Combo1");
    combo->setCurrentIndex(listPosition);
    // QComboBox emits activated only on user interaction, so setCurrentIndex alone would not reach
    // the window's handler; emitting it after the index is set lets the handler read the new
    // choice, as it would after a real pick.
    emit combo->activated(listPosition);
  }

 private slots:
  // Searches run on a clock that advances a little at every reading, so
  // that a two-second search takes no real time.
  void init() { QVERIFY((w = ActiveDesignWindow(0.001))); }
  void cleanup() { w.reset(); }

  // Option8 turns on forward translation: ATG gives M and the incomplete codon AA shows as "-";
  // typing "a" completes AAA, giving K. The primer field keeps the case as typed, and degeneracy 1
  // means no ambiguity letters.
  void forwardAutoTranslation() {
    Click(w.get(), "Option8");
    TypeAtEnd(w.get(), "Text2", "ATGAA");
    QCOMPARE(Text(w.get(), "Text1"), QStringLiteral("M-"));
    TypeAtEnd(w.get(), "Text2", "a");
    QCOMPARE(Text(w.get(), "Text1"), QStringLiteral("MK"));
    QCOMPARE(Text(w.get(), "Label24"), QStringLiteral("degeneracy 1 ;  6nt"));
    // Typing in the amino-acid field changes nothing else in this mode.
    TypeAtEnd(w.get(), "Text1", "W");
    QCOMPARE(Text(w.get(), "Text2"), QStringLiteral("ATGAAa"));
  }

  // Text6, Text7 and Option1 are filled and checked beforehand, so the test can see that a change
  // to the amino acids clears the search results, their reports and all four of Option1 to
  // Option4.
  void reverseAutoTranslation() {
    Click(w.get(), "Option7");
    Type(w.get(), "Text6", "ACGTACGTAC");
    Type(w.get(), "Text7", "ACGTACGTAC");
    Click(w.get(), "Option1");
    QVERIFY(Checked(w.get(), "Option1"));
    TypeAtEnd(w.get(), "Text1", "mk");
    // M gives ATG and K gives AAR, where R stands for A or G, so the degeneracy is 1 x 2 = 2 over
    // 6 nt.
    QCOMPARE(Text(w.get(), "Text2"), QStringLiteral("ATGAAR"));
    QCOMPARE(Text(w.get(), "Label24"), QStringLiteral("degeneracy 2 ;  6nt"));
    QCOMPARE(Text(w.get(), "Text6"), QString());
    QCOMPARE(Text(w.get(), "Text7"), QString());
    QCOMPARE(Text(w.get(), "Label8"), QString());
    QCOMPARE(Text(w.get(), "Label17"), QString());
    for (const char* o : {"Option1", "Option2", "Option3", "Option4"})
      QVERIFY(!Checked(w.get(), o));
    // The primer is not translated back: Text1 keeps what was typed.
    QCOMPARE(Text(w.get(), "Text1"), QStringLiteral("mk"));
    // Emptying the amino acids empties the primer and its label.
    Type(w.get(), "Text1", QString());
    QCOMPARE(Text(w.get(), "Text2"), QString());
    QCOMPARE(Text(w.get(), "Label24"), QString());
  }

  // With neither translation option checked, the two fields are independent in both directions.
  void noAutoTranslation() {
    TypeAtEnd(w.get(), "Text1", "MK");
    QCOMPARE(Text(w.get(), "Text2"), QString());
    TypeAtEnd(w.get(), "Text2", "ATG");
    QCOMPARE(Text(w.get(), "Text1"), QStringLiteral("MK"));
  }

  void buttonTranslationFollowedByAutomaticOne() {
    // With forwardNT->aa on, the reverse-translation button writes the primer
    // and the primer's change translates it forward again.
    Click(w.get(), "Option8");
    Type(w.get(), "Text1", "M*");
    Click(w.get(), "Command1");
    QCOMPARE(Text(w.get(), "Text2"), QStringLiteral("ATGTRR"));
    QCOMPARE(Text(w.get(), "Text1"), QStringLiteral("M(*/W)"));
  }

  void codeChangeUnderEachOption() {
    // none: only the code, the display and the primer label.
    Type(w.get(), "Text1", "K");
    Type(w.get(), "Text2", "AAA");
    // With no option checked, a new code rewrites only the codon display and the code number; the
    // amino acids and the primer stay as typed.
    chooseCode(11);  // Alternative Flatworm Mitochondria
    QCOMPARE(Text(w.get(), "Label14"), QStringLiteral("14"));
    QCOMPARE(Text(w.get(), "Text16(8)"), QStringLiteral("AAG"));
    QCOMPARE(Text(w.get(), "Text16(11)"), QStringLiteral("AAH"));
    QCOMPARE(Text(w.get(), "Text16(19)"), QStringLiteral("TAH"));
    QCOMPARE(Text(w.get(), "Text1"), QStringLiteral("K"));
    QCOMPARE(Text(w.get(), "Text2"), QStringLiteral("AAA"));

    // forwardNT->aa: the amino acids are rewritten under the new code.
    Click(w.get(), "Option8");
    chooseCode(0);
    QCOMPARE(Text(w.get(), "Text1"), QStringLiteral("K"));
    chooseCode(11);
    // Under the code at position 11, AAA is read as N, so the forward translation rewrites K to N.
    QCOMPARE(Text(w.get(), "Text1"), QStringLiteral("N"));

    // aa->forwardNT: the primer is rewritten before the display changes.
    Click(w.get(), "Option7");
    Type(w.get(), "Text1", "K");
    // Under the code at position 11, only AAG is shown for K, so the reverse translation gives AAG
    // rather than AAR.
    QCOMPARE(Text(w.get(), "Text2"), QStringLiteral("AAG"));
    QString displayWhenPrimerChanged;
    auto* t2 = Child<QPlainTextEdit>(w.get(), "Text2");
    // Records the codon display at the moment the primer changes, to check the order of the two
    // updates.
    connect(t2, &QPlainTextEdit::textChanged, this,
            [&] { displayWhenPrimerChanged = Text(w.get(), "Text16(8)"); });
    chooseCode(14);  // Trematode Mitochondria
    QCOMPARE(Text(w.get(), "Label14"), QStringLiteral("21"));
    QCOMPARE(Text(w.get(), "Text2"), QStringLiteral("AAR"));
    // The display still showed the old code's AAG when the primer changed, so the primer is
    // rewritten first and the display afterwards.
    QCOMPARE(displayWhenPrimerChanged, QStringLiteral("AAG"));
    QCOMPARE(Text(w.get(), "Text16(8)"), QStringLiteral("AAR"));
  }

  // The S shortcut on Text2 opens the decoder, which is found among the top-level windows by the
  // name "Form6".
  void decoderAndDesignCodesAreIndependent() {
    Shortcut(w.get(), "Text2", Qt::Key_S);
    QWidget* decoder = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (top->objectName() == QStringLiteral("Form6")) decoder = top;
    }
    QVERIFY(decoder && decoder->isVisible());
    auto* decoderList = Child<QComboBox>(decoder, "Combo5");
    decoderList->setCurrentIndex(11);
    emit decoderList->activated(11);
    QCOMPARE(Text(w.get(), "Label14"), QStringLiteral("1"));
    chooseCode(7);
    QCOMPARE(Text(w.get(), "Label14"), QStringLiteral("10"));
    // Each window keeps its own code: neither list follows the other, and the decoder translates
    // AAA with its own choice, giving N.
    QCOMPARE(decoderList->currentIndex(), 11);
    Type(decoder, "Text1", "AAA");
    QCOMPARE(Text(decoder, "Text3").trimmed(), QStringLiteral("N"));
    decoder->close();
  }

  void conditionsWithTheirGuards() {
    Type(w.get(), "Text6", kForward);
    QCOMPARE(Text(w.get(), "Label8"), QStringLiteral("Tm 53C(Nearest Neighbor); 20nt"));
    Type(w.get(), "Text3", "0.5");
    // A Text3 of 0.5 lowers the Tm from 53C to 45.5C; 1.5 gives the first value back.
    QCOMPARE(Text(w.get(), "Label8"), QStringLiteral("Tm 45.5C(Nearest Neighbor); 20nt"));
    const QString before = Text(w.get(), "Label8");
    Type(w.get(), "Text3", "-1");  // negative: nothing recomputed
    QCOMPARE(Text(w.get(), "Label8"), before);
    Type(w.get(), "Text3", "1.5");
    QCOMPARE(Text(w.get(), "Label8"), QStringLiteral("Tm 53C(Nearest Neighbor); 20nt"));
    // An empty primer concentration reads 0 and fails its guard.
    Type(w.get(), "Text12", QString());
    QCOMPARE(Text(w.get(), "Label8"), QStringLiteral("Tm 53C(Nearest Neighbor); 20nt"));
    Type(w.get(), "Text12", "0");
    QCOMPARE(Text(w.get(), "Label8"), QStringLiteral("Tm 53C(Nearest Neighbor); 20nt"));
    // An empty cation field reads 0 and passes; with no divalent cations
    // left over the dNTPs there are no cations at all, so the report falls
    // back to the Wallace value.
    Type(w.get(), "Text12", "500");
    Type(w.get(), "Text3", "0");
    Type(w.get(), "Text11", QString());
    // Red marks the fallback to the Wallace value.
    QCOMPARE(Child<QLabel>(w.get(), "Label8")->palette().color(QPalette::WindowText),
             QColor(Qt::red));
    QVERIFY(Text(w.get(), "Label8").contains(QStringLiteral("C(Wallace);")));
  }

  void reportsUpperCaseAndColour() {
    Type(w.get(), "Text6", "acgtac");
    QCOMPARE(Text(w.get(), "Text6"), QStringLiteral("ACGTAC"));
    // Text6 is upper-cased on entry. The Wallace value is 2 x (A+T) + 4 x (G+C): ACGTAC has three
    // A or T and three G or C, so 6 + 12 = 18C. The 6-mer's report is red and carries both values.
    QCOMPARE(Text(w.get(), "Label8"),
             QStringLiteral("Tm 18C(Wallace);-18.4C(Nearest Neighbor); 6nt"));
    QCOMPARE(Child<QLabel>(w.get(), "Label8")->palette().color(QPalette::WindowText),
             QColor(Qt::red));
    Type(w.get(), "Text7", "CCIGGIAAIGATTAC");
    QCOMPARE(Text(w.get(), "Label17"), QStringLiteral("Tm 23.2C(Nearest Neighbor); 15nt"));
    QCOMPARE(Child<QLabel>(w.get(), "Label17")->palette().color(QPalette::WindowText),
             QColor(Qt::black));
    Type(w.get(), "Text6", QString());
    QCOMPARE(Text(w.get(), "Label8"), QString());
  }

  void methodRecomputesReportsAndAnnealing() {
    Type(w.get(), "Text6", kForward);
    Type(w.get(), "Text8", kReverse);
    QVERIFY(!Widget(w.get(), "Command12")->isEnabled());
    // The annealing caption is recomputed even though its button is disabled.
    Click(w.get(), "Option6");  // Rychlik, while the button is disabled
    QCOMPARE(Text(w.get(), "Command12"), QStringLiteral("Ta= 46.7 - 82.9 C"));
    QCOMPARE(Text(w.get(), "Label8"), QStringLiteral("Tm 58.9C(Nearest Neighbor); 20nt"));
    Click(w.get(), "Option5");
    QCOMPARE(Text(w.get(), "Command12"), QStringLiteral("Ta= 44.7 - 80.8 C"));
    Click(w.get(), "Option11");
    QCOMPARE(Text(w.get(), "Label8"), QStringLiteral("Tm 51C(Nearest Neighbor); 20nt"));
    // With no reverse sequence the caption stays.
    const QString hybridization = Text(w.get(), "Command12");
    QVERIFY(hybridization.startsWith(QStringLiteral("Ta= ")));
    Type(w.get(), "Text8", QString());
    Click(w.get(), "Option10");
    QCOMPARE(Text(w.get(), "Label8"), QStringLiteral("Tm 53C(Nearest Neighbor); 20nt"));
    // With Text8 emptied, a method change recomputes Label8 but leaves the annealing caption as it
    // was.
    QCOMPARE(Text(w.get(), "Command12"), hybridization);
  }

  void searchesAndAnnealingTemperature() {
    QStringList countdown;
    connect(Child<QLineEdit>(w.get(), "Text13"), &QLineEdit::textChanged, this,
            [&](const QString& t) { countdown << t; });
    // An empty primer: nothing happens.
    Click(w.get(), "Command6");
    QCOMPARE(Text(w.get(), "Text6"), QString());
    QVERIFY(countdown.isEmpty());

    Type(w.get(), "Text2", kForward);
    Type(w.get(), "Text5", kReverse);
    Click(w.get(), "Command6");
    QCOMPARE(Text(w.get(), "Text6"), kForward);
    QCOMPARE(Text(w.get(), "Label8"), QStringLiteral("Tm 53C(Nearest Neighbor); 20nt"));
    // A plain primer is searched in one trial: one tick, then the limit.
    QCOMPARE(countdown, (QStringList{" 1", " 2"}));
    // The partner field is empty: the annealing button stays disabled.
    QVERIFY(!Widget(w.get(), "Command12")->isEnabled());
    Shortcut(w.get(), "Text5", Qt::Key_J);  // the reverse lowest-Tm search
    QCOMPARE(Text(w.get(), "Text8"), kReverse);
    QVERIFY(Widget(w.get(), "Command12")->isEnabled());
    QVERIFY(Widget(w.get(), "Text14")->isEnabled());
    // A new reverse result enables Command12 and Text14 but only resets the caption; the click
    // computes it. Typing in Text14 resets it again, with six dashes.
    QCOMPARE(Text(w.get(), "Command12"), QStringLiteral("Ta = ----- C"));
    Click(w.get(), "Command12");
    QCOMPARE(Text(w.get(), "Command12"), QStringLiteral("Ta= 44.7 - 80.8 C"));
    Type(w.get(), "Text14", "40");
    QCOMPARE(Text(w.get(), "Command12"), QStringLiteral("Ta = ------ C"));
    Click(w.get(), "Command12");
    QCOMPARE(Text(w.get(), "Command12"), QStringLiteral("Ta= 51 - 51 C"));
    // Highest-Tm searches leave the button alone.
    Shortcut(w.get(), "Text2", Qt::Key_I);
    Shortcut(w.get(), "Text5", Qt::Key_K);
    QCOMPARE(Text(w.get(), "Text7"), kForward);
    QCOMPARE(Text(w.get(), "Text9"), kReverse);
    QCOMPARE(Text(w.get(), "Command12"), QStringLiteral("Ta= 51 - 51 C"));
    // A lowest-Tm search while the partner is empty disables both again.
    Type(w.get(), "Text8", QString());
    Shortcut(w.get(), "Text2", Qt::Key_H);
    QVERIFY(!Widget(w.get(), "Command12")->isEnabled());
    QVERIFY(!Widget(w.get(), "Text14")->isEnabled());
  }

  void countdownDuringASearch() {
    QStringList countdown;
    connect(Child<QLineEdit>(w.get(), "Text13"), &QLineEdit::textChanged, this,
            [&](const QString& t) { countdown << t; });
    // A degenerate 26-letter primer: the countdown goes " 1", " 0", ends on " 2", and the progress
    // window Form2 is hidden afterwards.
    Type(w.get(), "Text2", "GAYTTYAARATHGGNNNNNNNNNNNN");
    Click(w.get(), "Command6");
    QCOMPARE(countdown.value(0), QStringLiteral(" 1"));
    QCOMPARE(countdown.value(1), QStringLiteral(" 0"));
    QCOMPARE(countdown.last(), QStringLiteral(" 2"));
    QCOMPARE(Text(w.get(), "Text6").size(), 26);
    QVERIFY(!Child<QWidget>(w.get(), "Form2")->isVisible());
  }

  void searchLimitsAndOddInput() {
    // A blank primer with a limit of 0 gives "---", and the limit field shows " .1"; a limit of -3
    // is left as typed and the search still returns a 3-letter member.
    Type(w.get(), "Text2", "   ");
    Type(w.get(), "Text13", "0");
    Click(w.get(), "Command7");
    QCOMPARE(Text(w.get(), "Text7"), QStringLiteral("---"));
    QCOMPARE(Text(w.get(), "Text13"), QStringLiteral(" .1"));
    Type(w.get(), "Text2", "wsn");
    Type(w.get(), "Text13", "-3");
    Click(w.get(), "Command6");
    QCOMPARE(Text(w.get(), "Text13"), QStringLiteral("-3"));
    QCOMPARE(Text(w.get(), "Text6").size(), 3);
  }

  void dimerSearchButton() {
    const QString forwardReport =
        "Stable dimer pair(s) has(have) been found in the forward primer." + kCrLf +
        "Max complementation is  100%." + kCrLf;
    // Only one primer: nothing.
    Type(w.get(), "Text2", "acgt");
    // A single primer gives no dimer report.
    Click(w.get(), "Command13");
    QCOMPARE(Text(w.get(), "Text10"), QString());
    Type(w.get(), "Text5", "aaaacgt");
    Click(w.get(), "Command13");
    const QString notes = Text(w.get(), "Text10");
    const QString setReport = "Stable dimer pair(s) has(have) been found in the primer set." +
                              kCrLf + "Max complementation is  100%." + kCrLf +
                              "The sequences are acgt and acgt." + kCrLf;
    // The notes hold the forward primer's report first and the set report last; the set report
    // names the complementary stretch of each primer, "acgt" in both.
    QVERIFY2(notes.startsWith(forwardReport + setReport), qPrintable(notes));
    QVERIFY(notes.endsWith(setReport));
    QVERIFY(!Checked(w.get(), "Check2"));
    // With the automatic search already on, the button does nothing.
    Click(w.get(), "Command14");
    Click(w.get(), "Check2");
    Click(w.get(), "Command13");
    // After Command14, and with Check2 on, Command13 leaves Text10 empty.
    QCOMPARE(Text(w.get(), "Text10"), QString());
  }

  void thresholdRerunsBothPrimerHandlers() {
    Click(w.get(), "Option8");
    Click(w.get(), "Check2");
    Type(w.get(), "Text2", "AAAA");
    Type(w.get(), "Text5", "TTTT");
    QVERIFY(Text(w.get(), "Text10").contains(QStringLiteral("primer set")));
    Type(w.get(), "Text1", "changed");
    Type(w.get(), "Text15", "100");
    // At 100 the notes are empty and at 99 the AAAA/TTTT pair is reported again, so a pair at 100%
    // complementation is reported at 99 but not at 100.
    QCOMPARE(Text(w.get(), "Text10"), QString());
    // The forward handler ran again: the amino acids were re-translated.
    QCOMPARE(Text(w.get(), "Text1"), QStringLiteral("K-"));
    Type(w.get(), "Text15", "99");
    QVERIFY(Text(w.get(), "Text10").contains(QStringLiteral("The sequences are AAAA and TTTT.")));
  }

  void typicalRoad() {
    Click(w.get(), "Option8");
    Click(w.get(), "Check2");
    TypeAtEnd(w.get(), "Text2", "GAYTTYAARATHGG");
    // GAY is D, TTY is F, AAR is K and ATH is I, and the trailing GG is incomplete; the degeneracy
    // is 2 x 2 x 2 x 3 = 24.
    QCOMPARE(Text(w.get(), "Text1"), QStringLiteral("DFKI-"));
    QCOMPARE(Text(w.get(), "Label24"), QStringLiteral("degeneracy 24 ;  14nt"));
    QVERIFY(Text(w.get(), "Text10").contains(QStringLiteral("Max complementation is  83%.")));
    Click(w.get(), "Command5");
    // Command5 writes the reverse complement, where H becomes D and Y and R swap, so the
    // degeneracy stays 24.
    QCOMPARE(Text(w.get(), "Text5"), QStringLiteral("CCDATYTTRAARTC"));
    QCOMPARE(Text(w.get(), "Label25"), QStringLiteral("degeneracy 24 ;  14nt"));
    Click(w.get(), "Command6");
    QVERIFY(!Text(w.get(), "Text6").isEmpty());
    QVERIFY(Text(w.get(), "Label8").startsWith(QStringLiteral("Tm")));
    Click(w.get(), "Command8");
    QVERIFY(Widget(w.get(), "Command12")->isEnabled());
    Click(w.get(), "Command12");
    QVERIFY2(Text(w.get(), "Command12").startsWith(QStringLiteral("Ta= ")),
             qPrintable(Text(w.get(), "Command12")));
  }
};

// The generated main creates the application object that the widgets need; the moc include is
// needed because this Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestPropagation)
#include "tst_propagation.moc"
