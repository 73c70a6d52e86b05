// The extreme-Tm search. Candidates differ from the working sequence in one
// letter, so their sums are updated from the working sequence's sums (only the
// steps within two letters of the change and the two ends are recomputed) and
// self-complementarity from a count of mismatching mirror pairs. The sums are
// exact integers, so every Tm equals the Tm of the whole candidate text.

#include <algorithm>
#include <array>
#include <cmath>

#include "core/search/search.h"

#include "core/search/extremes.h"
#include "core/search/letters.h"
#include "core/sequence/sequence.h"
#include "core/thermo/equation.h"
#include "core/thermo/thermo_internal.h"

namespace quillabet {
namespace {

using namespace search_internal;

// A stretch [a, b) of the working sequence evaluated as a text of its own:
// its steps (with no context beyond its ends) and its mismatching mirror pairs.
struct Segment {
  int a = 0;
  int b = 0;
  std::int64_t stepH = 0;
  std::int64_t stepS = 0;
  int mismatches = 0;  // pairs (j, mirror j), j <= mirror j, that do not complement
  bool Contains(int p) const { return p >= a && p < b; }
  int Length() const { return b - a; }
};

class WorkingSequence {
 public:
  WorkingSequence(std::size_t length, const TermTables& tables, TmMemo& memo)
      : w_(length, kGap), t_(tables), memo_(memo) {}

  Letter operator[](int p) const { return w_[p]; }
  // Writes c at p and keeps no sums: every segment holding p must be rebuilt.
  void Put(int p, Letter c) { w_[p] = c; }
  std::string Text() const { return LettersToText(w_); }

  // Recomputes a segment's sums and mismatch count from its letters.
  void Rebuild(Segment& g) const {
    g.stepH = g.stepS = 0;
    g.mismatches = 0;
    if (g.Length() == 0) return;
    const NearestNeighborSums sums = SumLetters(w_.data() + g.a, g.Length(), t_);
    g.stepH = sums.dH - t_.init[w_[g.a]].h - t_.init[w_[g.b - 1]].h;
    g.stepS = sums.dS - t_.init[w_[g.a]].s - t_.init[w_[g.b - 1]].s;
    for (int j = g.a, m = g.b - 1; j <= m; ++j, --m) g.mismatches += Mismatch(j, m);
  }

  // The Tm of the segment as it is.
  double Tm(const Segment& g) const {
    if (g.Length() == 0) return 0;
    return Evaluate(g, g.stepH, g.stepS, g.mismatches == 0, w_[g.a], w_[g.b - 1]);
  }

  // The Tm of the segment with letter c at p (p inside the segment).
  double TmWith(const Segment& g, int p, Letter c) {
    std::int64_t oldH, oldS, newH, newS;
    const int mirror = g.a + g.b - 1 - p;
    const Letter saved = w_[p];
    StepsAround(g, p, oldH, oldS);
    const int oldMismatch = Mismatch(p, mirror);
    w_[p] = c;
    StepsAround(g, p, newH, newS);
    const int newMismatch = Mismatch(p, mirror);
    const Letter first = w_[g.a], last = w_[g.b - 1];
    w_[p] = saved;
    const bool pal = g.mismatches - oldMismatch + newMismatch == 0;
    return Evaluate(g, g.stepH - oldH + newH, g.stepS - oldS + newS, pal, first, last);
  }

  // Grows the segment [a, b) by the letter at b, which is still "-", without
  // recounting it: its mirror pairs are not kept, so that the segment counts
  // as not self-complementary until it is rebuilt.
  void ExtendCheaply(Segment& g) const {
    std::int64_t oldH, oldS, newH, newS;
    const int p = g.b;
    StepsAround(g, p, oldH, oldS);
    g.b = p + 1;
    StepsAround(g, p, newH, newS);
    g.stepH += newH - oldH;
    g.stepS += newS - oldS;
    g.mismatches = g.Length() + 1;  // never counted down to 0
  }

