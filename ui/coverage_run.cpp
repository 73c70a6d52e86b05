#include "ui/coverage_run.h"

#include <QFile>
#include <QFileInfo>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <stop_token>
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

CoverageRun::CoverageRun(std::function<void(CoverageBatch&)> onBatch,
                         std::function<void(const CoverageEnd&)> onEnd, QObject* parent)
    : QObject(parent), onBatch_(std::move(onBatch)), onEnd_(std::move(onEnd)) {}

void CoverageRun::stop() { job_.cancel(); }

void CoverageRun::start(const CoverageJob& job) {
  job_.request([this, job](std::stop_token stop,
                           const BackgroundJob::Interim& interim) -> BackgroundJob::Delivery {
    // The scans watch a flag of their own.
    std::atomic<bool> cancel{false};
    const std::stop_callback onStop(stop, [&cancel] { cancel = true; });
    const auto report = [&](std::shared_ptr<CoverageBatch> batch) {
      interim([this, batch] { onBatch_(*batch); });
    };
    const auto finish = [this](const CoverageEnd& end) -> BackgroundJob::Delivery {
      return [this, end] { onEnd_(end); };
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
        while (bases < kBatchBases && records.size() < kBatchRecords && !cancel) {
          io::TargetRecord record;
          if (!(more = reader->Next(record))) break;
          bases += record.sequence.size();
          records.push_back(std::move(record));
        }
        if (cancel) return nullptr;
        std::vector<Scanned> scanned = QtConcurrent::blockingMapped<std::vector<Scanned>>(
            &pool, records, [&scanner, &cancel](const io::TargetRecord& record) {
              YieldToTheWindow();
              Scanned s;
              if (!record.error.empty()) return s;
              s.result = scanner.Scan(record.sequence, &s.bad, &cancel);
              if (s.result) s.row = MakeCoverageRow(record.name, *s.result);
              return s;
            });
        if (cancel) return nullptr;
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
                r.error.empty()
                    ? BadTargetLetterText(r.name, r.line, s.bad) + " is not a nucleotide code"
                    : io::TargetRecordErrorText(r));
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
      return finish({});
    } catch (const io::TargetReadError& e) {
      return finish({true, ReadError(job.path, e.what())});
    } catch (const std::bad_alloc&) {
      return finish({true, ReadError(job.path, "a record is too long for the memory available")});
    } catch (const std::exception& e) {
      return finish({true, ReadError(job.path, e.what())});
    }
  });
}

}  // namespace quillabet::ui
