// Reading a target file and scanning its records off the UI thread: one
// reading thread, the records of each batch scanned on every core, the rows
// handed to the window in input order a few times a second. Memory is bounded
// by a batch, whatever the size of the file; a stopped or replaced run ends
// within a record's scan, and one stuck in a read (a pipe with no writer)
// never holds the window up: its thread is left to end on its own.
#pragma once

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/coverage/coverage.h"
#include "ui/background_job.h"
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
  bool failed = false;
  QString error;  // one line, when failed
};

class CoverageRun : public QObject {
  Q_OBJECT

 public:
  explicit CoverageRun(std::function<void(CoverageBatch&)> onBatch,
                       std::function<void(const CoverageEnd&)> onEnd, QObject* parent = nullptr);

  // Starts reading; a run still going is stopped first.
  void start(const CoverageJob& job);
  // The run stops soon and reports nothing more; what it reported stays.
  void stop();
  bool running() const { return job_.busy(); }

  // Records skipped for a letter that is not a nucleotide code: the notes
  // name the first ones.
  static constexpr int kSkippedNotes = 5;

 private:
  std::function<void(CoverageBatch&)> onBatch_;
  std::function<void(const CoverageEnd&)> onEnd_;
  BackgroundJob job_{nullptr, BackgroundJob::Stopped::Left};  // last: stopped first
};

}  // namespace quillabet::ui
