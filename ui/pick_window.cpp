/*
 * Runs "Design from alignment": the inputs are gathered from the widgets, LoadAlignment and
 * ComputePick run as a BackgroundJob, and the closure a run returns shows its outcome in the
 * table, the chart and the summary. A change to a number goes through the single-shot delay_
 * timer, while a change of file or kind starts a run at once. loaded_ keeps the alignment last
 * read, so that a change of settings neither rereads nor realigns the file, and outcome_ keeps the
 * results shown, whose chart goes back to ComputePick as `previous`. Each run ends in shown,
 * refused or the cancel and empty-path branches, and every one of these calls ended, which emits
 * runEnded.
 */
#include "ui/pick_window.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLegendMarker>
#include <QLineEdit>
#include <QLineSeries>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTableView>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <climits>
#include <new>
#include <tuple>

#include "core/genetic/genetic.h"
#include "core/pick/pick_lines.h"
#include "ui/controls.h"
#include "ui/pick_run.h"
#include "ui/pick_table.h"

namespace quillabet::ui {
namespace {

const QColor kForwardColour(31, 119, 180);
const QColor kReverseColour(230, 110, 20);
const QColor kPairColour(150, 150, 150);
const QColor kChosenPairColour(20, 140, 60);
// A change of a number or of the design window's conditions: run again once
// the typing pauses.
constexpr int kRunDelayMs = 250;
// The chart draws at most this many points per direction; each stands for
// the best of the positions it covers.
constexpr std::size_t kChartPoints = 3000;
// Its *.cut files fill the codon usage list at start-up, and the file dialog opens there; when the
// folder is missing, the list holds only "Other file…".
const char* const kCodonFolder = "/usr/share/EMBOSS/data/CODONS";

// The label has no parent until a layout puts it in the window, which then owns it.
QLabel* Words(const char* text) { return new QLabel(QString::fromUtf8(text)); }

// A refusal of the settings rather than of the file: the results shown no
// longer answer the settings, so they go.
struct SettingsProblem : PickInputError {
  using PickInputError::PickInputError;
};

// Throws SettingsProblem rather than PickInputError, so runNow keeps the alignment it has read and
// clears the results that no longer answer the settings.
void CheckSettings(const PickSettings& s, SequenceKind kind) {
  if (s.minLength > s.maxLength) {
    throw SettingsProblem("The shortest primer length is above the longest.");
  }
  if (s.minProduct > s.maxProduct) {
    throw SettingsProblem("The shortest product is above the longest.");
  }
  // The range must hold a multiple of 3. maxLength / 3 counts the codons that fit in the longest
  // primer, and (minLength + 2) / 3 counts the codons the shortest needs, rounded up. For 19 to 20
  // nt, 6 < 7 and the range is refused; for 18 to 20 nt, both are 6 and 18 nt is allowed.
  if (kind == SequenceKind::Protein && s.maxLength / 3 < (s.minLength + 2) / 3) {
    throw SettingsProblem(
        "A primer from a protein holds whole codons: " + std::to_string(s.minLength) + " to " +
        std::to_string(s.maxLength) + " nt holds no multiple of 3.");
  }
}

}  // namespace

PickWindow::PickWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
  QPushButton* open = nullptr;
  std::tie(path_, open) = SetUpFileWindow(
      this, "DesignFromAlignment", QStringLiteral("Design from alignment"), "alignmentPath",
      QStringLiteral("An alignment (FASTA, Clustal, Stockholm) or plain FASTA: open or drop one"),
      "openAlignment");
  kind_ = Named(new QComboBox, "kind");
  // The data -1 stands for no override; chosenKind turns any negative data into nullopt.
  kind_->addItem(QStringLiteral("as detected"), -1);
  kind_->addItem(QStringLiteral("nucleotide"), int(SequenceKind::Nucleotide));
  kind_->addItem(QStringLiteral("protein"), int(SequenceKind::Protein));

