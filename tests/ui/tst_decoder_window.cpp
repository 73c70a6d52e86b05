// The sequence decoder window: its controls, the update on every keystroke
// and every code choice, and hiding versus closing.

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "ui/decoder_window.h"

using quillabet::ui::DecoderWindow;

namespace {

// Looks a control up by object name anywhere under the window, since findChild searches
// recursively. A missing name stops the whole run through qFatal, so a renamed control fails at
// once rather than as a null pointer later in a comparison.
template <class T>
T* Control(QWidget* window, const char* name) {
  T* child = window->findChild<T*>(QString::fromLatin1(name));
  if (!child) qFatal("no control named %s", name);
  return child;
}

// Fetches the control as a plain QWidget first, because the text fields come in two kinds. A
// QPlainTextEdit gives its plain text; anything else is looked up again as a QLineEdit, and the
// run stops if it is neither.
QString Field(QWidget* window, const char* name) {
  QWidget* w = Control<QWidget>(window, name);
  if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) return plain->toPlainText();
  return Control<QLineEdit>(window, name)->text();
}

// The four output fields: codons, results, degeneracy, entries.
QStringList Outputs(QWidget* window) {
  // The order matches kNoCodon and the literal lists in the tests, so whole results compare as one
  // list.
  return {Field(window, "Text2"), Field(window, "Text3"), Field(window, "Text4"),
          Field(window, "Text5")};
}

// A user's choice in the list, by the text of its entry.
void Choose(QWidget* window, const QString& entry) {
  // findText matches the whole entry text. The index is checked before use so that a misspelt
  // entry names itself in the failure message.
  auto* combo = Control<QComboBox>(window, "Combo5");
  const int index = combo->findText(entry);
  QVERIFY2(index >= 0, qPrintable(entry));
  // setCurrentIndex alone does not emit activated, which QComboBox sends only for user picks. The
  // signal is emitted by hand so that the window reacts as it would to a real choice.
  combo->setCurrentIndex(index);
  emit combo->activated(index);
}

// Clears the field with select-all and a Delete key press, then types the text one key at a time.
// Every edit therefore arrives as a keystroke, and the window's per-keystroke update runs for each
// one.
void Retype(QWidget* window, const QString& text) {
  auto* text1 = Control<QLineEdit>(window, "Text1");
  text1->selectAll();
  QTest::keyClick(text1, Qt::Key_Delete);
  QTest::keyClicks(text1, text);
}

// What the four outputs hold when there is no complete, valid triplet: dashes for codons and
// results, and zero for both degeneracies, each with its leading space.
const QStringList kNoCodon = {"---", "-", " 0", " 0"};

}  // namespace

// Each test gets a fresh window from init and loses it in cleanup, so no choice or text carries
// over from one test to the next.
class TestDecoderWindow : public QObject {
  Q_OBJECT

