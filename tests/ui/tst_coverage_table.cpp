// The coverage window's table model: sorting each column and filtering give
// the rows a plain sort of the shown texts gives (numbers as numbers, "-"
// last either way, equal values in input order), rows that arrive later take
// their places, the view's current row follows its row, and the saved table
// holds every row in the table's order.
#include <QAbstractItemModelTester>
#include <QBuffer>
#include <QtTest>

#include <algorithm>
#include <numeric>
#include <optional>

#include "tests/support/coverage_rows.h"
#include "ui/coverage_table.h"

using namespace quillabet;
using quillabet::ui::CoverageRow;
using quillabet::ui::CoverageTableModel;
using Status = CoverageTableModel::Status;

namespace {

std::vector<CoverageRow> RandomRows(std::size_t count, unsigned seed) {
  std::vector<CoverageRow> rows;
  for (const auto& [name, result] : RandomCoverageResults(count, seed)) {
    rows.push_back(ui::MakeCoverageRow(name, result));
  }
  return rows;
}

QStringList Lines(const std::vector<CoverageRow>& rows) {
  QStringList lines;
  for (const CoverageRow& row : rows) {
    lines << QString::fromUtf8(row.Line().data(), qsizetype(row.Line().size()));
  }
  return lines;
}

// The rows as the table shows them, cells joined by tabs.
QStringList Shown(const QAbstractItemModel& model) {
  QStringList rows;
  for (int r = 0; r < model.rowCount(); ++r) {
    QStringList cells;
    for (int c = 0; c < model.columnCount(); ++c) cells << model.index(r, c).data().toString();
    rows << cells.join('\t');
  }
  return rows;
}

// A cell's value read from its text: numbers (one, or a list), or text;
// nullopt for "-" where it means no value.
struct Value {
  std::vector<double> numbers;
  std::string text;  // UTF-8: its bytes in order are the letters in order
  auto operator<=>(const Value&) const = default;
};

std::optional<Value> ValueOf(const QStringList& fields, int column) {
  const QString& field = fields[column];
  const bool amplified = fields[2] == "amplified";
  switch (column) {
    case 0:
    case 1:
    case 2: return Value{{}, field.toStdString()};
    case 5:  // "+" before "-"
      return amplified ? std::optional(Value{{}, field.toStdString()}) : std::nullopt;
    case 8:
    case 9: {  // "-" on an amplified row: no mismatch, the empty list
      if (!amplified) return std::nullopt;
      Value v;
      if (field != "-") {
        for (const QString& p : field.split(',')) v.numbers.push_back(p.toDouble());
      }
      return v;
    }
    case 10:
    case 11:
      if (field == "-") return std::nullopt;
      return Value{{field.section('/', 0, 0).toDouble() / field.section('/', 1, 1).toDouble()}, {}};
    default:
      if (field == "-") return std::nullopt;
      return Value{{field.toDouble()}, {}};
  }
}

// The lines in the table's order, the plain way: a stable sort.
QStringList ReferenceSort(const QStringList& lines, int column, Qt::SortOrder order) {
  if (column < 0) return lines;
  std::vector<std::optional<Value>> values;
  for (const QString& line : lines) values.push_back(ValueOf(line.split('\t'), column));
  std::vector<std::size_t> at(std::size_t(lines.size()));
  std::iota(at.begin(), at.end(), 0);
  std::stable_sort(at.begin(), at.end(), [&](std::size_t a, std::size_t b) {
    if (!values[a] || !values[b]) return values[a] && !values[b];
    return order == Qt::AscendingOrder ? *values[a] < *values[b] : *values[b] < *values[a];
  });
  QStringList sorted;
  for (std::size_t i : at) sorted << lines[qsizetype(i)];
  return sorted;
}

// ASCII letters in upper case, every other byte as it is.
QByteArray Upper(const QString& text) {
  QByteArray bytes = text.toUtf8();
  for (char& c : bytes) c = c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
  return bytes;
}

QStringList ReferenceFilter(const QStringList& lines, const QString& name, Status status) {
  QStringList kept;
  for (const QString& line : lines) {
    const QStringList fields = line.split('\t');
    if (status != Status::Any && (fields[2] == "amplified") != (status == Status::Amplified)) {
      continue;
    }
    if (Upper(fields[1]).contains(Upper(name.trimmed()))) kept << line;
  }
  return kept;
}

}  // namespace

class TestCoverageTable : public QObject {
  Q_OBJECT

 private slots:
  void sortsLikeAPlainSort_data() {
    QTest::addColumn<int>("column");
    QTest::addColumn<Qt::SortOrder>("order");
    for (int column = -1; column < int(std::size(kCoverageColumns)); ++column) {
      const QByteArray name = column < 0 ? "input order" : kCoverageColumns[column];
      QTest::newRow((name + " ascending").constData()) << column << Qt::AscendingOrder;
      if (column >= 0) {
        QTest::newRow((name + " descending").constData()) << column << Qt::DescendingOrder;
      }
    }
  }

