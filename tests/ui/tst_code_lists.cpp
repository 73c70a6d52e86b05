// The two genetic-code lists (the design window's and the decoder's): only a
// choice in the opened list selects a code. Keys and the wheel over the
// closed list change nothing, and the wheel scrolls the window instead.
#include <QAbstractItemView>
#include <QComboBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <memory>

#include "helpers.h"
#include "ui/decoder_window.h"
#include "ui/design_window.h"

using namespace testing_ui;
using quillabet::ui::DecoderWindow;
using quillabet::ui::DesignWindow;

namespace {

const Qt::Key kKeys[] = {Qt::Key_A,        Qt::Key_T,    Qt::Key_S,     Qt::Key_Up,
                         Qt::Key_Down,     Qt::Key_Home, Qt::Key_End,   Qt::Key_PageUp,
                         Qt::Key_PageDown, Qt::Key_Left, Qt::Key_Right, Qt::Key_Return};

// A mouse-wheel turn over the widget, delivered as the window system
// delivers it (so that an ignored turn goes on to the parents).
void Wheel(QWidget* target, int delta) {
  const QPointF local = QRectF(target->rect()).center();
  QWheelEvent event(local, target->mapToGlobal(local), QPoint(), QPoint(0, delta), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QSpontaneKeyEvent::setSpontaneous(&event);
  qApp->notify(target, &event);  // as QTest does: sendEvent would make it synthetic
}

// Opens the list and chooses the entry at `index` with the arrows and Enter,
// as a user would inside the opened list.
void ChooseInOpenList(QComboBox* combo, int index) {
  combo->setFocus();
  QTest::keyClick(combo, Qt::Key_F4);
  QAbstractItemView* view = combo->view();
  QTRY_VERIFY(view->isVisible());
  QTest::keyClick(view, Qt::Key_Home);
  for (int i = 0; i < index; ++i) QTest::keyClick(view, Qt::Key_Down);
  QTest::keyClick(view, Qt::Key_Return);
  QTRY_VERIFY(!view->isVisible());
}

// Every key and a wheel turn each way over the closed list: nothing of the
// list, its signals or `state()` may change.
template <class State>
void NothingChanges(QComboBox* combo, State state) {
  QSignalSpy activated(combo, &QComboBox::activated);
  const int index = combo->currentIndex();
  const auto before = state();
  combo->setFocus();
  for (Qt::Key key : kKeys) {
    QTest::keyClick(combo, key);
    QVERIFY2(combo->currentIndex() == index, qPrintable(QKeySequence(key).toString()));
  }
  QTest::keyClicks(combo, QStringLiteral("Invert"));
  Wheel(combo, -120);
  Wheel(combo, 120);
  Wheel(combo, -120);
  QCOMPARE(combo->currentIndex(), index);
  QCOMPARE(activated.count(), 0);
  QCOMPARE(state(), before);
  QVERIFY(!combo->view()->isVisible());
}

}  // namespace

class TestCodeLists : public QObject {
  Q_OBJECT

 private slots:
  void designListIgnoresKeysAndWheel() {
    DesignWindow w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    Type(&w, "Text1", QStringLiteral("MKL"));
    Click(&w, "Command1");
    auto* combo = Child<QComboBox>(&w, "Combo1");
    auto state = [&w] {
      QStringList s = {Text(&w, "Label14"), Text(&w, "Text1"), Text(&w, "Text2")};
      for (int i = 0; i < 20; ++i) s << Text(&w, QStringLiteral("Text16(%1)").arg(i));
      return s;
    };
    NothingChanges(combo, state);  // placeholder, no entry selected
    QCOMPARE(combo->currentText(), QString());

    ChooseInOpenList(combo, 9);  // "Alternative Yeast Nuclear"
    QCOMPARE(Text(&w, "Label14"), QStringLiteral("12"));
    QCOMPARE(Text(&w, "Text16(9)"), QStringLiteral("CTH or TTR (YTN)"));
    NothingChanges(combo, state);  // an entry selected
    QCOMPARE(Text(&w, "Label14"), QStringLiteral("12"));
  }

  void wheelOverTheDesignListScrollsTheWindow() {
    DesignWindow w;
    w.resize(900, 400);  // a small screen: the window scrolls
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto* scroll = qobject_cast<QScrollArea*>(w.centralWidget());
    QVERIFY(scroll);
    QScrollBar* bar = scroll->verticalScrollBar();
    QVERIFY(bar->maximum() > 0);
    auto* combo = Child<QComboBox>(&w, "Combo1");
    scroll->ensureWidgetVisible(combo);
    const int at = bar->value();
    Wheel(combo, at > 0 ? 120 : -120);
    QVERIFY(bar->value() != at);
    QCOMPARE(combo->currentIndex(), -1);
    QCOMPARE(Text(&w, "Label14"), QStringLiteral("1"));
  }

  void decoderListIgnoresKeysAndWheel() {
    auto* decoder = new DecoderWindow;
    decoder->show();
    QVERIFY(QTest::qWaitForWindowExposed(decoder));
    auto* triplet = Child<QLineEdit>(decoder, "Text1");
    QTest::keyClicks(triplet, QStringLiteral("CTG"));
    auto* combo = Child<QComboBox>(decoder, "Combo5");
    auto results = [decoder] {
      return QStringList{Text(decoder, "Text3"), Text(decoder, "Text5")};
    };
    QCOMPARE(results(), QStringList({"L     ", " 1"}));
    NothingChanges(combo, results);  // still code 1: "CTG" reads L
    QCOMPARE(combo->placeholderText(), QStringLiteral("Standard Codon"));

    ChooseInOpenList(combo, 9);  // "Alternative Yeast Nuclear": CTG reads S
    QCOMPARE(results(), QStringList({"S     ", " 1"}));
    NothingChanges(combo, results);
    delete decoder;
  }
};

QTEST_MAIN(TestCodeLists)
#include "tst_code_lists.moc"
