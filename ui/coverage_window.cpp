/*
 * Reads a target file against the design window's primer pair and shows the result: a rules
 * sentence built from spin boxes, a table model fed batch by batch, two bar charts of mismatches
 * by position, and an alignment pane for the selected row. Every input change ends in runNow,
 * either at once or, through scheduleRun, after the single-shot delay_ timer expires. runNow
 * empties the model and the summary, then builds a job or a note saying why there is none, and
 * starts the CoverageRun. The run hands each batch to received, which appends rows and refreshes
 * the summary, progress and charts, and its end to ended, which hides the run controls and sets
 * state_. isCurrent and readState combine the timer, the run and the model's pending sort.
 */
#include "ui/coverage_window.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QSplitter>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <climits>
#include <tuple>

#include "ui/controls.h"
#include "ui/coverage_run.h"
#include "ui/coverage_table.h"
#include "ui/fields.h"
#include "ui/file_writing.h"
#include "ui/fixed_font.h"

namespace quillabet::ui {
namespace {

// Bar colours of the forward and reverse charts.
const QColor kForwardColour(31, 119, 180);
const QColor kReverseColour(230, 110, 20);
// Typing in the design window: read the targets again once the typing pauses.
constexpr int kRunDelayMs = 250;

// The primer as the scan reads it: the design window's field without its
// line breaks and blanks.
std::string PrimerText(const QString& field) {
  // Drops every whitespace character, so a field typed as "ACG T\nGA" reaches the scan as
  // "ACGTGA".
  QString text = field;
  text.remove(QRegularExpression(QStringLiteral("\\s")));
  return ToCore(text);
}

// Maps each byte to one Latin-1 character, and passes the size explicitly because a string_view
// need not be null-terminated.
QString Letters(std::string_view text) {
  return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

}  // namespace

CoverageWindow::CoverageWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
  QPushButton* open = nullptr;
  std::tie(path_, open) = SetUpFileWindow(
      this, "TargetCoverage", QStringLiteral("Target coverage"), "targetPath",
      QStringLiteral("A FASTA or FASTQ file, gzip too: open or drop one"), "openTargets");
  // The boxes start at a default-constructed CoverageRules; the two base counts are capped at
  // kCoverageMaxPrimer.
  const CoverageRules defaults;
  mismatches_ = MakeCountBox("mismatches", 0, int(kCoverageMaxPrimer), defaults.mismatches);
  threePrimeExact_ =
      MakeCountBox("threePrimeExact", 0, int(kCoverageMaxPrimer), defaults.threePrimeExact);
  // The lengths may go up to INT_MAX; setRules clamps larger rule values into this range.
  minLength_ = MakeCountBox("minLength", 1, INT_MAX, int(defaults.minLength));
  maxLength_ = MakeCountBox("maxLength", 1, INT_MAX, int(defaults.maxLength));
  for (QSpinBox* length : {minLength_, maxLength_}) {
    length->setSuffix(QStringLiteral(" bp"));
    // Wide enough for a seven-digit length and its suffix, with 40 pixels to spare.
    length->setFixedWidth(length->fontMetrics().horizontalAdvance(QStringLiteral("0000000 bp")) +
                          40);
  }
  std::tie(progress_, cancel_) = MakeRunControls();
  sentence_ = MakeSentenceLabel("sentence");
  note_ = MakeNoteLabel("note");

  filter_ = Named(new QLineEdit, "filter");
  filter_->setPlaceholderText(QStringLiteral("Target name contains…"));
  filter_->setClearButtonEnabled(true);
  statusFilter_ = Named(new QComboBox, "statusFilter");
  statusFilter_->addItems({QStringLiteral("All targets"), QStringLiteral("Amplified"),
                           QStringLiteral("Not amplified")});

