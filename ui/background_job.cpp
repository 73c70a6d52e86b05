#include "ui/background_job.h"

#include <QThreadPool>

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
  pending_ = std::move(work);
  if (running_) {
    stop_.request_stop();  // its result would be dropped: let it end early
    return;
  }
  start();
}

void BackgroundJob::start() {
  Work work = std::move(pending_);
  pending_ = nullptr;
  running_ = true;
  stop_ = std::stop_source();
  QThreadPool::globalInstance()->start([link = link_, work = std::move(work),
                                        stop = stop_.get_token()] {
    Delivery delivery;
    try {
      delivery = work(stop);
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
  if (pending_) {
    start();  // the result is stale: a newer request waits
    return;
  }
  if (!stopped && delivery) delivery();
  emit delivered();
}

}  // namespace quillabet::ui
