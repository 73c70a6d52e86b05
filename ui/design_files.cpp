// Design files: the File menu, saving and opening, the unsaved mark and the
// close prompt, the recovery copy, and the order sheet and report exports.
#include <signal.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>
#include <cerrno>

#include "core/design/design.h"
#include "core/design/order.h"
#include "core/genetic/genetic.h"
#include "core/sequence/sequence.h"
#include "ui/code_list.h"
#include "ui/coverage_window.h"
#include "ui/design_window.h"
#include "ui/fields.h"
#include "ui/file_writing.h"
#include "ui/fold_window.h"
#include "ui/pick_window.h"
#include "ui/profile_window.h"

namespace quillabet::ui {
namespace {

// Open Recent keeps at most this many paths; rememberRecent drops the oldest beyond it.
constexpr int kRecentCount = 10;
// While the design has unsaved changes, the recovery copy is rewritten every 60 * 1000 ms, one
// minute.
constexpr int kRecoveryIntervalMs = 60 * 1000;
// Far larger than any design; a bigger file was chosen by mistake.
constexpr qint64 kLargestDesign = 16 * 1024 * 1024;
// Settings key under which the recent paths are stored as a string list, newest first.
const char* const kRecentKey = "recentDesigns";
// Filter for the open and save dialogs; the second entry lets any file be chosen.
const char* const kDesignFilter = "Quillabet designs (*.quillabet);;All files (*)";

// A field's text as the file keeps it: UTF-8, "\n" line breaks.
std::string Stored(const TextField* field) {
  // Only CRLF pairs are replaced, so "a\r\nb" is kept as "a\nb" while a lone CR stays as typed.
  return field->text().replace(QStringLiteral("\r\n"), QStringLiteral("\n")).toStdString();
}

QString Shown(const std::string& text) { return QString::fromStdString(text); }

// The recovery copies other runs left behind: their process is gone.
QStringList OrphanedRecoveryCopies() {
  // Copies are looked for beside this run's own recovery path, in the application's data folder.
  const QDir dir(QFileInfo(DesignWindow::RecoveryPath()).absolutePath());
  QStringList orphans;
  for (const QFileInfo& info :
       dir.entryInfoList({QStringLiteral("recovery-*.quillabet")}, QDir::Files, QDir::Time)) {
    bool ok = false;
    // completeBaseName of recovery-123.quillabet is recovery-123, and mid(9) drops the
    // nine-character prefix, leaving 123; a name whose rest is not a number is skipped.
    const qint64 pid = info.completeBaseName().mid(9).toLongLong(&ok);
    // This run's own copy is never counted as an orphan.
    if (!ok || pid == QCoreApplication::applicationPid()) continue;
    // kill with signal 0 only tests for the process; success means the run that wrote the copy
    // still lives, so its copy is left alone. The range check keeps the value inside pid_t before
    // the call.
    if (pid > 0 && pid < (1LL << 31) && ::kill(static_cast<pid_t>(pid), 0) == 0) continue;
    // A failure other than ESRCH, such as lacking permission, still means the process exists; only
    // a missing process, or a pid outside the range, makes the copy an orphan.
    if (pid > 0 && pid < (1LL << 31) && errno != ESRCH) continue;
    orphans << info.absoluteFilePath();
  }
  // The list keeps the QDir::Time order, newest first, which offerRecovery relies on when it takes
  // the first entry.
  return orphans;
}

}  // namespace

// ---- The window's inputs -----------------------------------------------------

Design DesignWindow::design() const {
  // Builds the stored form of the window from the widgets, the primer names and the side windows'
  // settings; saving, the recovery copy and loadPickedPair all start from it.
  Design d;
  d.aminoAcids = Stored(aminoAcidField_);
  // The reverse-translation button wins if both are checked; with neither, the mode is None.
  d.autoTranslation = autoReverseTranslate_->isChecked()   ? AutoTranslation::AminoAcidsToForward
                      : autoForwardTranslate_->isChecked() ? AutoTranslation::ForwardToAminoAcids
                                                           : AutoTranslation::None;
  d.forward = Stored(forwardPrimerField_);
  d.reverse = Stored(reversePrimerField_);
  d.forwardName = forwardName_.toStdString();
  d.reverseName = reverseName_.toStdString();
  // results_ and d.results are walked by the same index, so both must have the same count.
  for (std::size_t i = 0; i < results_.size(); ++i) d.results[i] = Stored(results_[i]);
  d.seekingTime = Stored(timeLimitField_);
  d.code = currentCode();
  // checkedId is -1 when no conversion is chosen, which falls to None.
  switch (conversionGroup_->checkedId()) {
    case 0: d.conversion = PrimerConversion::ForwardNToI; break;
    case 1: d.conversion = PrimerConversion::ForwardIToN; break;
    case 2: d.conversion = PrimerConversion::ReverseNToI; break;
    case 3: d.conversion = PrimerConversion::ReverseIToN; break;
    default: d.conversion = PrimerConversion::None;
  }
  const ReactionConditions c = conditions();
  d.method = c.method;
  d.application = c.application;
  d.excludeErroneous = c.excludeErroneous;
  d.monovalent = Stored(monovalentField_);
  d.divalent = Stored(divalentField_);
  d.dntp = Stored(dntpField_);
  d.primer = Stored(primerConcField_);
  d.productLength = Stored(productLengthField_);
  d.autoDimers = autoDimers_->isChecked();
  d.dimerThreshold = Stored(thresholdField_);
  // A search of both lowest members makes the button ready.
  d.ta = taRange_                        ? TaState::Shown
         : annealingButton_->isEnabled() ? TaState::Ready
                                         : TaState::NotReady;
  d.taShown = taRange_;
  d.notes = Stored(notesField_);
  // An open profile window holds the live settings; otherwise the copy kept by the last
  // applyDesign is saved, and the coverage settings below follow the same rule.
  d.profile = profile_ ? profile_->settings() : profileSettings_;
  d.dimerWindowTa = dimerWindowTa_;
  d.coverage = coverage_ ? CoverageInputsOf(*coverage_) : coverageSettings_;
  return d;
}

void DesignWindow::applyDesign(const Design& d) {
  // While this is set, markModified ignores the change signals that the writes below fire, so
  // opening a file does not mark it unsaved.
  loading_ = true;
  // Nothing translates or searches dimers while the fields are written, so
  // that each field gets exactly its stored text; the choices come last.
  noAutoTranslate_->setChecked(true);
  autoDimers_->setChecked(false);
  clearConversionOptions();

  // The conditions first: the reports of the results depend on them.
  (d.method == TmMethod::Rychlik      ? rychlikMethod_
   : d.method == TmMethod::SantaLucia ? santaLuciaMethod_
                                      : originalMethod_)
      ->setChecked(true);
  (d.application == ApplicationMode::Hybridization ? hybridizationMode_ : pcrMode_)
      ->setChecked(true);
  excludeErroneous_->setChecked(d.excludeErroneous);
  monovalentField_->setText(Shown(d.monovalent));
  divalentField_->setText(Shown(d.divalent));
  dntpField_->setText(Shown(d.dntp));
  primerConcField_->setText(Shown(d.primer));

  codeNumber_->setText(QString::number(d.code));
  writeCodonDisplay(d.code);
  int listPosition = -1;  // the Standard code shows the list's prompt, as at start
  // The search is skipped for code 1 and leaves -1 for a code absent from the list; the list shows
  // its prompt in both cases.
  for (std::size_t i = 0; d.code != 1 && i < GeneticCodes().size(); ++i) {
    if (GeneticCodes()[i].id == d.code) listPosition = static_cast<int>(i);
  }
  codeList_->setCurrentIndex(listPosition);

  thresholdField_->setText(Shown(d.dimerThreshold));
  aminoAcidField_->setText(Shown(d.aminoAcids));
  forwardPrimerField_->setText(Shown(d.forward));
  reversePrimerField_->setText(Shown(d.reverse));
  for (std::size_t i = 0; i < results_.size(); ++i) results_[i]->setText(Shown(d.results[i]));
  timeLimitField_->setText(Shown(d.seekingTime));
  productLengthField_->setText(Shown(d.productLength));
  notesField_->setText(Shown(d.notes));

  // What follows from the texts, whether or not a write changed them.
  forwardDegeneracy_->setText(FromCore(FormatDegeneracyLabel(ToCore(forwardPrimerField_->text()))));
  reverseDegeneracy_->setText(FromCore(FormatDegeneracyLabel(ToCore(reversePrimerField_->text()))));
  // Each of the four result reports is rebuilt from the restored text and conditions.
  for (int i = 0; i < 4; ++i) onResultChanged(i);
  // A stored Ready or Shown state enables the Ta button and the product length; NotReady disables
  // both and shows the long prompt.
  const bool ready = d.ta != TaState::NotReady;
  annealingButton_->setEnabled(ready);
  productLengthField_->widget()->setEnabled(ready);
  showTaPrompt(ready ? QStringLiteral("Ta = ----- C")
                     : QStringLiteral("possible annealing temperature Ta =          C"));
  if (d.ta == TaState::Shown && d.taShown) {
    // As it was shown, though the conditions may have changed since.
    taRange_ = d.taShown;
    annealingButton_->setText(FromCore(FormatTaRange(*d.taShown)));
  } else if (d.ta == TaState::Shown) {
    annealingTemperature();
  }

  // Auto dimers and the translation mode are restored only now, after every text is in place, so
  // switching them on cannot rewrite a field just loaded.
  autoDimers_->setChecked(d.autoDimers);
  (d.autoTranslation == AutoTranslation::AminoAcidsToForward   ? autoReverseTranslate_
   : d.autoTranslation == AutoTranslation::ForwardToAminoAcids ? autoForwardTranslate_
                                                               : noAutoTranslate_)
      ->setChecked(true);
  if (d.conversion != PrimerConversion::None) {
    // The choice as it was left, without converting the primer again.
    const QSignalBlocker quiet(conversionGroup_);
    // The button id is taken as the conversion's numeric value less one; it has to stay the
    // inverse of the switch in design() for the same choice to come back.
    conversionGroup_->button(static_cast<int>(d.conversion) - 1)->setChecked(true);
  }

  forwardName_ = Shown(d.forwardName);
  reverseName_ = Shown(d.reverseName);
  profileSettings_ = d.profile;
  // Settings are kept in the member even when the side window is closed, so design() can still
  // save them.
  if (profile_) profile_->setSettings(d.profile);
  dimerWindowTa_ = d.dimerWindowTa;
  // A stored temperature reaches an open dimers window; without one, that window keeps its own
  // value.
  if (foldWindow_ && dimerWindowTa_) foldWindow_->annealing()->setValue(*dimerWindowTa_);
  coverageSettings_ = d.coverage;
  if (coverage_) ApplyCoverageInputs(coverage_, coverageSettings_);
  refreshMemberRange();
  // Cleared last, so only edits made after loading mark the design.
  loading_ = false;
}

void DesignWindow::loadPickedPair(const PickedPair& pair) {
  // Starts from the current design, so conditions, notes and settings stay; only the primers, and
  // the peptide and code when the pair carries them, are replaced.
  Design d = design();
  d.forward = pair.forward.toStdString();
  d.reverse = pair.reverse.toStdString();
  if (pair.peptide) d.aminoAcids = pair.peptide->toStdString();
  if (pair.code) d.code = *pair.code;
  // The searched members and the Ta range belonged to the primers replaced.
  d.results = {};
  d.ta = TaState::NotReady;
  d.taShown.reset();
  applyDesign(d);
  // As typing the primers would: the dimer notes follow them.
  if (autoDimers_->isChecked()) {
    searchDimers(true);
    searchDimers(false);
  }
  // applyDesign suppresses marks, so the change is marked here explicitly.
  markModified();
}

// ---- The File menu -------------------------------------------------------------

void DesignWindow::setUpFiles() {
  // Open Recent follows Open… in the File menu.
  if (auto* open = findChild<QAction*>(QStringLiteral("openDesign"))) {
    auto* menu = qobject_cast<QMenu*>(open->parent());
    const QList<QAction*> items = menu->actions();
    const qsizetype at = items.indexOf(open);
    recentMenu_ = new QMenu(QStringLiteral("Open Recent"), menu);
    recentMenu_->menuAction()->setObjectName(QStringLiteral("openRecent"));
    // The submenu goes before the action that follows Open…; when Open is last, a null position
    // appends it.
    menu->insertMenu(at + 1 < items.size() ? items[at + 1] : nullptr, recentMenu_);
    // A separator is put before the order sheet export, setting the exports apart from opening.
    menu->insertSeparator(findChild<QAction*>(QStringLiteral("exportOrderSheet")));
    // The list is rebuilt each time the menu is about to show, so paths stored since the last
    // showing appear.
    connect(recentMenu_, &QMenu::aboutToShow, this, &DesignWindow::fillRecentMenu);
    fillRecentMenu();
  }

  // Any change of a stored input marks the design unsaved.
  for (TextField* f : {aminoAcidField_, forwardPrimerField_, divalentField_, dntpField_,
                       reversePrimerField_, notesField_, monovalentField_, primerConcField_,
                       timeLimitField_, productLengthField_, thresholdField_}) {
    connect(f, &TextField::changed, this, &DesignWindow::markModified);
  }
  for (TextField* f : results_) connect(f, &TextField::changed, this, &DesignWindow::markModified);
  connect(codeNumber_, &LabelField::changed, this, &DesignWindow::markModified);
  for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{
           autoReverseTranslate_, autoForwardTranslate_, noAutoTranslate_, originalMethod_,
           rychlikMethod_, santaLuciaMethod_, pcrMode_, hybridizationMode_, excludeErroneous_,
           autoDimers_}) {
    connect(b, &QAbstractButton::toggled, this, &DesignWindow::markModified);
  }
  // idToggled fires for each button whose state flips, so one change of choice may mark twice.
  connect(conversionGroup_, &QButtonGroup::idToggled, this, &DesignWindow::markModified);
  // Whether the Ta range is shown is kept too.
  connect(annealingButton_, &QPushButton::clicked, this, &DesignWindow::markModified);