  // The boxes start at PickSettings' own defaults, so the window and a bare PickSettings agree
  // until the user changes something.
  const PickSettings defaults;
  minLength_ = MakeCountBox("minLength", 1, 100, int(defaults.minLength));
  maxLength_ = MakeCountBox("maxLength", 1, 100, int(defaults.maxLength));
  degeneracy_ = MakeCountBox("degeneracy", 1, 1'000'000'000, int(defaults.maxDegeneracy));
  minProduct_ = MakeCountBox("minProduct", 1, INT_MAX, int(defaults.minProduct));
  maxProduct_ = MakeCountBox("maxProduct", 1, INT_MAX, int(defaults.maxProduct));
  pairs_ = MakeCountBox("pairs", 1, 1000, int(defaults.pairs));
  // Both product boxes get room for seven digits plus a margin for the spin arrows, so that large
  // products are not cut off.
  for (QSpinBox* product : {minProduct_, maxProduct_}) {
    product->setFixedWidth(product->fontMetrics().horizontalAdvance(QStringLiteral("0000000")) +
                           40);
  }

  mode_ = Named(new QComboBox, "mode");
  mode_->addItem(QStringLiteral("fully degenerate"), int(ProteinPrimerMode::Degenerate));
  mode_->addItem(QStringLiteral("clamp and core"), int(ProteinPrimerMode::Clamp));
  codonUsage_ = Named(new QComboBox, "codonUsage");
  const QDir codons(QString::fromLatin1(kCodonFolder));
  for (const QFileInfo& file :
       codons.entryInfoList({QStringLiteral("*.cut")}, QDir::Files, QDir::Name)) {
    // The absolute path is the item data; the "Other file…" entry added next has none, and the
    // activated handler reads empty data as a call for the file dialog.
    codonUsage_->addItem(file.fileName(), file.absoluteFilePath());
  }
  codonUsage_->addItem(QStringLiteral("Other file…"));
  const int human = codonUsage_->findText(QStringLiteral("Ehuman.cut"));
  // findText gives -1 when Ehuman.cut is absent, so max picks entry 0: the first table, or "Other
  // file…" when the folder had none.
  codonUsage_->setCurrentIndex(std::max(human, 0));
  lastCodonUsage_ = codonUsage_->currentIndex();
  code_ = Named(new QComboBox, "geneticCode");
  code_->setMaximumWidth(320);
  // Each entry's data is the code's id; setGeneticCode and settings() look codes up by it.
  for (const GeneticCodeEntry& entry : GeneticCodes()) {
    code_->addItem(QString::fromUtf8(entry.listText), entry.id);
  }

  std::tie(progress_, cancel_) = MakeRunControls();
  summary_ = MakeSentenceLabel("summary");
  note_ = MakeNoteLabel("note");

  chart_ = new QChart;
  chart_->setMargins(QMargins(4, 4, 4, 4));
  chart_->legend()->setAlignment(Qt::AlignTop);
  auto* chartView = Named(new QChartView(chart_), "chart");
  chartView->setRenderHint(QPainter::Antialiasing);
  chartView->setMinimumHeight(220);

  model_ = new PickTableModel(this);
  table_ = MakeResultTable(model_, 20, 44);
  auto* hint = MakeLabel(
      "hint", QStringLiteral("Double-click a pair to load it into the design window."), false);

  // Layout: the file, the settings, the summary, then the chart over the table.
  auto* fileRow = new QHBoxLayout;
  fileRow->addWidget(Words("Alignment"));
  fileRow->addWidget(path_, 1);
  fileRow->addWidget(open);
  fileRow->addWidget(Words("read as"));
  fileRow->addWidget(kind_);
  auto* numbersRow = new QHBoxLayout;
  for (QWidget* w : std::initializer_list<QWidget*>{
           Words("Primers of"), minLength_, Words("to"), maxLength_,
           Words("nt, degeneracy at most"), degeneracy_, Words(";  product of"), minProduct_,
           Words("to"), maxProduct_, Words("nt;  best"), pairs_, Words("pairs")}) {
    numbersRow->addWidget(w);
  }
  numbersRow->addStretch(1);
  auto* proteinRow = new QHBoxLayout;
  for (QWidget* w :
       std::initializer_list<QWidget*>{Words("From a protein:"), mode_, Words("codon usage"),
                                       codonUsage_, Words("genetic code"), code_}) {
    proteinRow->addWidget(w);
  }
  proteinRow->addStretch(1);
  proteinRow->addWidget(progress_);
  proteinRow->addWidget(cancel_);
  auto* middle = new QSplitter(Qt::Vertical);
  middle->addWidget(chartView);
  middle->addWidget(table_);
  middle->setChildrenCollapsible(false);
  middle->setSizes({260, 300});
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(fileRow);
  layout->addLayout(numbersRow);
  layout->addLayout(proteinRow);
  layout->addWidget(summary_);
  layout->addWidget(note_);
  layout->addWidget(middle, 1);
  layout->addWidget(hint);
  resize(1300, 660);

  // Every change restarts this single-shot timer, so a run starts kRunDelayMs after the last
  // change and not once for each keystroke.
  delay_ = new QTimer(this);
  delay_->setSingleShot(true);
  delay_->setInterval(kRunDelayMs);
  connect(delay_, &QTimer::timeout, this, [this] { runNow(); });

  connect(open, &QPushButton::clicked, this, [this] {
    const QString path = QFileDialog::getOpenFileName(
        this, QStringLiteral("Open alignment"), QFileInfo(path_->text()).path(),
        QStringLiteral("Alignments (*.fa *.fasta *.fas *.fna *.faa *.afa *.aln *.sto *.stk);;"
                       "All files (*)"));
    if (!path.isEmpty()) openAlignment(path);
  });
  // Return rereads the file even when the path has not changed.
  connect(path_, &QLineEdit::returnPressed, this, [this] { runNow(true); });
  // A change of kind goes ahead at once and rereads the file, since runNow compares the kind the
  // file was read with; the protein controls follow the new kind first.
  connect(kind_, &QComboBox::currentIndexChanged, this, [this] {
    enableProteinControls();
    runNow();
  });
  for (QSpinBox* box : {minLength_, maxLength_, degeneracy_, minProduct_, maxProduct_, pairs_}) {
    connect(box, &QSpinBox::valueChanged, this, &PickWindow::scheduleRun);
  }
  connect(mode_, &QComboBox::currentIndexChanged, this, [this] {
    enableProteinControls();
    scheduleRun();
  });
  connect(code_, &QComboBox::currentIndexChanged, this, &PickWindow::scheduleRun);
  // activated fires only on the user's choice, so the setCurrentIndex calls in
  // chooseCodonUsageFile do not come back here; choosing the entry already in use starts no run.
  connect(codonUsage_, &QComboBox::activated, this, [this](int index) {
    if (codonUsage_->itemData(index).toString().isEmpty()) {
      chooseCodonUsageFile();
    } else if (index != lastCodonUsage_) {
      lastCodonUsage_ = index;
      scheduleRun();
    }
  });
  // The pending timer is stopped as well, or a scheduled run would start again after the cancel;
  // outcome_ stays, so the table keeps the previous results.
  connect(cancel_, &QPushButton::clicked, this, [this] {
    job_.cancel();
    delay_->stop();
    setNote(outcome_ ? QStringLiteral("Cancelled: the table shows the previous results.")
                     : QStringLiteral("Cancelled."),
            false);
    ended();
  });
  // The first report switches the bar from its busy state to a scale of 1000: a share of 0.37
  // shows as 370.
  connect(&job_, &BackgroundJob::progressed, this, [this](double share) {
    progress_->setRange(0, 1000);
    progress_->setValue(int(share * 1000));
  });
  // Moving the current row moves the green bar in the chart with it.
  connect(table_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          &PickWindow::highlightPair);
  connect(table_, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
    if (!index.isValid()) return;
    emit pairChosen(pickedPair(index.row()));
    setNote(QStringLiteral("Pair %1 is in the design window now.").arg(index.row() + 1), false);
  });