 private slots:
  // qWaitForWindowExposed waits until the window is really shown. Key and mouse events sent before
  // that could be lost.
  void init() {
    window_ = new DecoderWindow();
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_));
  }
  // closingTheFrameDiscardsTheWindow sets window_ to null once the window has deleted itself, so
  // this delete then does nothing.
  void cleanup() { delete window_; }

  void opensWithItsControlsAndNothingComputed() {
    QCOMPARE(window_->objectName(), QStringLiteral("Form6"));
    QCOMPARE(window_->windowTitle(), QStringLiteral("sequence decoder"));
    QVERIFY(window_->isWindow());
    // Deleting on close is what lets closing the frame discard the window, while the close button
    // only hides it.
    QVERIFY(window_->testAttribute(Qt::WA_DeleteOnClose));
    QVERIFY(!window_->windowIcon().isNull());
    const QList<QPair<const char*, QString>> captions = {
        {"Label5", "Please enter degenerate nucleotide sequence (a triplet)"},
        {"Label4", "nucleotides"},
        {"Label3", "amino acid"},
        {"Label6", "* stop codon   "},
        {"Label1", "degeneracy"},
        {"Label2", "degeneracy (amino acids)"}};
    for (const auto& [name, caption] : captions) {
      QCOMPARE(Control<QLabel>(window_, name)->text(), caption);
    }
    QCOMPARE(Control<QPushButton>(window_, "Command2")->text(), QStringLiteral("close"));
    for (const char* name : {"Text1", "Text2", "Text3", "Text4", "Text5"}) {
      QCOMPARE(Field(window_, name), QString());
    }
    QVERIFY(Control<QPlainTextEdit>(window_, "Text2")->isReadOnly());
    QVERIFY(Control<QPlainTextEdit>(window_, "Text3")->isReadOnly());
    QVERIFY(!Control<QLineEdit>(window_, "Text1")->isReadOnly());

    auto* combo = Control<QComboBox>(window_, "Combo5");
    QVERIFY(!combo->isEditable());
    // Seventeen entries with no current index: the placeholder text shows until the user picks
    // one.
    QCOMPARE(combo->count(), 17);
    QCOMPARE(combo->currentIndex(), -1);
    QCOMPARE(combo->placeholderText(), QStringLiteral("Standard Codon"));
    QCOMPARE(combo->itemText(1), QStringLiteral("Vertebrate Mitochondoria"));
    QCOMPARE(combo->itemText(16), QStringLiteral("Thraustochytrium Mitochondria"));
    // The placeholder stands for a real choice, so it is not greyed out.
    QCOMPARE(combo->palette().color(QPalette::PlaceholderText),
             combo->palette().color(QPalette::ButtonText));
  }

  // "aa" is not yet a triplet, so nothing is computed. The n then expands to A, T, G and C. That
  // gives AAA, AAT, AAG and AAC, which translate to K and N: 4 codons and 2 amino acids. NNN gives
  // all 64 codons and 21 results, the 20 amino acids plus the stop.
  void updatesOnEveryKeystroke() {
    auto* text1 = Control<QLineEdit>(window_, "Text1");
    QTest::keyClicks(text1, "aa");
    QCOMPARE(Outputs(window_), kNoCodon);
    QTest::keyClicks(text1, "n");
    QCOMPARE(Outputs(window_),
             QStringList({"AAA     AAT     AAG     AAC     ", "K     N     ", " 4", " 2"}));
    QTest::keyClicks(text1, "gg");  // characters after the third are ignored
    QCOMPARE(Field(window_, "Text5"), QStringLiteral(" 2"));
    Retype(window_, "NNN");
    QCOMPARE(Field(window_, "Text4"), QStringLiteral(" 64"));
    QCOMPARE(Field(window_, "Text5"), QStringLiteral(" 21"));
    QVERIFY(Field(window_, "Text3").startsWith("K     N     M     I     "));
    // A character outside the nucleotide letters makes the triplet invalid, so the empty result
    // comes back.
    Retype(window_, "a-c");
    QCOMPARE(Outputs(window_), kNoCodon);
  }

  // The same triplet changes meaning with the chosen code. AAA is K in the standard code but N in
  // the flatworm entry. TGA is W there and C in the Euplotid entry. TAR covers TAA and TAG, which
  // both read Q in the ciliate entry: 2 codons and 1 amino acid.
  void usesTheChosenCode() {
    Retype(window_, "AAA");
    QCOMPARE(Field(window_, "Text3"), QStringLiteral("K     "));
    Choose(window_, "Alternative Flatworm Mitochondria");
    QCOMPARE(Field(window_, "Text3"), QStringLiteral("N     "));
    Retype(window_, "TGA");
    QCOMPARE(Field(window_, "Text3"), QStringLiteral("W     "));
    Choose(window_, "Euplotid Nuclear");
    QCOMPARE(Field(window_, "Text3"), QStringLiteral("C     "));
    Choose(window_, "Ciliate, Dasycladacean, Hexamita");
    Retype(window_, "TAR");
    QCOMPARE(Outputs(window_), QStringList({"TAA     TAG     ", "Q     ", " 2", " 1"}));
    // The yeast entry is expected to show blank result entries beside R, and 3 in the amino-acid
    // degeneracy, exactly as these strings give them.
    Choose(window_, "Yeast Mitochondoria");
    Retype(window_, "CGN");
    QCOMPARE(Field(window_, "Text3"), QStringLiteral("      R           "));
    QCOMPARE(Field(window_, "Text5"), QStringLiteral(" 3"));
  }

  // With no entry selected, the window falls back to the standard code, where TGA is a stop.
  void noEntryMeansTheStandardCode() {
    auto* combo = Control<QComboBox>(window_, "Combo5");
    Retype(window_, "TGA");
    QCOMPARE(Field(window_, "Text3"), QStringLiteral("*     "));
    Choose(window_, "Euplotid Nuclear");
    QCOMPARE(Field(window_, "Text3"), QStringLiteral("C     "));
    // No activated signal is sent here. The return to the standard code shows only once the next
    // keystroke recomputes.
    combo->setCurrentIndex(-1);  // no entry selected again: code 1
    Retype(window_, "TGA");
    QCOMPARE(Field(window_, "Text3"), QStringLiteral("*     "));
  }

  // Choosing a code recomputes even when there is no triplet. With an empty field or with only two
  // letters, the choice writes the empty result.
  void choosingACodeWithNoTripletWritesTheEmptyResult() {
    Choose(window_, "Standard Codon");
    QCOMPARE(Outputs(window_), kNoCodon);
    Retype(window_, "AT");
    Choose(window_, "Blepharisma Nuclear");
    QCOMPARE(Outputs(window_), kNoCodon);
  }

  // The QPointer becomes null if the window is deleted. Flushing the deferred deletes makes any
  // pending deleteLater happen before it is checked.
  void closeHidesAndKeepsTheContents() {
    QPointer<DecoderWindow> window = window_;
    Choose(window_, "Alternative Flatworm Mitochondria");
    Retype(window_, "AAA");
    const QStringList before = Outputs(window_);
    QTest::mouseClick(Control<QPushButton>(window_, "Command2"), Qt::LeftButton);
    QVERIFY(!window_->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(window);  // hidden, not discarded
    window_->show();
    QCOMPARE(Outputs(window_), before);
    QCOMPARE(Field(window_, "Text1"), QStringLiteral("AAA"));
    QCOMPARE(Control<QComboBox>(window_, "Combo5")->currentText(),
             QStringLiteral("Alternative Flatworm Mitochondria"));
  }

  // Closing through the frame honours WA_DeleteOnClose and schedules deleteLater. Flushing
  // deferred deletes makes that deletion happen now.
  void closingTheFrameDiscardsTheWindow() {
    QPointer<DecoderWindow> window = window_;
    window_->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!window);
    // Cleared so that cleanup does not delete the window a second time.
    window_ = nullptr;
  }

 private:
  DecoderWindow* window_ = nullptr;
};

// Creates the application and runs every private slot in turn, with init and cleanup around each
// test.
QTEST_MAIN(TestDecoderWindow)
#include "tst_decoder_window.moc"
