#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <iostream>
#include <ostream>
#include <random>
#include <string>

#include "cli/cli.h"
#include "core/search/extremes.h"
#include "core/search/search.h"
#include "core/sequence/sequence.h"
#include "core/thermo/thermo.h"
#include "io/clock.h"

namespace quillabet::cli {
namespace {

// The trial count and elapsed time on one rewritten terminal line.
class ProgressLine : public SearchObserver {
 public:
  ProgressLine(std::ostream& err, bool shown) : err_(err), shown_(shown) {}
  ~ProgressLine() override {
    if (shown_ && drawn_) err_ << "\r\033[K" << std::flush;
  }
  void OnBuildingDone(const std::string&) override {}
  void OnImprovement(const std::string&, double) override {}
  void OnTick(long long trial, double elapsed) override {
    if (!shown_) return;
    drawn_ = true;
    err_ << "\r\033[K" << trial << " primers searched, " << Fixed(elapsed, 3) << " s" << std::flush;
  }

 private:
  std::ostream& err_;
  bool shown_;
  bool drawn_ = false;
};

RandomSource UniformDraws(std::mt19937_64& engine) {
  return [&engine] { return UniformDraw(engine()); };
}

std::uint64_t Seed(const Invocation& inv) {
  const auto text = inv.Value("seed");
  if (!text) return 1;
  std::uint64_t seed = 0;
  const auto r = std::from_chars(text->data(), text->data() + text->size(), seed);
  if (text->empty() || r.ec != std::errc() || r.ptr != text->data() + text->size()) {
    throw UsageError("--seed: '" + *text + "' is not an unsigned integer");
  }
  return seed;
}

// The exact member; under conditions that would make that take more than
// kExtremesBudget seconds (long primers at concentrations no mix reaches), the
// best member a short random search finds.
constexpr double kExtremesBudget = 10;

}  // namespace

std::string ExtremeMember(const std::string& input, SearchDirection d,
                          const ReactionConditions& c) {
  const Clock realClock = SecondsSince(std::chrono::steady_clock::now());
  if (auto exact = FindExtremeMemberWithin(input, d, c, kExtremesBudget, realClock)) return *exact;
  std::mt19937_64 engine(1);
  // Each reading advances the clock by 10 microseconds, so that the result does
  // not depend on the machine, unless real time runs faster: a long input's
  // building phase then stops after a real second.
  const double start = realClock();
  double now = 0;
  const Clock clock = [&] { return now = std::max(now + 1e-5, realClock() - start); };
  ProgressLine silent(std::cerr, false);
  return SearchExtremeTm(input, d, 1, c, silent, UniformDraws(engine), clock, false);
}

int RunSearch(const Invocation& inv) {
  if (inv.Has("lowest") == inv.Has("highest")) {
    throw UsageError("search: give exactly one of --lowest and --highest");
  }
  const SearchDirection direction =
      inv.Has("lowest") ? SearchDirection::Lowest : SearchDirection::Highest;
  const ReactionConditions conditions = inv.Conditions();
  const double limit = EffectiveTimeLimit(inv.Number("time", 2));
  // One random stream for the whole call, as one program run of the window.
  std::mt19937_64 engine(Seed(inv));
  const RandomSource random = UniformDraws(engine);
  const bool terminal = isatty(2) == 1;
  inv.TimeRecords();
  inv.ForEachSequence([&](std::string& s) {
    RequireUsable(conditions);
    for (char& c : s) c = ToUpper(c);  // in place: a long line is held once
    const std::string& input = s;
    std::string result;
    {
      ProgressLine progress(inv.Err(), terminal);
      // The limit counts from the record's reading: a long line's reading
      // and checking take their time from it.
      result =
          SearchExtremeTm(input, direction, limit, conditions, progress, random, inv.RecordClock());
    }
    const std::string tm =
        TmField(MeltingTemperature(result, JudgingSet(direction), conditions), conditions);
    inv.Out() << result << '\t' << tm << '\n';
  });
  return 0;
}

int RunExtremes(const Invocation& inv) {
  const ReactionConditions conditions = inv.Conditions();
  inv.ForEachSequence([&](std::string& s) {
    RequireUsable(conditions);
    const std::string input = ToUpper(s);
    const std::string lowest = ExtremeMember(input, SearchDirection::Lowest, conditions);
    const std::string highest = ExtremeMember(input, SearchDirection::Highest, conditions);
    const std::string tmLow =
        TmField(MeltingTemperature(lowest, InosineSet::Low, conditions), conditions);
    const std::string tmHigh =
        TmField(MeltingTemperature(highest, InosineSet::High, conditions), conditions);
    inv.Out() << lowest << '\t' << tmLow << '\t' << highest << '\t' << tmHigh << '\n';
  });
  return 0;
}

}  // namespace quillabet::cli
