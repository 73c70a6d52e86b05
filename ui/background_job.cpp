#include "ui/background_job.h"

#include <QThreadPool>

#include <atomic>
#include <chrono>
#include <exception>
#include <mutex>

namespace quillabet::ui {

// What a running job shares with its owner: the owner, or null once it is
// gone, read under the mutex so that a result is never posted to an owner
// being destroyed. (Posted calls of a destroyed owner are discarded by Qt.)
struct BackgroundJob::Link {
  std::mutex mutex;
  BackgroundJob* owner = nullptr;
};

BackgroundJob::BackgroundJob(QObject* parent) : QObject(parent), link_(std::make_shared<Link>()) {
  link_->owner = this;
}

BackgroundJob::~BackgroundJob() {
  stop_.request_stop();
  const std::lock_guard lock(link_->mutex);
  link_->owner = nullptr;
}

void BackgroundJob::request(Work work) {
  request([work = std::move(work)](std::stop_token stop, const Progress&) { return work(stop); });
}

void BackgroundJob::request(ReportingWork work) {
  pending_ = std::move(work);
  cancelled_ = false;
  if (running_) {
    stop_.request_stop();  // its result would be dropped: let it end early
    return;
  }
  start();
}

void BackgroundJob::cancel() {
  pending_ = nullptr;
  if (running_) {
    cancelled_ = true;
    stop_.request_stop();
  }
}

void BackgroundJob::start() {
  ReportingWork work = std::move(pending_);
  pending_ = nullptr;
  running_ = true;
  stop_ = std::stop_source();
  QThreadPool::globalInstance()->start([link = link_, work = std::move(work),
                                        stop = stop_.get_token()] {
    using Steady = std::chrono::steady_clock;
    auto lastReport = std::make_shared<std::atomic<Steady::rep>>(0);
    const Progress progress = [link, stop, lastReport](double share) {
      const auto now = Steady::now().time_since_epoch().count();
      const auto gap = std::chrono::duration_cast<Steady::duration>(std::chrono::milliseconds(50));
      auto last = lastReport->load();
      if ((now - last < gap.count() && share < 1) || stop.stop_requested() ||
          !lastReport->compare_exchange_strong(last, now))
        return;
      const std::lock_guard lock(link->mutex);
      BackgroundJob* owner = link->owner;
      if (!owner) return;
      QMetaObject::invokeMethod(
          owner,
          [owner, share, stop] {
            if (!stop.stop_requested()) emit owner->progressed(share);
          },
          Qt::QueuedConnection);
    };
    Delivery delivery;
    try {
      delivery = work(stop, progress);
    } catch (const std::exception&) {
      // Out of memory, say: nothing to show, and the window goes on.
    }
    const bool stopped = stop.stop_requested();
    const std::lock_guard lock(link->mutex);
    BackgroundJob* owner = link->owner;
    if (!owner) return;
    QMetaObject::invokeMethod(
        owner,
        [owner, delivery = std::move(delivery), stopped] { owner->returned(delivery, stopped); },
        Qt::QueuedConnection);
  });
}

void BackgroundJob::returned(Delivery delivery, bool stopped) {
  running_ = false;
  if (cancelled_) {
    cancelled_ = false;
    if (!pending_) return;
  }
  if (pending_) {
    start();  // the result is stale: a newer request waits
    return;
  }
  if (!stopped && delivery) delivery();
  emit delivered();
}

}  // namespace quillabet::ui
