// The target coverage window: opened from the Analysis menu, its table,
// sentence and charts for the worked example (tests/data/coverage_targets.fa),
// following the design window and the rules, cancelling a run, bad files,
// saving.
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

#include <memory>

#include "core/coverage/coverage.h"
#include "helpers.h"
#include "io/targets.h"
#include "modal_answers.h"
#include "tests/support/test_data.h"
#include "ui/coverage_table.h"
#include "ui/coverage_window.h"
#include "ui/design_window.h"

using namespace testing_ui;
using namespace quillabet;
using namespace quillabet::ui;

namespace {

// The worked example's primer pair, each 14 letters long; OnesAt(14, ...) and the mid(at, 14)
// reads of the alignment below depend on that length.
const char* const kForward = "GAYTTYAARATHGG";
const char* const kReverse = "TGRTTNGCYTCRAA";

// ExpectedLines reads this same path and the tests type it into the window, so both sides scan one
// file and their rows can be compared line for line.
QString Fixture() { return QString::fromStdString(TestDataFile("coverage_targets.fa").string()); }

// The rows as the window shows them: the cells of each row joined by tabs,
// in the view's order.
QStringList ShownRows(CoverageWindow* c) {
  // Reads through the model the view shows, so rows come in the view's current sort and filter
  // order, which is what the sort and filter tests check.
  QAbstractItemModel* m = c->table()->model();
  QStringList rows;
  for (int r = 0; r < m->rowCount(); ++r) {
    QStringList cells;
    for (int col = 0; col < m->columnCount(); ++col) cells << m->index(r, col).data().toString();
    rows << cells.join('\t');
  }
  return rows;
}

// One column's cells from top to bottom in view order; empty when the table has no rows.
QStringList Column(CoverageWindow* c, int column) {
  QAbstractItemModel* m = c->table()->model();
  QStringList cells;
  for (int r = 0; r < m->rowCount(); ++r) cells << m->index(r, column).data().toString();
  return cells;
}

// The command line's lines for the fixture, made the command line's way:
// every record read and scanned, the skipped ones left out.
QStringList ExpectedLines(const CoverageRules& rules, const ReactionConditions& conditions) {
  // Only rules and conditions are set and every other setting keeps its default, so the window's
  // rows match these only if it scans with those same defaults.
  CoverageSettings settings;
  settings.rules = rules;
  settings.conditions = conditions;
  const CoverageScanner scanner(kForward, kReverse, settings);
  auto reader = io::TargetReader::Open(Fixture().toStdString());
  QStringList lines;
  io::TargetRecord record;
  // A record with an error is one the window lists as skipped, and a record whose scan yields
  // nothing gives no line. For the fixture that leaves 9 lines, with bad_letter left out.
  while (reader->Next(record)) {
    if (!record.error.empty()) continue;
    if (const auto result = scanner.Scan(record.sequence)) {
      // "pair" fills the first column of each line; the window's rows must carry the same label
      // for ShownRows to compare equal.
      lines << QString::fromStdString(CoverageLine("pair", record.name, *result));
    }
  }
  return lines;
}

// The bar heights of a primer's chart, 5' to 3'.
QList<qreal> Bars(CoverageWindow* c, bool forward) {
  // Any chart other than one bar series holding one bar set gives an empty list, so the comparison
  // fails instead of reading the wrong series.
  const QList<QAbstractSeries*> series = c->chart(forward)->series();
  if (series.size() != 1) return {};
  auto* bars = qobject_cast<QBarSeries*>(series[0]);
  if (!bars || bars->count() != 1) return {};
  QList<qreal> heights;
  for (int i = 0; i < bars->barSets()[0]->count(); ++i) heights << bars->barSets()[0]->at(i);
  return heights;
}

// One mismatch count at the 1-based positions given, from the 5' end.
QList<qreal> OnesAt(int length, std::initializer_list<int> positions) {
  // Positions are 1-based and must lie in 1..length. For example, OnesAt(14, {7, 10}) gives
  // fourteen zeros with 1 at indices 6 and 9.
  QList<qreal> heights(length, 0);
  for (int p : positions) heights[p - 1] = 1;
  return heights;
}

bool Ended(CoverageWindow* c) {
  // isCurrent() is polled for up to 20 seconds; a run that never ends gives false, so the caller's
  // QVERIFY fails instead of the test hanging.
  return QTest::qWaitFor([c] { return c->isCurrent(); }, 20000);
}

}  // namespace

