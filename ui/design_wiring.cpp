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
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>

#include <cmath>

#include "core/dimer/dimer.h"
#include "core/genetic/genetic.h"
#include "core/search/search.h"
#include "core/sequence/number.h"
#include "core/sequence/sequence.h"
#include "core/thermo/thermo.h"
#include "ui/about_window.h"
#include "ui/code_list.h"
#include "ui/controls.h"
#include "ui/coverage_window.h"
#include "ui/decoder_window.h"
#include "ui/design_window.h"
#include "ui/fields.h"
#include "ui/fold_window.h"
#include "ui/guide_window.h"
#include "ui/overview_window.h"
#include "ui/pick_window.h"
#include "ui/profile_window.h"

namespace quillabet::ui {
namespace {

// Converts the field's text to the core's string form and parses it with ReadNumber, so every
// numeric input of the window (conditions, threshold, product length) is read by one rule.
double ReadField(const TextField* field) { return ReadNumber(ToCore(field->text())); }

}  // namespace

// Dereferences every control pointer, so it can run only after the controls are built; until it
// runs, writing a field calls no handler.
void DesignWindow::wire() {
  // Nothing runs at start: the fields raise changes only from here on.
  for (TextField* f : {aminoAcidField_, forwardPrimerField_, divalentField_, dntpField_,
                       reversePrimerField_, notesField_, monovalentField_, primerConcField_,
                       timeLimitField_, productLengthField_, thresholdField_}) {
    f->connectChanges();
  }
  // The four result fields are connected in their own loop because they sit in an array; their
  // handler needs the index and is connected below.
  for (TextField* f : results_) f->connectChanges();

  connect(aminoAcidField_, &TextField::changed, this, &DesignWindow::onAminoAcidsChanged);
  connect(forwardPrimerField_, &TextField::changed, this, &DesignWindow::onForwardPrimerChanged);
  // Only the forward primer may translate back into amino acids; both primers update their
  // degeneracy label, dimer notes and member range.
  connect(reversePrimerField_, &TextField::changed, this, &DesignWindow::onReversePrimerChanged);
  for (int i = 0; i < 4; ++i) {
    // The index is captured by value, so each of Text6..Text9 calls the handler with its own
    // position; that position chooses the report label and whether the lowest or highest Tm is
    // reported.
    connect(results_[i], &TextField::changed, this, [this, i] { onResultChanged(i); });
  }
  // Zero is a valid amount for the monovalent, divalent and dNTP fields (false); the primer
  // concentration must be above zero (true).
  connect(monovalentField_, &TextField::changed, this,
          [this] { onConditionChanged(monovalentField_, false); });
  connect(divalentField_, &TextField::changed, this,
          [this] { onConditionChanged(divalentField_, false); });
  connect(dntpField_, &TextField::changed, this, [this] { onConditionChanged(dntpField_, false); });
  connect(primerConcField_, &TextField::changed, this,
          [this] { onConditionChanged(primerConcField_, true); });
  // Connected to clicked, which a user click raises but setChecked does not, so putting a design
  // into the window does not start this handler on its own.
  for (QRadioButton* option :
       {originalMethod_, rychlikMethod_, santaLuciaMethod_, pcrMode_, hybridizationMode_}) {
    connect(option, &QAbstractButton::clicked, this, &DesignWindow::onMethodOrApplicationClicked);
  }
  connect(productLengthField_, &TextField::changed, this, &DesignWindow::onProductLengthChanged);
  connect(thresholdField_, &TextField::changed, this, &DesignWindow::onThresholdChanged);
  connect(codeNumber_, &LabelField::changed, this, &DesignWindow::onCodeNumberChanged);
  // activated is raised only by a choice in the list, not when the current item is set from code.
  connect(codeList_, &QComboBox::activated, this, &DesignWindow::selectGeneticCode);
  // The exclude box has no handler of its own; only the status line's member
  // range follows it at once.
  connect(excludeErroneous_, &QCheckBox::toggled, this, &DesignWindow::refreshMemberRange);

  connect(reverseTranslateButton_, &QPushButton::clicked, this, &DesignWindow::reverseTranslate);
  connect(forwardTranslateButton_, &QPushButton::clicked, this, &DesignWindow::forwardTranslate);
  connect(forwardToReverseButton_, &QPushButton::clicked, this, &DesignWindow::forwardToReverse);
  connect(reverseToForwardButton_, &QPushButton::clicked, this, &DesignWindow::reverseToForward);
  connect(forwardGapsButton_, &QPushButton::clicked, this,
          [this] { deleteGaps(forwardPrimerField_); });
  connect(reverseGapsButton_, &QPushButton::clicked, this,
          [this] { deleteGaps(reversePrimerField_); });
  // idToggled is raised for the option that turns off as well as the one that turns on; only the
  // one turning on converts, which is what lets clearConversionOptions uncheck without converting.
  connect(conversionGroup_, &QButtonGroup::idToggled, this, [this](int id, bool on) {
    if (on) convertPrimer(id);
  });
  for (int i = 0; i < 4; ++i) {
    connect(searchButtons_[i], &QPushButton::clicked, this, [this, i] { runExtremeTmSearch(i); });
  }
  connect(annealingButton_, &QPushButton::clicked, this, &DesignWindow::annealingTemperature);
  connect(dimersButton_, &QPushButton::clicked, this, &DesignWindow::searchDimersButton);
  connect(clearNotesButton_, &QPushButton::clicked, this, &DesignWindow::clearNotes);
  connect(decoderButton_, &QPushButton::clicked, this, &DesignWindow::openDecoder);
}

// ---- Change handlers ------------------------------------------------------

void DesignWindow::onAminoAcidsChanged() {
  if (autoReverseTranslate_->isChecked()) reverseTranslate();
}

void DesignWindow::onForwardPrimerChanged() {
  // Translation comes first: it writes the amino-acid field, whose own handler then runs before
  // the label and the dimer search below.
  if (autoForwardTranslate_->isChecked()) forwardTranslate();
  forwardDegeneracy_->setText(FromCore(FormatDegeneracyLabel(ToCore(forwardPrimerField_->text()))));
  if (autoDimers_->isChecked()) searchDimers(true);
  refreshMemberRange();
}

void DesignWindow::onReversePrimerChanged() {
  reverseDegeneracy_->setText(FromCore(FormatDegeneracyLabel(ToCore(reversePrimerField_->text()))));
  if (autoDimers_->isChecked()) searchDimers(false);
  refreshMemberRange();
}

void DesignWindow::onResultChanged(int index) {
  TextField* field = results_[static_cast<std::size_t>(index)];
  // Result field and report label share one index: 0..3 pair Text6..Text9 with Label8, Label17,
  // Label18, Label19.
  QLabel* report = reportLabels_[static_cast<std::size_t>(index)];
  // Upper-casing raises this handler once more, on the upper-cased text; the
  // outer run then gives the same report.
  field->setText(FromCore(ToUpper(ToCore(field->text()))));
  // The colour is reset before the new text goes in and then set from the report's red flag.
  SetReportColour(report, false);
  const std::string text = ToCore(field->text());
  // Even positions (Text6, Text8) get the lowest Tm; odd ones (Text7, Text9) get the highest.
  const TmKind kind = index % 2 == 0 ? TmKind::Lowest : TmKind::Highest;
  const TmReport tm = FormatTmReport(text, kind, conditions());
  report->setText(FromCore(tm.text));
  SetReportColour(report, tm.red);
  // For an empty field the report is computed but its text is then blanked, so an empty field
  // always leaves an empty label.
  if (text.empty()) report->setText(QString());
}

// An out-of-range value, such as a primer concentration of 0 or a negative salt amount, leaves the
// four Tm reports as they are; the member range is refreshed either way.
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
  // annealingTemperature also refreshes the analysis windows, so the new method or mode reaches
  // them as well.
  annealingTemperature();
  refreshMemberRange();
}