  model_ = new CoverageTableModel(this);
  table_ = MakeResultTable(model_, 28, 56);  // room for the sort arrow
  table_->horizontalHeader()->setSortIndicatorClearable(true);
  // With a clearable indicator, a third click on a header clears it, and the model restores input
  // order for a column below 0.
  table_->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);  // input order
  // Enabling sorting sorts at once by the current indicator, so setting -1 first makes that first
  // sort ask for input order.
  table_->setSortingEnabled(true);
  table_->setColumnWidth(1, 140);

  forwardChart_ = new QChart;
  reverseChart_ = new QChart;
  forwardView_ = Named(new QChartView(forwardChart_), "forwardChart");
  reverseView_ = Named(new QChartView(reverseChart_), "reverseChart");
  charts_ = Named(new QWidget, "charts");
  auto* chartsLayout = new QVBoxLayout(charts_);
  chartsLayout->setContentsMargins(0, 0, 0, 0);
  for (QChartView* view : {forwardView_, reverseView_}) {
    view->setRenderHint(QPainter::Antialiasing);
    view->setMinimumSize(380, 200);
    chartsLayout->addWidget(view);
  }
  for (QChart* chart : {forwardChart_, reverseChart_}) {
    chart->legend()->hide();
    chart->setMargins(QMargins(4, 4, 4, 4));
  }

  alignment_ = Named(new QPlainTextEdit, "alignment");
  alignment_->setReadOnly(true);
  alignment_->setLineWrapMode(QPlainTextEdit::NoWrap);
  alignment_->setFont(FixedFont());
  alignment_->setPlaceholderText(
      QStringLiteral("Select a row to see each primer, its site and its best member aligned."));

  auto* saveTableButton = MakeButton("saveTable", QStringLiteral("Save table…"));
  auto* saveImageButton = MakeButton("saveImage", QStringLiteral("Save image…"));

  // Layout: inputs, the sentence, then the table beside the charts and the
  // alignment.
  auto* fileRow = new QHBoxLayout;
  fileRow->addWidget(new QLabel(QStringLiteral("Targets")));
  fileRow->addWidget(path_, 1);
  fileRow->addWidget(open);
  auto* rulesRow = new QHBoxLayout;
  // Read as a sentence: "At most 2 mismatches, none among the 3 3'-terminal
  // bases; product length 1 bp to 3000 bp".
  const auto words = [](const char* text) { return new QLabel(QString::fromUtf8(text)); };
  // The list's type is spelled out because labels and spin boxes cannot deduce a single element
  // type.
  for (QWidget* w : std::initializer_list<QWidget*>{
           words("At most"), mismatches_, words("mismatches, none among the"), threePrimeExact_,
           words("3\u2032-terminal bases;  product length"), minLength_, words("to"), maxLength_}) {
    rulesRow->addWidget(w);
  }
  rulesRow->addStretch(1);
  rulesRow->addWidget(progress_);
  rulesRow->addWidget(cancel_);
  auto* filterRow = new QHBoxLayout;
  filterRow->setContentsMargins(0, 0, 0, 0);
  filterRow->addWidget(new QLabel(QStringLiteral("Show")));
  filterRow->addWidget(statusFilter_);
  filterRow->addWidget(filter_, 1);
  auto* tableSide = new QWidget;
  auto* tableLayout = new QVBoxLayout(tableSide);
  tableLayout->setContentsMargins(0, 0, 0, 0);
  tableLayout->addLayout(filterRow);
  tableLayout->addWidget(table_, 1);
  auto* left = new QSplitter(Qt::Vertical);
  left->addWidget(tableSide);
  left->addWidget(alignment_);
  left->setChildrenCollapsible(false);
  // Both primers' three lines and their marks without scrolling.
  alignment_->setMinimumHeight(alignment_->fontMetrics().lineSpacing() * 13);
  // The table gets 360 pixels and the alignment pane only its minimum.
  left->setSizes({360, alignment_->minimumHeight()});
  auto* middle = new QSplitter(Qt::Horizontal);
  middle->addWidget(left);
  middle->addWidget(charts_);
  middle->setChildrenCollapsible(false);
  middle->setSizes({780, 500});
  auto* saveRow = new QHBoxLayout;
  saveRow->addStretch(1);
  saveRow->addWidget(saveTableButton);
  saveRow->addWidget(saveImageButton);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(fileRow);
  layout->addLayout(rulesRow);
  layout->addWidget(sentence_);
  layout->addWidget(note_);
  layout->addWidget(middle, 1);
  layout->addLayout(saveRow);
  resize(1300, 680);

