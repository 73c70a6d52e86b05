// The exact lowest- and highest-Tm members of a degenerate primer.
//
// Within one class of members (self-complementary or not) the reaction
// constants are fixed and Tm = 1000 kd h / Dz + C, where h and s are the
// integer sums (hundredths), K = kn / kd is the double of the equation's
// logarithmic part read as an exact binary fraction, and Dz = kd s + 100 kn
// has the sign of the denominator. When Dz has one sign over the class, the
// best ratio is found by Dinkelbach's iteration over exact integer linear
// minimisations, each a dynamic programme over the letters (every term reads
// at most four neighbouring letters). Otherwise a programme indexed by s keeps
// the least and greatest h of every s, which is enough since Tm is monotone in
// h for a fixed s. Ties go to the member first in the choice orders, read from
// the left.

#include "core/search/extremes.h"

#include <limits>
#include <numeric>
#include <optional>

#include "core/search/exact_arithmetic.h"
#include "core/search/extremes_entropy.h"
#include "core/search/extremes_linear.h"
#include "core/search/extremes_problem.h"
#include "core/search/letters.h"
#include "core/thermo/thermo_internal.h"

namespace quillabet {
namespace {

using namespace search_internal;

// ---------------------------------------------------------------------------
// Solving one class.

// The estimated cost of one run of a programme.
struct Cost {
  double seconds = 0;
  double bytes = 0;
};

// Seconds per transition of the linear programmes, measured on a desktop
// core with tables out of cache; a run of the pair programme makes several
// passes over its levels. Tables first touched cost their page faults too.
constexpr double kSecondsPerChainTransition = 3e-8;
constexpr double kSecondsPerPairTransition = 3e-8;
constexpr double kPairPasses = 8;
constexpr double kSecondsPerFreshByte = 1e-8;

// The side codes of a position's last letter (with the letter before it when
// the last can be I).
double SideCodes(const Problem& problem, int pos, int neighbour) {
  bool inosine = false;
  for (int i = 0; i < problem.Count(pos); ++i) inosine = inosine || problem.At(pos, i) == kI;
  return static_cast<double>(problem.Count(pos)) * (inosine ? problem.Count(neighbour) : 1);
}

Cost ChainCost(const Problem& problem) {
  double transitions = 0;
  for (int p = 0; p < problem.length; ++p) {
    transitions += SideCodes(problem, p - 1, p - 2) * problem.Count(p);
  }
  return {kSecondsPerChainTransition * transitions,
          (problem.length + 1.0) * sizeof(std::array<i128, 16>)};
}

Cost PairCost(const Problem& problem, Mode mode) {
  const int n = problem.length, pairs = n / 2;
  double transitions = 0;
  for (int k = 0; k < pairs; ++k) {
    const double left = SideCodes(problem, k - 1, k - 2) * problem.Count(k);
    const double right = SideCodes(problem, n - k, n - k + 1) * problem.Count(n - 1 - k);
    transitions += mode == Mode::Pal ? left : 2 * left * right;
  }
  // Two tables over each level's states, and the list of those states.
  return {kSecondsPerPairTransition * kPairPasses * transitions,
          transitions / 2 * (2 * sizeof(i128) + sizeof(int)) + (pairs + 1.0) * 64};
}

class Solver {
 public:
  Solver(Problem problem, SearchDirection direction, double constantC, int unit, double budget,
         double memoryCap, LinearWorkspace& workspace, const Clock& clock)
      : problem_(std::move(problem)),
        order_{direction == SearchDirection::Lowest ? 1 : -1, constantC},
        unit_(unit),
        budget_(budget),
        memoryCap_(memoryCap),
        workspace_(workspace),
        chainCost_(ChainCost(problem_)),
        clock_(clock),
        start_(clock ? clock() : 0) {}

  // Set when the estimated time of the steps run or begun exceeded the
  // budget, or a step's tables the memory cap; the results are then
  // meaningless.
  bool OverBudget() const { return overBudget_; }

  // Better(a, b): a's Tm is strictly better than b's.
  bool Better(const TmValue& a, const TmValue& b) const { return order_.Better(a, b); }

