// The report of a design: the pages a supervisor signs off, as PDF or HTML.
// A signed report must hold values that belong together, so each value in it
// is computed for the primers and conditions it prints (the exact members
// and the Ta range take microseconds), not copied from the window, whose
// results may stem from earlier inputs.
#include <QApplication>
#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QSvgGenerator>
#include <QTextDocument>
#include <QTimer>

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "core/fold/checks.h"
#include "core/genetic/genetic.h"
#include "core/search/extremes.h"
#include "core/sequence/number.h"
#include "core/sequence/sequence.h"
#include "core/thermo/thermo.h"
#include "quillabet/version.h"
#include "ui/coverage_window.h"
#include "ui/design_window.h"
#include "ui/fields.h"
#include "ui/file_writing.h"
#include "ui/fold_window.h"
#include "ui/profile_window.h"
#include "ui/report_pages.h"

namespace quillabet::ui {

struct DesignWindow::ReportValues {
  ReactionConditions conditions;
  // The exact members of lowest and highest Tm: forward lowest, forward
  // highest, reverse lowest, reverse highest; empty for an empty primer,
  // none when not found (memberProblem says why).
  std::array<std::optional<std::string>, 4> members;
  QString memberProblem;
  std::optional<TaRange> ta;  // none: taProblem says why
  QString taProblem;
};

namespace {

// Longest the report waits for the Tm profiles, in milliseconds.
constexpr int kProfileWaitMs = 20000;
// The chart is laid out at this size, then drawn to the width of the page.
const QSizeF kChartSize(660, 420);
// Longest the exact members of one primer may take for the report, in
// seconds; only absurd concentrations come near it.
constexpr double kMemberBudget = 2;

constexpr std::array<const char*, 4> kMemberNames = {"Lowest Tm (forward)", "Highest Tm (forward)",
                                                     "Lowest Tm (reverse)", "Highest Tm (reverse)"};

QString Escaped(const QString& text) { return text.toHtmlEscaped(); }

// A table row. The first cell, which names the row, is kept on one line; so
// is each sequence (the columns in `sequences`), in the fixed-pitch font.
QString Row(const QStringList& cells, bool head = false, const QList<int>& sequences = {}) {
  const QString tag = head ? QStringLiteral("th") : QStringLiteral("td");
  QString row = QStringLiteral("<tr>");
  for (int i = 0; i < int(cells.size()); ++i) {
    const bool sequence = !head && sequences.contains(i);
    const QString content = Escaped(cells[i]);
    row += QStringLiteral("<%1%2>%3</%1>")
               .arg(tag,
                    sequence ? QStringLiteral(" class=\"seq\" style=\"white-space:nowrap\"")
                    : i == 0 ? QStringLiteral(" style=\"white-space:nowrap\"")
                             : QString(),
                    content);
  }
  return row + QStringLiteral("</tr>\n");
}

QString Table(const QString& rows) {
  return QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\">\n") + rows +
         QStringLiteral("</table>\n");
}

// A number field as the computations read it; a text that is not that
// number alone (half typed, "2e") is named beside it, never shown as the value.
QString FieldValue(const QString& typed) {
  const double value = ReadNumber(ToCore(typed));
  const QString shown = QString::number(value, 'g', 15);
  bool complete = false;
  const double whole = QLocale::c().toDouble(typed.trimmed(), &complete);
  if (complete && whole == value) return shown;
  if (typed.trimmed().isEmpty()) return shown + QStringLiteral(" (the field is empty)");
  return shown + QStringLiteral(" (read from \u201C%1\u201D)").arg(typed);
}

}  // namespace

DesignWindow::ReportValues DesignWindow::reportValues() const {
  ReportValues v;
  v.conditions = conditions();
  const ReactionConditions& c = v.conditions;
  const std::string primers[2] = {ToUpper(ToCore(forwardPrimerField_->text())),
                                  ToUpper(ToCore(reversePrimerField_->text()))};
  for (std::size_t i = 0; i < 4; ++i) {
    const std::string& primer = primers[i / 2];
    if (primer.empty()) {
      v.members[i] = std::string();
    } else if (!UsableConditions(c)) {
      v.memberProblem = FromCore(NoTmReason(c));
    } else {
      v.members[i] = FindExtremeMemberWithin(
          primer, i % 2 == 0 ? SearchDirection::Lowest : SearchDirection::Highest, c,
          kMemberBudget);
      if (!v.members[i])
        v.memberProblem = QStringLiteral("not found in time under these conditions");
    }
  }

  const std::optional<std::string>&lowForward = v.members[0], &lowReverse = v.members[2];
  if (primers[0].empty() || primers[1].empty()) {
    v.taProblem = QStringLiteral("Not computed (it needs both primers).");
  } else if (!lowForward || !lowReverse) {
    v.taProblem = QStringLiteral("Not computed (%1).").arg(v.memberProblem);
  } else if (!MeltingTemperature(*lowForward, InosineSet::Low, c) ||
             !MeltingTemperature(*lowReverse, InosineSet::Low, c)) {
    v.taProblem =
        QStringLiteral("Not computed (a lowest-Tm member has no Tm under these conditions).");
  } else {
    v.ta = AnnealingTemperatureRange(*lowForward, *lowReverse,
                                     ReadNumber(ToCore(productLengthField_->text())), c);
  }
  return v;
}

