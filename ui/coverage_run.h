// Reading a target file and scanning its records off the UI thread: one
// reading thread, the records of each batch scanned on every core, the rows
// handed to the window in input order a few times a second. Memory is bounded
// by a batch, whatever the size of the file; a cancelled or replaced run
// stops within a record's scan.
#pragma once

#include <QObject>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/coverage/coverage.h"
#include "ui/coverage_table.h"

namespace quillabet::ui {

struct CoverageJob {
  QString path;
  std::string forward, reverse;  // as ReadCoveragePrimer leaves them, usable
  CoverageSettings settings;     // rules usable
};

// What a run has done since its last report.
struct CoverageBatch {
  std::vector<CoverageRow> rows;  // the new rows, in input order
  CoverageSummary summary;        // of every row so far
  std::uint64_t bytesRead = 0;
  std::uint64_t totalBytes = 0;  // 0 when unknown
  std::uint64_t skipped = 0;     // records skipped so far
  QStringList skippedNotes;      // why, for the first few of the new ones
};

struct CoverageEnd {
  enum class Kind { Finished, Cancelled, Failed };
  Kind kind = Kind::Finished;
  QString error;  // one line, when failed
};

class CoverageRun : public QObject {
  Q_OBJECT

 public:
  explicit CoverageRun(std::function<void(CoverageBatch&)> onBatch,
                       std::function<void(const CoverageEnd&)> onEnd, QObject* parent = nullptr);
  ~CoverageRun() override;

  // Starts reading; a run still going is cancelled and reports nothing more.
  void start(const CoverageJob& job);
  // The run stops soon and reports its end as cancelled.
  void cancel();
  // The run stops soon and reports nothing more.
  void stop();
  bool running() const { return running_; }

  // Records skipped for a letter that is not a nucleotide code: the notes
  // name the first ones.
  static constexpr int kSkippedNotes = 5;

 private:
  struct Worker;
  void deliver(std::uint64_t generation, CoverageBatch& batch);
  void end(std::uint64_t generation, const CoverageEnd& end);
  void joinIdle();

  std::function<void(CoverageBatch&)> onBatch_;
  std::function<void(const CoverageEnd&)> onEnd_;
  std::uint64_t generation_ = 0;
  bool running_ = false;
  std::shared_ptr<Worker> current_;
  std::vector<std::shared_ptr<Worker>> workers_;  // the current one and those still stopping
};

}  // namespace quillabet::ui
