#include "ui/coverage_run.h"

#include <QFile>
#include <QFileInfo>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>

#include <chrono>
#include <optional>
#include <utility>

#include "io/targets.h"

namespace quillabet::ui {
namespace {

// A batch: enough sequence to keep every core busy for a moment, few enough
// records that a cancel is not kept waiting.
constexpr std::size_t kBatchBases = std::size_t{4} << 20;
constexpr std::size_t kBatchRecords = 2048;
// How often the window hears of progress.
constexpr auto kReportEvery = std::chrono::milliseconds(100);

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
  std::thread thread;

  ~Worker() {
    cancel = true;
    if (thread.joinable()) thread.join();
  }
};

CoverageRun::CoverageRun(std::function<void(CoverageBatch&)> onBatch,
                         std::function<void(const CoverageEnd&)> onEnd, QObject* parent)
    : QObject(parent), onBatch_(std::move(onBatch)), onEnd_(std::move(onEnd)) {}

CoverageRun::~CoverageRun() {
  stop();
  workers_.clear();  // joins: the threads post to this object
}

void CoverageRun::cancel() {
  if (current_) current_->cancel = true;
}

void CoverageRun::stop() {
  cancel();
  current_.reset();
  ++generation_;
  running_ = false;
}

void CoverageRun::joinIdle() {
  std::erase_if(workers_, [](const std::shared_ptr<Worker>& w) { return w->done.load(); });
}

void CoverageRun::start(const CoverageJob& job) {
  stop();
  joinIdle();
  const std::uint64_t generation = generation_;
  running_ = true;
  auto worker = std::make_shared<Worker>();
  current_ = worker;
  workers_.push_back(worker);
  Worker* w = worker.get();
  // The thread only reads `job` and its own Worker, and reaches this object
  // through queued calls, which Qt drops once the object is gone.
  worker->thread = std::thread([this, w, job, generation] {
    const auto post = [this, generation](std::shared_ptr<CoverageBatch> batch) {
      QMetaObject::invokeMethod(
          this, [this, generation, batch] { deliver(generation, *batch); }, Qt::QueuedConnection);
    };
    const auto finish = [this, w, generation](CoverageEnd end) {
      QMetaObject::invokeMethod(
          this, [this, generation, end] { this->end(generation, end); }, Qt::QueuedConnection);
      w->done = true;
    };
    try {
      auto reader = io::TargetReader::Open(QFile::encodeName(job.path).toStdString());
      const CoverageScanner scanner(job.forward, job.reverse, job.settings);
      QThreadPool pool;
      auto batch = std::make_shared<CoverageBatch>();
      CoverageSummary summary;
      std::uint64_t skipped = 0;
      auto reported = std::chrono::steady_clock::now();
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
        if (w->cancel) break;
        std::vector<Scanned> scanned = QtConcurrent::blockingMapped<std::vector<Scanned>>(
            &pool, records, [&scanner, w](const io::TargetRecord& record) {
              Scanned s;
              s.result = scanner.Scan(record.sequence, &s.bad, &w->cancel);
              if (s.result) s.row = MakeCoverageRow(record.name, *s.result);
              return s;
            });
        if (w->cancel) break;
        for (std::size_t i = 0; i < records.size(); ++i) {
          Scanned& s = scanned[i];
          if (s.result) {
            summary.Add(*s.result);
            batch->rows.push_back(std::move(s.row));
            continue;
          }
          if (++skipped <= std::uint64_t(kSkippedNotes)) {
            const io::TargetRecord& r = records[i];
            batch->skippedNotes << QStringLiteral("record %1 (line %2) holds \u201c%3\u201d at %4")
                                       .arg(QString::fromStdString(r.name))
                                       .arg(r.line)
                                       .arg(QChar::fromLatin1(s.bad.letter))
                                       .arg(s.bad.position + 1);
          }
        }
        const auto now = std::chrono::steady_clock::now();
        if (!more || now - reported >= kReportEvery) {
          reported = now;
          batch->summary = summary;
          batch->skipped = skipped;
          batch->bytesRead = reader->BytesRead();
          batch->totalBytes = reader->TotalBytes();
          post(std::exchange(batch, std::make_shared<CoverageBatch>()));
        }
      }
      if (w->cancel) {
        // What was scanned before the cancel stays shown.
        batch->summary = summary;
        batch->skipped = skipped;
        batch->bytesRead = reader->BytesRead();
        batch->totalBytes = reader->TotalBytes();
        post(batch);
        finish({CoverageEnd::Kind::Cancelled, {}});
      } else {
        finish({CoverageEnd::Kind::Finished, {}});
      }
    } catch (const io::TargetReadError& e) {
      finish({CoverageEnd::Kind::Failed, ReadError(job.path, e.what())});
    } catch (const std::bad_alloc&) {
      finish({CoverageEnd::Kind::Failed,
              ReadError(job.path, "a record is too long for the memory available")});
    } catch (const std::exception& e) {
      finish({CoverageEnd::Kind::Failed, ReadError(job.path, e.what())});
    }
  });
}

void CoverageRun::deliver(std::uint64_t generation, CoverageBatch& batch) {
  if (generation != generation_) return;  // a replaced run's rows
  onBatch_(batch);
}

void CoverageRun::end(std::uint64_t generation, const CoverageEnd& end) {
  joinIdle();
  if (generation != generation_) return;
  running_ = false;
  current_.reset();
  onEnd_(end);
}

}  // namespace quillabet::ui