  // The timer is created stopped; markModified starts it with the first change and settle stops
  // it.
  recoveryTimer_ = new QTimer(this);
  recoveryTimer_->setInterval(kRecoveryIntervalMs);
  connect(recoveryTimer_, &QTimer::timeout, this, &DesignWindow::writeRecoveryCopy);
  // Only a crash leaves the copy behind.
  connect(this, &QObject::destroyed, [] { QFile::remove(RecoveryPath()); });
}

void DesignWindow::markModified() {
  // Writes done by applyDesign are ignored while loading_ is set.
  if (loading_) return;
  setModified(true);
  // Only the first change starts the timer; later changes leave its schedule alone, so the first
  // copy follows within a minute of the first unsaved change.
  if (!recoveryTimer_->isActive()) recoveryTimer_->start();
}

void DesignWindow::setModified(bool modified) {
  // Qt wants the "[*]" in the title before the mark changes; the untitled,
  // unchanged window keeps its own title.
  if (modified) {
    // With a file, the title shows only its file name, not its folder.
    setWindowTitle(designPath_.isEmpty()
                       ? QStringLiteral("Vindralux[*]")
                       : QFileInfo(designPath_).fileName() + QStringLiteral("[*] - Vindralux"));
    setWindowModified(true);
    return;
  }
  // A titled window keeps the "[*]" placeholder even when clean; Qt hides it while the window is
  // unmodified.
  if (isWindowModified()) setWindowModified(false);
  setWindowTitle(designPath_.isEmpty()
                     ? QStringLiteral("Vindralux")
                     : QFileInfo(designPath_).fileName() + QStringLiteral("[*] - Vindralux"));
}

