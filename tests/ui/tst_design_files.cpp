// Design files as a user meets them: saving and opening restore the window
// exactly, bad files and failed saves lose nothing, the close prompt, the
// recovery copy, the order sheet and the report.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "core/design/design.h"
#include "core/fold/checks.h"
#include "core/sequence/number.h"
#include "core/sequence/sequence.h"
#include "core/thermo/thermo.h"
#include "helpers.h"
#include "modal_answers.h"
#include "tests/support/members.h"
#include "tests/support/test_data.h"
#include "ui/coverage_window.h"
#include "ui/design_window.h"
#include "ui/fold_window.h"
#include "ui/profile_window.h"
#include "ui/report_pages.h"

using namespace testing_ui;
using quillabet::Design;
using quillabet::ParseDesign;
using quillabet::ui::DesignWindow;
using Action = std::function<void(DesignWindow*)>;
// Registering the type lets a std::function be a QTest data column, read back with QFETCH.
Q_DECLARE_METATYPE(Action)
// Sets the window up and gives the texts the report must not hold.
using StaleValues = std::function<QStringList(DesignWindow*)>;
// Each row returns texts from before its last edit, which the written report is then searched for.
Q_DECLARE_METATYPE(StaleValues)

namespace {

// Everything the window shows: each named control's text, check state,
// colour and whether it is enabled.
QStringList Snapshot(QWidget* window) {
  // Unnamed widgets, Qt's own qt_ internals and widgets that belong to another top-level window
  // are skipped. Widget kinds not listed here, such as spin boxes, are not recorded. The list is
  // sorted so that two windows built in a different child order still compare equal entry by
  // entry.
  QStringList shown;
  for (QWidget* c : window->findChildren<QWidget*>()) {
    const QString name = c->objectName();
    if (name.isEmpty() || name.startsWith(QStringLiteral("qt_")) || c->window() != window) {
      continue;
    }
    QString v;
    if (auto* plain = qobject_cast<QPlainTextEdit*>(c)) {
      v = plain->toPlainText();
    } else if (auto* line = qobject_cast<QLineEdit*>(c)) {
      v = line->text();
    } else if (auto* label = qobject_cast<QLabel*>(c)) {
      // The text colour is part of a label's entry, so a caption coloured as a warning differs
      // from the same caption in its normal colour.
      v = label->text() + QLatin1Char(' ') + label->palette().color(QPalette::WindowText).name();
    } else if (auto* button = qobject_cast<QAbstractButton*>(c)) {
      v = button->text() + (button->isChecked() ? QStringLiteral(" on") : QStringLiteral(" off"));
    } else if (auto* combo = qobject_cast<QComboBox*>(c)) {
      v = QString::number(combo->currentIndex());
    } else {
      continue;
    }
    shown << name + QLatin1Char('=') + v + (c->isEnabled() ? QString() : QStringLiteral(" (off)"));
  }
  shown.sort();
  return shown;
}

// Emits activated by hand because setCurrentIndex alone does not. Without it the window would not
// learn of the choice.
void SelectCode(DesignWindow* w, int listPosition) {
  auto* combo = Child<QComboBox>(w, "Combo1");
  combo->setCurrentIndex(listPosition);
  emit combo->activated(listPosition);
}

// Both lowest-Tm members searched: the Ta button becomes usable.
void SearchLowest(DesignWindow* w) {
  Type(w, "Text2", "GAYTTYAARATHGG");
  Type(w, "Text5", "CCDATYTTRAARTCNN");
  Click(w, "Command6");
  Click(w, "Command8");
}

// Gives an empty string when the file cannot be opened, so a missing report fails the contains
// checks instead of stopping the run.
QString ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// A poppler tool's standard output; empty when it fails.
QString Poppler(const QString& tool, const QStringList& arguments) {
  // Waits at most 30 seconds. A timeout, a crash or a nonzero exit all give an empty string with a
  // warning, so callers see no text rather than part of one.
  QProcess run;
  run.start(tool, arguments);
  if (!run.waitForFinished(30000) || run.exitStatus() != QProcess::NormalExit ||
      run.exitCode() != 0) {
    qWarning("%s failed (poppler-utils is needed)", qPrintable(tool));
    return QString();
  }
  return QString::fromUtf8(run.readAllStandardOutput());
}

// Coordinates come from pdftotext -bbox in points: left and right are xMin and xMax, top is yMin
// measured from the top of the page.
struct PdfWord {
  QString text;
  double left, right, top;
};

// The page margin of the reports, in points.
constexpr double kMargin = 18 / 25.4 * 72;

// Every word of a PDF that shows on its page, with its box (pdftotext
// -bbox), page by page. A page's painter also draws the text of a line that
// starts on the next page, clipped away: pdftotext lists it, in the bottom
// margin.
QList<std::vector<PdfWord>> PdfPageWords(const QString& pdf) {
  // Each match is either a page element, which captures only the height, or a word with its four
  // coordinates and text. A page starts a new list; words seen before any page are dropped. A word
  // is kept only if its top lies above height − margin − 0.5. On A4, 841.89 − 51.02 − 0.5 ≈ 790.4
  // points.
  QList<std::vector<PdfWord>> pages;
  static const QRegularExpression item(QStringLiteral(
      "<page width=\"[^\"]+\" height=\"([^\"]+)\">|<word xMin=\"([^\"]+)\" yMin=\"([^\"]+)\" "
      "xMax=\"([^\"]+)\" yMax=\"([^\"]+)\">([^<]*)</word>"));
  const QString boxes =
      Poppler(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
  double height = 0;
  for (auto it = item.globalMatch(boxes); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    if (!m.captured(1).isEmpty()) {
      height = m.captured(1).toDouble();
      pages.append(std::vector<PdfWord>());
    } else if (!pages.isEmpty() && m.captured(3).toDouble() >= 0 &&
               m.captured(3).toDouble() < height - kMargin - 0.5) {
      pages.last().push_back({m.captured(6), m.captured(2).toDouble(), m.captured(4).toDouble(),
                              m.captured(3).toDouble()});
    }
  }
  return pages;
}

std::vector<PdfWord> PdfWords(const QString& pdf) {
  // Concatenates the pages in order, for checks that do not care where a page ends.
  std::vector<PdfWord> words;
  for (const auto& page : PdfPageWords(pdf)) words.insert(words.end(), page.begin(), page.end());
  return words;
}

// The headings among `headings` that end a page, which must never happen:
// the last line shown on a page starts with one.
QStringList HeadingsEndingAPage(const QString& pdf, const QStringList& headings) {
  // The last line of a page is every word whose top lies within 2 points of the lowest top on that
  // page. These words are joined in pdftotext's order, and a heading counts as ending the page
  // when that line begins with it. Empty pages are skipped.
  QStringList alone;
  for (const std::vector<PdfWord>& page : PdfPageWords(pdf)) {
    if (page.empty()) continue;
    double last = 0;
    for (const PdfWord& word : page) last = std::max(last, word.top);
    QString line;
    for (const PdfWord& word : page) {
      if (word.top > last - 2) line += word.text + QLatin1Char(' ');
    }
    for (const QString& heading : headings) {
      if (line.startsWith(heading)) alone << heading;
    }
  }
  return alone;
}

// The cells of the report's table row named `name`, as HTML.
QStringList ReportRow(const QString& html, const QString& name) {
  // The name is HTML-escaped as the report writes it, then regex-escaped, so it is matched
  // literally. The first cell must equal the name exactly. The greedy (.*) does not cross a
  // newline, so the row must sit on one line. The name cell is not returned: the list holds only
  // the cells after it.
  const QRegularExpression row(QStringLiteral("<tr><td[^>]*>%1</td>(.*)</tr>")
                                   .arg(QRegularExpression::escape(name.toHtmlEscaped())));
  const QRegularExpressionMatch m = row.match(html);
  // An empty list makes every size check on a missing row fail.
  if (!m.hasMatch()) return {};
  QStringList cells;
  static const QRegularExpression cell(QStringLiteral("<td[^>]*>(.*?)</td>"));
  for (auto it = cell.globalMatch(m.captured(1)); it.hasNext();) cells << it.next().captured(1);
  return cells;
}

// The plain member of `primer` with the lowest (or highest) Tm, found by
// trying every member; the Tm it has.
double ExtremeTmOfEveryMember(const std::string& primer, bool lowest,
                              const quillabet::ReactionConditions& c) {
  // A reference independent of the window's own search. It starts at plus or minus infinity and
  // evaluates every plain member with the low or the high Tm formula, keeping the extreme.
  double best = lowest ? INFINITY : -INFINITY;
  quillabet::ForEachMember(primer, [&](const std::string& member) {
    const double tm = lowest ? quillabet::NearestNeighborTmLow(member, c)
                             : quillabet::NearestNeighborTmHigh(member, c);
    best = lowest ? std::min(best, tm) : std::max(best, tm);
  });
  return best;
}

// Holds a FIFO open for writing with `text` in it, so that a reader has it
// and then waits for more until this ends.
class HeldFifo {
 public:
  // mkfifo fails when the path already exists, and ok then stays false. Opening read-write with
  // O_NONBLOCK does not wait for a reader. Because this process itself holds a write end, a reader
  // never sees end of file while the object lives.
  HeldFifo(const QString& path, const QByteArray& text) {
    if (mkfifo(QFile::encodeName(path).constData(), 0600) != 0) return;
    // Read and write: opening does not wait for a reader.
    fd_ = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NONBLOCK);
    // F_SETPIPE_SZ returns the capacity granted. If 1 << 20 = 1,048,576 bytes cannot be granted,
    // or the grant is still smaller than the text, a single non-blocking write could not take all
    // of it, so ok stays false.
    if (fd_ < 0 || fcntl(fd_, F_SETPIPE_SZ, 1 << 20) < text.size()) return;
    // The whole text must go in one write, since nothing reads yet and a short write is not
    // retried.
    ok_ = ::write(fd_, text.constData(), std::size_t(text.size())) == text.size();
  }
  // Closing the last write end lets the reader reach end of file.
  ~HeldFifo() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool ok() const { return ok_; }

 private:
  int fd_ = -1;
  bool ok_ = false;
};

}  // namespace