void DesignWindow::onProductLengthChanged() {
  // A new product length drops the shown Ta range, so taLowest gives nothing to the analysis
  // windows until Command12 computes a range again.
  showTaPrompt(QStringLiteral("Ta = ------ C"));
  refreshAnalysisWindows();
}

// Rerunning both primer handlers reruns their dimer searches (when automatic) with the new
// threshold, along with translation, labels and member range.
void DesignWindow::onThresholdChanged() {
  onForwardPrimerChanged();
  onReversePrimerChanged();
}

// When automatic reverse translation is on, it may itself rewrite the forward primer and run that
// field's handler; the forward handler is then run again directly, which also covers an unchanged
// primer.
void DesignWindow::onCodeNumberChanged() {
  onAminoAcidsChanged();
  onForwardPrimerChanged();
}

void DesignWindow::selectGeneticCode(int listPosition) {
  // Positions outside the list, such as -1 for no item, are ignored.
  if (listPosition < 0 || listPosition >= static_cast<int>(GeneticCodes().size())) return;
  const int code = GeneticCodes()[static_cast<std::size_t>(listPosition)].id;
  codeNumber_->setText(QString::number(code));  // runs the Label14 change first
  writeCodonDisplay(code);
}

// ---- Commands ---------------------------------------------------------------

