// The design window: every input and every result of the program is the
// content of one of its controls. The widgets are built in
// design_window.cpp; the wiring of who recomputes what on each change lives
// in design_wiring.cpp; the extreme-Tm search's run control in
// search_run.cpp; the status line's member range in member_range.cpp.
#pragma once

#include <QMainWindow>
#include <QPointer>

#include <array>
#include <functional>
#include <optional>
#include <random>

#include "core/design/design.h"
#include "core/search/search.h"
#include "core/thermo/thermo.h"

class QAction;
class QLayout;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QMenu;
class QTimer;

namespace quillabet::ui {

class TextField;
class LabelField;
class ProgressWindow;
class DecoderWindow;
class FoldWindow;
class OverviewWindow;
class GuideWindow;
class ProfileWindow;
struct ProfileInputs;
class CoverageWindow;
class PickWindow;
struct PickedPair;

// The coverage window's own inputs as a design file keeps them, and back.
CoverageInputs CoverageInputsOf(const CoverageWindow& window);
void ApplyCoverageInputs(CoverageWindow* window, const CoverageInputs& inputs);

class DesignWindow : public QMainWindow {
  Q_OBJECT

 public:
  explicit DesignWindow(QWidget* parent = nullptr);
  ~DesignWindow() override;

  // One search's random stream continues the previous one's; tests may
  // replace the clock to run searches without waiting. A search runs on a
  // thread of its own, and a copy of the clock is read there.
  void setSearchClock(std::function<double()> clock) { searchClock_ = std::move(clock); }

  // The reaction conditions as the window holds them now.
  ReactionConditions conditions() const;

  // The whole window without scrolling, as far as the screen allows.
  QSize sizeHint() const override;

  // The menu items of the Commands menu, in menu order.
  const std::vector<QAction*>& commandActions() const { return commandActions_; }