class TestDesignFiles : public QObject {
  Q_OBJECT

 private:
  // One temporary folder serves every test. Files are named per test, and a later test may
  // overwrite a name an earlier one used.
  QTemporaryDir dir_;
  QString path(const QString& name) const { return dir_.filePath(name); }

  // A window that holds another design in every field and choice, so that
  // opening a file must replace each of them.
  std::unique_ptr<DesignWindow> noisyWindow() {
    // Clicks options and check boxes, picks list position 5 and types into many fields, so that
    // opening a file must replace each of these to pass the Snapshot comparison. The window is
    // left marked unsaved.
    auto w = ActiveDesignWindow(0.001);
    Click(w.get(), "Option8");
    Click(w.get(), "Check2");
    Click(w.get(), "Option6");
    Click(w.get(), "Option11");
    Click(w.get(), "Check1");
    SelectCode(w.get(), 5);
    for (auto [field, text] : {std::pair{"Text2", "ACGTRYKMNNI"},
                               {"Text5", "NNNNNNGC"},
                               {"Text6", "acgtacgtac"},
                               {"Text9", "ggggccccaa"},
                               {"Text11", "20"},
                               {"Text3", "0"},
                               {"Text13", "7"},
                               {"Text15", "40"},
                               {"Text10", "noise"}}) {
      Type(w.get(), field, text);
    }
    Click(w.get(), "Option4");
    return w;
  }

 private slots:
  void initTestCase() {
    // Test mode sends QStandardPaths to separate test locations. The recovery copies and the
    // recent-file list written here therefore stay apart from the user's own.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(dir_.isValid());
  }

  // Removes this process's recovery copy after each test, so unsaved edits from one test leave
  // nothing for the next to find.
  void cleanup() { QFile::remove(DesignWindow::RecoveryPath()); }

  // Each row is an edit applied to a fresh window before saving. The round trip must restore
  // exactly what that edit left on screen.
  void roundTripRestoresTheWindow_data() {
    QTest::addColumn<Action>("edit");
    const std::vector<std::pair<const char*, Action>> cases = {
        {"untouched", [](DesignWindow*) {}},
        {"amino acids translated to the forward primer",
         [](DesignWindow* w) {
           Click(w, "Option7");
           Type(w, "Text1", "MKLWDF");
         }},
        {"forward primer translated to amino acids, then the text edited",
         [](DesignWindow* w) {
           Click(w, "Option8");
           Type(w, "Text2", "GAYTTYAARATHGG");
           Click(w, "Option9");
           TypeAtEnd(w, "Text1", "XX");
         }},
        {"forward N->I and reverse I->N",
         [](DesignWindow* w) {
           Type(w, "Text2", "GCNNACNGT");
           Click(w, "Option1");
           Type(w, "Text5", "ICCIIA");
           Click(w, "Option4");
         }},
        {"results typed in lower case",
         [](DesignWindow* w) {
           for (auto [f, t] : {std::pair{"Text6", "gattttaaaatagg"},
                               {"Text7", "GACTTCAAGATCGG"},
                               {"Text8", "ccaattttaaaatcaa"},
                               {"Text9", "AC"}}) {
             Type(w, f, t);
           }
         }},
        {"conditions, method, application, exclusion",
         [](DesignWindow* w) {
           // The exclusion alone recomputes no report: it comes first.
           Click(w, "Check1");
           Type(w, "Text6", "GCGCATTAGCCGATCGATTA");
           Type(w, "Text11", "1.50");
           Type(w, "Text3", "2e");
           Type(w, "Text4", "0");
           Type(w, "Text12", "250");
           Click(w, "Option12");
           Click(w, "Option11");
         }},
        {"Rychlik", [](DesignWindow* w) { Click(w, "Option6"); }},
        {"genetic code",
         [](DesignWindow* w) {
           Click(w, "Option7");
           SelectCode(w, 3);
           Type(w, "Text1", "MKLW*");
         }},
        {"seeking time, threshold, automatic dimers and notes",
         [](DesignWindow* w) {
           Type(w, "Text13", "0.5");
           Type(w, "Text15", "50");
           Click(w, "Check2");
           Type(w, "Text2", "ACGTACGTAC");
           Type(w, "Text5", "GTACGTACGT");
           TypeAtEnd(w, "Text10", "my own note");
         }},
        {"Ta usable", [](DesignWindow* w) { SearchLowest(w); }},
        {"Ta shown",
         [](DesignWindow* w) {
           SearchLowest(w);
           Click(w, "Command12");
         }},
    };
    for (const auto& [name, edit] : cases) QTest::newRow(name) << edit;
  }

  // The saved window's title holds the file name and the [*] placeholder, which Qt hides while the
  // window is unmodified. Opening into the noisy window must reproduce the visible state, equal
  // the design value and clear the unsaved mark. The stored path is absolute.
  void roundTripRestoresTheWindow() {
    QFETCH(Action, edit);
    auto saved = ActiveDesignWindow(0.001);
    edit(saved.get());
    const QString file = path(QStringLiteral("round.quillabet"));
    QVERIFY(saved->saveDesignFile(file));
    QVERIFY(!saved->isWindowModified());
    QCOMPARE(saved->windowTitle(), QStringLiteral("round.quillabet[*] - Vindralux"));

    auto opened = noisyWindow();
    QVERIFY(opened->isWindowModified());
    QVERIFY(opened->openDesignFile(file));
    QCOMPARE(Snapshot(opened.get()), Snapshot(saved.get()));
    QVERIFY(opened->design() == saved->design());
    QVERIFY(!opened->isWindowModified());
    QCOMPARE(opened->designPath(), QFileInfo(file).absoluteFilePath());
  }

