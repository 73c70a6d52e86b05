// The coverage window's table at a million rows: appending them in a run's
// batches, sorting by a column of each kind, filtering by name as a user
// types, and a batch arriving while the table is sorted.
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <memory>
#include <vector>

#include "tests/support/coverage_rows.h"
#include "ui/coverage_table.h"

namespace {

using namespace quillabet;
using quillabet::ui::CoverageRow;
using quillabet::ui::CoverageTableModel;

constexpr std::size_t kRows = 1'000'000;
constexpr std::size_t kBatch = 10'000;

std::vector<CoverageRow> Batch(unsigned seed) {
  std::vector<CoverageRow> rows;
  rows.reserve(kBatch);
  for (const auto& [name, result] : RandomCoverageResults(kBatch, seed)) {
    rows.push_back(ui::MakeCoverageRow(name, result));
  }
  return rows;
}

// Until a sort's order is shown: the sort runs on a pool thread and hands
// its order over through the event loop.
void AwaitSort(CoverageTableModel& table) {
  while (table.sorting()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// A million rows, made once.
CoverageTableModel& Table() {
  static const std::unique_ptr<CoverageTableModel> table = [] {
    auto model = std::make_unique<CoverageTableModel>();
    for (unsigned b = 0; b < kRows / kBatch; ++b) model->append(Batch(b));
    return model;
  }();
  return *table;
}

void BM_CoverageTableAppend(benchmark::State& state) {
  std::vector<std::vector<CoverageRow>> batches;
  for (unsigned b = 0; b < 10; ++b) batches.push_back(Batch(b));
  for (auto _ : state) {
    CoverageTableModel model;
    for (unsigned b = 0; b < kRows / kBatch; ++b) {
      state.PauseTiming();
      std::vector<CoverageRow> rows = batches[b % batches.size()];
      state.ResumeTiming();
      model.append(std::move(rows));
    }
    benchmark::DoNotOptimize(model.rowCount());
  }
  state.SetItemsProcessed(state.iterations() * std::int64_t(kRows));
}
BENCHMARK(BM_CoverageTableAppend)->Unit(benchmark::kMillisecond)->Iterations(2);

// One sort of the million rows by the column (TARGET, LENGTH, F_MM_POS,
// F_TM), from input order, until the new order is shown; the time the UI
// thread is held is the part before the sort is handed to its thread, and
// the showing.
void BM_CoverageTableSort(benchmark::State& state) {
  CoverageTableModel& table = Table();
  const int column = int(state.range(0));
  bool descending = false;
  for (auto _ : state) {
    state.PauseTiming();
    table.sort(-1);
    state.ResumeTiming();
    table.sort(column, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
    AwaitSort(table);
    descending = !descending;
  }
  table.sort(-1);
  state.SetItemsProcessed(state.iterations() * std::int64_t(kRows));
}
BENCHMARK(BM_CoverageTableSort)
    ->UseRealTime()
    ->ArgName("column")
    ->Arg(1)
    ->Arg(3)
    ->Arg(8)
    ->Arg(12)
    ->Unit(benchmark::kMillisecond);

// The UI thread's part of handing that sort over: the keys (or names)
// copied for the sort's thread.
void BM_CoverageTableSortRequest(benchmark::State& state) {
  CoverageTableModel& table = Table();
  const int column = int(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    table.sort(-1);
    state.ResumeTiming();
    table.sort(column);
    state.PauseTiming();
    AwaitSort(table);
    state.ResumeTiming();
  }
  table.sort(-1);
}
BENCHMARK(BM_CoverageTableSortRequest)
    ->ArgName("column")
    ->Arg(1)
    ->Arg(12)
    ->Unit(benchmark::kMillisecond);

// Typing "seq" into the filter and clearing it again (four filters), the
// table sorted by TARGET.
void BM_CoverageTableFilter(benchmark::State& state) {
  CoverageTableModel& table = Table();
  table.sort(1);
  AwaitSort(table);
  for (auto _ : state) {
    for (const char* text : {"s", "se", "seq", ""}) table.setNameFilter(QString::fromLatin1(text));
  }
  table.sort(-1);
  state.SetItemsProcessed(state.iterations() * 4 * std::int64_t(kRows));
}
BENCHMARK(BM_CoverageTableFilter)->Unit(benchmark::kMillisecond);

// A run's batch of 10,000 rows arriving in a table of a million sorted by
// F_TM: merged into place.
void BM_CoverageTableAppendSorted(benchmark::State& state) {
  const std::vector<CoverageRow> batch = Batch(12345);
  for (auto _ : state) {
    state.PauseTiming();
    CoverageTableModel model;
    for (unsigned b = 0; b < kRows / kBatch; ++b) model.append(std::vector<CoverageRow>(batch));
    model.sort(12);
    AwaitSort(model);
    std::vector<CoverageRow> rows = batch;
    state.ResumeTiming();
    model.append(std::move(rows));
  }
}
BENCHMARK(BM_CoverageTableAppendSorted)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