  // Each batch of the run goes to received and its end to ended; the run is a child of the window.
  run_ = new CoverageRun([this](CoverageBatch& batch) { received(batch); },
                         [this](const CoverageEnd& end) { ended(end); }, this);
  // Restarting this single-shot timer on every edit pushes the run back, so a burst of edits reads
  // the file once.
  delay_ = new QTimer(this);
  delay_->setSingleShot(true);
  delay_->setInterval(kRunDelayMs);
  connect(delay_, &QTimer::timeout, this, &CoverageWindow::runNow);

  // The dialog opens in the folder of the current path. setTargetPath does not emit inputsEdited
  // itself, so a user's pick emits it here.
  connect(open, &QPushButton::clicked, this, [this] {
    const QString path = QFileDialog::getOpenFileName(
        this, QStringLiteral("Open targets"), QFileInfo(path_->text()).path(),
        QStringLiteral("Sequences (*.fa *.fasta *.fna *.ffn *.fas *.fq *.fastq *.gz);;"
                       "All files (*)"));
    if (path.isEmpty()) return;
    setTargetPath(path);
    emit inputsEdited();
  });
  // Typing a path only reports the edit; the file is read on Enter.
  connect(path_, &QLineEdit::returnPressed, this, &CoverageWindow::runNow);
  connect(path_, &QLineEdit::textEdited, this, &CoverageWindow::inputsEdited);
  // Rule changes wait for the pause and are also reported as the user's edits.
  for (QSpinBox* box : {mismatches_, threePrimeExact_, minLength_, maxLength_}) {
    connect(box, &QSpinBox::valueChanged, this, &CoverageWindow::scheduleRun);
    connect(box, &QSpinBox::valueChanged, this, &CoverageWindow::inputsEdited);
  }
  connect(cancel_, &QPushButton::clicked, this, [this] {
    // At once, even when the reading thread waits on a slow source.
    run_->stop();
    // ended sets state_ and may set a note of its own, so both are overwritten after it.
    ended({});
    state_ = ReadState::Cancelled;
    setNote(QStringLiteral("Cancelled: the table shows the %1 targets read before.")
                .arg(summary_.targets),
            false);
  });
  connect(filter_, &QLineEdit::textChanged, model_, &CoverageTableModel::setNameFilter);
  // The combo's items are in the same order as Status: Any, Amplified, None.
  connect(statusFilter_, &QComboBox::currentIndexChanged, this,
          [this](int index) { model_->setStatusFilter(CoverageTableModel::Status(index)); });
  connect(table_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          &CoverageWindow::showAlignment);
  // A filter that hides the selected row leaves no row selected.
  connect(model_, &QAbstractItemModel::layoutChanged, this, [this] {
    if (!table_->currentIndex().isValid()) alignment_->clear();
  });
  connect(saveTableButton, &QPushButton::clicked, this, [this] {
    const QString path = QFileDialog::getSaveFileName(
        this, QStringLiteral("Save table"), QStringLiteral("coverage.tsv"),
        QStringLiteral("Tab-separated values (*.tsv *.txt);;All files (*)"));
    if (!path.isEmpty()) saveTable(WithSuffix(path, QStringLiteral("tsv")));
  });
  connect(saveImageButton, &QPushButton::clicked, this, [this] {
    const QString path =
        AskImagePath(this, QStringLiteral("Save image"), QStringLiteral("coverage.png"));
    if (!path.isEmpty()) saveImage(path);
  });

