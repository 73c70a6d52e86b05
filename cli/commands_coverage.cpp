// coverage: which targets a primer pair amplifies. Records are read on this
// thread in batches, scanned on worker threads and written in input order.
#include <charconv>
#include <condition_variable>
#include <deque>
#include <fstream>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <ostream>
#include <span>
#include <sstream>
#include <thread>

#include "cli/cli.h"
#include "core/coverage/coverage.h"
#include "core/sequence/text.h"
#include "io/targets.h"

namespace quillabet::cli {
namespace {

struct Pair {
  std::string name;
  CoverageScanner scanner;
};

// A whole number within [least, most].
long long WholeNumber(const Invocation& inv, const std::string& name, long long fallback,
                      long long least, long long most) {
  const auto v = inv.Value(name);
  if (!v) return fallback;
  long long value = 0;
  const auto r = std::from_chars(v->data(), v->data() + v->size(), value);
  if (r.ec != std::errc() || r.ptr != v->data() + v->size() || value < least || value > most) {
    throw UsageError("--" + name + ": '" + *v + "' is not a whole number from " +
                     std::to_string(least) + " to " + std::to_string(most));
  }
  return value;
}

std::string UsablePrimer(const std::string& typed, const std::string& where) {
  CoveragePrimer p = ReadCoveragePrimer(typed);
  if (!p.error.empty()) throw UsageError(where + ": " + p.error);
  return p.text;
}

std::vector<Pair> Pairs(const Invocation& inv, const CoverageSettings& settings) {
  std::vector<Pair> pairs;
  const auto forward = inv.Value("forward"), reverse = inv.Value("reverse");
  const auto file = inv.Value("primers");
  if (file && (forward || reverse))
    throw UsageError("give either --primers or --forward and --reverse, not both");
  if (!file) {
    if (!forward || !reverse)
      throw UsageError("coverage needs --forward F and --reverse R, or --primers FILE");
    pairs.push_back({"pair", CoverageScanner(UsablePrimer(*forward, "--forward"),
                                             UsablePrimer(*reverse, "--reverse"), settings)});
    return pairs;
  }
  std::ifstream in(*file);
  if (!in) throw UsageError("--primers: cannot open '" + *file + "'");
  // Read as primersearch reads its primer files: "#" starts a comment only
  // at the start of a line (a name may hold one), words after the third are
  // ignored, and a line ending in ".." gives no pair. An indented "#" line
  // is taken as a comment too, which primersearch would misread as a pair.
  std::string line;
  for (long long number = 1; std::getline(in, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::size_t first = line.find_first_not_of(" \t\f\v");
    if (first == std::string::npos || line[first] == '#') continue;
    const std::string where = "--primers " + *file + " line " + std::to_string(number);
    if (line.size() >= 2 && line.compare(line.size() - 2, 2, "..") == 0) {
      inv.Err() << "quillabet-cli: " << Printable(where)
                << ": ends with \"..\", from which primersearch reads no primer pair; skipped\n";
      continue;
    }
    std::istringstream words(line);
    std::vector<std::string> fields;
    for (std::string w; fields.size() < 3 && words >> w;) fields.push_back(w);
    if (fields.size() != 3)
      throw UsageError(where + ": needs NAME FORWARD REVERSE, found " +
                       std::to_string(fields.size()) + " words");
    pairs.push_back({Printable(fields[0]),
                     CoverageScanner(UsablePrimer(fields[1], where + " forward"),
                                     UsablePrimer(fields[2], where + " reverse"), settings)});
  }
  if (in.bad()) throw UsageError("--primers: cannot read '" + *file + "'");
  if (pairs.empty()) throw UsageError("--primers: no primer pair in '" + *file + "'");
  return pairs;
}

// What one batch of records gives: its output, its error lines and its part of
// each pair's summary.
struct BatchResult {
  std::string out;
  std::string err;
  bool refused = false;
  std::vector<CoverageSummary> summaries;
};

BatchResult Work(const std::vector<Pair>& pairs, std::span<const io::TargetRecord> records,
                 bool summary, bool allProducts) {
  BatchResult b;
  b.summaries.resize(pairs.size());
  for (const io::TargetRecord& r : records) {
    if (!r.error.empty()) {
      b.err += "quillabet-cli: record " + Printable(io::TargetRecordErrorText(r)) + "; skipped\n";
      b.refused = true;
      continue;
    }
    const std::string name = Printable(r.name);
    std::size_t mark = b.out.size();
    for (std::size_t p = 0; p < pairs.size(); ++p) {
      BadTargetLetter bad;
      const std::optional<CoverageResult> result = pairs[p].scanner.Scan(r.sequence, &bad);
      if (!result) {
        b.out.resize(mark);
        b.err += "quillabet-cli: record " + BadTargetLetterText(r.name, r.line, bad) +
                 " is not a nucleotide code; skipped\n";
        b.refused = true;
        break;
      }
      if (summary) {
        b.summaries[p].Add(*result);
      } else if (allProducts && !result->all.empty()) {
        for (const CoverageProduct& product : result->all) {
          b.out += CoverageLine(pairs[p].name, name,
                                ResultForProduct(pairs[p].scanner, r.sequence, *result, product));
          b.out += '\n';
        }
      } else {
        b.out += CoverageLine(pairs[p].name, name, *result);
        b.out += '\n';
      }
    }
  }
  return b;
}

// Worker threads that last as long as the command, so that no batch pays for
// starting one.
class Workers {
 public:
  explicit Workers(int n) {
    for (int i = 0; i < n; ++i) threads_.emplace_back([this] { Run(); });
  }
  ~Workers() {
    {
      const std::lock_guard lock(mutex_);
      stop_ = true;
    }
    changed_.notify_all();
    for (std::thread& t : threads_) t.join();
  }
  std::future<BatchResult> Submit(std::function<BatchResult()> job) {
    std::packaged_task<BatchResult()> task(std::move(job));
    std::future<BatchResult> result = task.get_future();
    {
      const std::lock_guard lock(mutex_);
      jobs_.push_back(std::move(task));
    }
    changed_.notify_one();
    return result;
  }

 private:
  void Run() {
    for (;;) {
      std::packaged_task<BatchResult()> task;
      {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return stop_ || !jobs_.empty(); });
        if (jobs_.empty()) return;
        task = std::move(jobs_.front());
        jobs_.pop_front();
      }
      task();
    }
  }
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::packaged_task<BatchResult()>> jobs_;
  bool stop_ = false;
  std::vector<std::thread> threads_;
};

// Records read into a batch. The records of a batch that has been answered are
// read into again, so that their letters' room is reused rather than made anew.
struct Batch {
  std::vector<io::TargetRecord> records;
  std::size_t size = 0;
  std::size_t letters = 0;
  std::span<const io::TargetRecord> Used() const { return {records.data(), size}; }
};

}  // namespace