QString DesignWindow::coverageReportHtml() const {
  if (!coverage_) return QString();
  const CoverageWindow::ReadState state = coverage_->readState();
  const CoverageSummary& s = coverage_->summary();
  using State = CoverageWindow::ReadState;
  // Only a target set that has been read, or is being read, says anything.
  if (state == State::NoRun || (state == State::Complete && s.targets == 0)) return QString();
  QString result;
  switch (state) {
    case State::Complete: result = FromCore(CoverageSummarySentence(s)); break;
    case State::Waiting:
      result = QStringLiteral(
          "No result: the primers, the conditions or the rules changed and the targets were "
          "not yet read again for this design.");
      break;
    case State::Reading:
      result = QStringLiteral(
                   "No result yet: the targets were still being read when this report was "
                   "written. Of the %1 targets read so far the pair amplifies %2.")
                   .arg(s.targets)
                   .arg(s.amplified);
      break;
    case State::Cancelled:
      result = QStringLiteral(
                   "Incomplete: the read was cancelled after %1 targets, of which the pair "
                   "amplifies %2; the rest of the file was not read.")
                   .arg(s.targets)
                   .arg(s.amplified);
      break;
    case State::Failed:
      result = QStringLiteral(
                   "Incomplete: the read stopped after %1 targets, of which the pair amplifies "
                   "%2. %3")
                   .arg(s.targets)
                   .arg(s.amplified)
                   .arg(coverage_->readError());
      break;
    case State::NoRun: break;
  }
  const CoverageRules rules = coverage_->rules();
  return QStringLiteral(
             "<h2>Target coverage</h2>\n<p>%1</p>\n<p>Targets: %2; at most %3 "
             "mismatches, none among the %4 3&prime;-terminal bases; product length "
             "%5 to %6.</p>\n")
      .arg(Escaped(result), Escaped(coverage_->targetPath()), QString::number(rules.mismatches),
           QString::number(rules.threePrimeExact), QString::number(rules.minLength),
           QString::number(rules.maxLength));  // one pass: a "%3" in a path stays
}

