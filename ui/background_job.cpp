#include "ui/background_job.h"

#include <atomic>
#include <chrono>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace quillabet::ui {

// What a running job shares with its owner: the owner, or null once it is
// gone, read under the mutex so that nothing is ever posted to an owner
// being destroyed. (Posted calls of a destroyed owner are discarded by Qt.)
struct BackgroundJob::Link {
  std::mutex mutex;
  BackgroundJob* owner = nullptr;

  // Runs `call` on the owner's thread, unless the owner is gone.
  template <typename Call>
  void post(Call call) {
    const std::lock_guard lock(mutex);
    if (BackgroundJob* job = owner) {
      QMetaObject::invokeMethod(
          job, [job, call = std::move(call)] { call(*job); }, Qt::QueuedConnection);
    }
  }
};

// One started job.
struct BackgroundJob::Run {
  std::stop_source stop;
  std::atomic<bool> ended{false};  // its thread has finished
};

BackgroundJob::BackgroundJob(QObject* parent, Stopped stopped)
    : QObject(parent), link_(std::make_shared<Link>()), stopped_(stopped) {
  link_->owner = this;
}

BackgroundJob::~BackgroundJob() {
  for (const auto& run : runs_) run->stop.request_stop();
  {
    const std::lock_guard lock(link_->mutex);
    link_->owner = nullptr;
  }
  // A job sees the stop within moments; one stuck in a read is not waited for.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  for (const auto& run : runs_) {
    while (!run->ended && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
}

void BackgroundJob::request(Work work) {
  enqueue([work = std::move(work)](std::stop_token stop, const Progress&, const Interim&) {
    return work(stop);
  });
}

void BackgroundJob::request(ReportingWork work) {
  enqueue([work = std::move(work)](std::stop_token stop, const Progress& progress, const Interim&) {
    return work(stop, progress);
  });
}

void BackgroundJob::request(StreamingWork work) {
  enqueue([work = std::move(work)](std::stop_token stop, const Progress&, const Interim& interim) {
    return work(stop, interim);
  });
}

void BackgroundJob::enqueue(AnyWork work) {
  pending_ = std::move(work);
  cancelled_ = false;
  if (current_) {
    current_->stop.request_stop();  // its result would be dropped: let it end early
    if (stopped_ == Stopped::Awaited) return;
    current_.reset();
  }
  start();
}

void BackgroundJob::cancel() {
  pending_ = nullptr;
  if (!current_) return;
  current_->stop.request_stop();
  if (stopped_ == Stopped::Left) {
    current_.reset();
  } else {
    cancelled_ = true;
  }
}

void BackgroundJob::start() {
  auto run = std::make_shared<Run>();
  AnyWork work = std::exchange(pending_, nullptr);
  std::erase_if(runs_, [](const std::shared_ptr<Run>& r) { return r->ended.load(); });
  try {
    std::thread([link = link_, run, work = std::move(work)] {
      struct Ended {
        Run& run;
        ~Ended() { run.ended = true; }
      } ended{*run};
      using Steady = std::chrono::steady_clock;
      auto lastReport = std::make_shared<std::atomic<Steady::rep>>(0);
      // The parts handed over hold the run, not copies of its stop token.
      const Progress progress = [link, lastReport, run](double share) {
        const auto now = Steady::now().time_since_epoch().count();
        const auto gap =
            std::chrono::duration_cast<Steady::duration>(std::chrono::milliseconds(50));
        auto last = lastReport->load();
        if ((now - last < gap.count() && share < 1) || run->stop.stop_requested() ||
            !lastReport->compare_exchange_strong(last, now))
          return;
        link->post([share, run](BackgroundJob& owner) {
          if (!run->stop.stop_requested()) emit owner.progressed(share);
        });
      };
      const Interim interim = [link, run](Delivery part) {
        link->post([part = std::move(part), run](BackgroundJob&) {
          if (!run->stop.stop_requested() && part) part();
        });
      };
      Delivery delivery;
      try {
        delivery = work(run->stop.get_token(), progress, interim);
      } catch (const std::exception&) {
        // Out of memory, say: nothing to show, and the window goes on.
      }
      link->post([run, delivery = std::move(delivery)](BackgroundJob& owner) {
        owner.returned(run, delivery);
      });
    }).detach();
  } catch (const std::system_error&) {
    // No thread to be had: the request is dropped, and the window goes on.
    return;
  }
  current_ = run;
  runs_.push_back(run);
}

void BackgroundJob::returned(const std::shared_ptr<Run>& run, const Delivery& delivery) {
  if (run != current_) return;  // stopped and left behind
  current_.reset();
  if (pending_) {
    start();  // the result is stale: a newer request waits
    return;
  }
  if (cancelled_) {
    cancelled_ = false;
    return;
  }
  if (!run->stop.stop_requested() && delivery) delivery();
  emit delivered();
}

}  // namespace quillabet::ui