void DesignWindow::showFileMessage(const QString& text) {
  QMessageBox::warning(this, QStringLiteral("Quillabet"), text);
}

// Returns true when the caller may go on and drop the current design: nothing unsaved, Discard, or
// a save that succeeded.
bool DesignWindow::settleUnsavedChanges() {
  if (!isWindowModified()) return true;
  QMessageBox box(QMessageBox::Warning, QStringLiteral("Quillabet"),
                  QStringLiteral("The design has unsaved changes."),
                  QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
  box.setObjectName(QStringLiteral("unsavedChanges"));
  box.setInformativeText(QStringLiteral("Do you want to save them?"));
  box.setDefaultButton(QMessageBox::Save);
  box.setEscapeButton(QMessageBox::Cancel);
  switch (box.exec()) {
    // A cancelled Save As or a failed write returns false, so the caller stops.
    case QMessageBox::Save: return saveDesign();
    case QMessageBox::Discard: return true;
    // Cancel and Escape both land here.
    default: return false;
  }
}

void DesignWindow::newDesign() {
  if (!settleUnsavedChanges()) return;
  // A default Design clears every field, then settle with an empty path makes the window untitled
  // and unchanged.
  applyDesign(Design{});
  settle(QString());
}

void DesignWindow::settle(const QString& path) {
  // An empty path stays empty and means untitled; any other becomes absolute, so the recent list
  // and the title use one form of it.
  designPath_ = path.isEmpty() ? path : QFileInfo(path).absoluteFilePath();
  setModified(false);
  // Only a real file enters Open Recent.
  if (!path.isEmpty()) rememberRecent(designPath_);
  recoveryTimer_->stop();
  // Once a design is saved, opened or new, the recovery copy holds nothing the window lacks, so it
  // is removed.
  QFile::remove(RecoveryPath());
}

void DesignWindow::openDesign() {
  if (!settleUnsavedChanges()) return;
  // The dialog opens in the folder of the current design.
  const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Open design"),
                                                    QFileInfo(designPath_).absolutePath(),
                                                    QString::fromLatin1(kDesignFilter));
  // An empty path means the dialog was cancelled.
  if (!path.isEmpty()) openDesignFile(path);
}