  // A value that orders the segment's candidates with letter c at p (p inside
  // the segment) as their Tm would, for a segment that is not
  // self-complementary, given the Tm equation's entropy constant: a few
  // arithmetic operations where the Tm itself needs logarithms.
  double TmOrderWith(const Segment& g, int p, Letter c, double entropyConstant) {
    std::int64_t oldH, oldS, newH, newS;
    const Letter saved = w_[p];
    StepsAround(g, p, oldH, oldS);
    w_[p] = c;
    StepsAround(g, p, newH, newS);
    const Letter first = w_[g.a], last = w_[g.b - 1];
    w_[p] = saved;
    const double h =
        static_cast<double>(g.stepH - oldH + newH + t_.init[first].h + t_.init[last].h);
    const double s =
        static_cast<double>(g.stepS - oldS + newS + t_.init[first].s + t_.init[last].s);
    return 1000 * (h / 100) / (s / 100 + entropyConstant);
  }

  // Writes c at p and updates the segments that contain p.
  void Set(int p, Letter c, Segment* const* segments, int count) {
    const Letter old = w_[p];
    for (int k = 0; k < count; ++k) {
      Segment& g = *segments[k];
      if (!g.Contains(p)) continue;
      const int mirror = g.a + g.b - 1 - p;
      std::int64_t oldH, oldS, newH, newS;
      w_[p] = old;
      StepsAround(g, p, oldH, oldS);
      const int oldMismatch = Mismatch(p, mirror);
      w_[p] = c;
      StepsAround(g, p, newH, newS);
      g.stepH += newH - oldH;
      g.stepS += newS - oldS;
      g.mismatches += Mismatch(p, mirror) - oldMismatch;
    }
    w_[p] = c;
  }

 private:
  int Mismatch(int j, int m) const { return w_[j] != kComplement[w_[m]]; }

  Letter At(const Segment& g, int j) const { return g.Contains(j) ? w_[j] : kNone; }

  // The steps of the segment that read the letter at p: those starting at p-2 to p+1.
  void StepsAround(const Segment& g, int p, std::int64_t& h, std::int64_t& s) const {
    h = 0;
    s = 0;
    const int lo = std::max(g.a, p - 2), hi = std::min(g.b - 2, p + 1);
    for (int i = lo; i <= hi; ++i) {
      const Term& term = t_.Step(At(g, i - 1), w_[i], w_[i + 1], At(g, i + 2));
      h += term.h;
      s += term.s;
    }
  }

  double Evaluate(const Segment& g, std::int64_t stepH, std::int64_t stepS, bool pal, Letter first,
                  Letter last) const {
    std::int64_t h = stepH + t_.init[first].h + t_.init[last].h;
    std::int64_t s = stepS + t_.init[first].s + t_.init[last].s;
    if (pal) {
      h += kSymmetryTerm.dH;
      s += kSymmetryTerm.dS;
    }
    return memo_.Tm(h, s, static_cast<std::size_t>(g.Length()), pal);
  }