  // The opening state: controls set for "as detected", empty placeholder axes, the hint note, and
  // no summary.
  enableProteinControls();
  redrawChart();
  setNote(QStringLiteral("Open an alignment (FASTA, Clustal or Stockholm), or drop one here."),
          false);
  summary_->hide();
}

PickWindow::~PickWindow() = default;

// The first call is always stored; after that, equal conditions are ignored. A run is scheduled
// only when results are shown or a run is under way, so conditions that arrive before any file
// start nothing.
void PickWindow::setConditions(const ReactionConditions& conditions) {
  if (haveConditions_ && conditions == conditions_) return;
  haveConditions_ = true;
  conditions_ = conditions;
  if (outcome_ || job_.busy()) scheduleRun();
}

void PickWindow::setGeneticCode(int code) {
  // A code with no entry leaves the choice as it is. A change of index emits currentIndexChanged,
  // which schedules a run.
  const int at = code_->findData(code);
  if (at >= 0) code_->setCurrentIndex(at);
}

void PickWindow::openAlignment(const QString& path) {
  path_->setText(path);
  // An opened path is always read again, even when it is the one shown.
  runNow(true);
}

// False while a change waits in the timer or a run is still going.
bool PickWindow::isCurrent() const { return !delay_->isActive() && !job_.busy(); }