bool DesignWindow::openDesignFile(const QString& path) {
  QFile file(path);
  QString problem;
  QByteArray bytes;
  // The checks stop at the first problem, and the size is checked before reading, so an oversized
  // file is never read into memory.
  if (QFileInfo(path).isDir()) {
    problem = QStringLiteral("it is a folder");
  } else if (!file.open(QIODevice::ReadOnly)) {
    problem = file.errorString();
  } else if (file.size() > kLargestDesign) {
    problem = QStringLiteral("it is too large to be a design");
  } else {
    bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) problem = file.errorString();
  }
  DesignParse parsed;
  if (problem.isEmpty()) {
    // Parsing runs only when the file was read without a problem.
    parsed = ParseDesign(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    if (!parsed.ok()) problem = QString::fromStdString(parsed.error);
  }
  // On any problem the window keeps its current design, since applyDesign is never reached.
  if (!problem.isEmpty()) {
    showFileMessage(
        QStringLiteral("%1 could not be opened: %2.").arg(QDir::toNativeSeparators(path), problem));
    return false;
  }
  applyDesign(parsed.design);
  settle(path);
  return true;
}

bool DesignWindow::saveDesign() {
  // An untitled design asks for a name first.
  if (designPath_.isEmpty()) return saveDesignAs();
  return saveDesignFile(designPath_);
}

