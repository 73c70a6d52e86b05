// The four Search buttons: run the extreme-Tm search on a primer field, show
// its progress, write the result.
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <chrono>
#include <cmath>

#include "core/search/extremes.h"
#include "core/search/search.h"
#include "core/sequence/number.h"
#include "core/sequence/sequence.h"
#include "core/thermo/thermo.h"
#include "ui/design_window.h"
#include "ui/fields.h"
#include "ui/progress_window.h"

namespace quillabet::ui {
namespace {

// Swallows the user's input while a search holds the thread, so that clicks
// and keys made meanwhile are not replayed once it ends. Esc, or an attempt to
// close the progress window (or the design window), asks the search to stop;
// the window stays open.
class InputSwallower : public QObject {
 public:
  InputSwallower(QWidget* progress, QWidget* window) : progress_(progress), window_(window) {}
  bool StopAsked() const { return stopAsked_; }

  bool eventFilter(QObject* target, QEvent* event) override {
    switch (event->type()) {
      case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) stopAsked_ = true;
        return true;
      case QEvent::Close:
        if (target != progress_ && target != window_) return false;
        stopAsked_ = true;
        event->ignore();
        return true;
      case QEvent::KeyRelease:
      case QEvent::ShortcutOverride:
      case QEvent::Shortcut:
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::Wheel: return true;
      default: return false;
    }
  }

 private:
  QWidget* progress_;
  QWidget* window_;
  bool stopAsked_ = false;
};

// How often a running search lets the window system paint and deliver input.
constexpr int kEventIntervalMs = 50;

}  // namespace

struct DesignWindow::SearchRow {
  TextField* primer;
  SearchDirection direction;
  int result;          // index into results_
  TextField* partner;  // the other lowest-Tm field, or nullptr
};

void DesignWindow::runExtremeTmSearch(int rowIndex) {
  const SearchRow rows[4] = {
      {forwardPrimerField_, SearchDirection::Lowest, 0, results_[2]},
      {forwardPrimerField_, SearchDirection::Highest, 1, nullptr},
      {reversePrimerField_, SearchDirection::Lowest, 2, results_[0]},
      {reversePrimerField_, SearchDirection::Highest, 3, nullptr},
  };
  const SearchRow& row = rows[rowIndex];
  const std::string input = ToUpper(ToCore(row.primer->text()));
  if (input.empty()) return;

  // An empty or non-numeric field reads as 0.
  const double limit = EffectiveTimeLimit(ReadNumber(ToCore(timeLimitField_->text())));

  TextField* resultField = results_[static_cast<std::size_t>(row.result)];
  QLabel* resultLabel = reportLabels_[static_cast<std::size_t>(row.result)];
  const TmKind kind = row.direction == SearchDirection::Lowest ? TmKind::Lowest : TmKind::Highest;
  const ReactionConditions conds = conditions();
  if (!progress_) progress_ = new ProgressWindow(this);

  InputSwallower swallower(progress_, this);

  class Observer : public SearchObserver {
   public:
    Observer(DesignWindow* w, TextField* field, QLabel* label, TmKind kind,
             const ReactionConditions& c, double limit, const InputSwallower& swallower)
        : w_(w),
          field_(field),
          label_(label),
          kind_(kind),
          c_(c),
          limit_(limit),
          swallower_(swallower) {
      sinceEvents_.start();
    }
    void OnBuildingDone(const std::string&) override {}
    bool StopRequested() override {
      if (sinceEvents_.elapsed() >= kEventIntervalMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        sinceEvents_.restart();
      }
      return swallower_.StopAsked();
    }
    void OnImprovement(const std::string& best, double) override {
      w_->showSearchResult(field_, label_, kind_, c_, best);
    }
    void OnTick(long long trial, double elapsed) override {
      w_->timeLimitField_->setText(FromCore(FormatNumber(std::floor(limit_ - elapsed))));
      w_->timeLimitField_->widget()->repaint();
      field_->widget()->repaint();
      label_->repaint();
      const double share = std::floor(std::fabs(elapsed / limit_) * 100);
      if (share >= 0 && share <= 100) w_->progress_->setShare(static_cast<int>(share));
      w_->progress_->setTrials(FromCore(FormatNumber(static_cast<double>(trial))));
      w_->progress_->repaint();
    }

   private:
    DesignWindow* w_;
    TextField* field_;
    QLabel* label_;
    TmKind kind_;
    ReactionConditions c_;
    double limit_;
    const InputSwallower& swallower_;
    QElapsedTimer sinceEvents_;
  } observer(this, resultField, resultLabel, kind, conds, limit, swallower);

  qApp->installEventFilter(&swallower);
  // Shown from the start: a long primer's building phase takes time too.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  progress_->showNow();
  const auto origin = std::chrono::steady_clock::now();
  const Clock clock = searchClock_ ? Clock(searchClock_) : Clock([origin] {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - origin).count();
  });
  const RandomSource random = [this] { return UniformDraw(random_()); };
  const std::string result =
      SearchExtremeTm(input, row.direction, limit, conds, observer, random, clock);

  timeLimitField_->setText(FromCore(FormatNumber(limit)));
  progress_->hide();
  if (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
  // Input made during the search is dropped, not replayed.
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  qApp->removeEventFilter(&swallower);
  activateWindow();

  showSearchResult(resultField, resultLabel, kind, conds, result);

  if (row.partner) {
    const bool both = !row.partner->text().isEmpty();
    annealingButton_->setEnabled(both);
    productLengthField_->widget()->setEnabled(both);
    if (both) showTaPrompt(QStringLiteral("Ta = ----- C"));
  }
}

void DesignWindow::showSearchResult(TextField* field, QLabel* label, TmKind kind,
                                    const ReactionConditions& c, const std::string& sequence) {
  const TmReport report = FormatTmReport(sequence, kind, c);
  label->setText(FromCore(report.text));
  if (!report.red) SetReportColour(label, false);
  field->setText(FromCore(sequence));
}

}  // namespace quillabet::ui
