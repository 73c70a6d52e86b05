// Who recomputes what: every change event of the design window, its guard
// and the handlers it runs, in order. Handlers read fields, call the core and
// write fields; a write raises the written field's change before it returns,
// and only when the content really changes, which is what ends the cascades.
#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>

#include "core/dimer/dimer.h"
#include "core/genetic/genetic.h"
#include "core/search/search.h"
#include "core/sequence/number.h"
#include "core/sequence/sequence.h"
#include "core/thermo/thermo.h"
#include "ui/code_list.h"
#include "ui/decoder_window.h"
#include "ui/fold_window.h"
#include "ui/design_window.h"
#include "ui/fields.h"
#include "ui/help_windows.h"
#include "ui/icon.h"

namespace quillabet::ui {
namespace {

double ReadField(const TextField* field) { return ReadNumber(ToCore(field->text())); }

}  // namespace

void DesignWindow::wire() {
  // Nothing runs at start: the fields raise changes only from here on.
  for (TextField* f : {text1_, text2_, text3_, text4_, text5_, text10_, text11_, text12_,
                       text13_, text14_, text15_}) {
    f->connectChanges();
  }
  for (TextField* f : results_) f->connectChanges();

  connect(text1_, &TextField::changed, this, &DesignWindow::onText1Changed);
  connect(text2_, &TextField::changed, this, &DesignWindow::onText2Changed);
  connect(text5_, &TextField::changed, this, &DesignWindow::onText5Changed);
  for (int i = 0; i < 4; ++i) {
    connect(results_[i], &TextField::changed, this, [this, i] { onResultChanged(i); });
  }
  connect(text11_, &TextField::changed, this, [this] { onConditionChanged(text11_, false); });
  connect(text3_, &TextField::changed, this, [this] { onConditionChanged(text3_, false); });
  connect(text4_, &TextField::changed, this, [this] { onConditionChanged(text4_, false); });
  connect(text12_, &TextField::changed, this, [this] { onConditionChanged(text12_, true); });
  for (QRadioButton* option : {option5_, option6_, option12_, option10_, option11_}) {
    connect(option, &QAbstractButton::clicked, this, &DesignWindow::onMethodOrApplicationClicked);
  }
  connect(text14_, &TextField::changed, this, &DesignWindow::onText14Changed);
  connect(text15_, &TextField::changed, this, &DesignWindow::onText15Changed);
  connect(label14_, &LabelField::changed, this, &DesignWindow::onLabel14Changed);
  connect(combo1_, &QComboBox::activated, this, &DesignWindow::selectGeneticCode);
  // The exclude box has no handler of its own; only the member range, which
  // is no field of the specified window, follows it at once.
  connect(check1_, &QCheckBox::toggled, this, &DesignWindow::refreshMemberRange);

  connect(command1_, &QPushButton::clicked, this, &DesignWindow::reverseTranslate);
  connect(command3_, &QPushButton::clicked, this, &DesignWindow::forwardTranslate);
  connect(command5_, &QPushButton::clicked, this, &DesignWindow::forwardToReverse);
  connect(command4_, &QPushButton::clicked, this, &DesignWindow::reverseToForward);
  connect(command10_, &QPushButton::clicked, this, [this] { deleteGaps(text2_); });
  connect(command11_, &QPushButton::clicked, this, [this] { deleteGaps(text5_); });
  connect(conversionGroup_, &QButtonGroup::idToggled, this, [this](int id, bool on) {
    if (on) convertPrimer(id);
  });
  for (int i = 0; i < 4; ++i) {
    connect(searchButtons_[i], &QPushButton::clicked, this, [this, i] { runExtremeTmSearch(i); });
  }
  connect(command12_, &QPushButton::clicked, this, &DesignWindow::annealingTemperature);
  connect(command13_, &QPushButton::clicked, this, &DesignWindow::searchDimersButton);
  connect(command14_, &QPushButton::clicked, this, &DesignWindow::clearNotes);
  connect(command2_, &QPushButton::clicked, this, &DesignWindow::openDecoder);

  // A menu item runs exactly the handler of its button.
  const std::vector<std::function<void()>> menuActions = {
      [this] { reverseTranslate(); },
      [this] { forwardTranslate(); },
      [this] { deleteGaps(text2_); },
      [this] { deleteGaps(text5_); },
      [this] { forwardToReverse(); },
      [this] { reverseToForward(); },
      [this] { runExtremeTmSearch(0); },
      [this] { runExtremeTmSearch(1); },
      [this] { runExtremeTmSearch(2); },
      [this] { runExtremeTmSearch(3); },
      [this] { option1_->setChecked(true); },
      [this] { option2_->setChecked(true); },
      [this] { option3_->setChecked(true); },
      [this] { option4_->setChecked(true); },
      [this] { openDecoder(); },
  };
  for (std::size_t i = 0; i < commandActions_.size(); ++i) {
    connect(commandActions_[i], &QAction::triggered, this, menuActions[i]);
  }
  connect(findChild<QAction*>(QStringLiteral("ex")), &QAction::triggered, this,
          &DesignWindow::openOverview);
  connect(findChild<QAction*>(QStringLiteral("if")), &QAction::triggered, this,
          &DesignWindow::openGuide);
  connect(findChild<QAction*>(QStringLiteral("g")), &QAction::triggered, this,
          &DesignWindow::openAbout);
  connect(findChild<QAction*>(QStringLiteral("dimersHairpins")), &QAction::triggered, this,
          &DesignWindow::openFoldWindow);
  // After the handlers above, so that the check sees the fields they leave.
  for (TextField* f : {text2_, text5_, text11_, text3_, text4_, text12_}) {
    connect(f, &TextField::changed, this, &DesignWindow::refreshFoldWindow);
  }
  connect(findChild<QAction*>(QStringLiteral("e")), &QAction::triggered, this,
          &DesignWindow::endProgram);
}

// ---- Change handlers ------------------------------------------------------

void DesignWindow::onText1Changed() {
  if (option7_->isChecked()) reverseTranslate();
}

void DesignWindow::onText2Changed() {
  if (option8_->isChecked()) forwardTranslate();
  label24_->setText(FromCore(FormatDegeneracyLabel(ToCore(text2_->text()))));
  if (check2_->isChecked()) searchDimers(true);
  refreshMemberRange();
}

void DesignWindow::onText5Changed() {
  label25_->setText(FromCore(FormatDegeneracyLabel(ToCore(text5_->text()))));
  if (check2_->isChecked()) searchDimers(false);
  refreshMemberRange();
}

void DesignWindow::onResultChanged(int index) {
  TextField* field = results_[static_cast<std::size_t>(index)];
  QLabel* report = reportLabels_[static_cast<std::size_t>(index)];
  // Upper-casing raises this handler once more, on the upper-cased text; the
  // outer run then gives the same report.
  field->setText(FromCore(ToUpper(ToCore(field->text()))));
  SetReportColour(report, false);
  const std::string text = ToCore(field->text());
  const TmKind kind = index % 2 == 0 ? TmKind::Lowest : TmKind::Highest;
  const TmReport tm = FormatTmReport(text, kind, conditions());
  report->setText(FromCore(tm.text));
  SetReportColour(report, tm.red);
  if (text.empty()) report->setText(QString());
}

void DesignWindow::onConditionChanged(TextField* field, bool strictlyPositive) {
  const double value = ReadField(field);
  const bool passes = strictlyPositive ? value > 0 : value >= 0;
  if (passes) {
    for (int i = 0; i < 4; ++i) onResultChanged(i);
  }
  refreshMemberRange();
}

void DesignWindow::onMethodOrApplicationClicked() {
  for (int i = 0; i < 4; ++i) onResultChanged(i);
  annealingTemperature();
  refreshMemberRange();
}

void DesignWindow::onText14Changed() { command12_->setText(QStringLiteral("Ta = ------ C")); }

void DesignWindow::onText15Changed() {
  onText2Changed();
  onText5Changed();
}

void DesignWindow::onLabel14Changed() {
  onText1Changed();
  onText2Changed();
}

void DesignWindow::selectGeneticCode(int listPosition) {
  if (listPosition < 0 || listPosition >= static_cast<int>(GeneticCodes().size())) return;
  const int code = GeneticCodes()[static_cast<std::size_t>(listPosition)].id;
  label14_->setText(QString::number(code));  // runs the Label14 change first
  writeCodonDisplay(code);
}

// ---- Commands ---------------------------------------------------------------

ReactionConditions DesignWindow::conditions() const {
  ReactionConditions c;
  c.Monovalent = ReadField(text11_);
  c.Divalent = ReadField(text3_);
  c.Dntp = ReadField(text4_);
  c.PrimerConc = ReadField(text12_);
  c.Method = option6_->isChecked()    ? TmMethod::Rychlik
             : option12_->isChecked() ? TmMethod::SantaLucia
                                      : TmMethod::Original;
  c.Application = option11_->isChecked() ? ApplicationMode::Hybridization : ApplicationMode::Pcr;
  c.ExcludeErroneous = check1_->isChecked();
  return c;
}

int DesignWindow::currentCode() const {
  const double number = ReadNumber(ToCore(label14_->text()));
  const int code = static_cast<int>(number);
  return IsValidCodonTableId(code) ? code : 1;
}

void DesignWindow::clearConversionOptions() {
  // Deselecting runs no conversion (only a selection does).
  conversionGroup_->setExclusive(false);
  for (QAbstractButton* b : conversionGroup_->buttons()) b->setChecked(false);
  conversionGroup_->setExclusive(true);
}

void DesignWindow::reverseTranslate() {
  clearConversionOptions();
  const std::string primer = ReverseTranslate(ToCore(text1_->text()), currentCode());
  if (!primer.empty()) label24_->setText(FromCore(FormatDegeneracyLabel(primer)));
  text2_->setText(FromCore(primer));
  results_[0]->setText(QString());
  results_[1]->setText(QString());
  reportLabels_[0]->setText(QString());
  reportLabels_[1]->setText(QString());
}

void DesignWindow::forwardTranslate() {
  text1_->setText(FromCore(ForwardTranslate(ToCore(text2_->text()), currentCode())));
}

namespace {

// The reverse complement of a field's text; characters the core cannot hold
// (beyond Latin-1) keep themselves at their mirrored position.
QString ReverseComplementOf(const QString& text) {
  QString result = FromCore(ReverseComplement(ToCore(text)));
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n; ++i) {
    if (text[n - 1 - i].unicode() > 255) result[i] = text[n - 1 - i];
  }
  return result;
}

}  // namespace