std::optional<SequenceKind> PickWindow::chosenKind() const {
  const int kind = kind_->currentData().toInt();
  if (kind < 0) return std::nullopt;
  return SequenceKind(kind);
}

// conditions_ comes from the design window through setConditions, not from a widget here; the
// thread count is at least 1 whatever idealThreadCount reports.
PickSettings PickWindow::settings() const {
  PickSettings s;
  s.minLength = std::size_t(minLength_->value());
  s.maxLength = std::size_t(maxLength_->value());
  s.maxDegeneracy = degeneracy_->value();
  s.minProduct = std::size_t(minProduct_->value());
  s.maxProduct = std::size_t(maxProduct_->value());
  s.pairs = std::size_t(pairs_->value());
  s.code = code_->currentData().toInt();
  s.mode = ProteinPrimerMode(mode_->currentData().toInt());
  s.conditions = conditions_;
  s.threads = unsigned(std::max(1, QThread::idealThreadCount()));
  return s;
}

void PickWindow::scheduleRun() { delay_->start(); }

void PickWindow::runNow(bool reread) {
  delay_->stop();
  const QString path = path_->text().trimmed();
  // An empty path cancels any run and takes the window back to its opening note; the results shown
  // stay.
  if (path.isEmpty()) {
    job_.cancel();
    setNote(QStringLiteral("Open an alignment (FASTA, Clustal or Stockholm), or drop one here."),
            false);
    ended();
    return;
  }
  const std::optional<SequenceKind> kind = chosenKind();
  std::shared_ptr<const LoadedAlignment> loaded = loaded_;
  // loaded_ is reused only when the path and the kind chosen are unchanged and no reread was asked
  // for; otherwise the job reads the file again.
  if (reread || !loaded || loaded->path != path || loaded->kindChosen != kind) loaded = nullptr;
  const PickSettings settings = this->settings();
  const QString codonPath = codonUsage_->currentData().toString();
  // The chart shown goes to ComputePick as `previous`, so it can be kept when a change does not
  // touch it.
  const std::shared_ptr<const PickChart> chart = outcome_ ? outcome_->chart : nullptr;
  // Reading and aligning say nothing of their progress: the bar runs to and
  // fro until the search reports.
  progress_->setRange(0, loaded ? 1000 : 0);
  progress_->setValue(0);
  progress_->show();
  cancel_->show();
  setNote(loaded ? QString() : QStringLiteral("Reading %1…").arg(QFileInfo(path).fileName()),
          false);
  // The work reads only its own captured copies; members and widgets are touched only inside the
  // closures it returns.
  job_.request([this, path, kind, loaded, settings, codonPath, chart](
                   std::stop_token stop,
                   const BackgroundJob::Progress& progress) -> BackgroundJob::Delivery {
    std::shared_ptr<const LoadedAlignment> alignment = loaded;
    try {
      if (!alignment) {
        std::optional<LoadedAlignment> read = LoadAlignment(path, kind, stop);
        // A null delivery means the stop came first: nothing is shown and nothing is cleared.
        if (!read) return nullptr;
        alignment = std::make_shared<const LoadedAlignment>(std::move(*read));
      }
      PickSettings s = settings;
      // The check uses the kind the file was read as, so the whole-codon rule also holds for an
      // alignment detected as protein.
      CheckSettings(s, alignment->kind);
      // A codon table is read only for clamp and core on a protein, and it is read on every run,
      // so edits to the file are picked up.
      if (alignment->kind == SequenceKind::Protein && s.mode == ProteinPrimerMode::Clamp) {
        if (codonPath.isEmpty()) {
          throw SettingsProblem("Clamp and core needs a codon usage table: choose one.");
        }
        try {
          s.codonUsage = ReadCodonUsageFile(codonPath);
        } catch (const PickInputError& e) {
          throw SettingsProblem(e.what());
        }
      }
      std::optional<PickOutcome> outcome =
          ComputePick(alignment, std::move(s), chart, stop, progress);
      if (!outcome) return nullptr;
      auto done = std::make_shared<const PickOutcome>(std::move(*outcome));
      return [this, done] {
        // outcome_ and loaded_ change together, so the next run reuses the alignment these results
        // came from.
        outcome_ = done;
        loaded_ = done->alignment;
        shown(*done);
      };
    } catch (const SettingsProblem& e) {
      // The file was read: it stays, so that fixing the settings does not
      // read (or align) it again.
      return [this, alignment, message = QString::fromStdString(e.what())] {
        loaded_ = alignment;
        refused(message, false);
      };
    } catch (const PickInputError& e) {
      // A file the window cannot use leaves the previous results and loaded_ as they were.
      return [this, message = QString::fromStdString(e.what())] { refused(message, true); };
    } catch (const std::bad_alloc&) {
      return [this] {
        refused(QStringLiteral("There is not enough memory for this alignment."), true);
      };
    } catch (const std::exception& e) {
      return [this, message = QString::fromStdString(e.what())] {
        refused(QStringLiteral("The search failed: ") + message, true);
      };
    }
  });
}