class TestCoverageWindow : public QObject {
  Q_OBJECT

 private:
  // Made anew in init and dropped in cleanup; each test finds its coverage window as a child of
  // it.
  std::unique_ptr<DesignWindow> w;

  // The window from the Analysis menu, with the worked example's primers
  // typed into the design window and the fixture's path typed into it.
  CoverageWindow* openWorkedExample() {
    // The primers go into the design window's fields, and the coverage window opened from the menu
    // takes them from there.
    Type(w.get(), "Text2", kForward);
    Type(w.get(), "Text5", kReverse);
    w->findChild<QAction*>("targetCoverage")->trigger();
    auto* c = w->findChild<CoverageWindow*>();
    if (!c) return nullptr;
    Type(c, "targetPath", Fixture());
    // Return in the path field starts the run; nullptr means the window did not appear or its run
    // did not end within Ended's wait.
    QTest::keyClick(Widget(c, "targetPath"), Qt::Key_Return);
    return Ended(c) ? c : nullptr;
  }

 private slots:
  // Each test starts from a fresh shown design window; QVERIFY fails the test if none is made.
  void init() { QVERIFY((w = ShownDesignWindow(0.001))); }
  void cleanup() { w.reset(); }

  void menuItemOpensTheWindow() {
    QAction* item = w->findChild<QAction*>("targetCoverage");
    QVERIFY(item);
    QCOMPARE(item->text(), QString("Target coverage…"));
    item->trigger();
    auto* c = w->findChild<CoverageWindow*>();
    QVERIFY(c && c->isVisible());
    QCOMPARE(c->windowTitle(), QString("Target coverage"));
    // With no primers typed yet, the note asks for both.
    QVERIFY(Text(c, "note").contains("Type a forward and a reverse primer"));
  }

  void tableSentenceChartsAndAlignmentOfTheWorkedExample() {
    CoverageWindow* c = openWorkedExample();
    QVERIFY(c);
    // 5 of 9 is 0.5556, shown to one decimal as 55.6 %; the skipped record is not counted among
    // the 9.
    QCOMPARE(Text(c, "sentence"), QString("The pair amplifies 5 of 9 targets (55.6 %); the "
                                          "forward primer binds 8, the reverse 7."));
    // The skipped record is named with its line and the offending letter, and both parts are
    // checked so the message is printed when either is absent.
    QVERIFY2(Text(c, "note").contains("Skipped 1 record") &&
                 Text(c, "note").contains("bad_letter (line 36): 'J' at position 71"),
             qPrintable(Text(c, "note")));

    // Every row as the command line writes it, in input order.
    QCOMPARE(ShownRows(c), ExpectedLines({}, w->conditions()));
    QCOMPARE(Column(c, 1),
             (QStringList{"exact", "forward_mismatch_10", "minus_strand", "reverse_mismatches_5_8",
                          "degenerate_target", "no_reverse_site", "three_prime_mismatch", "n_run",
                          "long_product"}));
    // Column 2 is the status; 5 amplified agrees with the sentence above.
    QCOMPARE(Column(c, 2).count("amplified"), 5);
    // Column 5 holds "-" on row 2; columns 8 and 9 list mismatch positions, comma-separated when
    // there are several.
    QCOMPARE(Column(c, 5)[2], QString("-"));
    QCOMPARE(Column(c, 8)[1], QString("10"));
    QCOMPARE(Column(c, 9)[3], QString("5,8"));

    // Mismatches by position, 5' to 3': position 10 from the 3' end of a
    // 14-letter primer is the fifth from its 5' end.
    QCOMPARE(Bars(c, true), OnesAt(14, {5}));
    // The reverse mismatches at 5 and 8 from the 3' end become 10 and 7 from the 5' end (14 - p +
    // 1).
    QCOMPARE(Bars(c, false), OnesAt(14, {7, 10}));

    // A selected row: the primer, its site and best member aligned, the
    // mismatch marked under its letter.
    c->table()->selectRow(1);
    // The alignment text ends its lines with CR LF, so it is split on "\r\n".
    const QStringList lines = Text(c, "alignment").split("\r\n");
    const int primerLine = int(lines.indexOf(QRegularExpression("^Forward primer .*")));
    QVERIFY2(primerLine >= 0, qPrintable(lines.join('\n')));
    // The site and marker lines are read at the primer's starting column, so the layout must keep
    // all three aligned to it.
    const int at = int(lines[primerLine].indexOf(kForward));
    QCOMPARE(lines[primerLine + 1].mid(at, 14), QString("GACTACAAGATAGG"));
    QVERIFY(lines[primerLine + 2].startsWith("Best member"));
    // The caret at offset 4 marks the fifth letter from the 5' end, the same position as the
    // forward chart's bar.
    QCOMPARE(lines[primerLine + 3].mid(at, 14), QString("    ^         "));
    c->table()->selectRow(6);
    // A row that is not amplified gets a sentence in place of an alignment.
    QCOMPARE(Text(c, "alignment"),
             QString("three_prime_mismatch: not amplified. Forward primer: binds nowhere; "
                     "reverse primer: best site with 0 mismatches."));
  }