bool DesignWindow::saveDesignAs() {
  // An untitled design suggests a default design file name in the home folder.
  const QString suggested = designPath_.isEmpty()
                                ? QDir::home().filePath(QStringLiteral("design.quillabet"))
                                : designPath_;
  const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Save design"), suggested,
                                                    QString::fromLatin1(kDesignFilter));
  if (path.isEmpty()) return false;
  // The chosen name passes through WithSuffix with the design extension before the write.
  return saveDesignFile(WithSuffix(path, QStringLiteral("quillabet")));
}

bool DesignWindow::saveDesignFile(const QString& path) {
  // The text comes from design() at this moment, so the file holds what the window shows when
  // saved.
  const QString error = WriteWholeFile(path, QByteArray::fromStdString(WriteDesign(design())));
  if (!error.isEmpty()) {
    showFileMessage(QStringLiteral("The design could not be saved to %1: %2. It is still unsaved.")
                        .arg(QDir::toNativeSeparators(path), error));
    return false;
  }
  // Only a successful write clears the mark and adopts the path; a failure leaves both as they
  // were.
  settle(path);
  return true;
}

// With keep false the path is only removed. A known path is removed before it is prepended, so it
// moves to the top instead of appearing twice; with ten paths listed, a new one pushes out the
// oldest.
void DesignWindow::rememberRecent(const QString& path, bool keep) {
  QSettings settings(QStringLiteral("Quillabet"), QStringLiteral("Quillabet"));
  QStringList recent = settings.value(QString::fromLatin1(kRecentKey)).toStringList();
  recent.removeAll(path);
  if (keep) recent.prepend(path);
  while (recent.size() > kRecentCount) recent.removeLast();
  settings.setValue(QString::fromLatin1(kRecentKey), recent);
  // The menu is rebuilt at once so the change shows without reopening it.
  fillRecentMenu();
}