  // No target has been read yet, so the sentence is hidden and the charts have no bars until a job
  // supplies the primers.
  showSummary();
  redrawCharts();
}

CoverageWindow::~CoverageWindow() = default;

// Identical primers and conditions keep the rows already shown. The first primers read at once; a
// later change waits for the typing pause, so typing "ACGT" letter by letter starts one run, not
// four.
void CoverageWindow::setPrimers(const QString& forward, const QString& reverse,
                                const ReactionConditions& conditions) {
  if (havePrimers_ && forward == forward_ && reverse == reverse_ && conditions == conditions_) {
    return;
  }
  const bool first = !havePrimers_;
  havePrimers_ = true;
  forward_ = forward;
  reverse_ = reverse;
  conditions_ = conditions;
  if (first) {
    runNow();
  } else {
    scheduleRun();
  }
}

QString CoverageWindow::targetPath() const { return path_->text(); }

void CoverageWindow::setTargetPath(const QString& path) {
  path_->setText(path);
  runNow();
}

// Read straight from the boxes, whose ranges keep the lengths positive.
CoverageRules CoverageWindow::rules() const {
  CoverageRules rules;
  rules.mismatches = mismatches_->value();
  rules.threePrimeExact = threePrimeExact_->value();
  rules.minLength = std::size_t(minLength_->value());
  rules.maxLength = std::size_t(maxLength_->value());
  return rules;
}

// Each value is clamped into its box's range; a maxLength above INT_MAX, for example, becomes
// INT_MAX.
void CoverageWindow::setRules(const CoverageRules& rules) {
  const auto clamp = [](auto v, QSpinBox* box) {
    return int(std::clamp<long long>((long long)v, box->minimum(), box->maximum()));
  };
  {
    // Blocking the boxes' signals keeps the four changes from scheduling runs or emitting
    // inputsEdited; one runNow follows instead.
    const QSignalBlocker a(mismatches_), b(threePrimeExact_), c(minLength_), d(maxLength_);
    mismatches_->setValue(clamp(rules.mismatches, mismatches_));
    threePrimeExact_->setValue(clamp(rules.threePrimeExact, threePrimeExact_));
    minLength_->setValue(clamp(rules.minLength, minLength_));
    maxLength_->setValue(clamp(rules.maxLength, maxLength_));
  }
  runNow();
}

// Current only when no edit is waiting, no run is reading and the model has no sort pending.
bool CoverageWindow::isCurrent() const {
  return !delay_->isActive() && !run_->running() && !model_->sorting();
}

CoverageWindow::ReadState CoverageWindow::readState() const {
  // A pending timer reports Waiting whatever the last run ended as.
  return delay_->isActive() ? ReadState::Waiting : state_;
}

void CoverageWindow::scheduleRun() { delay_->start(); }

std::optional<CoverageJob> CoverageWindow::job(QString* problem) {
  // Cleared first so that, when the primers are unusable, the charts show no letters.
  shownForward_.clear();
  shownReverse_.clear();
  CoverageJob job;
  job.path = path_->text().trimmed();
  const std::string forward = PrimerText(forward_), reverse = PrimerText(reverse_);
  if (forward.empty() || reverse.empty()) {
    *problem = QStringLiteral("Type a forward and a reverse primer in the design window.");
    return std::nullopt;
  }
  // Reads each primer in turn into its field of the job; the first error names its primer and
  // stops.
  for (const auto& [typed, name, text] :
       {std::tuple{&forward, "forward", &job.forward}, {&reverse, "reverse", &job.reverse}}) {
    const CoveragePrimer primer = ReadCoveragePrimer(*typed);
    if (!primer.error.empty()) {
      *problem = QStringLiteral("The %1 primer: %2").arg(name, FromCore(primer.error));
      return std::nullopt;
    }
    *text = primer.text;
  }
  // The charts show the primers' letters before any target is read.
  shownForward_ = job.forward;
  // Set before the rules and the path are checked, so a bad rule or a missing file still leaves
  // the primers' letters on the charts.
  shownReverse_ = job.reverse;
  job.settings.rules = rules();
  job.settings.conditions = conditions_;
  if (const std::string error = CoverageRulesError(job.settings.rules); !error.empty()) {
    *problem = FromCore(error);
    return std::nullopt;
  }
  if (job.path.isEmpty()) {
    *problem = QStringLiteral("Open a target file (FASTA or FASTQ, gzip too), or drop one here.");
    return std::nullopt;
  }
  return job;
}