ReactionConditions DesignWindow::conditions() const {
  ReactionConditions c;
  c.monovalent = ReadField(monovalentField_);
  c.divalent = ReadField(divalentField_);
  c.dntp = ReadField(dntpField_);
  c.primerConc = ReadField(primerConcField_);
  // Rychlik wins over SantaLucia when both report checked; with neither checked the method is
  // Original.
  c.method = rychlikMethod_->isChecked()      ? TmMethod::Rychlik
             : santaLuciaMethod_->isChecked() ? TmMethod::SantaLucia
                                              : TmMethod::Original;
  c.application =
      hybridizationMode_->isChecked() ? ApplicationMode::Hybridization : ApplicationMode::Pcr;
  c.excludeErroneous = excludeErroneous_->isChecked();
  return c;
}

int DesignWindow::currentCode() const {
  const double number = ReadNumber(ToCore(codeNumber_->text()));
  // The number is truncated toward zero, so "11.9" gives table 11; any id IsValidCodonTableId
  // rejects falls back to table 1.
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
  const std::string primer = ReverseTranslate(ToCore(aminoAcidField_->text()), currentCode());
  // The label is written here too because the primer field's handler runs only when the text
  // really differs.
  if (!primer.empty()) forwardDegeneracy_->setText(FromCore(FormatDegeneracyLabel(primer)));
  forwardPrimerField_->setText(FromCore(primer));
  // The forward Tm results and their labels are emptied, since they described the previous forward
  // primer.
  results_[0]->setText(QString());
  results_[1]->setText(QString());
  reportLabels_[0]->setText(QString());
  reportLabels_[1]->setText(QString());
}

// Writing the amino-acid field raises onAminoAcidsChanged when the translation differs.
void DesignWindow::forwardTranslate() {
  aminoAcidField_->setText(
      FromCore(ForwardTranslate(ToCore(forwardPrimerField_->text()), currentCode())));
}

namespace {

// The reverse complement of a field's text; characters the core cannot hold
// (beyond Latin-1) keep themselves at their mirrored position.
QString ReverseComplementOf(const QString& text) {
  // Each character above Latin-1 is copied to the mirrored place of the result; for a
  // three-character text with such a character at index 2, result[0] takes it.
  QString result = FromCore(ReverseComplement(ToCore(text)));
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n; ++i) {
    if (text[n - 1 - i].unicode() > 255) result[i] = text[n - 1 - i];
  }
  return result;
}

}  // namespace

void DesignWindow::forwardToReverse() {
  // Only the reverse Tm results (Text8, Text9) are emptied; their labels follow through
  // onResultChanged.
  reversePrimerField_->setText(ReverseComplementOf(forwardPrimerField_->text()));
  results_[2]->setText(QString());
  results_[3]->setText(QString());
}

void DesignWindow::reverseToForward() {
  forwardPrimerField_->setText(ReverseComplementOf(reversePrimerField_->text()));
  results_[0]->setText(QString());
  results_[1]->setText(QString());
}

void DesignWindow::deleteGaps(TextField* primer) {
  // Every '-' is removed; the field's change handler runs only if there was one.
  primer->setText(primer->text().remove(QLatin1Char('-')));
}

void DesignWindow::convertPrimer(int optionIndex) {
  TextField* primer = optionIndex < 2 ? forwardPrimerField_ : reversePrimerField_;
  const std::string text = ToCore(primer->text());
  const bool toInosine = optionIndex % 2 == 0;
  QString converted = FromCore(toInosine ? ConvertNToI(text) : ConvertIToN(text));
  // Keep characters beyond Latin-1 as they were.
  const QString original = primer->text();
  for (qsizetype i = 0; i < original.size(); ++i) {
    // Same rule as ReverseComplementOf, at the same position because conversion keeps the order of
    // characters.
    if (original[i].unicode() > 255) converted[i] = original[i];
  }
  primer->setText(converted);
}