void DesignWindow::fillRecentMenu() {
  // Before setUpFiles creates the submenu, or when there is no Open action, this does nothing.
  if (!recentMenu_) return;
  recentMenu_->clear();
  const QStringList recent = QSettings(QStringLiteral("Quillabet"), QStringLiteral("Quillabet"))
                                 .value(QString::fromLatin1(kRecentKey))
                                 .toStringList();
  for (const QString& path : recent) {
    QAction* item = recentMenu_->addAction(QDir::toNativeSeparators(path));
    // path is captured by value, so each item keeps its own path after the loop's list is gone.
    connect(item, &QAction::triggered, this, [this, path] {
      if (!QFileInfo::exists(path)) {
        // A vanished file is dropped from the list and reported, and the current design is not
        // touched.
        rememberRecent(path, false);
        showFileMessage(QStringLiteral("%1 is no longer there; it was taken off Open Recent.")
                            .arg(QDir::toNativeSeparators(path)));
        return;
      }
      if (settleUnsavedChanges()) openDesignFile(path);
    });
  }
  // An empty list leaves the submenu greyed out.
  recentMenu_->setEnabled(!recent.isEmpty());
}

// ---- Recovery -------------------------------------------------------------------

QString DesignWindow::RecoveryPath() {
  // The process id is part of the name, so runs at the same time write separate copies and
  // OrphanedRecoveryCopies can tell whose copy a file is.
  return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
      .filePath(QStringLiteral("recovery-%1.quillabet").arg(QCoreApplication::applicationPid()));
}

bool DesignWindow::writeRecoveryCopy() {
  // An unmodified design needs no copy, and this counts as success.
  if (!isWindowModified()) return true;
  // The data folder may not exist yet, so it is made before writing.
  QDir().mkpath(QFileInfo(RecoveryPath()).absolutePath());
  // The copy also records the design's file path, which offerRecovery restores as the path to save
  // to.
  const QString error = WriteWholeFile(RecoveryPath(), QByteArray::fromStdString(WriteRecoveryCopy(
                                                           design(), designPath_.toStdString())));
  // A failed copy is tried again at the next tick; the design is still here.
  // Said once, not at every tick, and without stopping the typing.
  if (!error.isEmpty() && !recoveryFailed_) {
    auto* box = new QMessageBox(
        QMessageBox::Warning, QStringLiteral("Quillabet"),
        QStringLiteral("The recovery copy could not be written to %1: %2. Save the design to "
                       "keep the changes.")
            .arg(QDir::toNativeSeparators(RecoveryPath()), error),
        QMessageBox::Ok, this);
    box->setObjectName(QStringLiteral("recoveryCopyFailed"));
    // The box is modeless and deletes itself when closed, so the recovery timer keeps ticking
    // behind it.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
  }
  // Reset on success, so a later failure is reported again.
  recoveryFailed_ = !error.isEmpty();
  return error.isEmpty();
}