// The model comes first: the chart draws one bar per model row, and the summary reads outcome_,
// which the delivery has already set.
void PickWindow::shown(const PickOutcome& outcome) {
  const std::size_t sequences = outcome.alignment->index->Sequences();
  model_->setPairs(outcome.result.pairs, sequences);
  // Only the primer columns, 1 and 3, are sized to their text.
  for (int primer : {1, 3}) table_->resizeColumnToContents(primer);
  if (outcome.result.pairs.empty()) {
    setNote(QStringLiteral("No pair fits these settings: no forward and reverse primer within the "
                           "product range match a sequence in common."),
            false);
  } else {
    setNote({}, false);
    // The best pair is selected so that its bar is highlighted.
    table_->selectRow(0);
  }
  showSummary();
  enableProteinControls();
  redrawChart();
  ended();
}

void PickWindow::refused(const QString& message, bool keepResults) {
  if (!keepResults) {
    // Refused settings take away the table and the chart, since they no longer answer the
    // settings.
    outcome_ = nullptr;
    model_->setPairs({}, 0);
    redrawChart();
  }
  showSummary();
  enableProteinControls();
  setNote(message, true);
  ended();
}

void PickWindow::ended() {
  progress_->hide();
  cancel_->hide();
  emit runEnded();
}

// The summary describes outcome_'s alignment and the windows of its search; with no outcome it is
// hidden.
void PickWindow::showSummary() {
  if (!outcome_) {
    summary_->hide();
    return;
  }
  const LoadedAlignment& a = *outcome_->alignment;
  const std::string text =
      PickSummary({a.format, a.alignedByMafft, a.index->Sequences(), a.columns, a.kind,
                   a.kindDetected, outcome_->result.windows, outcome_->result.heuristicWindows});
  summary_->setText(QFileInfo(a.path).fileName() + QStringLiteral(": ") +
                    QString::fromStdString(text));
  summary_->show();
}

