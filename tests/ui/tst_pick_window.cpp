// "Design from alignment": opened from the Analysis menu, its table against
// the core's ranking of the same file and settings, the chart, loading a
// pair into the design window, bad files, MAFFT missing and faked, Cancel.
#include <QChart>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineSeries>
#include <QMimeData>
#include <QProgressBar>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <random>

#include "core/alignment/alignment.h"
#include "core/dimer/dimer.h"
#include "core/genetic/genetic.h"
#include "core/pick/pick.h"
#include "core/pick/pick_lines.h"
#include "core/sequence/sequence.h"
#include "helpers.h"
#include "ui/design_window.h"
#include "ui/pick_table.h"
#include "ui/pick_window.h"

using namespace testing_ui;
using namespace quillabet;
using quillabet::ui::DesignWindow;
using quillabet::ui::PickWindow;

namespace {

// Rows of `length` letters from `alphabet`, each a copy of one ancestor with
// `change` of its letters replaced at random, then the planted blocks written
// into every row at their 0-based columns.
std::vector<std::string> Family(std::size_t rows, std::size_t length, std::string_view alphabet,
                                double change,
                                const std::vector<std::pair<std::size_t, std::string>>& planted,
                                unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<std::size_t> letter(0, alphabet.size() - 1);
  std::uniform_real_distribution<double> roll(0, 1);
  std::string ancestor;
  for (std::size_t c = 0; c < length; ++c) ancestor += alphabet[letter(rng)];
  std::vector<std::string> family;
  for (std::size_t r = 0; r < rows; ++r) {
    std::string row = ancestor;
    for (char& x : row) {
      if (roll(rng) < change) x = alphabet[letter(rng)];
    }
    for (const auto& [at, block] : planted) row.replace(at, block.size(), block);
    family.push_back(row);
  }
  return family;
}

std::string Fasta(const std::vector<std::string>& rows) {
  std::string text;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    text += ">s" + std::to_string(i + 1) + "\n" + rows[i] + "\n";
  }
  return text;
}

// Twelve nucleotide sequences of 400 columns, conserved at columns 51-80 and
// 301-330 (1-based).
const std::vector<std::string>& NucleotideFamily() {
  static const auto rows =
      Family(12, 400, "ACGT", 0.35,
             {{50, "GATTACAGCCTGAAGCTTCCAGTCGATCGG"}, {300, "TTGACCGGTAACCTGGCATCGATGCAAGTC"}}, 5);
  return rows;
}

// Ten proteins of 160 residues, conserved at 21-32 and 111-122 in residues
// of one or two codons, so that a primer there fits the degeneracy cap.
const std::vector<std::string>& ProteinFamily() {
  static const auto rows = Family(10, 160, "ACDEFGHIKLMNPQRSTVWY", 0.2,
                                  {{20, "MWKDEFHCNQYM"}, {110, "QYWMHKFDECNW"}}, 9);
  return rows;
}

// The table's rows as the core ranks the same text.
std::vector<std::array<std::string, kPairFields>> CorePairs(const std::string& text,
                                                            const PickSettings& settings) {
  const Alignment alignment = *ReadAlignment(text).alignment;
  const AlignmentIndex index(alignment);
  std::vector<std::array<std::string, kPairFields>> rows;
  const PickResult result = PickPrimerPairs(index, settings);
  for (std::size_t i = 0; i < result.pairs.size(); ++i) {
    rows.push_back(PairFields(result.pairs[i], i + 1, index.Sequences()));
  }
  return rows;
}

std::vector<std::array<std::string, kPairFields>> ShownPairs(PickWindow* p) {
  std::vector<std::array<std::string, kPairFields>> rows;
  for (int r = 0; r < p->tableModel()->rowCount(); ++r) {
    std::array<std::string, kPairFields> cells;
    for (int c = 0; c < int(kPairFields); ++c) {
      cells[std::size_t(c)] = p->tableModel()->index(r, c).data().toString().toStdString();
    }
    rows.push_back(cells);
  }
  return rows;
}

bool Ended(PickWindow* p, int ms = 60000) {
  return QTest::qWaitFor([p] { return p->isCurrent(); }, ms);
}

// The y of the series' point at x, or -1.
double At(QChart* chart, const QString& name, double x) {
  for (QAbstractSeries* s : chart->series()) {
    if (s->objectName() != name) continue;
    for (const QPointF& point : static_cast<QLineSeries*>(s)->points()) {
      if (point.x() == x) return point.y();
    }
  }
  return -1;
}