  std::vector<Letter> w_;
  const TermTables& t_;
  TmMemo& memo_;
};

// The part of the Tm equation's denominator beside the entropy sum, for a
// text of `length` letters that is not self-complementary (NaN under
// unusable conditions, where every candidate ties).
double EntropyConstant(const ReactionConditions& c, int length) {
  const double quotient = tm_equation::StrandQuotient(c, 1, false);
  const double sodium = EquivalentSodium(c);
  double k = tm_equation::ConcentrationTerm(quotient);
  if (c.method == TmMethod::SantaLucia) {
    k = tm_equation::SaltEntropyTerm(length - 1.0, sodium) + k;
  }
  return std::isfinite(k) ? k : std::nan("");
}

template <class TmOf>
Letter ChooseLetter(const Choices& choices, SearchDirection d, TmOf&& tmOf) {
  return choices.letters[ChooseIndex(
      choices.count, [&](int k) { return tmOf(choices.letters[k]); },
      [d](double a, double b) { return Better(d, a, b); })];
}

}  // namespace

double EffectiveTimeLimit(double seconds) {
  return seconds == 0 || std::isinf(seconds) ? 0.1 : seconds;
}

double JudgingTm(std::string_view member, SearchDirection direction,
                 const ReactionConditions& conditions) {
  return NearestNeighborTm(member, JudgingSet(direction), conditions);
}

double CountMembers(std::string_view upper) {
  double members = 1;
  for (char c : upper) {
    members *= ChoicesOf(c).count;
    if (members > kMemberCountCap) break;
  }
  return members;
}

namespace {

// The improvement phase: single letters re-chosen at random until the time
// limit runs out (counted from buildStart when the building phase was timed).
// `best` holds the built text on entry and the best text found on return.
void ImproveByRechoices(std::string_view input, SearchDirection d, double timeLimitSeconds,
                        std::optional<double> buildStart, const ReactionConditions& conditions,
                        SearchObserver& observer, const RandomSource& random, const Clock& clock,
                        WorkingSequence& w, const Segment& built, std::string& best) {
  const int length = static_cast<int>(input.size());
  // Starting value: the judging Tm combined with the partner parameter set's.
  double bestValue = w.Tm(built);
  {
    const InosineSet partner = d == SearchDirection::Lowest ? InosineSet::High : InosineSet::Low;
    const double other = NearestNeighborTm(best, partner, conditions);
    if (Better(d, other, bestValue)) bestValue = other;
  }
  const double start = clock();
  // A timed building phase takes its time from the limit.
  const double improvementLimit =
      buildStart ? timeLimitSeconds - (start - *buildStart) : timeLimitSeconds;
  observer.OnBuildingDone(best);

  // Improvement phase.
  const int half = length / 2;
  Segment full = built, left{0, half}, right{length - half, length};
  w.Rebuild(left);
  w.Rebuild(right);
  Segment* all[] = {&full, &left, &right};
  auto rechoose = [&](int p) {
    const Letter c =
        ChooseLetter(ChoicesOf(input[p]), d, [&](Letter l) { return w.TmWith(full, p, l); });
    w.Set(p, c, all, 3);
  };
  const bool plainInput = CountDegeneracy(input) < 2;
  const double trialCap = std::pow(4.0, length);  // infinite from 512 letters on
  double lastTick = start;
  for (long long n = 1;; ++n) {
    const double tmLeft = w.Tm(left), tmRight = w.Tm(right);
    const bool takeLeft = Better(d, tmRight, tmLeft);
    const double r = random();
    const int p = static_cast<int>(std::floor(r * half)) + (takeLeft ? 0 : half);
    const char code = input[p];
    if (HasChoiceOrder(code)) {
      rechoose(p);
    } else if (code == 'I' && p >= 1) {
      if (IsInosinePartner(input[p - 1])) rechoose(p - 1);
      if (p + 1 < length && IsInosinePartner(input[p + 1])) rechoose(p + 1);
    }
    const double value = w.Tm(full);
    if (Better(d, value, bestValue)) {
      bestValue = value;
      best = w.Text();
      observer.OnImprovement(best, bestValue);
    }
    const double now = clock();
    if (n == 1 || now - lastTick >= 1) {
      lastTick = now;
      observer.OnTick(n, now - start);
    }
    if (now - start > improvementLimit || plainInput || static_cast<double>(n) >= trialCap ||
        observer.StopRequested()) {
      break;
    }
  }
}

}  // namespace

std::string SearchExtremeTm(std::string_view input, SearchDirection direction,
                            double timeLimitSeconds, const ReactionConditions& conditions,
                            SearchObserver& observer, const RandomSource& random,
                            const Clock& clock, bool exactFinish) {
  const int length = static_cast<int>(input.size());
  if (length == 0) return {};
  const TermTables& tables = TermTables::Get(JudgingSet(direction), conditions.excludeErroneous);
  TmMemo memo(conditions);
  WorkingSequence w(input.size(), tables, memo);
  const SearchDirection d = direction;

  // Building phase: grow the text letter by letter, revising earlier choices.
  Segment built;
  Segment* builtOnly[] = {&built};
  const bool timedBuild = length >= kTimedBuildLength;
  const double buildStart = timedBuild ? clock() : 0;
  const double buildLimit = std::max(timeLimitSeconds, 0.0);
  bool buildCut = false, filling = false;
  const double cutEntropyConstant = EntropyConstant(conditions, length);
  // The letter each input character takes in the fill past the grace.
  std::array<Letter, 256> fill{};
  {
    constexpr int kWeakFirst[] = {0, 2, 3, 1}, kStrongFirst[] = {3, 1, 0, 2};  // A C G T
    const int* rank = d == SearchDirection::Lowest ? kWeakFirst : kStrongFirst;
    for (int c = 0; c < 256; ++c) {
      const Choices here = ChoicesOf(static_cast<char>(c));
      Letter pick = here.letters[0];
      for (int k = 1; k < here.count; ++k) {
        if (rank[here.letters[k]] < rank[pick]) pick = here.letters[k];
      }
      fill[c] = pick;
    }
  }
  for (int n = 1; n <= length; ++n) {
    const int p = n - 1;
    if (timedBuild && !buildCut) {
      buildCut = observer.StopRequested() || clock() - buildStart > buildLimit;
    }
    if (buildCut && !filling && n % 1024 == 0) {
      filling = clock() - buildStart > buildLimit + kExtensionGrace;
    }
    if (filling) {
      w.Put(p, fill[static_cast<unsigned char>(input[p])]);
      continue;
    }
    if (buildCut) {
      // Out of time: only the extension step, at constant cost per letter,
      // its candidates ordered by the Tm equation with the entropy constant
      // of the whole text.
      w.ExtendCheaply(built);
      const Choices here = ChoicesOf(input[p]);
      if (here.count > 1) {
        w.Set(
            p,
            ChooseLetter(here, d,
                         [&](Letter c) { return w.TmOrderWith(built, p, c, cutEntropyConstant); }),
            builtOnly, 1);
      } else {
        w.Set(p, here.letters[0], builtOnly, 1);
      }
      continue;
    }
    built.b = n;  // the new last letter is still "-": its steps add nothing yet
    w.Rebuild(built);
    const Choices here = ChoicesOf(input[p]);
    const Letter extension =
        here.count > 1 ? ChooseLetter(here, d, [&](Letter c) { return w.TmWith(built, p, c); })
                       : here.letters[0];
    w.Set(p, extension, builtOnly, 1);
    if (n >= 2 && input[p] == 'I' && HasChoiceOrder(input[p - 1])) {
      const Letter back = ChooseLetter(ChoicesOf(input[p - 1]), d,
                                       [&](Letter c) { return w.TmWith(built, p - 1, c); });
      w.Set(p - 1, back, builtOnly, 1);
    }
    for (int j = 0; j < n; ++j) {
      const Choices choices = ChoicesOf(input[j]);
      if (choices.count < 2) continue;
      const Letter c = ChooseLetter(choices, d, [&](Letter l) { return w.TmWith(built, j, l); });
      w.Set(j, c, builtOnly, 1);
    }
  }

  std::string best = w.Text();
  if (buildCut) {
    // Out of time while building: the improvement phase is skipped, so that
    // a text of tens of millions of letters ends close to the limit.
    observer.OnBuildingDone(best);
  } else {
    ImproveByRechoices(input, d, timeLimitSeconds,
                       timedBuild ? std::optional<double>(buildStart) : std::nullopt, conditions,
                       observer, random, clock, w, built, best);
  }

  if (exactFinish) {
    // The best value may come from the partner parameter set; the exact member
    // must beat the best sequence's own judging Tm. Its budget is judged by
    // the cost estimates alone, not by the caller's clock: a stalled or fast
    // clock must not drop an exact member that is cheap to find.
    auto exact = FindExtremeMemberWithin(input, direction, conditions, kExactFinishBudget);
    if (exact) {
      const double exactValue = JudgingTm(*exact, d, conditions);
      if (Better(d, exactValue, JudgingTm(best, d, conditions))) {
        best = std::move(*exact);
        observer.OnImprovement(best, exactValue);
      }
    }
  }
  return best;
}

}  // namespace quillabet