void PickWindow::enableProteinControls() {
  // The protein controls are on for an explicit protein choice, or for "as detected" when the file
  // last read was protein; the codon table matters only for clamp and core.
  const bool protein = chosenKind() == SequenceKind::Protein ||
                       (!chosenKind() && loaded_ && loaded_->kind == SequenceKind::Protein);
  mode_->setEnabled(protein);
  code_->setEnabled(protein);
  codonUsage_->setEnabled(protein && ProteinPrimerMode(mode_->currentData().toInt()) ==
                                         ProteinPrimerMode::Clamp);
}

// The combo box already shows "Other file…" when this runs, so cancelling the dialog has to put
// back the entry chosen before.
void PickWindow::chooseCodonUsageFile() {
  const QString path = QFileDialog::getOpenFileName(
      this, QStringLiteral("Codon usage table"), QString::fromLatin1(kCodonFolder),
      QStringLiteral("Codon usage tables (*.cut);;All files (*)"));
  if (path.isEmpty()) {
    codonUsage_->setCurrentIndex(lastCodonUsage_);
    return;
  }
  // A file already listed is selected again rather than added twice.
  int at = codonUsage_->findData(path);
  if (at < 0) {
    // With three tables and "Other file…", the count is 4, so the new file goes in at index 3 and
    // "Other file…" moves to 4.
    at = codonUsage_->count() - 1;  // before "Other file…"
    codonUsage_->insertItem(at, QFileInfo(path).fileName(), path);
  }
  codonUsage_->setCurrentIndex(at);
  lastCodonUsage_ = at;
  scheduleRun();
}

