// The design window: every input and every result of the program is the
// content of one of its controls. The widgets are built in
// design_window.cpp; the wiring of who recomputes what on each change lives
// in design_wiring.cpp; the extreme-Tm search's run control in
// search_run.cpp.
#pragma once

#include <QMainWindow>
#include <QPointer>

#include <array>
#include <functional>
#include <random>

#include "core/search/search.h"
#include "core/thermo/thermo.h"

class QAction;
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
  void buildControls();
  void buildMenus();
  void writeCodonDisplay(int code);
  QPlainTextEdit* multiLine(const char* name, int lines);
  QLineEdit* numberField(const char* name, const QString& text);
  QLabel* label(const char* name, const QString& caption);
  QPushButton* button(const char* name, const QString& caption);
  QRadioButton* option(const char* name, const char* caption, bool checked = false);
  QGroupBox* frame(const char* name, const char* caption,
                   std::initializer_list<QRadioButton*> options, bool vertical);

  // design_wiring.cpp: the change handlers and the command actions.
  void wire();
  void onText1Changed();
  void onText2Changed();
  void onText5Changed();
  void onResultChanged(int index);  // 0..3 for Text6..Text9
  void onConditionChanged(TextField* field, bool strictlyPositive);
  void onMethodOrApplicationClicked();
  void onText14Changed();
  void onText15Changed();
  void onLabel14Changed();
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
  void refreshFoldWindow();
  void openOverview();
  void openGuide();
  void openAbout();
  void endProgram();
  void searchDimers(bool forward);
  int currentCode() const;
  void refreshMemberRange();

  // search_run.cpp
  struct SearchRow;
  void runExtremeTmSearch(int row);  // 0..3 for Command6..Command9
  void showSearchResult(TextField* field, QLabel* label, TmKind kind,
                        const ReactionConditions& c, const std::string& sequence);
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

  // Text fields, by their window names.
  TextField* text1_;
  TextField* text2_;
  TextField* text3_;
  TextField* text4_;
  TextField* text5_;
  std::array<TextField*, 4> results_;  // Text6, Text7, Text8, Text9
  TextField* text10_;
  TextField* text11_;
  TextField* text12_;
  TextField* text13_;
  TextField* text14_;
  TextField* text15_;
  std::array<QLineEdit*, 20> text16_;
  LabelField* label14_;

  QLabel* label24_;
  QLabel* label25_;
  std::array<QLabel*, 4> reportLabels_;  // Label8, Label17, Label18, Label19
  QLabel* memberRange_;                  // the status line

  QRadioButton* option1_;
  QRadioButton* option2_;
  QRadioButton* option3_;
  QRadioButton* option4_;
  QButtonGroup* conversionGroup_;
  QRadioButton* option5_;
  QRadioButton* option6_;
  QRadioButton* option7_;
  QRadioButton* option8_;
  QRadioButton* option9_;
  QRadioButton* option10_;
  QRadioButton* option11_;
  QRadioButton* option12_;
  QCheckBox* check1_;
  QCheckBox* check2_;
  QComboBox* combo1_;

  QPushButton* command1_;
  QPushButton* command2_;
  QPushButton* command3_;
  QPushButton* command4_;
  QPushButton* command5_;
  std::array<QPushButton*, 4> searchButtons_;  // Command6..Command9
  QPushButton* command10_;
  QPushButton* command11_;
  QPushButton* command12_;
  QPushButton* command13_;
  QPushButton* command14_;

  std::vector<QAction*> commandActions_;
  QList<QKeySequence> menuKeys_;

  QPointer<DecoderWindow> decoder_;
  QPointer<FoldWindow> foldWindow_;
  QPointer<OverviewWindow> overview_;
  QPointer<GuideWindow> guide_;
  ProgressWindow* progress_ = nullptr;

  std::mt19937_64 random_;
  std::function<double()> searchClock_;
};

}  // namespace quillabet::ui