void DesignWindow::forwardToReverse() {
  text5_->setText(ReverseComplementOf(text2_->text()));
  results_[2]->setText(QString());
  results_[3]->setText(QString());
}

void DesignWindow::reverseToForward() {
  text2_->setText(ReverseComplementOf(text5_->text()));
  results_[0]->setText(QString());
  results_[1]->setText(QString());
}

void DesignWindow::deleteGaps(TextField* primer) {
  primer->setText(primer->text().remove(QLatin1Char('-')));
}

void DesignWindow::convertPrimer(int optionIndex) {
  TextField* primer = optionIndex < 2 ? text2_ : text5_;
  const std::string text = ToCore(primer->text());
  const bool toInosine = optionIndex % 2 == 0;
  QString converted = FromCore(toInosine ? ConvertNToI(text) : ConvertIToN(text));
  // Keep characters beyond Latin-1 as they were.
  const QString original = primer->text();
  for (qsizetype i = 0; i < original.size(); ++i) {
    if (original[i].unicode() > 255) converted[i] = original[i];
  }
  primer->setText(converted);
}

void DesignWindow::searchDimers(bool forward) {
  const std::string notes = SearchDimers(
      forward ? ChangedPrimer::Forward : ChangedPrimer::Reverse, ToCore(text2_->text()),
      ToCore(text5_->text()), ReadField(text15_), ToCore(text10_->text()));
  text10_->setText(FromCore(notes));
}