  // Fields get a "1" appended and options are clicked once. The product length and the Ta rows
  // first search, then save: the search already marks the design, and saving clears the mark so
  // that only the last step is measured.
  void everyStoredInputMarksTheDesignUnsaved_data() {
    QTest::addColumn<Action>("edit");
    for (const char* field : {"Text1", "Text2", "Text5", "Text6", "Text7", "Text8", "Text9",
                              "Text13", "Text11", "Text3", "Text4", "Text12", "Text15", "Text10"}) {
      QTest::newRow(field) << Action([field](DesignWindow* w) { TypeAtEnd(w, field, "1"); });
    }
    for (const char* option : {"Option7", "Option8", "Option1", "Option2", "Option3", "Option4",
                               "Option6", "Option12", "Option11", "Check1", "Check2"}) {
      QTest::newRow(option) << Action([option](DesignWindow* w) { Click(w, option); });
    }
    QTest::newRow("code") << Action([](DesignWindow* w) { SelectCode(w, 2); });
    const QString saved = path(QStringLiteral("marks.quillabet"));
    // The lambda captures the path by value, because the data function returns before the row
    // runs.
    QTest::newRow("product length") << Action([saved](DesignWindow* w) {
      SearchLowest(w);
      QVERIFY(w->saveDesignFile(saved));
      Type(w, "Text14", "900");
    });
    QTest::newRow("Ta shown") << Action([saved](DesignWindow* w) {
      SearchLowest(w);
      QVERIFY(w->saveDesignFile(saved));
      Click(w, "Command12");
    });
  }

  void everyStoredInputMarksTheDesignUnsaved() {
    QFETCH(Action, edit);
    auto w = ActiveDesignWindow(0.001);
    QVERIFY(!w->isWindowModified());
    edit(w.get());
    QVERIFY(w->isWindowModified());
    QVERIFY(w->windowTitle().contains(QStringLiteral("[*]")));
  }

  // The profile window is a child of the design window. The dimer window is found among the
  // top-level widgets by its "annealing" spin box. Changing only the Ta there must already mark
  // the design unsaved.
  void analysisWindowsKeepTheirInputs() {
    auto saved = ActiveDesignWindow(0.001);
    Type(saved.get(), "Text2", "GAYTTYAARATHGG");
    Child<QAction>(saved.get(), "tmProfile")->trigger();
    auto* profile = saved->findChild<quillabet::ui::ProfileWindow*>();
    QVERIFY(profile);
    Type(profile, "annealAt", "33.5");
    Type(profile, "binWidth", "1");
    auto* set = Child<QComboBox>(profile, "inosineSet");
    set->setCurrentIndex(1);
    emit set->activated(1);
    Child<QAction>(saved.get(), "dimersHairpins")->trigger();
    QDoubleSpinBox* ta = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (auto* box = top->findChild<QDoubleSpinBox*>(QStringLiteral("annealing"))) ta = box;
    }
    QVERIFY(ta);
    ta->setValue(61.5);
    QVERIFY(saved->isWindowModified());
    const QString file = path(QStringLiteral("analysis.quillabet"));
    QVERIFY(saved->saveDesignFile(file));
    ta->window()->close();

