#include "ui/coverage_run.h"

#include <QFile>
#include <QFileInfo>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>

#include <chrono>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include "io/targets.h"

#include <sys/resource.h>

namespace quillabet::ui {
namespace {

// A batch: enough sequence to keep every core busy for a moment, few enough
// records that a cancel is not kept waiting.
constexpr std::size_t kBatchBases = std::size_t{4} << 20;
constexpr std::size_t kBatchRecords = 2048;
// How often the window hears of progress.
constexpr auto kReportEvery = std::chrono::milliseconds(100);

// The window's own thread must win the cores from the scan: the reading and
// scanning threads run at a lower priority (a higher nice value; Linux gives
// each thread its own).
void YieldToTheWindow() {
  thread_local bool lowered = false;
  if (!lowered) {
    lowered = true;
    setpriority(PRIO_PROCESS, 0, std::min(19, getpriority(PRIO_PROCESS, 0) + 5));
  }
}

struct Scanned {
  std::optional<CoverageResult> result;
  BadTargetLetter bad;
  CoverageRow row;
};

// The reader's message as one sentence that names the file.
QString ReadError(const QString& path, const std::string& what) {
  QString message = QString::fromStdString(what);
  if (!message.contains(path)) {
    message = QStringLiteral("Cannot read %1: %2").arg(QFileInfo(path).fileName(), message);
  }
  message[0] = message[0].toUpper();
  return message;
}

}  // namespace

struct CoverageRun::Worker {
  std::atomic<bool> cancel{false};
  std::atomic<bool> done{false};
};

// The threads' way back to the window: cut when the window goes, so that a
// thread still reading posts nothing to a deleted object.
struct CoverageRun::Link {
  std::mutex mutex;
  CoverageRun* run = nullptr;
};

CoverageRun::CoverageRun(std::function<void(CoverageBatch&)> onBatch,
                         std::function<void(const CoverageEnd&)> onEnd, QObject* parent)
    : QObject(parent),
      onBatch_(std::move(onBatch)),
      onEnd_(std::move(onEnd)),
      link_(std::make_shared<Link>()) {
  link_->run = this;
}

CoverageRun::~CoverageRun() {
  {
    const std::lock_guard lock(link_->mutex);
    link_->run = nullptr;
  }
  stop();
  // Scans end within a record; give them a moment so that none outlives the
  // program's own end, but never wait on a read that may never return.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  for (const auto& w : workers_) {
    while (!w->done && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
}

void CoverageRun::stop() {
  if (current_) current_->cancel = true;
  current_.reset();
}

void CoverageRun::start(const CoverageJob& job) {
  stop();
  std::erase_if(workers_, [](const std::shared_ptr<Worker>& w) { return w->done.load(); });
  auto worker = std::make_shared<Worker>();
  current_ = worker;
  workers_.push_back(worker);
  std::thread([link = link_, w = worker, job] {
    struct Done {
      Worker& worker;
      ~Done() { worker.done = true; }
    } done{*w};
    // Runs `call` on the window's thread, unless the window is gone.
    const auto post = [&link](auto call) {
      const std::lock_guard lock(link->mutex);
      if (CoverageRun* run = link->run) {
        QMetaObject::invokeMethod(
            run, [run, call] { call(*run); }, Qt::QueuedConnection);
      }
    };
    const auto report = [&](std::shared_ptr<CoverageBatch> batch) {
      post([w, batch](CoverageRun& run) { run.deliver(w, *batch); });
    };
    const auto finish = [&](const CoverageEnd& end) {
      post([w, end](CoverageRun& run) { run.end(w, end); });
    };
    YieldToTheWindow();
    try {
      auto reader = io::TargetReader::Open(QFile::encodeName(job.path).toStdString());
      const CoverageScanner scanner(job.forward, job.reverse, job.settings);
      QThreadPool pool;
      auto batch = std::make_shared<CoverageBatch>();
      CoverageSummary summary;
      std::uint64_t skipped = 0;
      // The first rows are shown at once, later ones a few times a second.
      auto reported = std::chrono::steady_clock::now() - kReportEvery;
      std::vector<io::TargetRecord> records;
      bool more = true;
      while (more) {
        records.clear();
        std::size_t bases = 0;
        while (bases < kBatchBases && records.size() < kBatchRecords && !w->cancel) {
          io::TargetRecord record;
          if (!(more = reader->Next(record))) break;
          bases += record.sequence.size();
          records.push_back(std::move(record));
        }
        if (w->cancel) return;
        std::vector<Scanned> scanned = QtConcurrent::blockingMapped<std::vector<Scanned>>(
            &pool, records, [&scanner, w](const io::TargetRecord& record) {
              YieldToTheWindow();
              Scanned s;
              s.result = scanner.Scan(record.sequence, &s.bad, &w->cancel);
              if (s.result) s.row = MakeCoverageRow(record.name, *s.result);
              return s;
            });
        if (w->cancel) return;
        for (std::size_t i = 0; i < records.size(); ++i) {
          Scanned& s = scanned[i];
          if (s.result) {
            summary.Add(*s.result);
            batch->rows.push_back(std::move(s.row));
            continue;
          }
          if (++skipped <= std::uint64_t(kSkippedNotes)) {
            const io::TargetRecord& r = records[i];
            batch->skippedNotes << QString::fromStdString(
                BadTargetLetterText(r.name, r.line, s.bad));
          }
        }
        const auto now = std::chrono::steady_clock::now();
        if (!more || now - reported >= kReportEvery) {
          reported = now;
          batch->summary = summary;
          batch->skipped = skipped;
          batch->bytesRead = reader->BytesRead();
          batch->totalBytes = reader->TotalBytes();
          report(std::exchange(batch, std::make_shared<CoverageBatch>()));
        }
      }
      finish({});
    } catch (const io::TargetReadError& e) {
      finish({true, ReadError(job.path, e.what())});
    } catch (const std::bad_alloc&) {
      finish({true, ReadError(job.path, "a record is too long for the memory available")});
    } catch (const std::exception& e) {
      finish({true, ReadError(job.path, e.what())});
    }
  }).detach();
}

void CoverageRun::deliver(const std::shared_ptr<Worker>& worker, CoverageBatch& batch) {
  if (worker == current_) onBatch_(batch);  // else a stopped run's rows
}

void CoverageRun::end(const std::shared_ptr<Worker>& worker, const CoverageEnd& end) {
  if (worker != current_) return;
  current_.reset();
  onEnd_(end);
}

}  // namespace quillabet::ui