QString DesignWindow::reportHtml(const ReportValues& values, const QString& chartSource,
                                 const QString& profileSentence) {
  const ReactionConditions& c = values.conditions;
  const QString fixed = QFontInfo(QFontDatabase::systemFont(QFontDatabase::FixedFont)).family();
  QString html =
      QStringLiteral(
          "<html><head><meta charset=\"utf-8\"><title>Quillabet primer design</title>"
          "<style>body{font-family:sans-serif;font-size:10pt} td,th{text-align:left}"
          " .seq{font-family:'%1',monospace;font-size:9pt} .fallback{color:#ff0000}</style>"
          "</head><body>\n")
          .arg(Escaped(fixed));
  html += QStringLiteral("<h1>Primer design</h1>\n<p>Design: %1<br>Quillabet %2, %3</p>\n")
              .arg(Escaped(designPath_.isEmpty() ? QStringLiteral("(not saved)")
                                                 : QFileInfo(designPath_).fileName()),
                   QStringLiteral(QUILLABET_VERSION),
                   QDateTime::currentDateTime().toString(Qt::ISODate));

  html += QStringLiteral("<h2>Primers</h2>\n");
  QString rows = Row({QStringLiteral("Primer"), QStringLiteral("Name"),
                      QStringLiteral("Sequence (5'\u21923')"), QStringLiteral("Degeneracy")},
                     true);
  QStringList ranges;
  const auto primerRow = [&](const QString& which, const QString& name, TextField* field,
                             const char* rangeName) {
    const QString text = field->text();
    if (const QString range = memberRangeOf(text, rangeName); !range.isEmpty()) ranges << range;
    return Row({which, name, text, FromCore(FormatDegeneracyLabel(ToCore(text)))}, false, {2});
  };
  rows += primerRow(QStringLiteral("Forward"), forwardName_, forwardPrimerField_, "Forward");
  rows += primerRow(QStringLiteral("Reverse"), reverseName_, reversePrimerField_, "Reverse");
  html += Table(rows);
  // The members and their exact Tm range under the table, which leaves the
  // sequences the width they need.
  for (QString& range : ranges) range = Escaped(range);
  if (!ranges.isEmpty())
    html += QStringLiteral("<p>%1</p>\n").arg(ranges.join(QStringLiteral("<br>")));

  html += QStringLiteral("<h2>Members of lowest and highest Tm</h2>\n");
  rows = Row({QStringLiteral("Member"), QStringLiteral("Sequence"), QStringLiteral("Tm report")},
             true);
  for (std::size_t i = 0; i < values.members.size(); ++i) {
    const std::optional<std::string>& member = values.members[i];
    if (!member) {
      rows +=
          Row({QString::fromLatin1(kMemberNames[i]), QStringLiteral("-"), values.memberProblem});
      continue;
    }
    const TmReport tm = FormatTmReport(*member, i % 2 == 0 ? TmKind::Lowest : TmKind::Highest, c);
    QString row = Row({QString::fromLatin1(kMemberNames[i]), FromCore(*member),
                       member->empty() ? QString() : FromCore(tm.text)},
                      false, {1});
    // A fallback report is red, as under the result field.
    if (tm.red && !member->empty()) {
      row.replace(QStringLiteral("<td>") + Escaped(FromCore(tm.text)),
                  QStringLiteral("<td class=\"fallback\">") + Escaped(FromCore(tm.text)));
    }
    rows += row;
  }
  html += Table(rows);

  html += QStringLiteral("<h2>Annealing temperature</h2>\n<p>%1</p>\n")
              .arg(values.ta ? Escaped(FromCore(FormatTaRange(*values.ta))) +
                                   QStringLiteral(" (expected product %1 bp; from the "
                                                  "lowest-Tm members above)")
                                       .arg(Escaped(FieldValue(productLengthField_->text())))
                             : Escaped(values.taProblem));

  html += QStringLiteral("<h2>Conditions</h2>\n");
  QString code = QString::number(currentCode());
  for (const GeneticCodeEntry& e : GeneticCodes()) {
    if (e.id == currentCode()) code += QStringLiteral(" (%1)").arg(QString::fromLatin1(e.listText));
  }
  rows = Row({QStringLiteral("Tm prediction"), c.method == TmMethod::Rychlik      ? "Rychlik"
                                               : c.method == TmMethod::SantaLucia ? "SantaLucia"
                                                                                  : "Original"});
  rows += Row({QStringLiteral("Application"), c.application == ApplicationMode::Hybridization
                                                  ? "Hybridization (probe >= target DNA)"
                                                  : "PCR (primer >> target DNA)"});
  rows += Row({QStringLiteral("Monovalent cation [mM]"), FieldValue(monovalentField_->text())});
  rows += Row({QStringLiteral("Divalent cation [mM]"), FieldValue(divalentField_->text())});
  rows += Row({QStringLiteral("Total dNTPs [mM]"), FieldValue(dntpField_->text())});
  rows += Row({QStringLiteral("Each primer [nM]"), FieldValue(primerConcField_->text())});
  rows += Row({QStringLiteral("Erroneous parameters (dH/dS < 0)"),
               c.excludeErroneous ? "excluded" : "included"});
  rows += Row({QStringLiteral("Genetic code"), code});
  html += Table(rows);

  html += QStringLiteral("<h2>Tm profile</h2>\n");
  if (!chartSource.isEmpty()) {
    html += QStringLiteral("<p><img src=\"%1\" width=\"%2\" height=\"%3\"></p>\n")
                .arg(chartSource)
                .arg(kChartSize.width())
                .arg(kChartSize.height());
  }
  html += QStringLiteral("<p>%1</p>\n").arg(Escaped(profileSentence));

  // A temperature typed in the dimers window is the design's; otherwise the
  // Ta printed above.
  double ta = 55;
  QString at;
  if (dimerWindowTa_) {
    ta = *dimerWindowTa_;
    at = QStringLiteral("at %1 \u00b0C, as set in the dimers and hairpins window");
  } else if (values.ta) {
    ta = values.ta->low;
    at = QStringLiteral("at Ta %1 \u00b0C, the lower end of the range above");
  } else {
    at = QStringLiteral("at %1 \u00b0C; no Ta computed");
  }
  html += QStringLiteral("<h2>Dimers and hairpins (\u0394G %1)</h2>\n")
              .arg(Escaped(at.arg(QString::number(ta, 'f', 1))));
  // The members of each check in a row of their own under it, one above
  // the other: beside the figures they would squeeze them.
  constexpr int kMembers = 4;
  html += QStringLiteral("<p>Under each check, the members that form it.</p>\n");
  QStringList heads = FoldCheckHeads();
  heads.removeAt(kMembers);
  rows = Row(heads, true);
  for (const FoldCheck& check : PrimerPairChecks(ToCore(forwardPrimerField_->text()),
                                                 ToCore(reversePrimerField_->text()), c, ta)) {
    QStringList cells = FoldCheckCells(check);
    const QStringList members = cells.takeAt(kMembers).split(QStringLiteral(" / "));
    rows += Row(cells);
    if (check.skipped || !check.at37) continue;
    QStringList lines;
    for (const QString& member : members) lines << Escaped(member);
    rows += QStringLiteral(
                "<tr><td></td><td colspan=\"%1\" class=\"seq\" "
                "style=\"white-space:nowrap\">%2</td></tr>\n")
                .arg(QString::number(heads.size() - 1), lines.join(QStringLiteral("<br>")));
  }
  html += Table(rows);
  html += coverageReportHtml();
  html += QStringLiteral(
      "<p><br>Checked by: ______________________ &nbsp; Date: "
      "______________</p>\n</body></html>\n");
  return html;
}