void DesignWindow::searchDimers(bool forward) {
  // The current notes go in with both primers and the threshold; the core's result replaces the
  // notes field whole.
  const std::string notes =
      SearchDimers(forward ? ChangedPrimer::Forward : ChangedPrimer::Reverse,
                   ToCore(forwardPrimerField_->text()), ToCore(reversePrimerField_->text()),
                   ReadField(thresholdField_), ToCore(notesField_->text()));
  notesField_->setText(FromCore(notes));
}

// Runs only with both primers present and automatic dimers off; the box is checked just long
// enough for the two primer handlers to run the forward search and then the reverse one.
void DesignWindow::searchDimersButton() {
  if (forwardPrimerField_->text().isEmpty() || reversePrimerField_->text().isEmpty() ||
      autoDimers_->isChecked())
    return;
  autoDimers_->setChecked(true);
  onForwardPrimerChanged();
  onReversePrimerChanged();
  autoDimers_->setChecked(false);
}

void DesignWindow::annealingTemperature() {
  // Built from the lowest forward and lowest reverse Tm (Text6, Text8); when the core gives no
  // range, the previous range and caption stay as they were.
  if (const auto range =
          AnnealingTemperatureRange(ToCore(results_[0]->text()), ToCore(results_[2]->text()),
                                    ReadField(productLengthField_), conditions())) {
    taRange_ = range;
    annealingButton_->setText(FromCore(FormatTaRange(*range)));
  }
  refreshAnalysisWindows();
}

void DesignWindow::showTaPrompt(const QString& caption) {
  // Clearing taRange_ is what makes taLowest empty while the prompt is shown.
  taRange_.reset();
  annealingButton_->setText(caption);
}

void DesignWindow::clearNotes() {
  notesField_->setText(QString());
  // repaint draws the emptied field at once instead of at the next event-loop pass.
  notesField_->widget()->repaint();
}

void DesignWindow::openDecoder() {
  // The decoder has no parent and is reused while it exists; the QPointer turns null once it is
  // deleted, and the next call builds a new one.
  if (!decoder_) {
    decoder_ = new DecoderWindow;
    decoder_->setWindowIcon(windowIcon());
  }
  ShowCentred(decoder_);
}

void DesignWindow::openProfile() {
  // profileSettings_ keeps the window's own inputs while no window exists; they are put in when
  // one is built, and each edit is copied back and marks the design unsaved.
  if (!profile_) {
    profile_ = new ProfileWindow(this);
    profile_->setWindowIcon(windowIcon());
    // Its own inputs belong to the design.
    profile_->setSettings(profileSettings_);
    connect(profile_, &ProfileWindow::settingsEdited, this, [this] {
      profileSettings_ = profile_->settings();
      markModified();
    });
  }
  refreshAnalysisWindows();
  ShowCentred(profile_);
}

std::optional<double> DesignWindow::taLowest() const {
  // An infinite lower end counts as no Ta.
  if (taRange_ && std::isfinite(taRange_->low)) return taRange_->low;
  return std::nullopt;
}

ProfileInputs DesignWindow::profileInputs() const {
  return {forwardPrimerField_->text(), reversePrimerField_->text(), conditions(), taLowest()};
}

void DesignWindow::refreshAnalysisWindows() {
  // With no analysis window open nothing is computed; each open window then gets the current
  // primers and conditions.
  if (!profile_ && !foldWindow_ && !coverage_ && !pick_) return;
  const std::optional<double> taLowest = this->taLowest();
  const QString forward = forwardPrimerField_->text(), reverse = reversePrimerField_->text();
  if (profile_) profile_->setInputs(profileInputs());
  if (foldWindow_) foldWindow_->setInputs(forward, reverse, conditions(), taLowest);
  if (coverage_) coverage_->setPrimers(forward, reverse, conditions());
  if (pick_) pick_->setConditions(conditions());
}

CoverageInputs CoverageInputsOf(const CoverageWindow& window) {
  const CoverageRules rules = window.rules();
  // The length limits are narrowed from std::size_t to int for the design file;
  // ApplyCoverageInputs widens them again.
  return {window.targetPath().toStdString(), rules.mismatches, rules.threePrimeExact,
          int(rules.minLength), int(rules.maxLength)};
}

