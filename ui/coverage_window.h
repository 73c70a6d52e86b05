// "Target coverage": which sequences of a target file the design window's
// primer pair amplifies, where and how well. The file is read off the UI
// thread and read again whenever the primers, the conditions or the rules
// change; the table holds one row per target, in the command line's columns.
#pragma once

#include <QString>
#include <QWidget>

#include <optional>

#include "core/coverage/coverage.h"
#include "core/thermo/thermo.h"

class QChart;
class QChartView;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTableView;
class QTimer;

namespace quillabet::ui {

class CoverageRun;
class CoverageTableModel;
struct CoverageBatch;
struct CoverageEnd;
struct CoverageJob;

class CoverageWindow : public QWidget {
  Q_OBJECT

 public:
  explicit CoverageWindow(QWidget* parent = nullptr);
  ~CoverageWindow() override;

  // The design window's primers and conditions; a change reads the targets
  // again.
  void setPrimers(const QString& forward, const QString& reverse,
                  const ReactionConditions& conditions);

  // The window's own inputs, for design files: setting them reads the
  // targets again when they changed.
  QString targetPath() const;
  void setTargetPath(const QString& path);
  CoverageRules rules() const;
  void setRules(const CoverageRules& rules);

  // True once the rows of the latest inputs are all shown in the order asked
  // for (or their run has ended for good: cancelled, failed, or nothing to
  // run).
  bool isCurrent() const;
  // How far the read of the targets has come; summary() holds the targets
  // read so far, which is the whole file only when Complete.
  enum class ReadState {
    NoRun,    // nothing to read: no file, no usable primers or rules
    Waiting,  // the inputs changed; the targets are read again shortly
    Reading,
    Complete,
    Cancelled,
    Failed,  // readError() says why
  };
  ReadState readState() const;
  QString readError() const { return readError_; }
  const CoverageSummary& summary() const { return summary_; }
  CoverageTableModel* tableModel() const { return model_; }
  QTableView* table() const { return table_; }
  QChart* chart(bool forward) const { return forward ? forwardChart_ : reverseChart_; }

  // The command line's columns with a header line; PNG, or SVG when the name
  // ends in ".svg". False, with a message shown, when the file cannot be
  // written; nothing is left half-written.
  bool saveTable(const QString& path);
  bool saveImage(const QString& path);

 signals:
  // The latest run has ended (finished, cancelled or failed).
  void runEnded();
  // The user changed the target path or a rule (not setTargetPath/setRules).
  void inputsEdited();

 protected:
  void dragEnterEvent(class QDragEnterEvent* event) override;
  void dropEvent(class QDropEvent* event) override;

 private:
  void buildChart(QChart* chart, bool forward);
  void scheduleRun();
  void runNow();
  // The run the inputs ask for, or why there is none.
  std::optional<CoverageJob> job(QString* problem);
  void received(CoverageBatch& batch);
  void ended(const CoverageEnd& end);
  void showSummary();
  void redrawCharts();
  void showAlignment();
  void setNote(const QString& text, bool error);
  void failed(const QString& message);
  // Says why a file was not saved; false.
  bool notSaved(const QString& what, const QString& path, const QString& why);

  QLineEdit* path_;
  QSpinBox* mismatches_;
  QSpinBox* threePrimeExact_;
  QSpinBox* minLength_;
  QSpinBox* maxLength_;
  QProgressBar* progress_;
  QPushButton* cancel_;
  QLabel* sentence_;
  QLabel* note_;
  QLineEdit* filter_;
  QComboBox* statusFilter_;
  QTableView* table_;
  QWidget* charts_;
  QChartView* forwardView_;
  QChartView* reverseView_;
  QChart* forwardChart_;
  QChart* reverseChart_;
  QPlainTextEdit* alignment_;

  CoverageTableModel* model_;
  CoverageRun* run_;
  QTimer* delay_;

  QString forward_, reverse_;
  ReactionConditions conditions_;
  bool havePrimers_ = false;
  // The primers of the rows shown, as the scan reads them; empty when unusable.
  std::string shownForward_, shownReverse_;
  CoverageSummary summary_;
  ReadState state_ = ReadState::NoRun;
  QString readError_;
  std::uint64_t skipped_ = 0;
  QStringList skippedNotes_;
};

}  // namespace quillabet::ui