  ClassResult Solve(Mode mode, const ClassConstants& k) {
    ClassResult r;
    if (k.zero) {
      // Every member ties at 0: the first member of the class.
      if (!FirstMember(mode, [&](const Problem& p) { return Linear(p, mode, 0, 0).feasible; }))
        return r;
      r.empty = false;
      r.member = FixedMember(work_, mode);
      r.value = TmValue{};
      return r;
    }
    const LinearResult low = Linear(problem_, mode, 0, 1);
    if (!low.feasible) return r;
    const LinearResult high = Linear(problem_, mode, 0, -1);
    r.empty = false;
    const i128 dzLow = k.Dz(low.s), dzHigh = k.Dz(-static_cast<std::int64_t>(high.value));
    if (dzLow > 0 || dzHigh < 0) {
      SolveRatio(mode, k, low, r);
    } else {
      // Seconds, measured on a desktop core: the chain and the mirrored
      // programmes are linear in the length times the s range, the programme
      // of the non-self-complementary class quadratic.
      const double n = problem_.length;
      const double width = static_cast<double>(-high.value - low.s) / unit_ + 1;
      const double seconds = mode == Mode::Non ? 2e-8 * n * n * width : 1e-7 * n * width;
      // Each level keeps a table over the s range per state.
      const double bytes =
          (n + 1) * width * sizeof(std::int32_t) * 2 * (mode == Mode::Non ? 2 * kStates : 16);
      if (!Charge(Cost{seconds, bytes})) return r;
      r = BestMemberByEntropy(problem_, mode, k, order_, unit_);
    }
    return r;
  }

 private:
  // Counts a step's cost against the budget; false once over it. With a
  // clock, the time spent so far and the measured length of the last run of
  // the same programme (when longer than the estimate) count instead.
  bool Charge(const Cost& cost, double measured = 0) {
    spent_ += cost.seconds;
    double projected = spent_;
    if (clock_) projected = clock_() - start_ + std::max(cost.seconds, measured);
    overBudget_ = overBudget_ || projected > budget_ || cost.bytes > memoryCap_;
    return !overBudget_;
  }

  // An infeasible result once over the budget.
  LinearResult Linear(const Problem& p, Mode mode, i128 weightH, i128 weightS) {
    double& measured = mode == Mode::All ? lastChainSeconds_ : lastPairSeconds_;
    if (!Charge(mode == Mode::All ? chainCost_ : PairCost(p, mode), measured))
      return LinearResult{};
    const double before = clock_ ? clock_() : 0;
    LinearResult r = mode == Mode::All ? MinimiseChain(p, weightH, weightS, workspace_)
                                       : MinimisePairs(p, mode, weightH, weightS, workspace_);
    if (clock_) measured = clock_() - before;
    return r;
  }

  // Dinkelbach's iteration on g / Dz, g = sigma h, with Dz of one sign.
  void SolveRatio(Mode mode, const ClassConstants& k, LinearResult cur, ClassResult& r) {
    for (;;) {
      const i128 g0 = order_.sigma * static_cast<i128>(cur.h);
      const i128 d0 = k.Dz(cur.s);
      const i128 weightH = order_.sigma * d0;
      const i128 weightS = -g0 * k.kd;
      const i128 offset = -g0 * (k.kd * k.symmetryS + 100 * k.kn);
      LinearResult next = Linear(problem_, mode, weightH, weightS);
      if (overBudget_) return;
      const bool improved = next.value + offset < 0;
      cur = std::move(next);
      // Otherwise the optimal members are exactly the minimisers of these
      // weights, and the programmes give the first of them.
      if (!improved) break;
    }
    r.member = cur.member;
    r.value = k.Value(cur.h, cur.s);
  }