bool DesignWindow::writeReport(const QString& path) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const ReportValues values = reportValues();
  // The profile for the report's own Ta: as the window shows it when it
  // shows these inputs, otherwise computed with the design's settings.
  ProfileInputs inputs = profileInputs();
  inputs.taLowest = values.ta ? std::optional<double>(values.ta->low) : std::nullopt;
  ProfileWindow* source = profile_;
  std::unique_ptr<ProfileWindow> hidden;
  if (!source || !(inputs == profileInputs())) {
    hidden = std::make_unique<ProfileWindow>();
    hidden->setSettings(profileSettings_);
    source = hidden.get();
  }
  source->setInputs(inputs);
  if (!source->isCurrent()) {
    QEventLoop wait;
    connect(source, &ProfileWindow::profilesShown, &wait, [&] {
      if (source->isCurrent()) wait.quit();
    });
    QTimer::singleShot(kProfileWaitMs, &wait, &QEventLoop::quit);
    wait.exec();
  }
  const QString sentence = source->sentence();
  const ChartPainter chart = [source](QPainter* painter, const QRectF& target) {
    source->paintChart(painter, target, kChartSize);
  };

  QString error;
  if (path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) {
    // Drawn in memory first: a failed write leaves no empty or partial PDF.
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&out);
    pdf.setTitle(QStringLiteral("Primer design"));
    pdf.setCreator(QStringLiteral("Quillabet " QUILLABET_VERSION));
    pdf.setPageSize(QPageSize(QLocale().measurementSystem() == QLocale::ImperialUSSystem
                                  ? QPageSize::Letter
                                  : QPageSize::A4));
    pdf.setPageMargins(QMarginsF(18, 18, 18, 18), QPageLayout::Millimeter);
    PrintReportPages(reportHtml(values, kReportChartSource, sentence), &pdf, chart);
    error = bytes.isEmpty() ? QStringLiteral("the PDF could not be drawn")
                            : WriteWholeFile(path, bytes);
  } else {
    // The chart as SVG, so that it stays sharp in the page too.
    QByteArray svg;
    QBuffer buffer(&svg);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(kChartSize.toSize());
    generator.setViewBox(QRectF(QPointF(0, 0), kChartSize));
    generator.setTitle(QStringLiteral("Tm profile"));
    QPainter painter(&generator);
    chart(&painter, QRectF(QPointF(0, 0), kChartSize));
    painter.end();
    const QString html = reportHtml(
        values, QStringLiteral("data:image/svg+xml;base64,") + QString::fromLatin1(svg.toBase64()),
        sentence);
    error = WriteWholeFile(path, html.toUtf8());
  }
  const bool written = error.isEmpty();
  QApplication::restoreOverrideCursor();
  if (!written) {
    showFileMessage(QStringLiteral("The report could not be written to %1: %2.")
                        .arg(QDir::toNativeSeparators(path), error));
  }
  return written;
}

}  // namespace quillabet::ui
