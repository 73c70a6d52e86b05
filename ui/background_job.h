// Work a window computes off the UI thread: one job at a time, only the
// latest request kept, a result that a newer request overtook dropped, and a
// window that closes while a job runs stops it and goes at once.
#pragma once

#include <QObject>

#include <functional>
#include <memory>
#include <stop_token>

namespace quillabet::ui {

class BackgroundJob : public QObject {
  Q_OBJECT

 public:
  // What a job hands back to the UI thread: shown only when no newer request
  // came meanwhile and the owner still exists.
  using Delivery = std::function<void()>;
  // Runs on a pool thread. It should return soon once `stop` is requested;
  // its delivery is dropped then anyway.
  using Work = std::function<Delivery(std::stop_token stop)>;
  // Tells the owner the share of the job done (0 to 1); callable from the
  // job's thread, and as often as it likes: the owner hears of it at most
  // about twenty times a second, and not after the job's result is stale.
  using Progress = std::function<void(double share)>;
  using ReportingWork = std::function<Delivery(std::stop_token stop, const Progress& progress)>;

  explicit BackgroundJob(QObject* parent = nullptr);
  // Asks the running job to stop and returns without waiting for it.
  ~BackgroundJob() override;

  // Replaces any request not yet started; a running job is asked to stop,
  // and the new one starts when it has returned.
  void request(Work work);
  void request(ReportingWork work);
  // Stops the running job, if any, and forgets a request not yet started;
  // nothing is delivered for them.
  void cancel();
  // True from a request until its delivery has run.
  bool busy() const { return running_ || pending_ != nullptr; }

 signals:
  // After a delivery has run.
  void delivered();
  // The running job's share done, from a ReportingWork.
  void progressed(double share);

 private:
  struct Link;
  void start();
  void returned(Delivery delivery, bool stopped);

  std::shared_ptr<Link> link_;
  std::stop_source stop_;
  ReportingWork pending_;
  bool running_ = false;
  bool cancelled_ = false;
};

}  // namespace quillabet::ui