  // Fix and test: from the left, each position takes the first of its letters
  // for which `works` still holds. Leaves the fixed problem in work_.
  template <class Works>
  bool FirstMember(Mode mode, Works&& works) {
    work_ = problem_;
    if (!works(work_)) return false;
    const int last = mode == Mode::Pal ? (problem_.length + 1) / 2 : problem_.length;
    for (int p = 0; p < last; ++p) {
      const int count = work_.options[p].count;
      for (int i = 0; i < count; ++i) {
        work_.only[p] = static_cast<std::int8_t>(i);
        if (i + 1 == count || works(work_)) break;
      }
    }
    return true;
  }

  Problem problem_;
  Problem work_;
  TmOrder order_;
  int unit_;
  double budget_;
  double memoryCap_;
  LinearWorkspace& workspace_;
  Cost chainCost_;
  const Clock& clock_;
  double start_;
  double lastChainSeconds_ = 0, lastPairSeconds_ = 0;
  double spent_ = 0;
  bool overBudget_ = false;
};

bool IsPal(const std::vector<Letter>& m) { return IsSelfComplementaryLetters(m.data(), m.size()); }

// True when some member is self-complementary.
bool PalPossible(const Problem& problem) {
  const int n = problem.length;
  for (int p = 0; p <= (n - 1) / 2; ++p) {
    bool any = false;
    const Choices& a = problem.options[p];
    const Choices& b = problem.options[n - 1 - p];
    for (int i = 0; i < a.count; ++i) {
      for (int j = 0; j < b.count; ++j) any = any || b.letters[j] == kComplement[a.letters[i]];
    }
    if (!any) return false;
  }
  return true;
}

// Earlier in the choice orders, read from the left.
bool Precedes(const Problem& problem, const std::vector<Letter>& a, const std::vector<Letter>& b) {
  for (int p = 0; p < problem.length; ++p) {
    if (a[p] == b[p]) continue;
    for (int i = 0; i < problem.options[p].count; ++i) {
      if (problem.options[p].letters[i] == a[p]) return true;
      if (problem.options[p].letters[i] == b[p]) return false;
    }
  }
  return false;
}

int CommonUnit(const TermTables& t) {
  int g = static_cast<int>(-kSymmetryTerm.dS);
  for (const auto& a : t.step)
    for (const auto& b : a)
      for (const auto& c : b)
        for (const Term& term : c) g = std::gcd(g, std::abs(term.s));
  for (const Term& term : t.init) g = std::gcd(g, std::abs(term.s));
  return std::max(g, 1);
}

}  // namespace

ExtremeMemberFinder::ExtremeMemberFinder() : workspace_(std::make_unique<LinearWorkspace>()) {}
ExtremeMemberFinder::~ExtremeMemberFinder() = default;

std::size_t ExtremeMemberFinder::TableBytes() const { return workspace_->Bytes(); }

void ExtremeMemberFinder::ReleaseTables() { *workspace_ = LinearWorkspace{}; }

std::string ExtremeMemberFinder::Find(std::string_view input, SearchDirection direction,
                                      InosineSet set, const ReactionConditions& conditions) {
  const double unlimited = std::numeric_limits<double>::infinity();
  return *Run(input, direction, set, conditions, unlimited, unlimited, nullptr);
}

std::optional<std::string> ExtremeMemberFinder::FindWithin(
    std::string_view input, SearchDirection direction, InosineSet set,
    const ReactionConditions& conditions, double budgetSeconds, const Clock& clock) {
  return Run(input, direction, set, conditions, budgetSeconds, kExtremesMemoryCap, clock);
}

std::optional<std::string> ExtremeMemberFinder::Run(std::string_view input,
                                                    SearchDirection direction, InosineSet set,
                                                    const ReactionConditions& conditions,
                                                    double budgetSeconds, double memoryCap,
                                                    const Clock& clock) {
  const int n = static_cast<int>(input.size());
  if (n == 0) return std::string();
  const ClassConstants non = MakeConstants(conditions, n, false);
  const ClassConstants pal = MakeConstants(conditions, n, true);
  if (non.zero && pal.zero) {
    // Unusable conditions: every member's Tm is 0, and the first one wins.
    std::string first(input.size(), '-');
    for (int p = 0; p < n; ++p) first[p] = kLetterChar[ChoicesOf(input[p]).letters[0]];
    return first;
  }
  // The chain programme runs at least three times (the range of s and one
  // step of the ratio); refuse at once what it alone cannot do in time, before
  // the problem itself takes memory.
  const double letters = static_cast<double>(n);
  const double tableBytes = letters * sizeof(std::array<i128, 16>);
  const double freshBytes = std::max(0.0, tableBytes - static_cast<double>(workspace_->Bytes()));
  if (tableBytes + letters * sizeof(Choices) * 3 > memoryCap ||
      3 * letters * 16 * kSecondsPerChainTransition + freshBytes * kSecondsPerFreshByte >
          budgetSeconds) {
    return std::nullopt;
  }
  Problem problem;
  problem.length = n;
  problem.options.reserve(n);
  for (char c : input) problem.options.push_back(ChoicesOf(c));
  problem.only.assign(n, -1);
  problem.t = &TermTables::Get(set, conditions.excludeErroneous);

  static const int unit = std::gcd(std::gcd(CommonUnit(TermTables::Get(InosineSet::Low, false)),
                                            CommonUnit(TermTables::Get(InosineSet::Low, true))),
                                   std::gcd(CommonUnit(TermTables::Get(InosineSet::High, false)),
                                            CommonUnit(TermTables::Get(InosineSet::High, true))));
  Solver solver(problem, direction, ConstantC(conditions), unit, budgetSeconds, memoryCap,
                *workspace_, clock);
  // All members judged with the constants of the non-self-complementary ones:
  // exact for those, and a bound for the others.
  const ClassResult all = solver.Solve(Mode::All, non);
  ClassResult palResult;
  if (PalPossible(problem)) palResult = solver.Solve(Mode::Pal, pal);
  ClassResult nonResult;
  if (!IsPal(all.member)) {
    nonResult = all;
  } else if (palResult.empty || !solver.Better(palResult.value, all.value)) {
    nonResult = solver.Solve(Mode::Non, non);
  }
  if (solver.OverBudget()) return std::nullopt;
  const ClassResult* best = nullptr;
  for (const ClassResult* r : {&palResult, &nonResult}) {
    if (r->empty) continue;
    if (!best || solver.Better(r->value, best->value) ||
        (!solver.Better(best->value, r->value) && Precedes(problem, r->member, best->member))) {
      best = r;
    }
  }
  return LettersToText(best->member);
}

namespace {

// The finder of the free functions. Tables beyond this size are not kept
// after a call, so that one long primer does not hold memory for good.
constexpr std::size_t kKeptTableBytes = std::size_t{16} << 20;

template <class Call>
auto WithThreadFinder(Call&& call) {
  thread_local ExtremeMemberFinder finder;
  auto result = call(finder);
  if (finder.TableBytes() > kKeptTableBytes) finder.ReleaseTables();
  return result;
}

}  // namespace

std::optional<std::string> FindExtremeMemberWithin(std::string_view input,
                                                   SearchDirection direction,
                                                   const ReactionConditions& conditions,
                                                   double budgetSeconds, const Clock& clock) {
  return FindExtremeMemberWithin(input, direction, JudgingSet(direction), conditions, budgetSeconds,
                                 clock);
}

std::optional<std::string> FindExtremeMemberWithin(std::string_view input,
                                                   SearchDirection direction, InosineSet set,
                                                   const ReactionConditions& conditions,
                                                   double budgetSeconds, const Clock& clock) {
  return WithThreadFinder([&](ExtremeMemberFinder& finder) {
    return finder.FindWithin(input, direction, set, conditions, budgetSeconds, clock);
  });
}

std::string FindExtremeMember(std::string_view input, SearchDirection direction,
                              const ReactionConditions& conditions) {
  return FindExtremeMember(input, direction, JudgingSet(direction), conditions);
}

std::string FindExtremeMember(std::string_view input, SearchDirection direction, InosineSet set,
                              const ReactionConditions& conditions) {
  return WithThreadFinder(
      [&](ExtremeMemberFinder& finder) { return finder.Find(input, direction, set, conditions); });
}

}  // namespace quillabet