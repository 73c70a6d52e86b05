// "Dimers and hairpins": the thermodynamic checks of the design window's
// primer pair, recomputed off the UI thread whenever the primers, the
// conditions or the annealing temperature change.
#pragma once

#include <QStringList>
#include <QWidget>
#include <optional>
#include <vector>

#include "core/fold/checks.h"
#include "ui/background_job.h"

class QDoubleSpinBox;
class QLabel;
class QPlainTextEdit;
class QTableWidget;

namespace quillabet::ui {

// The table's column heads and one check's cells, as the window and the
// report show them.
const QStringList& FoldCheckHeads();
QStringList FoldCheckCells(const FoldCheck& check);

class FoldWindow : public QWidget {
  Q_OBJECT

 public:
  explicit FoldWindow(QWidget* parent = nullptr);

  // A newly computed Ta range of the design window moves the annealing
  // temperature to its lower end; a temperature typed here stays otherwise.
  void setInputs(const QString& forward, const QString& reverse,
                 const ReactionConditions& conditions,
                 std::optional<double> taLowest = std::nullopt);

  QTableWidget* table() const { return table_; }
  QPlainTextEdit* drawings() const { return drawings_; }
  QDoubleSpinBox* annealing() const { return annealing_; }
  // Says that the checks are being computed; hidden otherwise.
  QLabel* busyLine() const { return busyLine_; }
  // True until the newest inputs' result is shown.
  bool busy() const { return job_.busy(); }

 signals:
  void updated();

 private:
  void start();
  void showChecks(const std::vector<FoldCheck>& checks);

  QTableWidget* table_;
  QPlainTextEdit* drawings_;
  QDoubleSpinBox* annealing_;
  QLabel* busyLine_;
  QString forward_, reverse_;
  ReactionConditions conditions_;
  std::optional<double> taLowest_;
  BackgroundJob job_;  // last: stopped before anything its result shows in goes
};

}  // namespace quillabet::ui
