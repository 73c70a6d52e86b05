/*
 * Builds the dimers-and-hairpins window and the text of its table rows. setInputs stores the
 * primers and conditions, may move the annealing spin box, and calls start. start clears the table
 * and drawings, shows the busy line and hands copies of the inputs to the BackgroundJob, whose
 * work runs PrimerPairChecks with a stop token. That work returns a closure which calls showChecks
 * to fill the table and the fold drawings. When a result is delivered the busy line is hidden and
 * updated() is emitted. Any change of the spin box starts the same path again.
 */
#include "ui/fold_window.h"

#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

#include "ui/fixed_font.h"

namespace quillabet::ui {
namespace {

// Two decimals: -5.678 shows as "-5.68".
QString Kcal(double value) { return QString::number(value, 'f', 2); }

// Six heads, matching the six cells that each branch of FoldCheckCells returns: the name plus
// five.
const QStringList kHeads = {"Check",   "\u0394G 37 \u00b0C",  "\u0394G at Ta", "Tm (\u00b0C)",
                            "Members", "Stable enough (rule)"};

}  // namespace

const QStringList& FoldCheckHeads() { return kHeads; }

QStringList FoldCheckCells(const FoldCheck& c) {
  QStringList cells = {QString::fromStdString(c.name)};
  // A skipped check puts its reason in the Members column and its rule in the last column.
  if (c.skipped) {
    cells << "-"
          << "-"
          << "-" << QString::fromStdString(c.why) << QString::fromStdString(c.rule);
  } else if (!c.at37) {
    // Without a structure at 37 °C the row shows only the annealing ΔG, when there is one, and a
    // "no" verdict.
    cells << "none" << (c.dGAnnealing ? Kcal(*c.dGAnnealing) : "none") << "-"
          << "-"
          << "no (" + QString::fromStdString(c.rule) + ")";
  } else {
    const FoldResult& r = *c.at37;
    QString members = QString::fromStdString(r.memberA);
    // The second member is appended after " / " only when the structure has one.
    if (!r.memberB.empty()) members += " / " + QString::fromStdString(r.memberB);
    // The last cell reads "yes: rule" for a stable check and "no (rule)" otherwise.
    cells << Kcal(r.deltaG) << (c.dGAnnealing ? Kcal(*c.dGAnnealing) : "none")
          << (r.tm ? QString::number(*r.tm, 'f', 1) : QStringLiteral("none")) << members
          << (c.stable ? "yes: " : "no (") + QString::fromStdString(c.rule) + (c.stable ? "" : ")");
  }
  return cells;
}

FoldWindow::FoldWindow(QWidget* parent) : QWidget(parent) {
  setWindowTitle(QStringLiteral("Dimers and hairpins"));
  auto* layout = new QVBoxLayout(this);
  auto* note = new QLabel(QStringLiteral(
      "The most stable duplex or hairpin of any members (\u0394G in kcal/mol; deoxyinosine "
      "pairs as its most stable base). Marked rows reach the published thresholds at 37 \u00b0C "
      "(Premier Biosoft): 3\u2032-end dimers \u22125, other dimers \u22126, 3\u2032-end hairpins "
      "\u22122, other hairpins \u22123."));
  note->setWordWrap(true);
  layout->addWidget(note);
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel(QStringLiteral("Annealing temperature (Ta):")));
  annealing_ = new QDoubleSpinBox;
  annealing_->setObjectName(QStringLiteral("annealing"));
  annealing_->setRange(0, 100);
  annealing_->setDecimals(1);
  annealing_->setValue(55);
  annealing_->setSuffix(QStringLiteral(" \u00b0C"));
  row->addWidget(annealing_);
  row->addStretch();
  layout->addLayout(row);
  busyLine_ = new QLabel(QStringLiteral("Computing the dimers and hairpins\u2026"));
  busyLine_->setObjectName(QStringLiteral("busy"));
  busyLine_->hide();
  layout->addWidget(busyLine_);
  table_ = new QTableWidget(0, int(kHeads.size()));
  table_->setObjectName(QStringLiteral("checks"));
  table_->setHorizontalHeaderLabels(kHeads);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->verticalHeader()->hide();
  table_->horizontalHeader()->setStretchLastSection(true);
  table_->setWordWrap(false);
  layout->addWidget(table_, 3);
  drawings_ = new QPlainTextEdit;
  drawings_->setObjectName(QStringLiteral("drawings"));
  drawings_->setReadOnly(true);
  drawings_->setLineWrapMode(QPlainTextEdit::NoWrap);
  drawings_->setFont(FixedFont());
  layout->addWidget(drawings_, 2);
  // Fits a 1366x768 laptop screen with a panel and the title bar.
  resize(1120, 640);
  // Any change of the spin box, typed or stepped, recomputes with the new Ta.
  connect(annealing_, &QDoubleSpinBox::valueChanged, this, [this] { start(); });
  // Hides the busy line and signals listeners once the job has delivered its result.
  connect(&job_, &BackgroundJob::delivered, this, [this] {
    busyLine_->hide();
    emit updated();
  });
}

void FoldWindow::setInputs(const QString& forward, const QString& reverse,
                           const ReactionConditions& conditions, std::optional<double> taLowest) {
  forward_ = forward;
  reverse_ = reverse;
  conditions_ = conditions;
  // Only a given Ta that differs from the previous one moves the spin box. The blocker keeps that
  // move from starting a computation of its own, since start runs below in any case.
  if (taLowest && taLowest != taLowest_) {
    const QSignalBlocker quiet(annealing_);
    annealing_->setValue(*taLowest);
  }
  taLowest_ = taLowest;
  start();
}

void FoldWindow::start() {
  // No rows of older inputs while the new ones are computed.
  busyLine_->show();
  // Zero rows: nothing is shown until showChecks fills the table again.
  table_->setRowCount(0);
  drawings_->clear();
  // The work receives its own copies of the inputs, so it does not read members that a later
  // setInputs overwrites.
  const std::string f = forward_.toStdString(), r = reverse_.toStdString();
  const ReactionConditions c = conditions_;
  const double ta = annealing_->value();
  job_.request([this, f, r, c, ta](std::stop_token stop) -> BackgroundJob::Delivery {
    auto checks = PrimerPairChecks(f, r, c, ta, stop);
    // The closure keeps the computed checks and shows them when the job delivers it.
    return [this, checks = std::move(checks)] { showChecks(checks); };
  });
}

void FoldWindow::showChecks(const std::vector<FoldCheck>& checks) {
  // One row for each check, in the order PrimerPairChecks returned them.
  table_->setRowCount(int(checks.size()));
  QString text;
  for (int i = 0; i < int(checks.size()); ++i) {
    const FoldCheck& c = checks[std::size_t(i)];
    const QStringList cells = FoldCheckCells(c);
    // Only checks with a 37 °C structure get a drawing: the check's name, then each line of the
    // fold indented by two spaces, then a blank line.
    if (!c.skipped && c.at37) {
      text += QString::fromStdString(c.name) + ":\n";
      for (const std::string& line : DrawFold(*c.at37)) {
        text += "  " + QString::fromStdString(line) + "\n";
      }
      text += "\n";
    }
    for (int col = 0; col < cells.size(); ++col) {
      auto* item = new QTableWidgetItem(cells[col]);
      // A stable check shades every cell of its row light red.
      if (c.stable) item->setBackground(QColor(255, 210, 210));
      table_->setItem(i, col, item);
    }
  }
  // Runs after all cells are set, so the widths fit the new contents.
  table_->resizeColumnsToContents();
  drawings_->setPlainText(text);
}

}  // namespace quillabet::ui
