// The report of a design: one page a supervisor can sign off, as PDF or HTML.
#include <QApplication>
#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLocale>
#include <QPageSize>
#include <QPdfWriter>
#include <QPushButton>
#include <QTextDocument>
#include <QTimer>
#include <QUrl>

#include "core/fold/checks.h"
#include "core/genetic/genetic.h"
#include "core/thermo/thermo.h"
#include "quillabet/version.h"
#include "ui/coverage_window.h"
#include "ui/design_window.h"
#include "ui/fields.h"
#include "ui/file_writing.h"
#include "ui/fold_window.h"
#include "ui/profile_window.h"

namespace quillabet::ui {
namespace {

// Longest the report waits for the Tm profiles, in milliseconds.
constexpr int kProfileWaitMs = 20000;
const QSize kChartSize(660, 350);

QString Escaped(const QString& text) { return text.toHtmlEscaped(); }

// A table row; the first cell, which names the row, is kept on one line.
QString Row(const QStringList& cells, bool head = false) {
  const QString tag = head ? QStringLiteral("th") : QStringLiteral("td");
  QString row = QStringLiteral("<tr>");
  for (qsizetype i = 0; i < cells.size(); ++i) {
    row += QStringLiteral("<%1%2>%3</%1>")
               .arg(tag, i == 0 ? QStringLiteral(" style=\"white-space:nowrap\"") : QString(),
                    Escaped(cells[i]));
  }
  return row + QStringLiteral("</tr>\n");
}

QString Table(const QString& rows) {
  return QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\">\n") + rows +
         QStringLiteral("</table>\n");
}

}  // namespace

QString DesignWindow::coverageReportHtml() const {
  // Only a target set that has been read says anything about the pair.
  if (!coverage_ || coverage_->summary().targets == 0) return QString();
  const CoverageRules rules = coverage_->rules();
  return QStringLiteral(
             "<h2>Target coverage</h2>\n<p>%1</p>\n<p>Targets: %2; at most %3 "
             "mismatches, none among the %4 3&prime;-terminal bases; product length "
             "%5 to %6.</p>\n")
      .arg(QString::fromStdString(CoverageSummarySentence(coverage_->summary())).toHtmlEscaped(),
           coverage_->targetPath().toHtmlEscaped())
      .arg(rules.mismatches)
      .arg(rules.threePrimeExact)
      .arg(rules.minLength)
      .arg(rules.maxLength);
}

QString DesignWindow::reportHtml(const QString& chartSource, const QString& profileSentence) {
  const ReactionConditions c = conditions();
  QString html = QStringLiteral(
      "<html><head><meta charset=\"utf-8\"><title>Quillabet primer design</title>"
      "<style>body{font-family:sans-serif;font-size:10pt} td,th{text-align:left}"
      " .seq{font-family:monospace}</style></head><body>\n");
  html += QStringLiteral("<h1>Primer design</h1>\n<p>Design: %1<br>Quillabet %2, %3</p>\n")
              .arg(Escaped(designPath_.isEmpty() ? QStringLiteral("(not saved)")
                                                 : QFileInfo(designPath_).fileName()),
                   QStringLiteral(QUILLABET_VERSION),
                   QDateTime::currentDateTime().toString(Qt::ISODate));

  html += QStringLiteral("<h2>Primers</h2>\n");
  QString rows = Row(
      {QStringLiteral("Primer"), QStringLiteral("Name"), QStringLiteral("Sequence (5'\u21923')"),
       QStringLiteral("Degeneracy"), QStringLiteral("Members and exact Tm range")},
      true);
  const auto primerRow = [&](const QString& which, const QString& name, TextField* field,
                             QLabel* degeneracy, const char* rangeName) {
    QString range = memberRangeOf(field->text(), rangeName);
    return Row({which, name, field->text(), degeneracy->text(), range});
  };
  rows += primerRow(QStringLiteral("Forward"), forwardName_, forwardPrimerField_,
                    forwardDegeneracy_, "Forward");
  rows += primerRow(QStringLiteral("Reverse"), reverseName_, reversePrimerField_,
                    reverseDegeneracy_, "Reverse");
  html += Table(rows);

  html += QStringLiteral("<h2>Members of lowest and highest Tm</h2>\n");
  static const char* const kResultNames[4] = {"Lowest Tm (forward)", "Highest Tm (forward)",
                                              "Lowest Tm (reverse)", "Highest Tm (reverse)"};
  rows = Row({QStringLiteral("Member"), QStringLiteral("Sequence"), QStringLiteral("Tm report")},
             true);
  for (std::size_t i = 0; i < results_.size(); ++i) {
    rows +=
        Row({QString::fromLatin1(kResultNames[i]), results_[i]->text(), reportLabels_[i]->text()});
  }
  html += Table(rows);

  html += QStringLiteral("<h2>Annealing temperature</h2>\n<p>%1</p>\n")
              .arg(taLowest() ? Escaped(annealingButton_->text()) +
                                    QStringLiteral(" (expected product %1 bp)")
                                        .arg(Escaped(productLengthField_->text()))
                              : QStringLiteral("Not computed."));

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
  rows += Row({QStringLiteral("Monovalent cation [mM]"), monovalentField_->text()});
  rows += Row({QStringLiteral("Divalent cation [mM]"), divalentField_->text()});
  rows += Row({QStringLiteral("Total dNTPs [mM]"), dntpField_->text()});
  rows += Row({QStringLiteral("Each primer [nM]"), primerConcField_->text()});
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

  const double ta = dimerWindowTa_ ? *dimerWindowTa_ : taLowest().value_or(55);
  html += QStringLiteral("<h2>Dimers and hairpins (\u0394G at Ta %1 \u00b0C)</h2>\n")
              .arg(QString::number(ta, 'f', 1));
  rows = Row(FoldCheckHeads(), true);
  for (const FoldCheck& check : PrimerPairChecks(ToCore(forwardPrimerField_->text()),
                                                 ToCore(reversePrimerField_->text()), c, ta)) {
    rows += Row(FoldCheckCells(check));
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
  // The profile as the window shows it, or as it would with the design's settings.
  ProfileWindow* source = profile_;
  std::unique_ptr<ProfileWindow> hidden;
  if (!source) {
    hidden = std::make_unique<ProfileWindow>();
    hidden->setSettings(profileSettings_);
    source = hidden.get();
  }
  source->setInputs(profileInputs());
  if (!source->isCurrent()) {
    QEventLoop wait;
    connect(source, &ProfileWindow::profilesShown, &wait, [&] {
      if (source->isCurrent()) wait.quit();
    });
    QTimer::singleShot(kProfileWaitMs, &wait, &QEventLoop::quit);
    wait.exec();
  }
  const QImage chart = source->chartImage(kChartSize);
  const QString sentence = source->sentence();

  QString error;
  if (path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) {
    QTextDocument document;
    document.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("chart.png")), chart);
    document.setHtml(reportHtml(QStringLiteral("chart.png"), sentence));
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
    // Laid out as on screen and scaled to the page.
    document.print(&pdf);
    error = bytes.isEmpty() ? QStringLiteral("the PDF could not be drawn")
                            : WriteWholeFile(path, bytes);
  } else {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    chart.save(&buffer, "PNG");
    const QString html = reportHtml(
        QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64()), sentence);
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