void DesignWindow::offerRecovery() {
  const QStringList copies = OrphanedRecoveryCopies();
  if (copies.isEmpty()) return;
  // Only the newest copy is offered.
  const QString newest = copies.first();
  QFile file(newest);
  DesignParse parsed;
  // A copy that cannot be opened or is oversized is treated as unreadable, and nothing is offered.
  if (file.open(QIODevice::ReadOnly) && file.size() <= kLargestDesign) {
    const QByteArray bytes = file.readAll();
    parsed = ParseDesign(std::string_view(bytes.constData(), std::size_t(bytes.size())));
  } else {
    parsed.error = "unreadable";
  }
  if (parsed.ok()) {
    QMessageBox box(QMessageBox::Question, QStringLiteral("Quillabet"),
                    QStringLiteral("Quillabet ended without saving a design. Restore it?"),
                    QMessageBox::NoButton, this);
    box.setObjectName(QStringLiteral("recovery"));
    const QString of = QString::fromStdString(parsed.recoveryOf);
    box.setInformativeText(
        QStringLiteral("The copy is of %1 and was written %2.")
            .arg(of.isEmpty() ? QStringLiteral("an untitled design") : QDir::toNativeSeparators(of),
                 QFileInfo(newest).lastModified().toString(Qt::TextDate)));
    QPushButton* restore = box.addButton(QStringLiteral("Restore"), QMessageBox::AcceptRole);
    box.addButton(QMessageBox::Discard);
    box.setDefaultButton(restore);
    box.exec();
    // Discard, or closing the box, leaves the current design as it is.
    if (box.clickedButton() == restore) {
      applyDesign(parsed.design);
      // The design keeps its file: Save writes it there.
      designPath_ = QString::fromStdString(parsed.recoveryOf);
      // applyDesign suppressed the marks, so the design is marked here; this sets the title and
      // starts the timer.
      markModified();
      // The restored design gets this run's own copy before the old ones are removed below, so a
      // crash right after restoring does not lose it.
      writeRecoveryCopy();
    }
  }
  // Every orphan is removed whatever was chosen, an unreadable one too, so the same copies are not
  // offered again.
  for (const QString& copy : copies) QFile::remove(copy);
}

// ---- Order sheet -------------------------------------------------------------------

void DesignWindow::exportOrderSheet() {
  // A modal dialog; the widgets added to its layout become its children and go away with it when
  // the function returns.
  QDialog dialog(this);
  dialog.setObjectName(QStringLiteral("orderSheet"));
  dialog.setWindowTitle(QStringLiteral("Export order sheet"));
  auto* form = new QFormLayout(&dialog);
  auto* forwardName = new QLineEdit(forwardName_);
  forwardName->setObjectName(QStringLiteral("forwardName"));
  auto* reverseName = new QLineEdit(reverseName_);
  reverseName->setObjectName(QStringLiteral("reverseName"));
  auto* scale = new QComboBox;
  scale->setObjectName(QStringLiteral("scale"));
  // Editable, so a value not in the list can be typed; the last value is kept in orderScale_ for
  // the next export, and purification works the same way.
  scale->setEditable(true);
  scale->addItems({QStringLiteral("25nm"), QStringLiteral("100nm"), QStringLiteral("250nm"),
                   QStringLiteral("1um"), QStringLiteral("5um"), QStringLiteral("10um")});
  scale->setCurrentText(orderScale_);
  auto* purification = new QComboBox;
  purification->setObjectName(QStringLiteral("purification"));
  purification->setEditable(true);
  purification->addItems({QStringLiteral("STD"), QStringLiteral("PAGE"), QStringLiteral("HPLC"),
                          QStringLiteral("IEHPLC")});
  purification->setCurrentText(orderPurification_);
  auto* csv = new QRadioButton(QStringLiteral("CSV (Name,Sequence,Scale,Purification)"));
  csv->setChecked(true);
  auto* fasta = new QRadioButton(QStringLiteral("FASTA"));
  fasta->setObjectName(QStringLiteral("fasta"));
  form->addRow(QStringLiteral("Forward primer name"), forwardName);
  form->addRow(QStringLiteral("Reverse primer name"), reverseName);
  form->addRow(QStringLiteral("Scale"), scale);
  form->addRow(QStringLiteral("Purification"), purification);
  form->addRow(QStringLiteral("Format"), csv);
  form->addRow(QString(), fasta);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Cancel);
  form->addRow(buttons);
  connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  // Cancel leaves the names, scale and purification as they were.
  if (dialog.exec() != QDialog::Accepted) return;

  if (forwardName->text() != forwardName_ || reverseName->text() != reverseName_) {
    forwardName_ = forwardName->text();
    reverseName_ = reverseName->text();
    markModified();  // the names are kept in the design
  }
  // Scale and purification are kept in the window only; they are not part of design() and do not
  // mark the design.
  orderScale_ = scale->currentText();
  orderPurification_ = purification->currentText();
  const bool asFasta = fasta->isChecked();
  // Example: a design at /lab/pcr.v2.quillabet suggests /lab/pcr.v2.csv, since completeBaseName
  // drops only the last suffix.
  const QString base = designPath_.isEmpty() ? QDir::home().filePath(QStringLiteral("primers"))
                                             : QFileInfo(designPath_).path() + QLatin1Char('/') +
                                                   QFileInfo(designPath_).completeBaseName();
  const QString path = QFileDialog::getSaveFileName(
      this, QStringLiteral("Export order sheet"), base + (asFasta ? ".fasta" : ".csv"),
      asFasta ? QStringLiteral("FASTA (*.fasta *.fa)") : QStringLiteral("CSV (*.csv)"));
  if (path.isEmpty()) return;
  // The format picked in the dialog decides the suffix passed to WithSuffix.
  writeOrderFile(WithSuffix(path, asFasta ? QStringLiteral("fasta") : QStringLiteral("csv")),
                 asFasta);
}

