// The extreme-Tm search on any input, with a fake clock and the random draws
// taken from the fuzz input, so that a run is short and repeatable.
#include <cmath>
#include <cstdint>
#include <string>

#include "core/search/extremes.h"
#include "core/search/search.h"
#include "core/sequence/sequence.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/fuzz_members.h"

namespace {

using namespace quillabet;

class CheckingObserver : public SearchObserver {
 public:
  explicit CheckingObserver(SearchDirection direction) : direction_(direction) {}
  void OnBuildingDone(const std::string& working) override {
    FUZZ_CHECK(!buildingDone_);
    buildingDone_ = true;
    working_ = working;
  }
  void OnImprovement(const std::string& best, double value) override {
    FUZZ_CHECK(buildingDone_);
    FUZZ_CHECK(!std::isnan(value));
    if (improved_) {
      FUZZ_CHECK(direction_ == SearchDirection::Lowest ? value < last_ : value > last_);
    }
    improved_ = true;
    last_ = value;
    best_ = best;
  }
  void OnTick(long long trial, double elapsed) override {
    FUZZ_CHECK(buildingDone_ && trial > lastTrial_ && elapsed >= 0);
    lastTrial_ = trial;
  }
  const std::string& Working() const { return working_; }
  bool Improved() const { return improved_; }
  const std::string& Best() const { return best_; }

 private:
  SearchDirection direction_;
  bool buildingDone_ = false, improved_ = false;
  double last_ = 0;
  long long lastTrial_ = 0;
  std::string working_, best_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzInput input(data, size);
  const ReactionConditions conditions = input.Conditions();
  const SearchDirection direction =
      input.Byte() % 2 ? SearchDirection::Highest : SearchDirection::Lowest;
  const double timeLimit = input.Number(0.5);
  const std::uint8_t seed = input.Byte();
  std::string text = ToUpper(input.Rest());
  // A limit that never runs out leaves only the trial cap 4^L.
  const bool bounded = std::isfinite(timeLimit) && timeLimit <= 2;
  if (text.size() > (bounded ? 48u : 5u)) text.resize(bounded ? 48 : 5);
  if (text.empty()) return 0;  // callers never pass the empty text

  // Each clock reading advances by a hundredth of a second.
  double now = 0;
  const Clock clock = [&now] { return now += 0.01; };
  std::uint32_t state = 2463534242u ^ seed;
  const RandomSource random = [&state] {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return (state >> 8) / 16777216.0;  // [0, 1)
  };
  CheckingObserver observer(direction);
  const std::string result =
      SearchExtremeTm(text, direction, timeLimit, conditions, observer, random, clock);

  FUZZ_CHECK(IsMember(text, result), "%s -> %s", text.c_str(), result.c_str());
  FUZZ_CHECK(IsMember(text, observer.Working()));
  if (observer.Improved()) FUZZ_CHECK(result == observer.Best());
  // Never worse than the building phase, never better than the exact extreme.
  const double found = JudgingTm(result, direction, conditions);
  FUZZ_CHECK(!std::isnan(found));
  FUZZ_CHECK(
      fuzz::AtLeastAsGood(found, JudgingTm(observer.Working(), direction, conditions), direction));
  if (text.size() <= 24) {
    const std::string exact = FindExtremeMember(text, direction, conditions);
    FUZZ_CHECK(fuzz::AtLeastAsGood(JudgingTm(exact, direction, conditions), found, direction),
               "%s: exact %s, search %s", text.c_str(), exact.c_str(), result.c_str());
  }
  return 0;
}
