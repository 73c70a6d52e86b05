// "Analysis > Dimers and hairpins…": opened from the design window, it
// shows every check of the primer pair, marks the stable ones with their
// rule, draws the structures in a fixed-width font and follows the primers,
// the conditions and the annealing temperature.

#include <QAction>
#include <QApplication>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include "helpers.h"
#include "ui/design_window.h"
#include "ui/fold_window.h"

using namespace testing_ui;
using quillabet::ui::DesignWindow;
using quillabet::ui::FoldWindow;

namespace {

QString Cell(FoldWindow* w, int row, int column) { return w->table()->item(row, column)->text(); }

int RowNamed(FoldWindow* w, const QString& name) {
  for (int r = 0; r < w->table()->rowCount(); ++r)
    if (Cell(w, r, 0) == name) return r;
  return -1;
}

}  // namespace

class TestFoldWindow : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    design_ = new DesignWindow;
    design_->show();
    Child<QAction>(design_, "dimersHairpins")->trigger();
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* f = qobject_cast<FoldWindow*>(w)) fold_ = f;
    QVERIFY(fold_);
    QTRY_VERIFY(!fold_->busy());
  }
  void cleanup() {
    if (fold_) fold_->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    delete design_;
    QApplication::processEvents();
  }

  void listsEveryCheckAndMarksStableOnes() {
    QCOMPARE(fold_->table()->rowCount(), 9);
    // No primers yet: every row waits for one.
    QCOMPARE(Cell(fold_, 0, 4), QStringLiteral("no primer"));
    Type(design_, "Text2", "ACGTAGCGGATCC");
    Type(design_, "Text5", "GGATCCGCTACGTATTTTCGTAGCG");
    QTRY_VERIFY(!fold_->busy() && Cell(fold_, 0, 4) != QStringLiteral("no primer"));
    const int cross = RowNamed(fold_, "Forward 3' end x reverse");
    QVERIFY(cross >= 0);
    QVERIFY(Cell(fold_, cross, 5).startsWith("yes: dG37 <= -5 kcal/mol (3'-end dimer)"));
    QCOMPARE(Cell(fold_, cross, 4), QStringLiteral("ACGTAGCGGATCC / GGATCCGCTACGTATTTTCGTAGCG"));
    QVERIFY(fold_->table()->item(cross, 0)->background().color() != QColor(Qt::white));
    const int hairpin = RowNamed(fold_, "Forward hairpin");
    QVERIFY(Cell(fold_, hairpin, 5).startsWith("no ("));
    // The drawings use a fixed-width font and show the cross-dimer.
    QVERIFY(LaysOutInColumns(fold_->drawings()->font()));
    QVERIFY(fold_->drawings()->toPlainText().contains("Forward 3' end x reverse:"));
  }

  // Without cations or primer no structure has a Tm: each row says so.
  void unusableConditionsSayWhy() {
    Type(design_, "Text2", "ACGTAGCGGATCC");
    Type(design_, "Text12", "0");
    QTRY_VERIFY(!fold_->busy() &&
                Cell(fold_, 0, 4) == QStringLiteral("no Tm: the conditions are unusable"));
    for (int row = 0; row < fold_->table()->rowCount(); ++row) {
      QCOMPARE(Cell(fold_, row, 4), QStringLiteral("no Tm: the conditions are unusable"));
    }
    Type(design_, "Text12", "500");
    QTRY_VERIFY(!fold_->busy() && Cell(fold_, 0, 1) != "-");
  }

  void followsPrimersConditionsAndAnnealingTemperature() {
    Type(design_, "Text2", "GAYTTYAARATHGG");
    QTRY_VERIFY(!fold_->busy() && RowNamed(fold_, "Forward self-dimer") >= 0 &&
                Cell(fold_, RowNamed(fold_, "Forward self-dimer"), 1) != "-");
    const int self = RowNamed(fold_, "Forward self-dimer");
    const QString at37 = Cell(fold_, self, 1), atTa = Cell(fold_, self, 2);
    // Members of a degenerate primer.
    QVERIFY(Cell(fold_, self, 4).startsWith("GA"));
    fold_->annealing()->setValue(40);
    QTRY_VERIFY(!fold_->busy() && Cell(fold_, self, 2) != atTa);
    QCOMPARE(Cell(fold_, self, 1), at37);
    // More salt stabilises the duplex.
    Type(design_, "Text11", "500");
    QTRY_VERIFY(!fold_->busy() && Cell(fold_, self, 1).toDouble() < at37.toDouble());
    // A Ta range computed in the design window moves the temperature to its
    // lower end; a temperature typed afterwards stays.
    Type(design_, "Text6", "GCGCATTAGCCGATCGATTA");
    Type(design_, "Text8", "TTAGGCATCCGATAGCTAAC");
    Click(design_, "Option5");  // a method click recomputes the Ta caption
    const QString caption = Child<QPushButton>(design_, "Command12")->text();
    QVERIFY(caption.startsWith("Ta= "));
    QCOMPARE(fold_->annealing()->value(), caption.section(' ', 1, 1).toDouble());
    fold_->annealing()->setValue(61);
    Type(design_, "Text12", "400");
    QCOMPARE(fold_->annealing()->value(), 61.0);
  }

  // A check that cannot be made says why in the members column.
  void saysWhyACheckIsSkipped_data() {
    QTest::addColumn<QString>("forward");
    QTest::addColumn<QString>("reverse");
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("why");
    const QString long101(101, QLatin1Char('A')), long150(150, QLatin1Char('C'));
    const QString longer = QStringLiteral("longer than 100 letters");
    QTest::newRow("long forward, its self-dimer")
        << long101 << QString() << "Forward self-dimer, 3' end" << longer;
    QTest::newRow("long forward, the cross-dimer") << long101 << "ACGT"
                                                   << "Forward x reverse" << longer;
    QTest::newRow("long forward, no reverse") << long101 << QString() << "Reverse hairpin"
                                              << "no primer";
    QTest::newRow("long reverse, the cross-dimer")
        << "ACGTAGCGGATCC" << long150 << "Forward 3' end x reverse" << longer;
    QTest::newRow("long reverse, its hairpin")
        << "ACGTAGCGGATCC" << long150 << "Reverse hairpin" << longer;
  }
  void saysWhyACheckIsSkipped() {
    QFETCH(QString, forward);
    QFETCH(QString, reverse);
    QFETCH(QString, row);
    QFETCH(QString, why);
    Child<QPlainTextEdit>(design_, "Text2")->setPlainText(forward);
    Child<QPlainTextEdit>(design_, "Text5")->setPlainText(reverse);
    QTRY_VERIFY(!fold_->busy());
    const int r = RowNamed(fold_, row);
    QVERIFY(r >= 0);
    QCOMPARE(Cell(fold_, r, 4), why);
    QCOMPARE(Cell(fold_, r, 1), QStringLiteral("-"));
  }

  // Two 100-letter N primers take seconds: meanwhile the window says so
  // instead of showing rows, and closing it stops the work and returns at once.
  void busyWhileComputingAndClosesAtOnce() {
    Type(design_, "Text2", "ACGTAGCGGATCC");
    QTRY_VERIFY(!fold_->busy());
    QVERIFY(fold_->table()->rowCount() > 0);
    QVERIFY(!fold_->busyLine()->isVisible());
    const QString n100(100, QLatin1Char('N'));
    Child<QPlainTextEdit>(design_, "Text2")->setPlainText(n100);
    Child<QPlainTextEdit>(design_, "Text5")->setPlainText(n100);
    QVERIFY(fold_->busy());
    QVERIFY(fold_->busyLine()->isVisible());
    QCOMPARE(fold_->table()->rowCount(), 0);
    QVERIFY(fold_->drawings()->toPlainText().isEmpty());
    QTest::qWait(200);
    QVERIFY(fold_->busy());
    QElapsedTimer timer;
    timer.start();
    fold_->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!fold_);
    QVERIFY2(timer.elapsed() < 500,
             qPrintable(QStringLiteral("closing took %1 ms").arg(timer.elapsed())));
  }

 private:
  DesignWindow* design_ = nullptr;
  QPointer<FoldWindow> fold_;
};

QTEST_MAIN(TestFoldWindow)
#include "tst_fold_window.moc"