// A double-click on a row, as a user makes it: the press that selects the
// row, then the second click.
void DoubleClick(QTableView* table, int row) {
  const QPoint at = table->visualRect(table->model()->index(row, 0)).center();
  QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, at);
}

// PATH for the scope of one test.
class PathFor {
 public:
  explicit PathFor(const QByteArray& path) : old_(qgetenv("PATH")) { qputenv("PATH", path); }
  ~PathFor() { qputenv("PATH", old_); }

 private:
  QByteArray old_;
};

}  // namespace

class TestPickWindow : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<DesignWindow> w;
  std::unique_ptr<QTemporaryDir> dir;

  QString write(const QString& name, const std::string& text, bool executable = false) {
    const QString path = dir->filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) qFatal("cannot write %s", qPrintable(path));
    file.write(text.data(), qint64(text.size()));
    if (executable) file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
    return path;
  }

  PickWindow* openWindow() {
    w->findChild<QAction*>("designFromAlignment")->trigger();
    return w->findChild<PickWindow*>();
  }

  // The window with a file typed into it and read.
  PickWindow* opened(const QString& path) {
    PickWindow* p = openWindow();
    if (!p) return nullptr;
    Type(p, "alignmentPath", path);
    QTest::keyClick(Widget(p, "alignmentPath"), Qt::Key_Return);
    return Ended(p) ? p : nullptr;
  }

 private slots:
  void init() {
    QVERIFY((w = ShownDesignWindow(0.001)));
    dir = std::make_unique<QTemporaryDir>();
  }
  void cleanup() {
    w.reset();
    dir.reset();
  }

  void menuItemOpensTheWindowAndTakesADroppedFile() {
    QAction* item = w->findChild<QAction*>("designFromAlignment");
    QVERIFY(item);
    QCOMPARE(item->text(), QString("Design from alignment…"));
    PickWindow* p = openWindow();
    QVERIFY(p && p->isVisible());
    QCOMPARE(p->windowTitle(), QString("Design from alignment"));
    QVERIFY(Text(p, "note").startsWith("Open an alignment"));

    const QString file = write("family.fa", Fasta(NucleotideFamily()));
    QMimeData two, one;
    two.setUrls({QUrl::fromLocalFile(file), QUrl::fromLocalFile(file)});
    one.setUrls({QUrl::fromLocalFile(file)});
    QDragEnterEvent refused(QPoint(20, 20), Qt::CopyAction, &two, Qt::LeftButton, {});
    QApplication::sendEvent(p, &refused);
    QVERIFY(!refused.isAccepted());
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &one, Qt::LeftButton, {});
    QApplication::sendEvent(p, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &one, Qt::LeftButton, {});
    QApplication::sendEvent(p, &drop);
    QCOMPARE(Text(p, "alignmentPath"), file);
    QVERIFY(Ended(p));
    QVERIFY(p->tableModel()->rowCount() > 0);
  }

  // Every row equals the core's ranking of the same file under the design
  // window's conditions; the summary and the chart agree with the rows.
  void tableAndChartFollowTheCore_data() {
    QTest::addColumn<int>("minLength");
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<int>("degeneracy");
    QTest::addColumn<int>("minProduct");
    QTest::addColumn<int>("maxProduct");
    QTest::addColumn<int>("pairs");
    QTest::addColumn<QString>("monovalent");
    QTest::newRow("defaults") << 18 << 30 << 256 << 80 << 1500 << 20 << QString();
    QTest::newRow("short, plain, tight product, other salt")
        << 20 << 24 << 1 << 150 << 300 << 4 << QString("200");
  }
  void tableAndChartFollowTheCore() {
    QFETCH(int, minLength);
    QFETCH(int, maxLength);
    QFETCH(int, degeneracy);
    QFETCH(int, minProduct);
    QFETCH(int, maxProduct);
    QFETCH(int, pairs);
    QFETCH(QString, monovalent);
    if (!monovalent.isEmpty()) Type(w.get(), "Text11", monovalent);
    const std::string text = Fasta(NucleotideFamily());
    PickWindow* p = opened(write("family.fa", text));
    QVERIFY(p);
    Child<QSpinBox>(p, "minLength")->setValue(minLength);
    Child<QSpinBox>(p, "maxLength")->setValue(maxLength);
    Child<QSpinBox>(p, "degeneracy")->setValue(degeneracy);
    Child<QSpinBox>(p, "minProduct")->setValue(minProduct);
    Child<QSpinBox>(p, "maxProduct")->setValue(maxProduct);
    Child<QSpinBox>(p, "pairs")->setValue(pairs);
    QVERIFY(Ended(p));

    PickSettings settings;
    settings.minLength = std::size_t(minLength);
    settings.maxLength = std::size_t(maxLength);
    settings.maxDegeneracy = degeneracy;
    settings.minProduct = std::size_t(minProduct);
    settings.maxProduct = std::size_t(maxProduct);
    settings.pairs = std::size_t(pairs);
    settings.conditions = w->conditions();
    if (!monovalent.isEmpty()) QCOMPARE(settings.conditions.monovalent, monovalent.toDouble());
    const auto expected = CorePairs(text, settings);
    QVERIFY(!expected.empty());
    QCOMPARE(ShownPairs(p), expected);
    QVERIFY2(
        Text(p, "summary")
            .startsWith("family.fa: FASTA, 12 sequences, 400 columns, nucleotide (detected); "),
        qPrintable(Text(p, "summary")));

    // The best pairs use the conserved blocks and cover every sequence.
    const auto& top = expected.front();
    QCOMPARE(top[8], std::string("12"));
    const int fStart = std::stoi(top[2]), rStart = std::stoi(top[4]);
    QVERIFY(fStart >= 51 && fStart + int(top[1].size()) - 1 <= 80);
    QVERIFY(rStart <= 330 && rStart - int(top[3].size()) + 1 >= 301);
    // The chart: at each primer's 5' end, the best coverage reachable there
    // is at least what the pair's primer covers (a listed primer may give up
    // the slack for fewer codes, and grows to the Tm target); each pair is
    // drawn from one 5' end to the other in the row of its rank.
    for (std::size_t r = 0; r < expected.size(); ++r) {
      const auto& row = expected[r];
      QVERIFY(At(p->chart(), "forward", std::stod(row[2])) >= std::stod(row[6]));
      QVERIFY(At(p->chart(), "reverse", std::stod(row[4])) >= std::stod(row[7]));
      QCOMPARE(At(p->chart(), QString("pair%1").arg(r + 1), std::stod(row[4])), double(r + 1));
    }
    // Inside a conserved block every sequence is reachable.
    QCOMPARE(At(p->chart(), "forward", 55), 12.0);
    QCOMPARE(At(p->chart(), "reverse", 325), 12.0);

    // The design window's conditions, changed while the window is open: the
    // Tm columns follow them.
    Type(w.get(), "Text11", "40");
    QVERIFY(Ended(p));
    settings.conditions = w->conditions();
    QCOMPARE(settings.conditions.monovalent, 40.0);
    const auto lowSalt = CorePairs(text, settings);
    QVERIFY(!lowSalt.empty());
    QVERIFY(lowSalt.front()[12] != expected.front()[12]);
    QCOMPARE(ShownPairs(p), lowSalt);
  }

  void doubleClickLoadsANucleotidePair() {
    Type(w.get(), "Text1", "MKV");
    PickWindow* p = opened(write("family.fa", Fasta(NucleotideFamily())));
    QVERIFY(p && p->tableModel()->rowCount() > 1);
    DoubleClick(p->table(), 1);
    const auto& cells = p->tableModel()->cells(1);
    QCOMPARE(Text(w.get(), "Text2"), QString::fromStdString(cells[1]));
    QCOMPARE(Text(w.get(), "Text5"), QString::fromStdString(cells[3]));
    // The design window's own follow-ups ran: the degeneracy label, the
    // unsaved mark; the peptide stays for a nucleotide family.
    QCOMPARE(Text(w.get(), "Label24"), QString::fromStdString(FormatDegeneracyLabel(cells[1])));
    QVERIFY(w->windowTitle().contains('*'));
    QCOMPARE(Text(w.get(), "Text1"), QString("MKV"));

    // With dimers searched automatically, the notes follow the new pair as
    // they follow typed primers: the forward primer's search, then the
    // reverse primer's.
    Type(w.get(), "Text15", "30");  // a threshold low enough to list some
    Click(w.get(), "Check2");
    QVERIFY(Checked(w.get(), "Check2"));
    const std::string before = Text(w.get(), "Text10").toStdString();
    DoubleClick(p->table(), 0);
    const auto& first = p->tableModel()->cells(0);
    const std::string afterForward =
        SearchDimers(ChangedPrimer::Forward, first[1], first[3], 30, before);
    const std::string notes =
        SearchDimers(ChangedPrimer::Reverse, first[1], first[3], 30, afterForward);
    QVERIFY(notes != before);
    QCOMPARE(Text(w.get(), "Text10").toStdString(), notes);
  }

  // A protein family: the primers, the peptide under them and the code.
  void doubleClickLoadsAProteinPairWithPeptideAndCode() {
    const std::vector<std::string>& rows = ProteinFamily();
    PickWindow* p = opened(write("proteins.fa", Fasta(rows)));
    QVERIFY(p);
    QVERIFY2(Text(p, "summary").contains("protein (detected)"), qPrintable(Text(p, "summary")));
    // Eight residues of two codons each fill the cap; an AT-rich 24-mer
    // reaches the default Tm target only in more salt.
    Type(w.get(), "Text11", "500");
    QVERIFY(Ended(p));
    Child<QSpinBox>(p, "maxLength")->setValue(24);
    auto* code = Child<QComboBox>(p, "geneticCode");
    code->setCurrentIndex(code->findData(2));  // vertebrate mitochondrial
    QVERIFY(Ended(p));
    QVERIFY2(p->tableModel()->rowCount() > 0, qPrintable(Text(p, "note")));
    const auto& cells = p->tableModel()->cells(0);
    PickSettings settings;
    settings.maxLength = 24;
    settings.code = 2;
    settings.conditions = w->conditions();
    QCOMPARE(cells, CorePairs(Fasta(rows), settings).front());

    DoubleClick(p->table(), 0);
    QCOMPARE(Text(w.get(), "Text2"), QString::fromStdString(cells[1]));
    QCOMPARE(Text(w.get(), "Text5"), QString::fromStdString(cells[3]));
    QCOMPARE(Text(w.get(), "Label14"), QString("2"));
    // In a conserved block the peptide is every sequence's residues there,
    // and the design window's own reverse translation of it gives the primer.
    const std::size_t start = std::stoul(cells[2]) - 1, residues = cells[1].size() / 3;
    QVERIFY(start >= 20 && start + residues <= 32);
    const std::string peptide = rows[0].substr(start, residues);
    QCOMPARE(Text(w.get(), "Text1"), QString::fromStdString(peptide));
    QCOMPARE(ReverseTranslate(peptide, 2), cells[1]);
  }

  void badFilesGiveOneMessageAndChangeNothing_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("mixed lengths") << "mixed.fa" << QByteArray(">a\nAC-GT\n>b\nACG-TA\n");
    QTest::newRow("unknown letter") << "letter.fa" << QByteArray(">a\nAC-GT\n>b\nAC-G!\n");
    QTest::newRow("empty") << "empty.fa" << QByteArray();
    QTest::newRow("one sequence") << "one.fa" << QByteArray(">a\nACGTACGT\n");
    QTest::newRow("no format") << "junk.txt" << QByteArray("hello\n");
    QTest::newRow("binary") << "image.png" << QByteArray("\x89PNG\r\n\x1a\n\0\0", 10);
  }
  void badFilesGiveOneMessageAndChangeNothing() {
    QFETCH(QString, name);
    QFETCH(QByteArray, text);
    PickWindow* p = opened(write("family.fa", Fasta(NucleotideFamily())));
    QVERIFY(p && p->tableModel()->rowCount() > 0);
    const auto before = ShownPairs(p);
    const QString summary = Text(p, "summary");
    std::string expected;
    try {
      ReadAlignment(text.toStdString());
    } catch (const AlignmentError& e) {
      expected = name.toStdString() + ": " + e.what();
    }
    QVERIFY(!expected.empty());
    Type(p, "alignmentPath", write(name, text.toStdString()));
    QTest::keyClick(Widget(p, "alignmentPath"), Qt::Key_Return);
    QVERIFY(Ended(p));
    QCOMPARE(Text(p, "note"), QString::fromStdString(expected));
    QCOMPARE(ShownPairs(p), before);
    QCOMPARE(Text(p, "summary"), summary);
    QVERIFY(!Widget(p, "progress")->isVisible());

    // A missing file and a folder too.
    for (const QString& path : {dir->filePath("absent.fa"), dir->path()}) {
      Type(p, "alignmentPath", path);
      QTest::keyClick(Widget(p, "alignmentPath"), Qt::Key_Return);
      QVERIFY(Ended(p));
      QVERIFY2(Text(p, "note").startsWith(QFileInfo(path).fileName() + ": "),
               qPrintable(Text(p, "note")));
      QCOMPARE(ShownPairs(p), before);
    }
  }

  // Plain FASTA of differing lengths goes through mafft, found on PATH.
  void unalignedFastaNeedsMafft() {
    const QString plain = write("plain.fa", ">a\nACGTACGTAAAC\n>b\nACGTACGTAAC\n");
    const QString empty = dir->filePath("bin");
    QDir().mkpath(empty);
    PickWindow* p = openWindow();
    QVERIFY(p);
    {
      const PathFor path(empty.toLocal8Bit());
      p->openAlignment(plain);
      QVERIFY(Ended(p));
    }
    QVERIFY2(Text(p, "note").contains("not aligned and MAFFT is not installed"),
             qPrintable(Text(p, "note")));
    QCOMPARE(p->tableModel()->rowCount(), 0);

    // A stand-in that writes the family, aligned, and checks its arguments
    // and that the file's text came on its standard input.
    const QString aligned = write("aligned.fa", Fasta(NucleotideFamily()));
    write("bin/mafft",
          "#!/bin/sh\n[ \"$1\" = --auto ] && [ \"$2\" = - ] && /usr/bin/cmp -s - '" +
              plain.toStdString() + "' || exit 3\nexec /bin/cat '" + aligned.toStdString() + "'\n",
          true);
    {
      const PathFor path(empty.toLocal8Bit());
      p->openAlignment(plain);
      QVERIFY(Ended(p));
    }
    QVERIFY2(Text(p, "summary").startsWith("plain.fa: FASTA (aligned by mafft), 12 sequences"),
             qPrintable(Text(p, "summary") + Text(p, "note")));
    QVERIFY(p->tableModel()->rowCount() > 0);
  }

  // A protein primer must hold whole codons: a length range without a
  // multiple of 3 is refused and the old pairs go; clamp and core reads the
  // chosen codon usage table.
  void settingsTheCoreCannotTakeGiveAMessage() {
    PickWindow* p = opened(write("family.fa", Fasta(NucleotideFamily())));
    QVERIFY(p && p->tableModel()->rowCount() > 0);
    QVERIFY(!Widget(p, "mode")->isEnabled());
    Child<QSpinBox>(p, "minLength")->setValue(19);
    Child<QSpinBox>(p, "maxLength")->setValue(20);
    QVERIFY(Ended(p));
    QVERIFY(p->tableModel()->rowCount() > 0);
    // The protein file is read; its pairs are refused, the last ones go, and
    // the protein choices open.
    p->openAlignment(write("proteins.fa", Fasta(ProteinFamily())));
    QVERIFY(Ended(p));
    QCOMPARE(Text(p, "note"),
             QString("A primer from a protein holds whole codons: 19 to 20 nt holds no multiple "
                     "of 3."));
    QCOMPARE(p->tableModel()->rowCount(), 0);
    QVERIFY(Widget(p, "mode")->isEnabled());
    Child<QSpinBox>(p, "minLength")->setValue(18);
    Child<QSpinBox>(p, "maxLength")->setValue(30);
    QVERIFY(Ended(p));
    QVERIFY(p->tableModel()->rowCount() > 0);
    QVERIFY(!Widget(p, "codonUsage")->isEnabled());
    Child<QComboBox>(p, "mode")->setCurrentIndex(1);  // clamp and core
    QVERIFY(Widget(p, "codonUsage")->isEnabled());
    QVERIFY(Ended(p));
    // Set-up installs EMBOSS's tables; the human one is the default.
    const QString table = Child<QComboBox>(p, "codonUsage")->currentData().toString();
    QCOMPARE(table, QString("/usr/share/EMBOSS/data/CODONS/Ehuman.cut"));
    QFile file(table);
    QVERIFY(file.open(QIODevice::ReadOnly));
    PickSettings settings;
    settings.mode = ProteinPrimerMode::Clamp;
    settings.codonUsage = ReadCodonUsage(file.readAll().toStdString());
    settings.conditions = w->conditions();
    QCOMPARE(ShownPairs(p), CorePairs(Fasta(ProteinFamily()), settings));
  }

  void cancelStopsTheRun() {
    // Many sequences that differ everywhere: every window takes the search
    // its whole budget.
    const QString slow = write("slow.fa", Fasta(Family(150, 2000, "ACGT", 0.3, {}, 3)));
    PickWindow* p = openWindow();
    QVERIFY(p);
    p->openAlignment(slow);
    QVERIFY(Widget(p, "progress")->isVisible());
    QVERIFY(!p->isCurrent());
    QTest::qWait(300);
    Click(p, "cancel");
    QVERIFY(Ended(p, 15000));
    QVERIFY(!Widget(p, "progress")->isVisible());
    QCOMPARE(Text(p, "note"), QString("Cancelled."));
    QTest::qWait(200);
    QCOMPARE(p->tableModel()->rowCount(), 0);
  }
};

QTEST_MAIN(TestPickWindow)
#include "tst_pick_window.moc"
