// Work a window computes off the UI thread: one job at a time, only the
// latest request kept, a result that a newer request overtook dropped, and a
// window that closes while a job runs stops it and goes at once.
#pragma once

#include <QObject>

#include <functional>
#include <memory>
#include <stop_token>
#include <vector>

namespace quillabet::ui {

class BackgroundJob : public QObject {
  Q_OBJECT

 public:
  // What a job hands back to the UI thread: shown only when no newer request
  // came meanwhile and the owner still exists.
  using Delivery = std::function<void()>;
  // Runs on a thread of its own. It should return soon once `stop` is
  // requested; its delivery is dropped then anyway.
  using Work = std::function<Delivery(std::stop_token stop)>;
  // Tells the owner the share of the job done (0 to 1); callable from the
  // job's thread, and as often as it likes: the owner hears of it at most
  // about twenty times a second, and not after the job's result is stale.
  using Progress = std::function<void(double share)>;
  using ReportingWork = std::function<Delivery(std::stop_token stop, const Progress& progress)>;
  // Hands a part of the result to the owner while the job goes on: the parts
  // run on the UI thread in the order handed, before the job's own delivery,
  // and are dropped like it once the job is stale.
  using Interim = std::function<void(Delivery part)>;
  using StreamingWork = std::function<Delivery(std::stop_token stop, const Interim& interim)>;

  // What a newer request (or a cancel) does with the running job it stops.
  enum class Stopped {
    // Waits for it to return before the next one starts: work that sees the
    // stop soon and should not share the cores with its successor.
    Awaited,
    // Forgets it at once and leaves it to end on its own: work that may be
    // stuck in a read (a pipe with no writer) where it cannot see the stop.
    Left,
  };

  explicit BackgroundJob(QObject* parent = nullptr, Stopped stopped = Stopped::Awaited);
  // Asks every job still running to stop, and gives them a moment (never
  // long) to end, so that none outlives the program.
  ~BackgroundJob() override;

  // Replaces any request not yet started; a running job is asked to stop,
  // and the new one starts as `Stopped` says.
  void request(Work work);
  void request(ReportingWork work);
  void request(StreamingWork work);
  // Stops the running job, if any, and forgets a request not yet started;
  // nothing is delivered for them.
  void cancel();
  // True from a request until its delivery has run.
  bool busy() const { return current_ != nullptr || pending_ != nullptr; }

 signals:
  // After a delivery has run.
  void delivered();
  // The running job's share done, from a ReportingWork.
  void progressed(double share);

 private:
  struct Link;
  struct Run;
  using AnyWork = std::function<Delivery(std::stop_token stop, const Progress& progress,
                                         const Interim& interim)>;
  void enqueue(AnyWork work);
  void start();
  void returned(const std::shared_ptr<Run>& run, const Delivery& delivery);

  std::shared_ptr<Link> link_;
  const Stopped stopped_;
  std::shared_ptr<Run> current_;
  std::vector<std::shared_ptr<Run>> runs_;  // every one whose thread may not have ended
  AnyWork pending_;
  bool cancelled_ = false;
};

}  // namespace quillabet::ui