  // design_files.cpp: design files, the close prompt, recovery and exports.
  // Every stored input as the window holds it now.
  Design design() const;
  // Puts a design into the window; derived results are computed again.
  void applyDesign(const Design& design);
  // Opens a design file; a file that cannot be read or is no design gets a
  // message and leaves the window as it was.
  bool openDesignFile(const QString& path);
  // Saves atomically; a failure gets a message and keeps the unsaved mark.
  bool saveDesignFile(const QString& path);
  QString designPath() const { return designPath_; }
  // Asks Save / Discard / Cancel when there are unsaved changes; false when
  // the user cancels (or the save fails).
  bool settleUnsavedChanges();
  // The copy written while there are unsaved changes.
  static QString RecoveryPath();
  // A failure is said once until a copy is written again; false then.
  bool writeRecoveryCopy();
  // Offers to restore the copy a crashed run left behind.
  void offerRecovery();
  // Writes the primers for ordering under their names, CSV or FASTA.
  bool writeOrderFile(const QString& path, bool fasta);
  // Writes the report of the design as PDF (a ".pdf" name) or HTML.
  bool writeReport(const QString& path);
  // The order sheet's scale and purification, last chosen in its dialog.
  QString orderScale() const { return orderScale_; }
  QString orderPurification() const { return orderPurification_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  // design_window.cpp
  QWidget* buildControls();
  QLayout* buildSequenceColumn();
  QLayout* buildConditionsColumn();
  QLayout* buildCodonColumn();
  void buildMenus();
  // design_files.cpp
  void setUpFiles();
  void newDesign();
  void openDesign();
  bool saveDesign();
  bool saveDesignAs();
  void exportOrderSheet();
  void exportReport();
  // Puts `path` first in Open Recent, or takes it off.
  void rememberRecent(const QString& path, bool keep = true);
  void fillRecentMenu();
  void markModified();
  // The window holds the design at `path` (empty: untitled) as saved.
  void settle(const QString& path);
  // The unsaved mark and the title that shows it with the file's name.
  void setModified(bool modified);
  void showFileMessage(const QString& text);
  // design_report.cpp: the values the report prints, computed for the
  // primers and conditions the window holds now.
  struct ReportValues;
  ReportValues reportValues() const;
  // The report's page; the chart is the image at chartSource.
  QString reportHtml(const ReportValues& values, const QString& chartSource,
                     const QString& profileSentence);
  // The target-coverage summary for the report, empty while no target set is loaded.
  QString coverageReportHtml() const;
  void writeCodonDisplay(int code);

  // design_wiring.cpp: the change handlers and the command actions.
  void wire();
  void onAminoAcidsChanged();
  void onForwardPrimerChanged();
  void onReversePrimerChanged();
  void onResultChanged(int index);  // 0..3 for Text6..Text9
  void onConditionChanged(TextField* field, bool strictlyPositive);
  void onMethodOrApplicationClicked();
  void onProductLengthChanged();
  void onThresholdChanged();
  void onCodeNumberChanged();
  void selectGeneticCode(int listPosition);
  void reverseTranslate();
  void forwardTranslate();
  void forwardToReverse();
  void reverseToForward();
  void deleteGaps(TextField* primer);
  void convertPrimer(int optionIndex);  // 0..3 for Option1..Option4
  void clearConversionOptions();
  void searchDimersButton();
  void annealingTemperature();
  void clearNotes();
  void openDecoder();
  void openFoldWindow();
  void openOverview();
  void openGuide();
  void openAbout();
  void endProgram();
  void searchDimers(bool forward);
  int currentCode() const;
  // The analysis windows: opened from the Analysis menu, told of every change
  // of the primers and the conditions.
  void openProfile();
  void openCoverage();
  void openPick();
  // A pair chosen in the pick window, put in through the design file's path
  // so that every analysis follows it.
  void loadPickedPair(const PickedPair& pair);
  void refreshAnalysisWindows();
  // The lower end of the Ta range once one is shown.
  std::optional<double> taLowest() const;
  // Command12 shows a prompt instead of a range.
  void showTaPrompt(const QString& caption);
  ProfileInputs profileInputs() const;

  // search_run.cpp
  struct SearchRow;
  void runExtremeTmSearch(int row);  // 0..3 for Command6..Command9
  void showSearchResult(TextField* field, QLabel* label, TmKind kind, const ReactionConditions& c,
                        const std::string& sequence);

  // member_range.cpp: the status line.
  void refreshMemberRange();
  QString memberRangeOf(const QString& primerText, const char* name);
  // The last range line of each primer and what it was computed from, so
  // that a keystroke in one primer does not recompute the other's.
  struct MemberRangeCache {
    QString text;
    ReactionConditions conditions;
    QString line;
    bool valid = false;
  };
  std::array<MemberRangeCache, 2> memberRangeCache_;
  // Longest primer whose exact member range is computed on every keystroke.
  static constexpr std::size_t kExactRangeLimit = 200;
  // Longest a primer's exact member range may take, in seconds.
  static constexpr double kExactRangeBudget = 0.005;

  // Text fields.
  TextField* aminoAcidField_;
  TextField* forwardPrimerField_;
  TextField* divalentField_;
  TextField* dntpField_;
  TextField* reversePrimerField_;
  std::array<TextField*, 4> results_;  // Text6, Text7, Text8, Text9
  TextField* notesField_;
  TextField* monovalentField_;
  TextField* primerConcField_;
  TextField* timeLimitField_;
  TextField* productLengthField_;
  TextField* thresholdField_;
  std::array<QLineEdit*, 20> codonBoxes_;  // the codon display, A to Y
  LabelField* codeNumber_;

  QLabel* forwardDegeneracy_;
  QLabel* reverseDegeneracy_;
  std::array<QLabel*, 4> reportLabels_;  // Label8, Label17, Label18, Label19
  QLabel* memberRange_;                  // the status line

  QRadioButton* forwardNToI_;
  QRadioButton* forwardIToN_;
  QRadioButton* reverseNToI_;
  QRadioButton* reverseIToN_;
  QButtonGroup* conversionGroup_;
  QRadioButton* originalMethod_;
  QRadioButton* rychlikMethod_;
  QRadioButton* autoReverseTranslate_;
  QRadioButton* autoForwardTranslate_;
  QRadioButton* noAutoTranslate_;
  QRadioButton* pcrMode_;
  QRadioButton* hybridizationMode_;
  QRadioButton* santaLuciaMethod_;
  QCheckBox* excludeErroneous_;
  QCheckBox* autoDimers_;
  QComboBox* codeList_;

  QPushButton* reverseTranslateButton_;
  QPushButton* decoderButton_;
  QPushButton* forwardTranslateButton_;
  QPushButton* reverseToForwardButton_;
  QPushButton* forwardToReverseButton_;
  std::array<QPushButton*, 4> searchButtons_;  // Command6..Command9
  QPushButton* forwardGapsButton_;
  QPushButton* reverseGapsButton_;
  QPushButton* annealingButton_;
  QPushButton* dimersButton_;
  QPushButton* clearNotesButton_;
  // The range Command12 shows, if it shows one.
  std::optional<TaRange> taRange_;

  std::vector<QAction*> commandActions_;
  QList<QKeySequence> menuKeys_;

  QPointer<DecoderWindow> decoder_;
  QPointer<FoldWindow> foldWindow_;
  QPointer<OverviewWindow> overview_;
  QPointer<GuideWindow> guide_;
  QPointer<ProfileWindow> profile_;
  QPointer<CoverageWindow> coverage_;
  QPointer<PickWindow> pick_;
  ProgressWindow* progress_ = nullptr;

  // design_files.cpp
  QString designPath_;
  bool loading_ = false;  // a design is being put into the window
  QMenu* recentMenu_ = nullptr;
  QTimer* recoveryTimer_ = nullptr;
  bool recoveryFailed_ = false;  // the last recovery copy was not written
  // The inputs of the analysis windows while they are closed, and the names
  // the primers are ordered under.
  ProfileSettings profileSettings_;
  std::optional<double> dimerWindowTa_;
  CoverageInputs coverageSettings_;
  QString forwardName_ = QStringLiteral("forward");
  QString reverseName_ = QStringLiteral("reverse");
  QString orderScale_ = QStringLiteral("25nm");
  QString orderPurification_ = QStringLiteral("STD");

  std::mt19937_64 random_;
  std::function<double()> searchClock_;
};

}  // namespace quillabet::ui