void ApplyCoverageInputs(CoverageWindow* window, const CoverageInputs& inputs) {
  CoverageRules rules;
  rules.mismatches = inputs.mismatches;
  rules.threePrimeExact = inputs.threePrimeExact;
  rules.minLength = std::size_t(inputs.minLength);
  rules.maxLength = std::size_t(inputs.maxLength);
  window->setRules(rules);
  const QString path = QString::fromStdString(inputs.targetPath);
  // setTargetPath is skipped when the path already matches.
  if (window->targetPath() != path) window->setTargetPath(path);
}

void DesignWindow::openCoverage() {
  if (!coverage_) {
    coverage_ = new CoverageWindow(this);
    coverage_->setWindowIcon(windowIcon());
    // Its own inputs belong to the design.
    ApplyCoverageInputs(coverage_, coverageSettings_);
    connect(coverage_, &CoverageWindow::inputsEdited, this, [this] {
      coverageSettings_ = CoverageInputsOf(*coverage_);
      markModified();
    });
  }
  refreshAnalysisWindows();
  ShowCentred(coverage_);
}

void DesignWindow::openPick() {
  if (!pick_) {
    pick_ = new PickWindow(this);
    pick_->setWindowIcon(windowIcon());
    // The genetic code is handed over only here, at creation; later refreshes pass only the
    // conditions.
    pick_->setGeneticCode(currentCode());
    connect(pick_, &PickWindow::pairChosen, this, &DesignWindow::loadPickedPair);
  }
  refreshAnalysisWindows();
  ShowCentred(pick_);
}

void DesignWindow::openFoldWindow() {
  if (!foldWindow_) {
    foldWindow_ = new FoldWindow;
    // Deleted when closed, so the next open builds a new window and restores the stored
    // temperature.
    foldWindow_->setAttribute(Qt::WA_DeleteOnClose);
    foldWindow_->setWindowIcon(windowIcon());
    refreshAnalysisWindows();
    // A temperature typed there belongs to the design.
    if (dimerWindowTa_) foldWindow_->annealing()->setValue(*dimerWindowTa_);
    connect(foldWindow_->annealing(), &QDoubleSpinBox::valueChanged, this, [this](double ta) {
      // An unchanged value does not mark the design unsaved.
      if (dimerWindowTa_ == ta) return;
      dimerWindowTa_ = ta;
      markModified();
    });
  }
  refreshAnalysisWindows();
  ShowCentred(foldWindow_);
}

void DesignWindow::openOverview() {
  if (!overview_) overview_ = new OverviewWindow;
  ShowCentred(overview_);
}

void DesignWindow::openGuide() {
  if (!guide_) {
    // The guide gets a callback that hides the overview window when one exists.
    guide_ = new GuideWindow([this] {
      if (overview_) overview_->hide();
    });
  }
  ShowCentred(guide_);
}

void DesignWindow::openAbout() {
  // A new About window is built on every call and deleted when it closes.
  auto* about = new AboutWindow(this);
  about->setAttribute(Qt::WA_DeleteOnClose);
  ShowCentred(about);
}

void DesignWindow::endProgram() {
  // Every other window goes with it; only unsaved changes are asked about.
  if (!settleUnsavedChanges()) return;
  // Clearing the mark after settling keeps the close events raised by closeAllWindows, including
  // this window's own closeEvent, from asking again.
  setModified(false);
  QApplication::closeAllWindows();
  QApplication::quit();
}

void DesignWindow::closeEvent(QCloseEvent* event) {
  // Closing the design window by its frame ends the program like "End".
  if (!settleUnsavedChanges()) {
    event->ignore();
    return;
  }
  // Marks the window as holding the design at designPath_ as saved.
  settle(designPath_);
  // The casts give the list one element type; child windows without a parent would otherwise stay
  // open after this one.
  for (QWidget* w :
       {static_cast<QWidget*>(decoder_.data()), static_cast<QWidget*>(overview_.data()),
        static_cast<QWidget*>(guide_.data()), static_cast<QWidget*>(foldWindow_.data()),
        static_cast<QWidget*>(profile_.data()), static_cast<QWidget*>(coverage_.data()),
        static_cast<QWidget*>(pick_.data())}) {
    if (w) w->close();
  }
  event->accept();
}

}  // namespace quillabet::ui