void CoverageWindow::runNow() {
  delay_->stop();
  // Everything shown is dropped before the job is built, so inputs that give no job leave an empty
  // table.
  model_->clear();
  summary_ = {};
  skipped_ = 0;
  skippedNotes_.clear();
  alignment_->clear();
  readError_.clear();
  QString problem;
  const std::optional<CoverageJob> next = job(&problem);
  if (!next) {
    // Stops a run of earlier inputs that may still be reading.
    run_->stop();
    state_ = ReadState::NoRun;
    progress_->hide();
    cancel_->hide();
    setNote(problem, false);
    showSummary();
    redrawCharts();
    return;
  }
  setNote({}, false);
  progress_->setValue(0);
  progress_->show();
  cancel_->show();
  cancel_->setEnabled(true);
  // Reading is set before the run starts; ended later replaces it.
  state_ = ReadState::Reading;
  run_->start(*next);
  showSummary();
  redrawCharts();
}

void CoverageWindow::received(CoverageBatch& batch) {
  // Each batch's rows are added after those held. Its summary and skip count replace the window's,
  // while its skip notes are added to the earlier ones.
  model_->append(std::move(batch.rows));
  summary_ = batch.summary;
  skipped_ = batch.skipped;
  skippedNotes_ << batch.skippedNotes;
  // Progress in thousandths: 3 MB read of 12 MB gives 250; min keeps the bar at 1000 if more bytes
  // are read than the total.
  if (batch.totalBytes > 0) {
    progress_->setRange(0, 1000);
    progress_->setValue(
        int(std::min<std::uint64_t>(1000, batch.bytesRead * 1000 / batch.totalBytes)));
  } else {
    progress_->setRange(0, 0);  // a pipe: no end known
  }
  showSummary();
  redrawCharts();
  // "…" marks skips beyond the notes kept: 5 skipped with 3 notes gives "Skipped 5 records: a; b;
  // c; ….". The note is rewritten on every batch.
  if (skipped_ > 0) {
    setNote(QStringLiteral("Skipped %1 record%2: %3%4.")
                .arg(skipped_)
                .arg(skipped_ == 1 ? "" : "s")
                .arg(skippedNotes_.join(QStringLiteral("; ")))
                .arg(skipped_ > std::uint64_t(skippedNotes_.size()) ? QStringLiteral("; …")
                                                                    : QString()),
            true);
  }
}

void CoverageWindow::ended(const CoverageEnd& end) {
  progress_->hide();
  cancel_->hide();
  // A success that read nothing and skipped nothing gets its own note; a failure keeps its error
  // for readError.
  state_ = end.failed ? ReadState::Failed : ReadState::Complete;
  if (end.failed) {
    readError_ = end.error;
    failed(end.error);
  } else if (summary_.targets == 0 && skipped_ == 0) {
    setNote(QStringLiteral("The file holds no sequences."), false);
  }
  showSummary();
  emit runEnded();
}

// Adds the count of targets read before the failure, which stay in the table.
void CoverageWindow::failed(const QString& message) {
  QString note = message;
  if (summary_.targets > 0) {
    note += QStringLiteral(" The table shows the %1 targets read before.").arg(summary_.targets);
  }
  setNote(note, true);
}

void CoverageWindow::setNote(const QString& text, bool error) { ShowNote(note_, text, error); }

