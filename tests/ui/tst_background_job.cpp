// Work off the UI thread: only the latest request's result is shown, a
// running job is asked to stop when a newer request comes, and destroying
// the owner while a job runs returns at once.
#include <QElapsedTimer>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "ui/background_job.h"

using quillabet::ui::BackgroundJob;

namespace {

// A job that runs until it is asked to stop (or for ten seconds), then
// records that it saw the stop.
BackgroundJob::Work UntilStopped(std::shared_ptr<std::atomic<int>> stops, QStringList* shown,
                                 QString name) {
  return [stops, shown, name](std::stop_token stop) -> BackgroundJob::Delivery {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!stop.stop_requested() && std::chrono::steady_clock::now() < end) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (stop.stop_requested()) ++*stops;
    return [shown, name] { *shown << name; };
  };
}

BackgroundJob::Work Quick(QStringList* shown, QString name) {
  return [shown, name](std::stop_token) -> BackgroundJob::Delivery {
    return [shown, name] { *shown << name; };
  };
}

}  // namespace

class TestBackgroundJob : public QObject {
  Q_OBJECT

 private slots:
  // A request while a job runs stops it; of the requests made meanwhile only
  // the last one runs, and only its result is shown.
  void onlyTheLatestRequestIsShown() {
    auto stops = std::make_shared<std::atomic<int>>(0);
    QStringList shown;
    BackgroundJob job;
    int delivered = 0;
    connect(&job, &BackgroundJob::delivered, [&] { ++delivered; });
    job.request(UntilStopped(stops, &shown, QStringLiteral("first")));
    job.request(Quick(&shown, QStringLiteral("second")));
    job.request(Quick(&shown, QStringLiteral("third")));
    QVERIFY(job.busy());
    QTRY_VERIFY_WITH_TIMEOUT(!job.busy(), 5000);
    QCOMPARE(shown, QStringList{QStringLiteral("third")});
    QCOMPARE(stops->load(), 1);
    QCOMPARE(delivered, 1);
    // Idle again: the next request runs and is shown.
    job.request(Quick(&shown, QStringLiteral("fourth")));
    QTRY_VERIFY(!job.busy());
    QCOMPARE(shown.last(), QStringLiteral("fourth"));
  }

  // Cancel stops the running job and drops a waiting request: nothing is
  // shown, and the job is idle for the next request.
  void cancelShowsNothing() {
    auto stops = std::make_shared<std::atomic<int>>(0);
    QStringList shown;
    BackgroundJob job;
    int delivered = 0;
    connect(&job, &BackgroundJob::delivered, [&] { ++delivered; });
    job.request(UntilStopped(stops, &shown, QStringLiteral("running")));
    job.request(Quick(&shown, QStringLiteral("waiting")));
    job.cancel();
    QTRY_VERIFY_WITH_TIMEOUT(!job.busy(), 5000);
    QTest::qWait(50);
    QVERIFY(shown.isEmpty());
    QCOMPARE(delivered, 0);
    job.request(Quick(&shown, QStringLiteral("after")));
    QTRY_COMPARE(shown, QStringList{QStringLiteral("after")});
  }

  // A reporting job's progress reaches the owner in order, thinned out, and
  // ends with the whole.
  void progressIsReported() {
    BackgroundJob job;
    QList<double> shares;
    connect(&job, &BackgroundJob::progressed, [&](double share) { shares << share; });
    bool done = false;
    job.request([&done](std::stop_token,
                        const BackgroundJob::Progress& progress) -> BackgroundJob::Delivery {
      for (int i = 1; i <= 100000; ++i) progress(i / 100000.0);
      return [&done] { done = true; };
    });
    QTRY_VERIFY(done);
    QVERIFY(!shares.isEmpty());
    QVERIFY(shares.size() < 1000);
    QCOMPARE(shares.last(), 1.0);
    QVERIFY(std::is_sorted(shares.begin(), shares.end()));
  }

  // A streaming job's parts reach the owner in the order handed and before
  // its result; a newer request drops the parts of the one it replaced.
  void partsComeInOrderAndStaleOnesAreDropped() {
    BackgroundJob job;
    QStringList shown;
    std::atomic<bool> release{false};
    // It sees no stop, as a read would not: the next request waits for it.
    job.request(
        [&shown, &release](std::stop_token,
                           const BackgroundJob::Interim& interim) -> BackgroundJob::Delivery {
          interim([&shown] { shown << QStringLiteral("old part"); });
          while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
          interim([&shown] { shown << QStringLiteral("old late part"); });
          return [&shown] { shown << QStringLiteral("old result"); };
        });
    QTRY_COMPARE(shown, QStringList{QStringLiteral("old part")});
    job.request([&shown](std::stop_token,
                         const BackgroundJob::Interim& interim) -> BackgroundJob::Delivery {
      for (int i = 1; i <= 3; ++i) interim([&shown, i] { shown << QString::number(i); });
      return [&shown] { shown << QStringLiteral("result"); };
    });
    release = true;
    QTRY_VERIFY_WITH_TIMEOUT(!job.busy(), 5000);
    QTest::qWait(50);
    QCOMPARE(shown, (QStringList{"old part", "1", "2", "3", "result"}));
  }

  // A job that cannot see the stop (stuck in a read) holds up neither a
  // newer request nor a cancel when the owner leaves stopped jobs behind;
  // what it hands over afterwards goes nowhere.
  void aStuckJobIsLeftBehind() {
    BackgroundJob job(nullptr, BackgroundJob::Stopped::Left);
    QStringList shown;
    auto release = std::make_shared<std::atomic<bool>>(false);
    const auto stuck = [&shown, release](
                           std::stop_token,
                           const BackgroundJob::Interim& interim) -> BackgroundJob::Delivery {
      while (!*release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      interim([&shown] { shown << QStringLiteral("stuck part"); });
      return [&shown] { shown << QStringLiteral("stuck"); };
    };
    job.request(stuck);
    job.request(Quick(&shown, QStringLiteral("next")));
    QTRY_COMPARE(shown, QStringList{QStringLiteral("next")});
    QVERIFY(!job.busy());
    job.request(stuck);
    QVERIFY(job.busy());
    job.cancel();
    QVERIFY(!job.busy());
    *release = true;
    QTest::qWait(100);
    QCOMPARE(shown, QStringList{QStringLiteral("next")});
  }

  // The owner goes while its job runs: no wait, the job sees the stop, and
  // its result goes nowhere.
  void destroyingStopsWithoutWaiting() {
    auto stops = std::make_shared<std::atomic<int>>(0);
    QStringList shown;
    auto job = std::make_unique<BackgroundJob>();
    job->request(UntilStopped(stops, &shown, QStringLiteral("running")));
    QTest::qWait(50);
    QElapsedTimer timer;
    timer.start();
    job.reset();
    QVERIFY2(timer.elapsed() < 500, "the owner waited for its job");
    QTRY_COMPARE(stops->load(), 1);
    QTest::qWait(50);
    QVERIFY(shown.isEmpty());
  }
};

QTEST_MAIN(TestBackgroundJob)
#include "tst_background_job.moc"