  void sortsLikeAPlainSort() {
    QFETCH(int, column);
    QFETCH(Qt::SortOrder, order);
    std::vector<CoverageRow> rows = RandomRows(4000, 1);
    const QStringList lines = Lines(rows);
    CoverageTableModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.append(std::move(rows));
    const QStringList before = Shown(model);
    model.sort(column, order);
    // Sorted off the UI thread: the order shown stays until the new one comes.
    if (model.sorting()) QCOMPARE(Shown(model), before);
    QTRY_VERIFY(!model.sorting());
    const QStringList expected = ReferenceSort(lines, column, order);
    QCOMPARE(Shown(model), expected);
    // Filtered: the sorted rows that pass, whichever way the filter changes.
    for (const auto& [name, status] : {std::pair{"B", Status::Any},
                                       {"b0", Status::Any},
                                       {"b0", Status::Amplified},
                                       {"", Status::Amplified},
                                       {"", Status::None},
                                       {"\xc3\xa9", Status::None},
                                       {"", Status::Any}}) {
      model.setNameFilter(QString::fromUtf8(name));
      model.setStatusFilter(status);
      QCOMPARE(Shown(model), ReferenceFilter(expected, QString::fromUtf8(name), status));
    }
  }

  void rowsArrivingLaterKeepTheOrderAndFilter_data() {
    QTest::addColumn<int>("column");
    QTest::addColumn<Qt::SortOrder>("order");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("shown");  // a Status
    QTest::newRow("TARGET") << 1 << Qt::AscendingOrder << "" << int(Status::Any);
    QTest::newRow("TARGET descending, named")
        << 1 << Qt::DescendingOrder << "a" << int(Status::Any);
    QTest::newRow("F_MM, amplified") << 6 << Qt::AscendingOrder << "" << int(Status::Amplified);
    QTest::newRow("R_MM_POS descending") << 9 << Qt::DescendingOrder << "" << int(Status::Any);
    QTest::newRow("F_TM, named") << 12 << Qt::AscendingOrder << "seq" << int(Status::Any);
    QTest::newRow("input order, not amplified")
        << -1 << Qt::AscendingOrder << "" << int(Status::None);
  }

  void rowsArrivingLaterKeepTheOrderAndFilter() {
    QFETCH(int, column);
    QFETCH(Qt::SortOrder, order);
    QFETCH(QString, name);
    QFETCH(int, shown);
    const auto status = Status(shown);
    CoverageTableModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    std::vector<CoverageRow> rows = RandomRows(3000, 2);
    const QStringList lines = Lines(rows);
    auto next = [&rows, done = std::size_t(0)](std::size_t size) mutable {
      const auto from = rows.begin() + qsizetype(done);
      done += size;
      return std::vector<CoverageRow>(std::make_move_iterator(from),
                                      std::make_move_iterator(from + qsizetype(size)));
    };
    // Rows before the sort, rows while it runs, then batches of every size.
    model.append(next(300));
    model.sort(column, order);
    model.setNameFilter(name);
    model.setStatusFilter(status);
    model.append(next(200));
    QTRY_VERIFY(!model.sorting());
    std::size_t done = 500;
    for (const std::size_t size : {0, 1, 1, 7, 60, 400, 2, 1200, 829}) {
      model.append(next(size));
      done += size;
      const QStringList sorted = ReferenceSort(lines.mid(0, qsizetype(done)), column, order);
      QCOMPARE(Shown(model), ReferenceFilter(sorted, name, status));
    }
    QCOMPARE(model.targets(), std::size_t(lines.size()));

    // Read again: the same order and filter from the first row on.
    model.clear();
    QCOMPARE(model.rowCount(), 0);
    model.append(RandomRows(500, 3));
    QCOMPARE(Shown(model), ReferenceFilter(ReferenceSort(Lines(RandomRows(500, 3)), column, order),
                                           name, status));
  }

  void theCurrentRowFollowsItsRow() {
    CoverageTableModel model;
    model.append(RandomRows(2000, 4));
    const QPersistentModelIndex current = model.index(1234, 3);
    const QString line = Shown(model)[1234];
    const auto same = [&] {
      return current.isValid() && current.column() == 3 && Shown(model)[current.row()] == line;
    };
    model.sort(1, Qt::DescendingOrder);
    QTRY_VERIFY(!model.sorting());
    QVERIFY(same());
    model.append(RandomRows(700, 5));
    QVERIFY(same());
    model.sort(12, Qt::AscendingOrder);
    QTRY_VERIFY(!model.sorting());
    QVERIFY(same());
    const QStringList fields = line.split('\t');
    model.setNameFilter(fields[1]);
    QVERIFY(same());
    model.setStatusFilter(fields[2] == "amplified" ? Status::None : Status::Amplified);
    QVERIFY(!current.isValid());  // filtered out: no current row
    model.setStatusFilter(Status::Any);
    QVERIFY(!current.isValid());
  }

  void savesEveryRowInTheTablesOrder() {
    std::vector<CoverageRow> rows = RandomRows(1500, 6);
    const QStringList lines = Lines(rows);
    CoverageTableModel model;
    model.append(std::move(rows));
    QStringList header;
    for (const char* name : kCoverageColumns) header << name;
    const auto saved = [&model] {
      QBuffer buffer;
      buffer.open(QIODevice::WriteOnly);
      if (!model.writeTsv(buffer)) return QString();
      return QString::fromUtf8(buffer.data());
    };
    const auto file = [&header](const QStringList& lines) {
      return (QStringList{header.join('\t')} + lines).join('\n') + '\n';
    };
    QCOMPARE(saved(), file(lines));
    // Sorted and filtered: every row, sorted; the filter narrows the view only.
    model.sort(7, Qt::DescendingOrder);
    model.setNameFilter("ab");
    QTRY_VERIFY(!model.sorting());
    QCOMPARE(saved(), file(ReferenceSort(lines, 7, Qt::DescendingOrder)));
    model.sort(-1, Qt::AscendingOrder);
    QCOMPARE(saved(), file(lines));
  }
};

QTEST_MAIN(TestCoverageTable)
#include "tst_coverage_table.moc"