// Series and axes are rebuilt from scratch on each call; the axes are deleted by hand, since
// removeAxis hands them back instead of freeing them.
void PickWindow::redrawChart() {
  chart_->removeAllSeries();
  pairSeries_.clear();
  for (QAbstractAxis* axis : chart_->axes()) {
    chart_->removeAxis(axis);
    delete axis;
  }
  chart_->setTitle(
      QStringLiteral("Best coverage reachable at each column (the primer\u2019s 5\u2032 "
                     "end), and the ranked pairs"));
  auto* x = new QValueAxis;
  x->setLabelFormat(QStringLiteral("%d"));
  x->setTitleText(QStringLiteral("alignment column"));
  auto* y = new QValueAxis;
  y->setLabelFormat(QStringLiteral("%d"));
  y->setTitleText(QStringLiteral("sequences"));
  // The pairs lie over the curves in rows of their own, the best on top.
  auto* rank = new QValueAxis;
  // The reversed, hidden rank axis runs from 0 to pairs + 1, so pair 1 sits on the top row and no
  // bar touches an edge: with 5 pairs, ranks 1 to 5 lie inside 0 to 6.
  rank->setReverse(true);
  chart_->addAxis(x, Qt::AlignBottom);
  chart_->addAxis(y, Qt::AlignLeft);
  chart_->addAxis(rank, Qt::AlignRight);
  const int pairs = model_->rowCount();
  rank->setRange(0, pairs + 1);
  rank->setVisible(false);
  // With no results, the placeholder ranges keep the empty chart readable.
  if (!outcome_) {
    x->setRange(1, 100);
    y->setRange(0, 10);
    y->setTickCount(6);
    return;
  }
  const AlignmentIndex& index = *outcome_->alignment->index;
  const std::vector<std::size_t>& positions = index.Positions();
  const std::size_t count = positions.size();
  // step is count / kChartPoints, rounded up: 7500 positions give a step of 3 and 2500 points.
  const std::size_t step = std::max<std::size_t>(1, (count + kChartPoints - 1) / kChartPoints);
  for (bool forward : {true, false}) {
    const std::vector<std::size_t>& best =
        forward ? outcome_->chart->forwardBest : outcome_->chart->reverseBest;
    auto* series = new QLineSeries;
    series->setObjectName(forward ? QStringLiteral("forward") : QStringLiteral("reverse"));
    series->setName(forward ? QStringLiteral("forward primers")
                            : QStringLiteral("reverse primers"));
    series->setColor(forward ? kForwardColour : kReverseColour);
    QList<QPointF> points;
    for (std::size_t p = 0; p < count; p += step) {
      std::size_t top = 0, at = p;
      for (std::size_t q = p; q < std::min(count, p + step); ++q) {
        // Each point takes the highest count in its group of positions and sits at the position
        // where that count was found, so no peak is lost by thinning.
        if (best[q] > top) top = best[q], at = q;
      }
      // Positions() gives each position's alignment column, counted from 0; the axis counts from
      // 1.
      points.append(QPointF(double(positions[at] + 1), double(top)));
    }
    series->replace(points);
    chart_->addSeries(series);
    series->attachAxis(x);
    series->attachAxis(y);
  }
  // Each pair as a bar from its forward primer's 5' end to its reverse
  // primer's, in the row of its rank.
  for (int row = 0; row < pairs; ++row) {
    const PrimerPair& pair = model_->pair(row);
    auto* series = new QLineSeries;
    series->setObjectName(QStringLiteral("pair%1").arg(row + 1));
    series->setName(QStringLiteral("ranked pairs"));
    series->setColor(kPairColour);
    series->setPointsVisible(true);
    // Both ends sit at the height of the pair's rank, so each pair draws as a flat bar.
    series->append(double(pair.forward.start + 1), double(row + 1));
    series->append(double(pair.reverse.start + 1), double(row + 1));
    chart_->addSeries(series);
    series->attachAxis(x);
    series->attachAxis(rank);
    pairSeries_.append(series);
    // One legend entry stands for every pair.
    if (row > 0) chart_->legend()->markers(series).value(0)->setVisible(false);
  }
  // Each range is kept to at least 1 to 2 or 0 to 1, so a one-column or empty alignment still
  // gives the axes a span.
  x->setRange(1, double(std::max<std::size_t>(outcome_->alignment->columns, 2)));
  y->setRange(0, double(std::max<std::size_t>(index.Sequences(), 1)));
  y->applyNiceNumbers();
  // The series were all made new, so the current row's highlight has to be drawn again.
  highlightPair();
}

void PickWindow::highlightPair() {
  // With no current row, chosen is -1 and every bar is drawn grey.
  const int chosen = table_->currentIndex().isValid() ? table_->currentIndex().row() : -1;
  for (int i = 0; i < pairSeries_.size(); ++i) {
    QPen pen(i == chosen ? kChosenPairColour : kPairColour);
    pen.setWidthF(i == chosen ? 4 : 2);
    pairSeries_[i]->setPen(pen);
  }
}

PickedPair PickWindow::pickedPair(int row) const {
  const PrimerPair& pair = model_->pair(row);
  PickedPair picked{QString::fromStdString(pair.forward.primer),
                    QString::fromStdString(pair.reverse.primer),
                    {},
                    {}};
  // The genetic code is the one this outcome was computed with, which may not be the one chosen in
  // the combo box now.
  if (outcome_ && outcome_->alignment->kind == SequenceKind::Protein) {
    picked.peptide =
        QString::fromStdString(WindowPeptide(*outcome_->alignment->index, pair.forward));
    picked.code = outcome_->settings.code;
  }
  return picked;
}

void PickWindow::setNote(const QString& text, bool error) { ShowNote(note_, text, error); }

void PickWindow::dragEnterEvent(QDragEnterEvent* event) { AcceptFileDrag(event); }

void PickWindow::dropEvent(QDropEvent* event) {
  // Only a drop that gives a file path opens it.
  if (const QString path = TakeDroppedFile(event); !path.isEmpty()) {
    openAlignment(path);
  }
}

}  // namespace quillabet::ui
