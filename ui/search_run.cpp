// The four Search buttons: run the extreme-Tm search on a primer field in a
// thread of its own, show its progress, write the result.
#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QWindow>

#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "core/search/extremes.h"
#include "core/search/search.h"
#include "core/sequence/number.h"
#include "core/sequence/sequence.h"
#include "core/thermo/thermo.h"
#include "io/clock.h"
#include "ui/background_job.h"
#include "ui/design_window.h"
#include "ui/fields.h"
#include "ui/progress_window.h"

namespace quillabet::ui {
namespace {

// While a search runs the windows take no input, yet lose none of what the
// user types: keys (and input-method text) are held and delivered in order
// once the search has ended, menu keys included; clicks are dropped. Esc, or
// an attempt to close the progress window (or the design window), asks the
// search to stop; the window stays open.
class HeldInput : public QObject {
 public:
  HeldInput(QWidget* progress, QWidget* window, std::atomic<bool>* stop)
      : progress_(progress), window_(window), stop_(stop) {}

  bool eventFilter(QObject* target, QEvent* event) override {
    switch (event->type()) {
      case QEvent::ShortcutOverride:
        // No shortcut now: the key comes as a key press, held with the rest.
        event->accept();
        return true;
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
          if (event->type() == QEvent::KeyPress) *stop_ = true;
          return true;
        }
        [[fallthrough]];
      case QEvent::InputMethod:
        held_.push_back({target, std::unique_ptr<QEvent>(event->clone())});
        return true;
      case QEvent::Close:
        if (target != progress_ && target != window_) return false;
        *stop_ = true;
        event->ignore();
        return true;
      case QEvent::DragEnter:
      case QEvent::DragMove:
      case QEvent::Drop: event->ignore(); return true;
      case QEvent::Shortcut:
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::Wheel: return true;
      default: return false;
    }
  }

  // Delivers what was held, once the caller is back in the event loop, as
  // the window system would have: a key a widget does not claim goes to the
  // menu item it is the shortcut of.
  void release() {
    if (held_.empty()) return;
    auto held = std::make_shared<std::vector<Held>>(std::move(held_));
    QMetaObject::invokeMethod(
        qApp,
        [held] {
          for (Held& h : *held) {
            if (h.target && !(h.event->type() == QEvent::KeyPress &&
                              RanShortcut(h.target, static_cast<QKeyEvent&>(*h.event)))) {
              QCoreApplication::sendEvent(h.target, h.event.get());
            }
          }
        },
        Qt::QueuedConnection);
  }

 private:
  struct Held {
    QPointer<QObject> target;
    std::unique_ptr<QEvent> event;
  };

  static bool RanShortcut(QObject* target, const QKeyEvent& key) {
    QWidget* widget = qobject_cast<QWidget*>(target);
    if (!widget && qobject_cast<QWindow*>(target)) widget = QApplication::focusWidget();
    if (!widget) return false;
    QKeyEvent override(QEvent::ShortcutOverride, key.key(), key.modifiers(), key.nativeScanCode(),
                       key.nativeVirtualKey(), key.nativeModifiers(), key.text(),
                       key.isAutoRepeat(), key.count());
    QCoreApplication::sendEvent(widget, &override);
    if (override.isAccepted()) return false;  // the widget takes the key itself
    const QKeySequence pressed(key.keyCombination());
    for (QAction* action : widget->window()->findChildren<QAction*>()) {
      if (action->isEnabled() && action->shortcuts().contains(pressed)) {
        action->trigger();
        return true;
      }
    }
    return false;
  }

  QWidget* progress_;
  QWidget* window_;
  std::atomic<bool>* stop_;
  std::vector<Held> held_;
};

// The search thread's side of the window: improvements and ticks handed
// over, the stop asked for.
class HandingObserver : public SearchObserver {
 public:
  std::function<void(const std::string&)> improved;
  std::function<void(long long, double)> ticked;
  std::function<bool()> stopped;

  void OnBuildingDone(const std::string&) override {}
  void OnImprovement(const std::string& best, double) override { improved(best); }
  void OnTick(long long trial, double elapsed) override { ticked(trial, elapsed); }
  bool StopRequested() override { return stopped(); }
};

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

  // What the search thread hands over faster than the window shows it: only
  // the newest best member waits to be shown.
  struct Newest {
    std::mutex mutex;
    std::optional<std::string> best;
  };
  auto newest = std::make_shared<Newest>();
  const auto showNewest = [this, newest, resultField, resultLabel, kind, conds] {
    std::optional<std::string> best;
    {
      const std::lock_guard lock(newest->mutex);
      best.swap(newest->best);
    }
    if (best) showSearchResult(resultField, resultLabel, kind, conds, *best);
  };
  const auto showTick = [this, limit](long long trial, double elapsed) {
    timeLimitField_->setText(FromCore(FormatNumber(std::floor(limit - elapsed))));
    const double share = std::floor(std::fabs(elapsed / limit) * 100);
    if (share >= 0 && share <= 100) progress_->setShare(static_cast<int>(share));
    progress_->setTrials(FromCore(FormatNumber(static_cast<double>(trial))));
  };

  auto stopAsked = std::make_shared<std::atomic<bool>>(false);
  HeldInput held(progress_, this, stopAsked.get());
  qApp->installEventFilter(&held);
  // Shown from the start: a long primer's building phase takes time too.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  progress_->showNow();

  // The thread draws from a copy of the random stream and hands it back, so
  // that the next search continues it.
  std::optional<std::string> result;
  QEventLoop loop;
  BackgroundJob job;
  connect(&job, &BackgroundJob::delivered, &loop, &QEventLoop::quit);
  job.request([&result, this, input, direction = row.direction, limit, conds, random = random_,
               clock = searchClock_, newest, showNewest, showTick, stopAsked](
                  std::stop_token stop,
                  const BackgroundJob::Interim& interim) mutable -> BackgroundJob::Delivery {
    HandingObserver observer;
    observer.improved = [&](const std::string& best) {
      const std::lock_guard lock(newest->mutex);
      if (!newest->best) interim(showNewest);
      newest->best = best;
    };
    observer.ticked = [&](long long trial, double elapsed) {
      interim([showTick, trial, elapsed] { showTick(trial, elapsed); });
    };
    observer.stopped = [&] { return stop.stop_requested() || stopAsked->load(); };
    const Clock searchClock = clock ? clock : SecondsSince(std::chrono::steady_clock::now());
    std::string found = SearchExtremeTm(
        input, direction, limit, conds, observer, [&random] { return UniformDraw(random()); },
        searchClock);
    return [&result, this, found = std::move(found), random] {
      result = found;
      random_ = random;
    };
  });
  loop.exec();

  timeLimitField_->setText(FromCore(FormatNumber(limit)));
  progress_->hide();
  if (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
  qApp->removeEventFilter(&held);
  held.release();
  activateWindow();
  if (!result) return;  // the program is ending

  showSearchResult(resultField, resultLabel, kind, conds, *result);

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