  void takesADroppedFile() {
    CoverageWindow* c = openWorkedExample();
    QVERIFY(c);
    // An empty path with Return ends with an empty table, so the rows seen later can only come
    // from the drop.
    Type(c, "targetPath", "");
    QTest::keyClick(Widget(c, "targetPath"), Qt::Key_Return);
    QVERIFY(Ended(c));
    QCOMPARE(c->tableModel()->rowCount(), 0);
    // Two files, or a file that is not local, are refused.
    QMimeData two, remote, one;
    two.setUrls({QUrl::fromLocalFile(Fixture()), QUrl::fromLocalFile(Fixture())});
    remote.setUrls({QUrl("https://example.org/targets.fa")});
    one.setUrls({QUrl::fromLocalFile(Fixture())});
    for (QMimeData* refused : {&two, &remote}) {
      // Each refused drag gets its own event; an event left unaccepted means the window will not
      // take the drop.
      QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, refused, Qt::LeftButton, {});
      QApplication::sendEvent(c, &enter);
      QVERIFY(!enter.isAccepted());
    }
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &one, Qt::LeftButton, {});
    QApplication::sendEvent(c, &enter);
    QVERIFY(enter.isAccepted());
    // The drop sets the path and starts a run, so the test waits for the run to end again before
    // comparing.
    QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &one, Qt::LeftButton, {});
    QApplication::sendEvent(c, &drop);
    QCOMPARE(c->targetPath(), Fixture());
    QVERIFY(Ended(c));
    QCOMPARE(ShownRows(c), ExpectedLines({}, w->conditions()));
  }

  void sortsAndFilters() {
    CoverageWindow* c = openWorkedExample();
    QVERIFY(c);
    QHeaderView* header = c->table()->horizontalHeader();
    // A row is selected before sorting to check that the selection moves with its row.
    c->table()->selectRow(1);
    const QString selected = Column(c, 1)[1];
    // Target names, then F_MM both ways: "-" stays after every number.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(1) + 5, 5));
    // A header click sorts column 1; waiting on Ended lets the sort finish before the view is
    // read.
    QVERIFY(Ended(c));
    // The selected row stays selected, wherever it goes.
    QCOMPARE(c->table()->currentIndex().siblingAtColumn(1).data().toString(), selected);
    QVERIFY(Text(c, "alignment").startsWith(selected + ": product"));
    const QStringList names = Column(c, 1);
    QStringList sorted = names;
    sorted.sort();
    QStringList reversed(sorted.rbegin(), sorted.rend());
    // The direction of the first click is not asserted, so either order passes.
    QVERIFY2(names == sorted || names == reversed, qPrintable(names.join(' ')));
    c->table()->sortByColumn(6, Qt::AscendingOrder);
    QVERIFY(Ended(c));
    // Numbers go in numeric order and "-" goes last in both directions, the same rule
    // ReferenceSort uses.
    QCOMPARE(Column(c, 6), (QStringList{"0", "0", "0", "0", "0", "0", "0", "1", "-"}));
    c->table()->sortByColumn(6, Qt::DescendingOrder);
    QVERIFY(Ended(c));
    QCOMPARE(Column(c, 6), (QStringList{"1", "0", "0", "0", "0", "0", "0", "0", "-"}));
    c->table()->sortByColumn(9, Qt::DescendingOrder);
    QVERIFY(Ended(c));
    QCOMPARE(Column(c, 9).first(), QString("5,8"));

    // Index 2 of the status box is "not amplified": 9 rows minus 5 amplified leaves 4.
    Child<QComboBox>(c, "statusFilter")->setCurrentIndex(2);  // not amplified
    QCOMPARE(Column(c, 2), QStringList(4, "none"));
    QVERIFY(!c->table()->currentIndex().isValid());  // the selected row is hidden
    QCOMPARE(Text(c, "alignment"), QString());
    // The name filter ignores case, so "PRIME" keeps three_prime_mismatch.
    Type(c, "filter", "PRIME");
    QCOMPARE(Column(c, 1), QStringList{"three_prime_mismatch"});
    // The vertical header count shows that the view, not only the model, holds one row.
    QCOMPARE(c->table()->verticalHeader()->count(), 1);
    Child<QComboBox>(c, "statusFilter")->setCurrentIndex(0);
    Type(c, "filter", "");
    QCOMPARE(Column(c, 1).size(), 9);
    QCOMPARE(c->table()->verticalHeader()->count(), 9);

    // Sorted before the file is read again: in order once it is read.
    c->table()->sortByColumn(1, Qt::DescendingOrder);
    // The descending sort was set before this read, so the rows arrive already in that order.
    QTest::keyClick(Widget(c, "targetPath"), Qt::Key_Return);
    QVERIFY(Ended(c));
    // reversed was built from the ascending names above, so it is the descending order.
    QCOMPARE(Column(c, 1), reversed);
  }

  void followsPrimersConditionsAndRules_data() {
    QTest::addColumn<int>("mismatches");
    QTest::addColumn<int>("threePrimeExact");
    QTest::addColumn<int>("minLength");
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<QStringList>("amplified");
    // Only these three rows amplify with no mismatch allowed; each later row adds to or narrows
    // this set.
    const QStringList exactly = {"exact", "minus_strand", "degenerate_target"};
    const QStringList all = exactly + QStringList{"forward_mismatch_10", "reverse_mismatches_5_8"};
    QTest::newRow("no mismatch") << 0 << 3 << 1 << 3000 << exactly;
    QTest::newRow("one mismatch") << 1 << 3 << 1 << 3000
                                  << exactly + QStringList{"forward_mismatch_10"};
    QTest::newRow("the 3' base may mismatch")
        << 2 << 0 << 1 << 3000 << all + QStringList{"three_prime_mismatch"};
    QTest::newRow("the 3'-terminal eight bases exact")
        << 2 << 8 << 1 << 3000 << exactly + QStringList{"forward_mismatch_10"};
    QTest::newRow("a long product") << 2 << 3 << 1 << 4000 << all + QStringList{"long_product"};
    // A minimum of 149 leaves only minus_strand, while a minimum and maximum of 148 keep four
    // rows, so those four products are exactly 148 bp.
    QTest::newRow("longer than 148 bp") << 2 << 3 << 149 << 3000 << QStringList{"minus_strand"};
    QTest::newRow("exactly 148 bp") << 2 << 3 << 148 << 148
                                    << QStringList{"exact", "forward_mismatch_10",
                                                   "reverse_mismatches_5_8", "degenerate_target"};
  }

  void followsPrimersConditionsAndRules() {
    QFETCH(int, mismatches);
    QFETCH(int, threePrimeExact);
    QFETCH(int, minLength);
    QFETCH(int, maxLength);
    QFETCH(QStringList, amplified);
    CoverageWindow* c = openWorkedExample();
    QVERIFY(c);
    // Typed as a user would: each field, then Enter.
    for (auto [name, value] : {std::pair{"mismatches", mismatches},
                               {"threePrimeExact", threePrimeExact},
                               {"maxLength", maxLength},
                               {"minLength", minLength}}) {
      auto* box = Child<QSpinBox>(c, name);
      Focus(box);
      // selectAll makes the typed digits replace the box's value instead of adding to it.
      box->selectAll();
      QTest::keyClicks(box, QString::number(value));
      QTest::keyClick(box, Qt::Key_Return);
    }
    QVERIFY(Ended(c));
    // Field order is mismatches, 3'-exact count, minimum length, maximum length; the result must
    // equal what the window took from the boxes.
    const CoverageRules rules{mismatches, threePrimeExact, std::size_t(minLength),
                              std::size_t(maxLength)};
    QCOMPARE(c->rules(), rules);
    QStringList names;
    // The amplified names are compared as sorted sets, and the full rows are then compared in
    // input order.
    for (const QString& line : ExpectedLines(rules, w->conditions())) {
      if (line.section('\t', 2, 2) == "amplified") names << line.section('\t', 1, 1);
    }
    QStringList expected = amplified;
    std::sort(expected.begin(), expected.end());
    names.sort();
    QCOMPARE(names, expected);
    QCOMPARE(ShownRows(c), ExpectedLines(rules, w->conditions()));

    // A condition of the design window: the Tm follow.
    Type(w.get(), "Text12", "50");
    // A change to a condition in the design window reruns the scan; w->conditions() is read again
    // so the expected Tm use the new value.
    QVERIFY(Ended(c));
    QCOMPARE(ShownRows(c), ExpectedLines(rules, w->conditions()));

    // A primer change: four mismatches at the reverse primer's 3' end.
    Type(w.get(), "Text5", "TGRTTNGCYTGGGG");
    // Changing the reverse primer reruns the scan; with its 3' end altered, no target amplifies.
    QVERIFY(Ended(c));
    QCOMPARE(Column(c, 2).count("amplified"), 0);
    QVERIFY(Text(c, "sentence").startsWith("The pair amplifies 0 of 9 targets"));
    // A primer the scan cannot read: said, and no rows.
    Type(w.get(), "Text5", "TGRTT-GCYTC");
    // The scan cannot read this primer: the note names it and the table is emptied.
    QVERIFY(Ended(c));
    QVERIFY2(Text(c, "note").startsWith("The reverse primer: "), qPrintable(Text(c, "note")));
    QCOMPARE(c->table()->model()->rowCount(), 0);
  }

  void cancelEndsAtOnceAndKeepsTheRowsRead() {
    // A pipe that the test writes: the run waits for more, as on a slow disk.
    QTemporaryDir dir;
    const QString fifo = dir.filePath("targets.fifo");
    // mkfifo comes from sys/stat.h; the pipe makes the run wait for data the test writes.
    QCOMPARE(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    Type(w.get(), "Text2", kForward);
    Type(w.get(), "Text5", kReverse);
    w->findChild<QAction*>("targetCoverage")->trigger();
    auto* c = w->findChild<CoverageWindow*>();
    QVERIFY(c);
    QSignalSpy ended(c, &CoverageWindow::runEnded);
    c->setTargetPath(fifo);
    QFile pipe(fifo);
    // Opening the write end waits until the run opens the read end, so writing starts only once
    // the run is reading.
    QVERIFY(pipe.open(QIODevice::WriteOnly));  // once the run has opened it
    QFile fixture(Fixture());
    QVERIFY(fixture.open(QIODevice::ReadOnly));
    // The file starts with '>', so split gives an empty first piece; [1] is the first record, and
    // its '>' is put back.
    const QByteArray one = fixture.readAll().split('>')[1].prepend('>');  // the "exact" record
    QByteArray many;
    // 2100 copies keep the run reading after the first rows appear, so the cancel has a run to
    // stop.
    for (int i = 0; i < 2100; ++i) many += one;
    QVERIFY(pipe.write(many) == many.size());
    pipe.flush();
    QTRY_VERIFY_WITH_TIMEOUT(c->tableModel()->rowCount() > 0, 20000);
    QVERIFY(Widget(c, "progress")->isVisible());
    QVERIFY(!c->isCurrent());
    const int rows = c->tableModel()->rowCount();

    Click(c, "cancel");
    // The cancel ends the run inside the click: runEnded has fired once with no wait.
    QCOMPARE(ended.count(), 1);
    QVERIFY(c->isCurrent());
    QVERIFY(!Widget(c, "progress")->isVisible());
    QCOMPARE(c->tableModel()->rowCount(), rows);
    QCOMPARE(Text(c, "note"),
             QString("Cancelled: the table shows the %1 targets read before.").arg(rows));
    // Every record read is a copy of the exact record, so all of them amplify: N of N.
    QVERIFY(Text(c, "sentence").startsWith(QString("The pair amplifies %1 of %1").arg(rows)));
    // What the stopped run still reads is not shown.
    pipe.close();
    // Closing the pipe ends its data; 200 ms later the row count and signal count must not have
    // moved.
    QTest::qWait(200);
    QCOMPARE(c->tableModel()->rowCount(), rows);
    QCOMPARE(ended.count(), 1);
  }

  // The window reads what the command line reads: lines ended by a lone CR,
  // and a faulty FASTQ record named among the skipped ones.
  void readsLoneCrLinesAndNamesAFaultyFastqRecord() {
    // The target is a 14-letter site, 50 A's and a 16-letter site, used for both t1 and t2.
    const std::string s = "GATTTCAAGATAGG" + std::string(50, 'A') + "TTGATTTCAAGATTGG";
    QTemporaryDir dir;
    const QString path = dir.filePath("targets");
    {
      QFile file(path);
      QVERIFY(file.open(QIODevice::WriteOnly));
      // Lines end with a lone CR; the FASTQ record q has 4 bases and only 2 quality letters, which
      // makes it the skipped record.
      file.write(QByteArray::fromStdString("@q\rACGT\r+\rII\r>t1\r" + s + "\r>t2\r" + s + "\r"));
    }
    Type(w.get(), "Text2", "GAYTTYAARATHGG");
    Type(w.get(), "Text5", "CCDATYTTRAARTCNN");
    w->findChild<QAction*>("targetCoverage")->trigger();
    auto* c = w->findChild<CoverageWindow*>();
    QVERIFY(c);
    Type(c, "targetPath", path);
    QTest::keyClick(Widget(c, "targetPath"), Qt::Key_Return);
    QVERIFY(Ended(c));
    QCOMPARE(Column(c, 1), QStringList({"t1", "t2"}));
    QCOMPARE(Column(c, 2), QStringList({"amplified", "amplified"}));
    QVERIFY2(Text(c, "note").contains("Skipped 1 record: q (line 1): the FASTQ record has 2 "
                                      "quality letters for 4 bases"),
             qPrintable(Text(c, "note")));
  }

  void badFilesAreSaidAndNothingHangs_data() {
    // Empty content means no file is written, which gives the no-such-file row.
    QTest::addColumn<QByteArray>("content");  // empty: no such file
    QTest::addColumn<QString>("said");
    QTest::newRow("no such file") << QByteArray() << "Cannot open ";
    QTest::newRow("not sequences") << QByteArray("hello\nworld\n") << "Cannot read targets: ";
    QTest::newRow("a truncated gzip")
        << QByteArray::fromHex("1f8b0800000000000003") << "Cannot read targets: ";
    QTest::newRow("no records") << QByteArray("\n") << "The file holds no sequences.";
  }

  void badFilesAreSaidAndNothingHangs() {
    QFETCH(QByteArray, content);
    QFETCH(QString, said);
    QTemporaryDir dir;
    const QString path = dir.filePath("targets");
    if (!content.isEmpty()) {
      QFile file(path);
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write(content);
    }
    CoverageWindow* c = openWorkedExample();
    QVERIFY(c);
    Type(c, "targetPath", path);
    QTest::keyClick(Widget(c, "targetPath"), Qt::Key_Return);
    QVERIFY(Ended(c));
    // The note starts with the expected text, and it is printed if the check fails.
    QVERIFY2(Text(c, "note").startsWith(said), qPrintable(Text(c, "note")));
    QCOMPARE(c->tableModel()->rowCount(), 0);
    QVERIFY(!Widget(c, "sentence")->isVisible());
    QVERIFY(!Widget(c, "progress")->isVisible());
    // The path stays as typed after a failed read.
    QCOMPARE(c->targetPath(), path);
  }

  void savesTableAndImageAndSaysWhenItCannot() {
    CoverageWindow* c = openWorkedExample();
    QVERIFY(c);
    QTemporaryDir dir;
    // The saved table is the header line and then every row, each ending in "\n", in the form the
    // command line writes.
    QVERIFY(c->saveTable(dir.filePath("coverage.tsv")));
    QFile tsv(dir.filePath("coverage.tsv"));
    QVERIFY(tsv.open(QIODevice::ReadOnly));
    QStringList header;
    for (const char* name : kCoverageColumns) header << name;
    QCOMPARE(
        QString::fromUtf8(tsv.readAll()),
        (QStringList{header.join('\t')} + ExpectedLines({}, w->conditions())).join('\n') + '\n');

    QVERIFY(c->saveImage(dir.filePath("coverage.png")));
    QVERIFY(!QImage(dir.filePath("coverage.png")).isNull());
    // The suffix chooses the format: PNG gives a readable image, SVG gives text holding an svg
    // element.
    QVERIFY(c->saveImage(dir.filePath("coverage.svg")));
    QFile svg(dir.filePath("coverage.svg"));
    QVERIFY(svg.open(QIODevice::ReadOnly));
    QVERIFY(svg.readAll().contains("<svg"));

    // From the button, a name typed without a suffix gets ".tsv".
    {
      // ModalAnswers answers the file dialog with a name that has no suffix; the braces end its
      // life once one answer is given.
      ModalAnswers answers({ChooseFile(dir.filePath("typed"))});
      Click(c, "saveTable");
      QTRY_COMPARE(answers.answered(), std::size_t(1));
    }
    QTRY_VERIFY(QFile::exists(dir.filePath("typed.tsv")));
    // Only the name with ".tsv" added is written; the name as typed is not.
    QVERIFY(!QFile::exists(dir.filePath("typed")));

    // Into a folder that does not exist: said in a message, nothing written.
    for (const QString& name : {QString("missing/coverage.tsv"), QString("missing/c.png")}) {
      const bool saved = name.endsWith(".tsv") ? c->saveTable(dir.filePath(name))
                                               : c->saveImage(dir.filePath(name));
      QVERIFY(!saved);
      // Each failed save shows a box named "saveFailed" with the full path; it must be gone before
      // the next name, or findChild would find the old box.
      auto* box = c->findChild<QMessageBox*>("saveFailed");
      QVERIFY(box && box->isVisible());
      QVERIFY2(box->text().contains(dir.filePath(name)), qPrintable(box->text()));
      box->close();
      QTRY_VERIFY(!c->findChild<QMessageBox*>("saveFailed"));
    }
  }
};

QTEST_MAIN(TestCoverageWindow)
#include "tst_coverage_window.moc"
