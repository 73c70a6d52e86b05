// "Design from alignment": where in an aligned family the primers should go.
// The window reads an alignment (aligning plain FASTA with MAFFT), searches
// every window of it off the UI thread under the design window's conditions,
// charts the best coverage reachable along the alignment and ranks the
// pairs; a double-click hands a pair to the design window.
#pragma once

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QString>
#include <QTableView>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <optional>

#include "core/pick/pick.h"
#include "core/thermo/thermo.h"
#include "ui/background_job.h"

class QChart;
class QLineSeries;

namespace quillabet::ui {

class PickTableModel;
struct LoadedAlignment;
struct PickOutcome;

// What a double-click hands to the design window.
struct PickedPair {
  QString forward, reverse;
  // For a protein alignment: the residues the forward primer stands on and
  // the genetic code the primers were made with.
  std::optional<QString> peptide;
  std::optional<int> code;
};

class PickWindow : public QWidget {
  Q_OBJECT

 public:
  explicit PickWindow(QWidget* parent = nullptr);
  ~PickWindow() override;

  // The design window's conditions; a change ranks the pairs again.
  void setConditions(const ReactionConditions& conditions);
  // The genetic code a protein alignment is read with, until the user picks one.
  void setGeneticCode(int code);

  // Reads the file and ranks its pairs.
  void openAlignment(const QString& path);

  // True once the results of the latest inputs are shown, or their run has
  // ended for good (cancelled or refused with a message).
  bool isCurrent() const;
  PickTableModel* tableModel() const { return model_; }
  QTableView* table() const { return table_; }
  QChart* chart() const { return chart_; }
  // The pair of a row as a double-click hands it over.
  PickedPair pickedPair(int row) const;

 signals:
  void pairChosen(const quillabet::ui::PickedPair& pair);
  // The latest run has ended (shown, cancelled or refused).
  void runEnded();

 protected:
  void dragEnterEvent(class QDragEnterEvent* event) override;
  void dropEvent(class QDropEvent* event) override;

 private:
  void scheduleRun();
  // Starts a run of the current inputs; the file is read again when it or
  // the kind changed, or when `reread`.
  void runNow(bool reread = false);
  PickSettings settings() const;
  std::optional<SequenceKind> chosenKind() const;
  void shown(const PickOutcome& outcome);
  void refused(const QString& message, bool keepResults);
  void ended();
  void showSummary();
  void enableProteinControls();
  void redrawChart();
  void highlightPair();
  void setNote(const QString& text, bool error);
  void chooseCodonUsageFile();

  QLineEdit* path_;
  QComboBox* kind_;
  QSpinBox* minLength_;
  QSpinBox* maxLength_;
  QSpinBox* degeneracy_;
  QSpinBox* minProduct_;
  QSpinBox* maxProduct_;
  QSpinBox* pairs_;
  QComboBox* mode_;
  QComboBox* codonUsage_;
  QComboBox* code_;
  QProgressBar* progress_;
  QPushButton* cancel_;
  QLabel* summary_;
  QLabel* note_;
  QChart* chart_;
  QTableView* table_;
  PickTableModel* model_;
  QTimer* delay_;
  QList<QLineSeries*> pairSeries_;

  ReactionConditions conditions_;
  bool haveConditions_ = false;
  int lastCodonUsage_ = 0;  // the entry to go back to when "Other file…" is cancelled
  std::shared_ptr<const LoadedAlignment> loaded_;
  std::shared_ptr<const PickOutcome> outcome_;
  BackgroundJob job_;  // last: stopped before anything its result shows in goes
};

}  // namespace quillabet::ui