void CoverageWindow::showSummary() {
  // The sentence is hidden while no target has been read.
  sentence_->setText(summary_.targets > 0 ? FromCore(CoverageSummarySentence(summary_))
                                          : QString());
  sentence_->setVisible(summary_.targets > 0);
}

void CoverageWindow::redrawCharts() {
  buildChart(forwardChart_, true);
  buildChart(reverseChart_, false);
}

void CoverageWindow::buildChart(QChart* chart, bool forward) {
  // Axes are removed and deleted one by one, since removeAxis returns ownership to the caller.
  chart->removeAllSeries();
  for (QAbstractAxis* axis : chart->axes()) {
    chart->removeAxis(axis);
    delete axis;
  }
  const std::string& primer = forward ? shownForward_ : shownReverse_;
  const std::vector<std::uint64_t>& at =
      forward ? summary_.forwardMismatchesAt : summary_.reverseMismatchesAt;
  chart->setTitle(QStringLiteral("Mismatches of the %1 primer by position, 5\u2032\u21923\u2032")
                      .arg(forward ? "forward" : "reverse"));
  auto* set = new QBarSet(QStringLiteral("amplified targets with a mismatch there"));
  set->setColor(forward ? kForwardColour : kReverseColour);
  QStringList positions;
  std::uint64_t top = 0;
  // An unusable primer is empty, so its chart has no bars.
  const std::size_t n = primer.size();
  for (std::size_t i = 0; i < n; ++i) {
    // Counted from the 3' end: the 5'-terminal base is the last entry.
    const std::size_t fromThreePrime = n - 1 - i;
    const std::uint64_t count = fromThreePrime < at.size() ? at[fromThreePrime] : 0;
    set->append(double(count));
    top = std::max(top, count);
    // Each label puts the base above its 1-based position, split by a line break.
    positions << QStringLiteral("%1<br>%2").arg(QChar::fromLatin1(primer[i])).arg(i + 1);
  }
  auto* series = new QBarSeries;
  series->setObjectName(forward ? QStringLiteral("forward") : QStringLiteral("reverse"));
  series->append(set);
  series->setBarWidth(0.8);
  chart->addSeries(series);
  auto* x = new QBarCategoryAxis;
  x->append(positions);
  if (n > 12) {
    // Two-digit positions of a primer of up to about 22 bases would be cut
    // to "..." at the axis's own font size.
    QFont small = x->labelsFont();
    small.setPointSizeF(small.pointSizeF() * 0.75);
    x->setLabelsFont(small);
  }
  auto* y = new QValueAxis;
  y->setLabelFormat(QStringLiteral("%d"));
  // A chart with no mismatches still gets a scale up to 4; applyNiceNumbers rounds the top to a
  // tidy value.
  y->setRange(0, double(std::max<std::uint64_t>(top, 4)));
  y->applyNiceNumbers();
  y->setTitleText(QStringLiteral("targets"));
  chart->addAxis(x, Qt::AlignBottom);
  chart->addAxis(y, Qt::AlignLeft);
  series->attachAxis(x);
  series->attachAxis(y);
}

