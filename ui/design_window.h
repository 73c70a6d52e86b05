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
#include <random>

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

namespace quillabet::ui {

class TextField;
class LabelField;
class ProgressWindow;
class DecoderWindow;
class FoldWindow;
class OverviewWindow;
class GuideWindow;
class ProfileWindow;
class CoverageWindow;

class DesignWindow : public QMainWindow {
  Q_OBJECT

 public:
  explicit DesignWindow(QWidget* parent = nullptr);
  ~DesignWindow() override;

  // One search's random stream continues the previous one's; tests may
  // replace the clock to run searches without waiting.
  void setSearchClock(std::function<double()> clock) { searchClock_ = std::move(clock); }

  // The reaction conditions as the window holds them now.
  ReactionConditions conditions() const;

  // The whole window without scrolling, as far as the screen allows.
  QSize sizeHint() const override;

  // The menu items of the Commands menu, in menu order.
  const std::vector<QAction*>& commandActions() const { return commandActions_; }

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
  void refreshAnalysisWindows();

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

  std::vector<QAction*> commandActions_;
  QList<QKeySequence> menuKeys_;

  QPointer<DecoderWindow> decoder_;
  QPointer<FoldWindow> foldWindow_;
  QPointer<OverviewWindow> overview_;
  QPointer<GuideWindow> guide_;
  QPointer<ProfileWindow> profile_;
  QPointer<CoverageWindow> coverage_;
  ProgressWindow* progress_ = nullptr;

  std::mt19937_64 random_;
  std::function<double()> searchClock_;
};

}  // namespace quillabet::ui