bool DesignWindow::writeOrderFile(const QString& path, bool fasta) {
  std::vector<OrderPrimer> primers;
  for (const auto& [name, field] : {std::pair{forwardName_, forwardPrimerField_},
                                    std::pair{reverseName_, reversePrimerField_}}) {
    // A primer whose field is blank after trimming is left out; its name may still be empty.
    if (!field->text().trimmed().isEmpty()) primers.push_back({name.toStdString(), Stored(field)});
  }
  // With both fields blank, nothing is written.
  if (primers.empty()) {
    showFileMessage(QStringLiteral("There is no primer to order."));
    return false;
  }
  const OrderSheet sheet =
      fasta ? MakeOrderFasta(primers)
            : MakeOrderSheet(primers, orderScale_.toStdString(), orderPurification_.toStdString());
  // A sheet error stops the export before any file is written.
  if (!sheet.error.empty()) {
    showFileMessage(QStringLiteral("The order sheet was not written: %1.")
                        .arg(QString::fromStdString(sheet.error)));
    return false;
  }
  const QString error = WriteWholeFile(path, QByteArray::fromStdString(sheet.text));
  if (!error.isEmpty()) {
    showFileMessage(
        QStringLiteral("%1 could not be written: %2.").arg(QDir::toNativeSeparators(path), error));
    return false;
  }
  return true;
}

void DesignWindow::exportReport() {
  // Same base name rule as the order sheet, with report as the untitled default.
  const QString base = designPath_.isEmpty() ? QDir::home().filePath(QStringLiteral("report"))
                                             : QFileInfo(designPath_).path() + QLatin1Char('/') +
                                                   QFileInfo(designPath_).completeBaseName();
  QString filter;
  const QString path = QFileDialog::getSaveFileName(
      this, QStringLiteral("Export report"), base + QStringLiteral(".pdf"),
      QStringLiteral("PDF (*.pdf);;HTML page (*.html)"), &filter);
  if (path.isEmpty()) return;
  // The chosen filter decides the suffix, html for the HTML filter and pdf otherwise; writeReport
  // then picks the format from that suffix.
  writeReport(WithSuffix(path, filter.startsWith(QStringLiteral("HTML")) ? QStringLiteral("html")
                                                                         : QStringLiteral("pdf")));
}

}  // namespace quillabet::ui