void CoverageWindow::showAlignment() {
  const QModelIndex current = table_->currentIndex();
  if (!current.isValid()) {
    alignment_->clear();
    return;
  }
  // Column numbers follow the command line's fields: 1 target, 3 to 5 product length, start and
  // strand, 6 and 7 mismatch counts, 8 and 9 their positions, 10 and 11 binding shares, 12 and 13
  // Tm, and 14 products in range.
  const CoverageRow row = model_->row(current.row());
  const auto field = [&row](int column) { return Letters(row.Field(column)); };
  QString text = field(1) + QStringLiteral(": ");
  if (!row.amplified) {
    // Whether one primer binds and the other does not, at a glance.
    const auto best = [](const QString& mismatches) {
      if (mismatches == QStringLiteral("-")) return QStringLiteral("binds nowhere");
      return QStringLiteral("best site with %1 mismatch%2")
          .arg(mismatches, mismatches == QStringLiteral("1") ? "" : "es");
    };
    text += QStringLiteral("not amplified. Forward primer: %1; reverse primer: %2.")
                .arg(best(field(6)), best(field(7)));
    alignment_->setPlainText(text);
    return;
  }
  text += QStringLiteral("product of %1 bp at %2, strand %3; products in range: %4.\n")
              .arg(field(3), field(4), field(5), field(14));
  // Primer letters, site, member and marks each follow a 22-character prefix, so every mark sits
  // under its letter.
  for (bool forward : {true, false}) {
    const std::string_view site = row.Site(forward);
    const std::string_view member = row.BestMember(forward);
    const std::string& primer = forward ? shownForward_ : shownReverse_;
    const std::uint64_t bits = forward ? row.forwardBits : row.reverseBits;
    QString marks(qsizetype(primer.size()), QLatin1Char(' '));
    // Bit p counts from the 3' end, so in a 20-base primer bit 0 marks the last letter, column 19.
    // A 64-bit value holds no more than 64 positions.
    for (std::size_t p = 0; p < primer.size() && p < 64; ++p) {
      if (bits >> p & 1) marks[qsizetype(primer.size() - 1 - p)] = QLatin1Char('^');
    }
    const QString tm = field(forward ? 12 : 13);
    text += QStringLiteral("\n%1 primer     5\u2032 %2 3\u2032  %3 members bind\n")
                .arg(forward ? "Forward" : "Reverse", FromCore(primer), field(forward ? 10 : 11));
    text += QStringLiteral("Target site        5\u2032 %1 3\u2032\n").arg(Letters(site));
    text += QStringLiteral("Best member        5\u2032 %1 3\u2032  Tm %2\n")
                .arg(Letters(member), tm == QStringLiteral("-") ? tm : tm + QStringLiteral(" °C"));
    text += QStringLiteral("Mismatches            %1    %2\n")
                .arg(marks,
                     bits ? QStringLiteral("at %1 from the 3\u2032 end").arg(field(forward ? 8 : 9))
                          : QStringLiteral("none"));
  }
  alignment_->setPlainText(text);
}

bool CoverageWindow::saveTable(const QString& path) {
  // WriteWholeFile returns an empty reason on success; on failure notSaved shows the reason and
  // returns false.
  const QString why =
      WriteWholeFile(path, [this](QIODevice& file) { return model_->writeTsv(file); });
  return why.isEmpty() || notSaved(QStringLiteral("table"), path, why);
}

bool CoverageWindow::saveImage(const QString& path) {
  const QString why = WriteWidgetImage(charts_, path, QStringLiteral("Target coverage"));
  return why.isEmpty() || notSaved(QStringLiteral("image"), path, why);
}

bool CoverageWindow::notSaved(const QString& what, const QString& path, const QString& why) {
  // Not modal to the program: the window's run goes on behind the message.
  auto* box =
      new QMessageBox(QMessageBox::Warning, QStringLiteral("Save ") + what,
                      QStringLiteral("The %1 was not saved to %2: %3.").arg(what, path, why),
                      QMessageBox::Ok, this);
  box->setObjectName(QStringLiteral("saveFailed"));
  box->setAttribute(Qt::WA_DeleteOnClose);
  // open returns at once and, with WA_DeleteOnClose, the box frees itself when closed.
  box->open();
  return false;
}

void CoverageWindow::dragEnterEvent(QDragEnterEvent* event) { AcceptFileDrag(event); }

void CoverageWindow::dropEvent(QDropEvent* event) {
  // A dropped file is treated like one picked with the Open button: it is read at once and
  // reported as the user's edit.
  if (const QString path = TakeDroppedFile(event); !path.isEmpty()) {
    setTargetPath(path);
    emit inputsEdited();
  }
}

}  // namespace quillabet::ui