int RunCoverage(const Invocation& inv) {
  CoverageSettings settings;
  settings.conditions = inv.Conditions();
  CoverageRules& rules = settings.rules;
  rules.mismatches = static_cast<int>(WholeNumber(inv, "mismatches", 2, 0, 64));
  rules.threePrimeExact = static_cast<int>(WholeNumber(inv, "three-prime-exact", 3, 0, 64));
  constexpr long long kLongest = 1LL << 50;
  rules.minLength = static_cast<std::size_t>(WholeNumber(inv, "min-length", 1, 1, kLongest));
  rules.maxLength = static_cast<std::size_t>(WholeNumber(inv, "max-length", 3000, 1, kLongest));
  if (const std::string error = CoverageRulesError(rules); !error.empty()) throw UsageError(error);
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  const int threads = static_cast<int>(WholeNumber(inv, "threads", cores, 1, 1024));
  const bool summary = inv.Has("summary"), allProducts = inv.Has("all-products");
  if (summary && allProducts) throw UsageError("--summary and --all-products do not go together");
  settings.allProducts = allProducts;
  const std::vector<Pair> pairs = Pairs(inv, settings);

  std::vector<CoverageSummary> totals(pairs.size());
  // Batches being scanned, oldest first (a deque: their places stay put while
  // the workers read them), and batches answered, to read into again.
  struct Running {
    Batch batch;
    std::future<BatchResult> result;
  };
  std::deque<Running> running;
  std::vector<Batch> spare;
  std::optional<Workers> workers;
  if (threads > 1) workers.emplace(threads);
  const auto finishOldest = [&] {
    BatchResult b = running.front().result.get();
    spare.push_back(std::move(running.front().batch));
    running.pop_front();
    inv.Write(b.out);
    if (!b.err.empty()) {
      inv.Flush();  // the results before a skipped record come out before its line
      inv.Err() << b.err << std::flush;
    }
    if (b.refused) inv.Refused();
    for (std::size_t p = 0; p < pairs.size(); ++p) totals[p] += b.summaries[p];
  };
  Batch batch;
  const auto dispatch = [&] {
    if (batch.size == 0) return;
    Running& r = running.emplace_back();
    r.batch = std::move(batch);
    batch = {};
    if (!spare.empty()) {
      batch = std::move(spare.back());
      spare.pop_back();
    }
    batch.size = batch.letters = 0;
    if (!workers) {
      std::promise<BatchResult> done;
      done.set_value(Work(pairs, r.batch.Used(), summary, allProducts));
      r.result = done.get_future();
    } else {
      r.result = workers->Submit([&pairs, records = r.batch.Used(), summary, allProducts] {
        return Work(pairs, records, summary, allProducts);
      });
    }
    // One batch more than workers is waiting, so that none of them idles.
    while (running.size() > static_cast<std::size_t>(workers ? threads + 1 : 0)) finishOldest();
  };
  // Before standard input could wait, everything read so far is answered, so
  // that the command works as a filter in a pipeline.
  const auto answerAll = [&] {
    dispatch();
    while (!running.empty()) finishOldest();
    inv.Flush();
  };
  constexpr std::size_t kBatchLetters = std::size_t{1} << 20;
  // A file that cannot be opened or read to its end gets one line, after the
  // results of what was read before it, and the others are still read.
  const auto unreadable = [&](const std::string& message) {
    answerAll();
    inv.Err() << "quillabet-cli: cannot read the input: " << Printable(message) << '\n'
              << std::flush;
    inv.Refused();
  };
  const auto readAll = [&](io::TargetReader& reader, const std::string& what) {
    try {
      // Read apart from the batch: reading standard input may answer the
      // batch so far. The record swapped out is read into next.
      for (io::TargetRecord record; reader.Next(record);) {
        if (batch.size == batch.records.size()) batch.records.emplace_back();
        batch.letters += record.sequence.size() + 1;
        std::swap(record, batch.records[batch.size++]);
        if (batch.letters >= kBatchLetters) dispatch();
      }
    } catch (const io::TargetReadError& e) {
      unreadable(what + ": " + e.what());
    }
  };
  std::vector<std::string> files = inv.Arguments();
  if (files.empty()) files.push_back("-");
  for (const std::string& file : files) {
    if (file == "-") {
      ByteSource& in = inv.In();
      io::TargetReader reader([&](char* buffer, std::size_t size) {
        if (!in.Ready()) answerAll();
        return in.Read(buffer, size);
      });
      readAll(reader, "standard input");
    } else {
      std::unique_ptr<io::TargetReader> reader;
      try {
        reader = io::TargetReader::Open(file);
      } catch (const io::TargetReadError& e) {
        unreadable(e.what());
        continue;
      }
      readAll(*reader, file);
    }
  }
  answerAll();
  if (summary) {
    for (std::size_t p = 0; p < pairs.size(); ++p) {
      inv.Write(CoverageSummaryLine(pairs[p].name, totals[p]));
      inv.Write("\n");
    }
  }
  return 0;
}

}  // namespace quillabet::cli