void DesignWindow::searchDimersButton() {
  if (text2_->text().isEmpty() || text5_->text().isEmpty() || check2_->isChecked()) return;
  check2_->setChecked(true);
  onText2Changed();
  onText5Changed();
  check2_->setChecked(false);
}

void DesignWindow::annealingTemperature() {
  const auto caption = AnnealingTemperatureCaption(
      ToCore(results_[0]->text()), ToCore(results_[2]->text()), ReadField(text14_), conditions());
  if (caption) command12_->setText(FromCore(*caption));
}

void DesignWindow::clearNotes() {
  text10_->setText(QString());
  text10_->widget()->repaint();
}

void DesignWindow::openFoldWindow() {
  if (!foldWindow_) {
    foldWindow_ = new FoldWindow;
    foldWindow_->setAttribute(Qt::WA_DeleteOnClose);
    foldWindow_->setWindowIcon(windowIcon());
  }
  refreshFoldWindow();
  ShowCentred(foldWindow_);
}

void DesignWindow::refreshFoldWindow() {
  if (foldWindow_) foldWindow_->setInputs(text2_->text(), text5_->text(), conditions());
}

void DesignWindow::openDecoder() {
  if (!decoder_) {
    decoder_ = new DecoderWindow;
    decoder_->setWindowIcon(windowIcon());
  }
  ShowCentred(decoder_);
}

void DesignWindow::openOverview() {
  if (!overview_) overview_ = new OverviewWindow;
  ShowCentred(overview_);
}

void DesignWindow::openGuide() {
  if (!guide_) {
    guide_ = new GuideWindow([this] {
      if (overview_) overview_->hide();
    });
  }
  ShowCentred(guide_);
}

void DesignWindow::openAbout() {
  auto* about = new AboutWindow(this);
  about->setAttribute(Qt::WA_DeleteOnClose);
  ShowCentred(about);
}

void DesignWindow::endProgram() {
  // Ends at once: every other window goes with it, nothing is asked.
  QApplication::closeAllWindows();
  QApplication::quit();
}

void DesignWindow::closeEvent(QCloseEvent* event) {
  // Closing the design window by its frame ends the program like "End".
  for (QWidget* w : {static_cast<QWidget*>(decoder_.data()), static_cast<QWidget*>(overview_.data()),
                     static_cast<QWidget*>(guide_.data()), static_cast<QWidget*>(foldWindow_.data())}) {
    if (w) w->close();
  }
  event->accept();
}

}  // namespace quillabet::ui
