// "Dimers and hairpins": the thermodynamic checks of the design window's
// primer pair, recomputed off the UI thread whenever the primers, the
// conditions or the annealing temperature change.
#pragma once

#include <QFutureWatcher>
#include <QStringList>
#include <QWidget>
#include <optional>
#include <vector>

#include "core/fold/checks.h"

class QDoubleSpinBox;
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
  ~FoldWindow() override;

  // A newly computed Ta range of the design window moves the annealing
  // temperature to its lower end; a temperature typed here stays otherwise.
  void setInputs(const QString& forward, const QString& reverse,
                 const ReactionConditions& conditions,
                 std::optional<double> taLowest = std::nullopt);

  QTableWidget* table() const { return table_; }
  QPlainTextEdit* drawings() const { return drawings_; }
  QDoubleSpinBox* annealing() const { return annealing_; }
  // True until the newest inputs' result is shown.
  bool busy() const;

 signals:
  void updated();

 private:
  void start();
  void finished();
  void show(const std::vector<FoldCheck>& checks);

  QTableWidget* table_;
  QPlainTextEdit* drawings_;
  QDoubleSpinBox* annealing_;
  QFutureWatcher<std::vector<FoldCheck>> watcher_;
  bool computing_ = false;  // until its result is shown
  bool pending_ = false;    // newer inputs wait for the running computation
  QString forward_, reverse_;
  ReactionConditions conditions_;
  std::optional<double> taLowest_;
};

}  // namespace quillabet::ui