    auto opened = ActiveDesignWindow(0.001);
    QVERIFY(opened->openDesignFile(file));
    QVERIFY(opened->design() == saved->design());
    Child<QAction>(opened.get(), "tmProfile")->trigger();
    auto* reopened = opened->findChild<quillabet::ui::ProfileWindow*>();
    QCOMPARE(Text(reopened, "annealAt"), QStringLiteral("33.5"));
    QCOMPARE(Text(reopened, "binWidth"), QStringLiteral("1"));
    QCOMPARE(Child<QComboBox>(reopened, "inosineSet")->currentIndex(), 1);
    Child<QAction>(opened.get(), "dimersHairpins")->trigger();
    QDoubleSpinBox* reopenedTa = nullptr;
    // The dimer window of the first design was closed, not necessarily deleted. Only a visible one
    // is taken, so the value read belongs to the reopened design.
    for (QWidget* top : QApplication::topLevelWidgets()) {
      auto* box = top->findChild<QDoubleSpinBox*>(QStringLiteral("annealing"));
      if (box && top->isVisible()) reopenedTa = box;
    }
    QVERIFY(reopenedTa);
    QCOMPARE(reopenedTa->value(), 61.5);
    reopenedTa->window()->close();
  }

  // The coverage window's target file and rules are the design's too, and
  // the report carries its summary once the targets are read.
  void coverageInputsAndSummaryBelongToTheDesign() {
    // Saving first clears the mark, so the mark seen after typing the target path comes from the
    // coverage window alone.
    auto saved = ActiveDesignWindow(0.001);
    Type(saved.get(), "Text2", "GAYTTYAARATHGG");
    Type(saved.get(), "Text5", "CCDATYTTRAARTCNN");
    const QString file = path(QStringLiteral("coverage.quillabet"));
    QVERIFY(saved->saveDesignFile(file));
    QVERIFY(!saved->isWindowModified());
    Child<QAction>(saved.get(), "targetCoverage")->trigger();
    auto* coverage = saved->findChild<quillabet::ui::CoverageWindow*>();
    QVERIFY(coverage);
    const QString targets =
        QString::fromStdString(quillabet::TestDataFile("coverage_targets.fa").string());
    Type(coverage, "targetPath", targets);
    QVERIFY(saved->isWindowModified());
    Child<QSpinBox>(coverage, "mismatches")->setValue(1);
    Child<QSpinBox>(coverage, "maxLength")->setValue(2500);
    // The targets are read in the background, so the test polls for up to 30 seconds until the
    // summary is current.
    QTRY_VERIFY_WITH_TIMEOUT(coverage->isCurrent(), 30000);
    QVERIFY(coverage->summary().targets > 0);

    const QString html = path(QStringLiteral("coverage-report.html"));
    QVERIFY(saved->writeReport(html));
    QFile page(html);
    QVERIFY(page.open(QIODevice::ReadOnly));
    const QString sentence =
        QString::fromStdString(quillabet::CoverageSummarySentence(coverage->summary()));
    QVERIFY2(QString::fromUtf8(page.readAll()).contains(sentence.toHtmlEscaped()),
             qPrintable(sentence));

    // Saved again after the rules changed. The reopened window must read the same file with the
    // same rules, and reach the same amplified count on its own.
    QVERIFY(saved->saveDesignFile(file));
    auto opened = ActiveDesignWindow(0.001);
    QVERIFY(opened->openDesignFile(file));
    QVERIFY(opened->design() == saved->design());
    Child<QAction>(opened.get(), "targetCoverage")->trigger();
    auto* reopened = opened->findChild<quillabet::ui::CoverageWindow*>();
    QVERIFY(reopened);
    QCOMPARE(reopened->targetPath(), targets);
    QCOMPARE(reopened->rules(), coverage->rules());
    QCOMPARE(reopened->rules().mismatches, 1);
    QCOMPARE(reopened->rules().maxLength, std::size_t(2500));
    QTRY_VERIFY_WITH_TIMEOUT(reopened->isCurrent(), 30000);
    QCOMPARE(reopened->summary().amplified, coverage->summary().amplified);
  }

  // Rows with empty content write no file. The "missing" row names a file that was never written.
  // The "folder" row passes the temporary folder itself. The last column is text the error message
  // must contain. "truncated" cuts a valid default design in half, so it is no longer JSON.
  void badFilesLeaveTheWindowAsItWas_data() {
    QTest::addColumn<QByteArray>("content");  // empty: the path is a folder or missing
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("mentions");
    const QByteArray good = QByteArray::fromStdString(quillabet::WriteDesign(Design{}));
    QTest::newRow("not JSON") << QByteArray("primer: ACGT") << "a.quillabet"
                              << "not valid JSON";
    QTest::newRow("truncated") << good.left(good.size() / 2) << "b.quillabet"
                               << "not valid JSON";
    QTest::newRow("wrong type") << QByteArray(R"({"forward": 5})") << "c.quillabet"
                                << "\"forward\"";
    QTest::newRow("wrong value") << QByteArray(R"({"code": 8})") << "d.quillabet"
                                 << "\"code\"";
    QTest::newRow("newer version")
        << QByteArray(R"({"format": "quillabet-design", "version": 7})") << "e.quillabet"
        << "newer";
    QTest::newRow("missing") << QByteArray() << "missing.quillabet"
                             << "missing.quillabet";
    QTest::newRow("folder") << QByteArray() << ""
                            << "folder";
  }

  void badFilesLeaveTheWindowAsItWas() {
    QFETCH(QByteArray, content);
    QFETCH(QString, name);
    QFETCH(QString, mentions);
    const QString file = path(name);
    if (!content.isEmpty()) {
      QFile out(file);
      QVERIFY(out.open(QIODevice::WriteOnly));
      out.write(content);
    }
    auto w = noisyWindow();
    const QStringList before = Snapshot(w.get());
    const QString title = w->windowTitle();
    // Answers the one expected message box with Ok and keeps its text for the check below.
    ModalAnswers answers({Press(QMessageBox::Ok)});
    QVERIFY(!w->openDesignFile(file));
    QCOMPARE(answers.answered(), std::size_t(1));
    QVERIFY2(answers.texts.value(0).contains(mentions), qPrintable(answers.texts.value(0)));
    QCOMPARE(Snapshot(w.get()), before);
    QCOMPARE(w->windowTitle(), title);
    QVERIFY(w->isWindowModified());
  }

  // Neither a file inside a folder that does not exist nor the temporary folder itself can be
  // written. After each failure the window keeps its untitled title, its unsaved mark and the [*]
  // placeholder.
  void aFailedSaveKeepsTheUnsavedMark() {
    auto w = ActiveDesignWindow(0.001);
    Type(w.get(), "Text2", "ACGT");
    for (const QString& target : {path(QStringLiteral("no/such/folder/x.quillabet")), path("")}) {
      ModalAnswers answers({Press(QMessageBox::Ok)});
      QVERIFY(!w->saveDesignFile(target));
      QCOMPARE(answers.answered(), std::size_t(1));
      QVERIFY(answers.texts.value(0).contains(QStringLiteral("still unsaved")));
      QVERIFY(w->isWindowModified());
      QCOMPARE(w->windowTitle(), QStringLiteral("Vindralux[*]"));
    }
    // An earlier file stays whole when a later save fails.
    const QString file = path(QStringLiteral("kept.quillabet"));
    QVERIFY(w->saveDesignFile(file));
    // With the folder set to read and search only, saving to an already written file is expected
    // to fail and keep the mark. Root ignores the permission, so that check runs only when the
    // folder really is unwritable.
    QFile::setPermissions(dir_.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    Type(w.get(), "Text2", "GGGG");
    if (!QFileInfo(dir_.path()).isWritable()) {  // root writes anyway
      ModalAnswers answers({Press(QMessageBox::Ok)});
      QVERIFY(!w->saveDesignFile(file));
      QVERIFY(w->isWindowModified());
    }
    // Write permission is restored so later tests and the folder's own removal can work.
    QFile::setPermissions(dir_.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  }

  // Five ways of leaving the design times three answers gives 15 rows.
  void closePrompt_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("answer");
    for (const char* how : {"close button", "End", "New", "Open", "Open Recent"}) {
      for (const char* answer : {"Save (Return)", "Discard", "Cancel (Esc)"}) {
        QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(how, answer))) << how << answer;
      }
    }
  }

  void closePrompt() {
    QFETCH(QString, how);
    QFETCH(QString, answer);
    const QString file = path(QStringLiteral("prompt.quillabet"));
    const QString other = path(QStringLiteral("other.quillabet"));
    // other is saved before file, so file is the newest recent entry and other the second, at
    // index 1 of the menu.
    auto w = ActiveDesignWindow(0.001);
    QVERIFY(w->saveDesignFile(other));  // the second newest recent file
    QVERIFY(w->saveDesignFile(file));
    {
      // other is then overwritten on disk with a recognisable forward primer, so that opening it
      // shows in Text2.
      Design d;
      d.forward = "TTTTTTTTTT";
      QFile out(other);
      QVERIFY(out.open(QIODevice::WriteOnly));
      out.write(QByteArray::fromStdString(quillabet::WriteDesign(d)));
    }
    Type(w.get(), "Text2", "GAYTTYAARATHGG");
    const QStringList edited = Snapshot(w.get());

    std::vector<ModalAnswers::Answer> steps;
    // Return takes the default button, Save; Escape cancels. Only a non-cancelled Open goes on to
    // a file dialog, which is answered with other.
    steps.push_back(answer.startsWith("Save")      ? Key(Qt::Key_Return)
                    : answer.startsWith("Discard") ? Press(QMessageBox::Discard)
                                                   : Key(Qt::Key_Escape));
    if (how == "Open" && !answer.startsWith("Cancel")) steps.push_back(ChooseFile(other));
    ModalAnswers answers(steps);
    if (how == "close button") {
      w->close();
    } else if (how == "End") {
      Child<QAction>(w.get(), "e")->trigger();
    } else if (how == "New") {
      Child<QAction>(w.get(), "newDesign")->trigger();
    } else if (how == "Open") {
      Child<QAction>(w.get(), "openDesign")->trigger();
    } else {
      QMenu* recent = Child<QAction>(w.get(), "openRecent")->menu();
      // Emitting aboutToShow fills the recent menu as opening it would.
      emit recent->aboutToShow();
      QCOMPARE(recent->actions().value(1)->text(), QDir::toNativeSeparators(other));
      recent->actions().value(1)->trigger();
    }
    // QTRY waits because the prompt may appear only after the triggered action returns to the
    // event loop.
    QTRY_COMPARE(answers.answered(), steps.size());
    QVERIFY(answers.texts.value(0).contains(QStringLiteral("unsaved changes")));

    // What is on disk: saved only when asked to.
    QFile saved(file);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const bool savedEdit =
        ParseDesign(saved.readAll().toStdString()).design.forward == "GAYTTYAARATHGG";
    QCOMPARE(savedEdit, answer.startsWith("Save"));

    // Cancel leaves the window, its edit and its mark as they were.
    if (answer.startsWith("Cancel")) {
      QCOMPARE(Snapshot(w.get()), edited);
      QVERIFY(w->isWindowModified());
      QVERIFY(w->isVisible());
      return;
    }
    QVERIFY(!w->isWindowModified());
    // After Save or Discard: the close button and End hide the window, New empties it with an
    // untitled title, and both kinds of Open load other.
    if (how == "close button" || how == "End") {
      QVERIFY(!w->isVisible());
    } else if (how == "New") {
      QCOMPARE(Text(w.get(), "Text2"), QString());
      QCOMPARE(w->windowTitle(), QStringLiteral("Vindralux"));
    } else {
      QCOMPARE(Text(w.get(), "Text2"), QStringLiteral("TTTTTTTTTT"));
      QCOMPARE(w->designPath(), QFileInfo(other).absoluteFilePath());
    }
  }

  void recoveryAfterACrash() {
    // A crashed run's copy: its process no longer exists.
    const QString folder = QFileInfo(DesignWindow::RecoveryPath()).absolutePath();
    QVERIFY(QDir().mkpath(folder));
    const QString orphan = QDir(folder).filePath(QStringLiteral("recovery-2147483000.quillabet"));
    Design lost;
    lost.forward = "GAYTTYAARATHGG";
    lost.method = quillabet::TmMethod::SantaLucia;
    // The orphan is written again on each pass, because offerRecovery removes it whichever button
    // is pressed.
    for (const char* choice : {"Discard", "Restore"}) {
      QFile out(orphan);
      QVERIFY(out.open(QIODevice::WriteOnly));
      out.write(QByteArray::fromStdString(quillabet::WriteDesign(lost)));
      out.close();
      auto w = ActiveDesignWindow(0.001);
      // The button is found by its text with mnemonic ampersands removed, so both Discard and
      // Restore can be chosen by name.
      ModalAnswers answers({[choice](QWidget* box) {
        for (QAbstractButton* b : qobject_cast<QMessageBox*>(box)->buttons()) {
          if (b->text().remove(QLatin1Char('&')) == QLatin1String(choice)) b->click();
        }
      }});
      w->offerRecovery();
      QCOMPARE(answers.answered(), std::size_t(1));
      QVERIFY(!QFile::exists(orphan));
      const bool restored = QLatin1String(choice) == QLatin1String("Restore");
      QCOMPARE(w->design() == lost, restored);
      // A restored design has not been saved, so it comes back marked unsaved. A discarded one
      // leaves the fresh window unmarked.
      QCOMPARE(w->isWindowModified(), restored);
    }
    // Nothing left behind: nothing is offered.
    auto w = ActiveDesignWindow(0.001);
    ModalAnswers none({Press(QMessageBox::Discard)});
    w->offerRecovery();
    // A short wait gives any box time to appear. None must, since no copy is left.
    QTest::qWait(50);
    QCOMPARE(none.answered(), std::size_t(0));
  }

  // The Ta caption stays while the conditions or the lowest-Tm members
  // change; a saved design and a recovery copy come back with the caption
  // the window showed, not one computed again.
  void aStaleTaCaptionComesBackAsShown_data() {
    QTest::addColumn<Action>("edit");
    QTest::addColumn<bool>("recovery");
    const std::vector<std::pair<const char*, Action>> edits = {
        {"monovalent 50 to 40", [](DesignWindow* w) { Type(w, "Text11", "40"); }},
        {"lowest forward member emptied", [](DesignWindow* w) { Type(w, "Text6", ""); }},
        {"primer 500 to 50 nM", [](DesignWindow* w) { Type(w, "Text12", "50"); }},
    };
    for (const auto& [name, edit] : edits) {
      for (bool recovery : {false, true}) {
        QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(
            QLatin1String(name), recovery ? "recovery copy" : "saved file")))
            << edit << recovery;
      }
    }
  }

  // The caption is computed and shown before saving, and the edit afterwards must leave it
  // unchanged. Both ways back must show that stale caption, not one computed afresh from the
  // restored inputs.
  void aStaleTaCaptionComesBackAsShown() {
    QFETCH(Action, edit);
    QFETCH(bool, recovery);
    auto saved = ActiveDesignWindow(0.001);
    SearchLowest(saved.get());
    Click(saved.get(), "Command12");
    const QString file = path(QStringLiteral("stale.quillabet"));
    QVERIFY(saved->saveDesignFile(file));
    const QString shown = Text(saved.get(), "Command12");
    edit(saved.get());
    QCOMPARE(Text(saved.get(), "Command12"), shown);  // the caption stays

    auto opened = noisyWindow();
    if (recovery) {
      // writeRecoveryCopy writes this process's own copy. A copy under another name in the same
      // folder is what offerRecovery offers as left behind.
      QVERIFY(saved->writeRecoveryCopy());
      const QString orphan = QDir(QFileInfo(DesignWindow::RecoveryPath()).absolutePath())
                                 .filePath(QStringLiteral("recovery-2147483001.quillabet"));
      QFile::remove(orphan);
      QVERIFY(QFile::copy(DesignWindow::RecoveryPath(), orphan));
      ModalAnswers answers({[](QWidget* box) {
        for (QAbstractButton* b : qobject_cast<QMessageBox*>(box)->buttons()) {
          if (b->text().remove(QLatin1Char('&')) == QLatin1String("Restore")) b->click();
        }
      }});
      opened->offerRecovery();
      QCOMPARE(answers.answered(), std::size_t(1));
    } else {
      // Saved again after the edit, so the file holds the edited inputs together with the caption
      // that was shown.
      QVERIFY(saved->saveDesignFile(file));
      QVERIFY(opened->openDesignFile(file));
    }
    QCOMPARE(Text(opened.get(), "Command12"), shown);
    QCOMPARE(Snapshot(opened.get()), Snapshot(saved.get()));
    // The range itself too, which the analysis windows follow.
    QVERIFY(opened->design() == saved->design());
  }

  void theRecoveryPromptNamesTheDesignAndRestoresItsFile() {
    const QString file = path(QStringLiteral("named.quillabet"));
    // The titled pass saves first, so the recovery copy records a path. The untitled pass never
    // saves.
    for (bool titled : {true, false}) {
      auto lost = ActiveDesignWindow(0.001);
      if (titled) QVERIFY(lost->saveDesignFile(file));
      Type(lost.get(), "Text2", "GAYTTYAARATHGG");
      QVERIFY(lost->writeRecoveryCopy());
      const QString orphan = QDir(QFileInfo(DesignWindow::RecoveryPath()).absolutePath())
                                 .filePath(QStringLiteral("recovery-2147483002.quillabet"));
      QFile::remove(orphan);
      QVERIFY(QFile::copy(DesignWindow::RecoveryPath(), orphan));

      auto w = ActiveDesignWindow(0.001);
      ModalAnswers answers({[](QWidget* box) {
        for (QAbstractButton* b : qobject_cast<QMessageBox*>(box)->buttons()) {
          if (b->text().remove(QLatin1Char('&')) == QLatin1String("Restore")) b->click();
        }
      }});
      w->offerRecovery();
      QCOMPARE(answers.answered(), std::size_t(1));
      // The prompt names a titled design by its absolute native path, and an untitled one by a
      // fixed phrase.
      const QString named = titled ? QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath())
                                   : QStringLiteral("an untitled design");
      QVERIFY2(answers.texts.value(0).contains(named), qPrintable(answers.texts.value(0)));
      QCOMPARE(Text(w.get(), "Text2"), QStringLiteral("GAYTTYAARATHGG"));
      // The restored design is marked unsaved but keeps its path, so the title shows the file name
      // with [*].
      QVERIFY(w->isWindowModified());
      QCOMPARE(w->designPath(), titled ? QFileInfo(file).absoluteFilePath() : QString());
      QCOMPARE(w->windowTitle(), titled ? QStringLiteral("named.quillabet[*] - Vindralux")
                                        : QStringLiteral("Vindralux[*]"));
      // Only one modal answer is set up, so this save must not open a dialog.
      if (titled) {
        // Save writes the design back to its own file, without asking.
        Child<QAction>(w.get(), "saveDesign")->trigger();
        QFile back(file);
        QVERIFY(back.open(QIODevice::ReadOnly));
        QCOMPARE(ParseDesign(back.readAll().toStdString()).design.forward,
                 std::string("GAYTTYAARATHGG"));
      }
    }
  }

  // gone is saved last, so it heads the recent menu. It is then deleted while the window holds an
  // unsaved edit.
  void openRecentDropsAFileThatIsGone() {
    const QString kept = path(QStringLiteral("kept-recent.quillabet"));
    const QString gone = path(QStringLiteral("gone-recent.quillabet"));
    auto w = ActiveDesignWindow(0.001);
    QVERIFY(w->saveDesignFile(kept));
    QVERIFY(w->saveDesignFile(gone));
    QVERIFY(QFile::remove(gone));
    Type(w.get(), "Text2", "ACGT");
    const QStringList before = Snapshot(w.get());
    QMenu* recent = Child<QAction>(w.get(), "openRecent")->menu();
    emit recent->aboutToShow();
    QCOMPARE(recent->actions().value(0)->text(), QDir::toNativeSeparators(gone));
    ModalAnswers answers({Press(QMessageBox::Ok)});
    recent->actions().value(0)->trigger();
    QTRY_COMPARE(answers.answered(), std::size_t(1));
    QVERIFY2(answers.texts.value(0).contains(QDir::toNativeSeparators(gone)) &&
                 answers.texts.value(0).contains(QStringLiteral("no longer there")),
             qPrintable(answers.texts.value(0)));
    // Rebuilding the menu must no longer list the missing file, and the next newest entry moves to
    // the top.
    emit recent->aboutToShow();
    QStringList listed;
    for (QAction* a : recent->actions()) listed << a->text();
    QVERIFY(!listed.contains(QDir::toNativeSeparators(gone)));
    QCOMPARE(listed.value(0), QDir::toNativeSeparators(kept));
    // Nothing was asked or changed in the window.
    QCOMPARE(Snapshot(w.get()), before);
    QVERIFY(w->isWindowModified());
  }

  void theRecoveryCopyFollowsUnsavedChanges() {
    auto w = ActiveDesignWindow(0.001);
    w->writeRecoveryCopy();
    // With nothing unsaved, no copy is written.
    QVERIFY(!QFile::exists(DesignWindow::RecoveryPath()));  // nothing unsaved
    Type(w.get(), "Text2", "ACGTN");
    w->writeRecoveryCopy();
    QFile copy(DesignWindow::RecoveryPath());
    QVERIFY(copy.open(QIODevice::ReadOnly));
    QVERIFY(ParseDesign(copy.readAll().toStdString()).design == w->design());
    // Discarding at the close prompt removes the copy, since nothing is left unsaved.
    ModalAnswers answers({Press(QMessageBox::Discard)});
    w->close();
    QVERIFY(!QFile::exists(DesignWindow::RecoveryPath()));
  }

  void orderSheetFromTheDialog() {
    auto w = ActiveDesignWindow(0.001);
    Type(w.get(), "Text2", "IAYTTYAAR-ATHGG");
    Type(w.get(), "Text5", "CCDATYTTRAIRTCNI");
    QVERIFY(w->saveDesignFile(path(QStringLiteral("order.quillabet"))));
    const QString sheet = path(QStringLiteral("order.csv"));
    // Two modal steps in order: fill and accept the sheet dialog, then choose the file.
    ModalAnswers answers(
        {[](QWidget* dialog) {
           Child<QLineEdit>(dialog, "forwardName")->setText(QStringLiteral("Fwd, 1"));
           Child<QComboBox>(dialog, "scale")->setCurrentText(QStringLiteral("100nm"));
           qobject_cast<QDialog*>(dialog)->accept();
         },
         ChooseFile(sheet)});
    Child<QAction>(w.get(), "exportOrderSheet")->trigger();
    QCOMPARE(answers.answered(), std::size_t(2));
    QFile csv(sheet);
    QVERIFY(csv.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(csv.readAll()),
             QStringLiteral("Name,Sequence,Scale,Purification\n"
                            "\"Fwd, 1\",/5deoxyI/AYTTYAARATHGG,100nm,STD\n"
                            "reverse,CCDATYTTRA/ideoxyI/RTCN/3deoxyI/,100nm,STD\n"));
    // The name belongs to the design.
    QVERIFY(w->isWindowModified());
    QCOMPARE(w->design().forwardName, std::string("Fwd, 1"));
  }

  // A Ta is computed so the report has a range. Both the PDF and the HTML report must hold the
  // primers, the lowest members, the caption and the section headings.
  void reportHoldsThePrimersAndTheTaRange() {
    auto w = ActiveDesignWindow(0.001);
    SearchLowest(w.get());
    Click(w.get(), "Command12");
    const QString ta = Text(w.get(), "Command12");
    QVERIFY(ta.startsWith(QStringLiteral("Ta=")));
    const QString pdf = path(QStringLiteral("report.pdf"));
    const QString html = path(QStringLiteral("report.html"));
    QVERIFY(w->writeReport(pdf));
    QVERIFY(w->writeReport(html));

    const QString pdfText =
        Poppler(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    const QString htmlText = ReadAll(html);
    for (const QString& report : {pdfText, htmlText}) {
      for (const QString& expected :
           {QStringLiteral("GAYTTYAARATHGG"), QStringLiteral("CCDATYTTRAARTCNN"), ta,
            Text(w.get(), "Text6"), Text(w.get(), "Text8"), QStringLiteral("Annealing temperature"),
            QStringLiteral("Dimers and hairpins"), QStringLiteral("Forward self-dimer")}) {
        QVERIFY2(report.contains(expected), qPrintable(expected));
      }
    }
    // The PDF must name the program with a two-part version number, followed by a comma and 20.
    QVERIFY(pdfText.contains(QRegularExpression(QStringLiteral("Quillabet \\d+\\.\\d+, 20"))));
    // Nothing is cut short: a chart drawn over the labels of an earlier
    // layout showed them as "..." in a corner.
    for (const QString& elided : {QStringLiteral("..."), QStringLiteral("\u2026")}) {
      QVERIFY2(!pdfText.contains(elided), qPrintable(pdfText));
    }
    // The Tm profile chart is in both, drawn: its title is text in the PDF,
    // and neither holds a picture of it.
    QVERIFY(htmlText.contains(QStringLiteral("<img src=\"data:image/svg+xml;base64,")));
    QVERIFY(pdfText.contains(QStringLiteral("Tm of the primers' members")));
    // pdfimages -list begins its output with a header row that starts with "page". No " image "
    // rows means the PDF has no embedded picture, so the chart was drawn as vectors.
    const QString images = Poppler(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
    QVERIFY(images.startsWith(QStringLiteral("page")));
    QCOMPARE(images.count(QStringLiteral(" image ")), 0);
  }

  // Each value the report prints belongs to the primers and conditions it
  // prints, whatever the window still shows from earlier inputs.
  void reportValuesBelongToWhatItPrints_data() {
    QTest::addColumn<StaleValues>("setUp");
    // The Ta caption computed under 50 mM must not appear once the monovalent cation reads 20.
    QTest::newRow("conditions changed after the Ta") << StaleValues([](DesignWindow* w) {
      SearchLowest(w);
      Click(w, "Command12");
      // The caption stays as computed under 50 mM.
      const QStringList stale = {Text(w, "Command12")};
      Type(w, "Text11", "20");
      return stale;
    });
    // Text6 keeps the 24-letter member found for the longer primer. The guard returns a
    // placeholder when it does not.
    QTest::newRow("forward primer replaced") << StaleValues([](DesignWindow* w) {
      Type(w, "Text2", "ATGGCNGAYTTYAARATHGGNCCN");
      Type(w, "Text5", "CCDATYTTRAARTCNN");
      Click(w, "Command6");
      Click(w, "Command8");
      Click(w, "Command12");
      const QStringList stale = {Text(w, "Text6"), Text(w, "Command12")};
      Type(w, "Text2", "GAYTTYAARATHGG");
      // The lowest-Tm field keeps the 24-letter member.
      if (Text(w, "Text6").size() != 24) return QStringList{QStringLiteral("setup failed")};
      return stale;
    });
    QTest::newRow("half-typed divalent cation") << StaleValues([](DesignWindow* w) {
      SearchLowest(w);
      Click(w, "Command12");
      // The report prints the number read, not the half-typed text in a cell of its own.
      const QStringList stale = {Text(w, "Command12"), QStringLiteral("<td>2e")};
      Type(w, "Text3", "2e");
      return stale;
    });
    // The highest members were never searched in the window, yet the report must still give them
    // instead of saying they were not computed.
    QTest::newRow("highest members never searched") << StaleValues([](DesignWindow* w) {
      Type(w, "Text2", "GAYTTYAARATHGG");
      Type(w, "Text5", "CCDATYTTRAARTCNN");
      Click(w, "Option12");  // SantaLucia
      return QStringList{QStringLiteral("Not computed")};
    });
  }

  void reportValuesBelongToWhatItPrints() {
    QFETCH(StaleValues, setUp);
    auto w = ActiveDesignWindow(0.001);
    const QStringList stale = setUp(w.get());
    const QString file = path(QStringLiteral("values.html"));
    QVERIFY(w->writeReport(file));
    const QString html = ReadAll(file);
    for (const QString& old : stale) QVERIFY2(!html.contains(old), qPrintable(old));

    // Each member printed is a member of the primer printed, of the extreme
    // Tm among all its members, with the Tm report of these conditions.
    const quillabet::ReactionConditions c = w->conditions();
    const std::string primers[2] = {Text(w.get(), "Text2").toUpper().toStdString(),
                                    Text(w.get(), "Text5").toUpper().toStdString()};
    std::string members[4];
    const char* const names[4] = {"Lowest Tm (forward)", "Highest Tm (forward)",
                                  "Lowest Tm (reverse)", "Highest Tm (reverse)"};
    // i / 2 picks the forward primer for rows 0 and 1 and the reverse for 2 and 3. Even rows are
    // lowest, odd rows highest. The member's Tm must equal the extreme found by trying every
    // member of the printed primer.
    for (int i = 0; i < 4; ++i) {
      const QStringList cells = ReportRow(html, QString::fromLatin1(names[i]));
      QCOMPARE(cells.size(), 2);
      const std::string& primer = primers[i / 2];
      members[i] = cells[0].toStdString();
      QVERIFY2(quillabet::IsMember(primer, members[i]), names[i]);
      const bool lowest = i % 2 == 0;
      QCOMPARE(lowest ? quillabet::NearestNeighborTmLow(members[i], c)
                      : quillabet::NearestNeighborTmHigh(members[i], c),
               ExtremeTmOfEveryMember(primer, lowest, c));
      const auto tm = quillabet::FormatTmReport(
          members[i], lowest ? quillabet::TmKind::Lowest : quillabet::TmKind::Highest, c);
      QCOMPARE(cells[1], QString::fromStdString(tm.text).toHtmlEscaped());
    }

    // The Ta range of those members under these conditions, and the dimer
    // table headed with and computed at its lower end.
    const auto range = quillabet::AnnealingTemperatureRange(
        members[0], members[2], quillabet::ReadNumber(Text(w.get(), "Text14").toStdString()), c);
    QVERIFY(range);
    const QString ta = QString::fromStdString(quillabet::FormatTaRange(*range));
    QVERIFY2(html.contains(ta.toHtmlEscaped()), qPrintable(ta));
    const QString low = QString::number(range->low, 'f', 1);
    QVERIFY2(
        html.contains(QStringLiteral("Dimers and hairpins (\u0394G at Ta %1 \u00b0C").arg(low)),
        qPrintable(low));
    // The dimer checks are recomputed from the printed primers at the range's lower end.
    const auto checks = quillabet::PrimerPairChecks(primers[0], primers[1], c, range->low);
    QVERIFY(!checks.empty());
    for (const quillabet::FoldCheck& check : checks) {
      const QStringList expected = quillabet::ui::FoldCheckCells(check);
      const QStringList cells = ReportRow(html, expected[0]);
      QVERIFY2(cells.size() == 4, qPrintable(expected[0]));
      // ReportRow drops the name cell, so the report's cell 1 lines up with the expected cell 2.
      QCOMPARE(cells[1], expected[2]);  // the ΔG at Ta
    }
  }

  // A number field is printed as the number the computations read; a text
  // that is not that number alone is named beside it, never as the value.
  void reportPrintsNumbersAsRead_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("printed");
    QTest::newRow("half-typed exponent") << "Text3"
                                         << "2e"
                                         << "Divalent cation [mM]"
                                         << "2 (read from \u201C2e\u201D)";
    QTest::newRow("blank inside") << "Text11"
                                  << "5 0"
                                  << "Monovalent cation [mM]"
                                  << "50 (read from \u201C5 0\u201D)";
    QTest::newRow("not a number") << "Text11"
                                  << "abc"
                                  << "Monovalent cation [mM]"
                                  << "0 (read from \u201Cabc\u201D)";
    QTest::newRow("empty") << "Text4"
                           << ""
                           << "Total dNTPs [mM]"
                           << "0 (the field is empty)";
    QTest::newRow("exponent") << "Text12"
                              << "5e2"
                              << "Each primer [nM]"
                              << "500";
    QTest::newRow("decimal") << "Text3"
                             << "1.25"
                             << "Divalent cation [mM]"
                             << "1.25";
    QTest::newRow("product length") << "Text14"
                                    << "300x"
                                    << "Annealing temperature"
                                    << "expected product 300 (read from \u201C300x\u201D) bp";
  }

  void reportPrintsNumbersAsRead() {
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, row);
    QFETCH(QString, printed);
    auto w = ActiveDesignWindow(0.001);
    SearchLowest(w.get());  // which makes the product length field usable
    Type(w.get(), field, typed);
    // The field must hold the text exactly as typed, so the report is tested against what the user
    // sees.
    QCOMPARE(Text(w.get(), field), typed);
    const QString file = path(QStringLiteral("numbers.html"));
    QVERIFY(w->writeReport(file));
    const QString html = ReadAll(file);
    // The product length sits inside the Ta sentence, so it is searched for. Other values must be
    // the only cell of their row.
    if (row == QStringLiteral("Annealing temperature")) {
      QVERIFY2(html.contains(printed.toHtmlEscaped()), qPrintable(html));
    } else {
      QCOMPARE(ReportRow(html, row), QStringList{printed.toHtmlEscaped()});
    }
  }

  // A report written while the targets are still read, or after Cancel,
  // says so and never gives the count so far as the pair's result.
  void reportSaysWhenCoverageIsPartial() {
    // More records than one batch of the reader (2,048), every other one
    // amplified; the pipe then stays open, so the read waits for more.
    const QByteArray amplified = "GATTTCAAGATAGG" + QByteArray(50, 'A') + "TTGATTTCAAGATTGG";
    QByteArray records;
    for (int i = 0; i < 2100; ++i) {
      records += ">t" + QByteArray::number(i) + "\n" +
                 (i % 2 == 0 ? amplified : QByteArray(80, 'C')) + "\n";
    }
    const QString fifo = path(QStringLiteral("targets.fifo"));
    HeldFifo held(fifo, records);
    QVERIFY(held.ok());

    auto w = ActiveDesignWindow(0.001);
    Type(w.get(), "Text2", "GAYTTYAARATHGG");
    Type(w.get(), "Text5", "CCDATYTTRAARTCNN");
    Child<QAction>(w.get(), "targetCoverage")->trigger();
    auto* coverage = w->findChild<quillabet::ui::CoverageWindow*>();
    QVERIFY(coverage);
    coverage->setTargetPath(fifo);
    // The reader stops at 2,048 records and then waits on the open pipe, so the summary settles
    // there.
    QTRY_COMPARE_WITH_TIMEOUT(coverage->summary().targets, std::uint64_t(2048), 30000);
    QCOMPARE(coverage->summary().amplified, std::uint64_t(1024));
    const QString partial =
        QString::fromStdString(quillabet::CoverageSummarySentence(coverage->summary()));

    const QString reading = path(QStringLiteral("reading.html"));
    QVERIFY(w->writeReport(reading));
    QString html = ReadAll(reading);
    // While reading continues, the report must say so, and must not give the partial count as the
    // pair's final sentence.
    QVERIFY2(!html.contains(partial.toHtmlEscaped()), qPrintable(html));
    QVERIFY2(html.contains(QStringLiteral("still being read")), qPrintable(html));
    QVERIFY2(
        html.contains(QStringLiteral("Of the 2048 targets read so far the pair amplifies 1024")),
        qPrintable(html));

    // After Cancel the PDF must state where the read stopped. simplified() joins its lines so the
    // phrase is not split by a line break.
    Child<QPushButton>(coverage, "cancel")->click();
    const QString cancelled = path(QStringLiteral("cancelled.pdf"));
    QVERIFY(w->writeReport(cancelled));
    const QString text =
        Poppler(QStringLiteral("pdftotext"), {cancelled, QStringLiteral("-")}).simplified();
    QVERIFY2(!text.contains(partial), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("the read was cancelled after 2048 targets")),
             qPrintable(text));
  }

  // In the PDF each sequence stays whole, on one line, in a fixed-pitch
  // font, in every table.
  void reportPdfKeepsSequencesWhole() {
    auto w = ActiveDesignWindow(0.001);
    // Letters of very different widths in a proportional font.
    const QString forward = QString(26, QLatin1Char('I')) + QStringLiteral("GAYTTYAARATHGG");
    const QString reverse = QString(26, QLatin1Char('W')) + QStringLiteral("CCDATYTTRAARTCNN");
    Type(w.get(), "Text2", forward);
    Type(w.get(), "Text5", reverse);
    const QString pdf = path(QStringLiteral("sequences.pdf"));
    const QString html = path(QStringLiteral("sequences.html"));
    QVERIFY(w->writeReport(pdf));
    QVERIFY(w->writeReport(html));
    const QString page = ReadAll(html);

    // Eight sequences in all: the two primers, the four extreme members, and the two dimer members
    // taken from the row after "Forward x reverse", split at <br>.
    QStringList sequences = {forward, reverse};
    for (const char* name : {"Lowest Tm (forward)", "Highest Tm (forward)", "Lowest Tm (reverse)",
                             "Highest Tm (reverse)"}) {
      sequences << ReportRow(page, QString::fromLatin1(name)).value(0);
    }
    // The members of a dimer, in the row under its figures.
    const QRegularExpression dimer(QStringLiteral(
        "<tr><td[^>]*>Forward x reverse</td>.*</tr>\n<tr><td></td><td[^>]*>(.*)</td></tr>"));
    const QRegularExpressionMatch members = dimer.match(page);
    QVERIFY(members.hasMatch());
    sequences << members.captured(1).split(QStringLiteral("<br>"));
    QCOMPARE(sequences.size(), 8);

    const std::vector<PdfWord> words = PdfWords(pdf);
    QVERIFY(!words.empty());
    // A sequence is whole when a single PDF word contains it, so it was not broken across lines or
    // cells.
    const auto whole = [&](const QString& sequence) -> const PdfWord* {
      for (const PdfWord& word : words) {
        if (word.text.contains(sequence)) return &word;
      }
      return nullptr;
    };
    for (const QString& sequence : sequences) {
      QVERIFY2(sequence.size() >= 30 && whole(sequence), qPrintable(sequence));
    }
    // As wide a letter as the next: I-rich and W-rich texts of one width per letter.
    const PdfWord* narrow = whole(forward);
    const PdfWord* wide = whole(reverse);
    const double perNarrow = (narrow->right - narrow->left) / double(narrow->text.size());
    const double perWide = (wide->right - wide->left) / double(wide->text.size());
    QVERIFY2(std::abs(perNarrow / perWide - 1) < 0.02,
             qPrintable(QStringLiteral("%1 against %2").arg(perNarrow).arg(perWide)));
  }

  // Wherever a page ends, a heading is never the last line on it: it moves
  // to the next page with the paragraph, table or chart that follows it.
  void headingsStayWithWhatFollows() {
    const QStringList headings = {QStringLiteral("Table section"), QStringLiteral("Chart section"),
                                  QStringLiteral("Text section")};
    // Stands in for the report's chart: a frame with centred text, which lets a page be recognised
    // as holding it.
    const quillabet::ui::ChartPainter chart = [](QPainter* painter, const QRectF& target) {
      painter->drawRect(target);
      painter->drawText(target, Qt::AlignCenter, QStringLiteral("chart content"));
    };
    int chartsDrawn = 0;
    // From 20 to 80 filler paragraphs, 61 runs, the headings cross the page end at different
    // places.
    for (int filler = 20; filler <= 80; ++filler) {
      QString html = QStringLiteral("<html><body><h1>Report</h1>");
      for (int i = 0; i < filler; ++i) html += QStringLiteral("<p>Filler line %1</p>").arg(i);
      html += QStringLiteral(
                  "<h2>Table section</h2><table border=\"1\"><tr><td>row one</td></tr>"
                  "<tr><td>row two</td></tr></table>"
                  "<h2>Chart section</h2><p><img src=\"%1\" width=\"660\" height=\"350\"></p>"
                  "<h2>Text section</h2><p>Closing line</p></body></html>")
                  .arg(quillabet::ui::kReportChartSource);
      const QString file = path(QStringLiteral("headings.pdf"));
      {
        QPdfWriter pdf(file);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        // The 18 mm margins match kMargin, which PdfPageWords uses to drop clipped text.
        pdf.setPageMargins(QMarginsF(18, 18, 18, 18), QPageLayout::Millimeter);
        quillabet::ui::PrintReportPages(html, &pdf, chart);
      }
      const QList<std::vector<PdfWord>> pages = PdfPageWords(file);
      QVERIFY2(pages.size() >= 2, qPrintable(QString::number(filler)));
      const QStringList alone = HeadingsEndingAPage(file, headings);
      QVERIFY2(alone.isEmpty(), qPrintable(QStringLiteral("%1 filler lines: %2 ends a page")
                                               .arg(filler)
                                               .arg(alone.join(QStringLiteral(", ")))));
      for (const std::vector<PdfWord>& page : pages) {
        QString text;
        for (const PdfWord& word : page) text += word.text + QLatin1Char(' ');
        // The page with the chart must also hold its heading.
        if (text.contains(QStringLiteral("chart content"))) {
          ++chartsDrawn;
          QVERIFY(text.contains(QStringLiteral("Chart section")));
        }
      }
    }
    // One chart page in each of the 61 runs: the chart is neither lost nor drawn twice.
    QCOMPARE(chartsDrawn, 61);
  }
};

// Creates the application and runs every private slot, with cleanup after each.
QTEST_MAIN(TestDesignFiles)
#include "tst_design_files.moc"
