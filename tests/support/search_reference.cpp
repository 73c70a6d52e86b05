/*
 * Resolves each degenerate code of the input to one base so that the text's Tm is as low or as
 * high as asked. A building pass grows the text one position at a time and re-picks every
 * degenerate position after each step. A random pass then re-picks one position per round in the
 * half whose Tm is worse for the goal, keeping the best text and reporting to the observer. Every
 * choice goes through chooseBase, which scores whole candidate texts.
 */
#include "tests/support/search_reference.h"

#include <cmath>
#include <functional>

#include "core/sequence/sequence.h"

namespace quillabet {
std::string_view ChoiceOrder(char code) {
  switch (code) {
    case 'Y': return "TC";
    case 'R': return "GA";
    case 'K': return "TG";
    case 'M': return "CA";
    case 'S': return "CG";
    case 'W': return "TA";
    case 'B': return "GCT";
    case 'V': return "GCA";
    case 'H': return "ACT";
    case 'D': return "AGT";
    case 'N':
    case '-': return "GCAT";
    default: return "";
  }
}

namespace {

// The gap is left out here, so the random pass never re-picks a gap beside an inosine, though
// building does.
bool IsPartner(char code) { return code != '-' && !ChoiceOrder(code).empty(); }

}  // namespace

std::string SearchExtremeTmReference(std::string_view input, SearchDirection direction,
                                     double timeLimitSeconds, const ReactionConditions& conditions,
                                     SearchObserver& observer, const RandomSource& random,
                                     const Clock& clock) {
  const bool lowest = direction == SearchDirection::Lowest;
  auto tm = [&](const std::string& text) {
    return lowest ? NearestNeighborTmLow(text, conditions)
                  : NearestNeighborTmHigh(text, conditions);
  };
  auto better = [&](double a, double b) { return lowest ? a < b : a > b; };
  auto chooseBase = [&](std::string_view order, const std::function<std::string(char)>& make) {
    // The second base wins only if strictly better; from the third on, a base wins unless the
    // winner is strictly better. With equal Tm for all of GCAT, G keeps over C, then A and T each
    // take over, so T wins.
    char winner = order[0];
    double winnerTm = tm(make(order[0]));
    if (order.size() > 1) {
      const double t = tm(make(order[1]));
      if (better(t, winnerTm)) {
        winner = order[1];
        winnerTm = t;
      }
    }
    for (std::size_t k = 2; k < order.size(); ++k) {
      const double t = tm(make(order[k]));
      if (!better(winnerTm, t)) {
        winner = order[k];
        winnerTm = t;
      }
    }
    return winner;
  };

  const std::size_t length = input.size();
  std::string working;
  for (std::size_t i = 1; i <= length; ++i) {
    const char code = input[i - 1];
    // A gap also takes this branch and becomes a chosen base; characters outside the alphabet
    // become '-'.
    if (!ChoiceOrder(code).empty()) {
      working += chooseBase(ChoiceOrder(code), [&](char b) { return working + b; });
    } else if (code == 'A' || code == 'C' || code == 'G' || code == 'T' || code == 'I') {
      working += code;
    } else {
      working += '-';
    }
    if (i >= 2 && code == 'I' && !ChoiceOrder(input[i - 2]).empty()) {
      working[i - 2] = chooseBase(ChoiceOrder(input[i - 2]),
                                  [&](char b) { return working.substr(0, i - 2) + b + 'I'; });
    }
    // Degenerate positions are re-picked left to right against the text up to i, each seeing the
    // choices just made; this sweep makes building cubic.
    for (std::size_t j = 1; j <= i; ++j) {
      if (ChoiceOrder(input[j - 1]).empty()) continue;
      working[j - 1] = chooseBase(ChoiceOrder(input[j - 1]), [&](char b) {
        return working.substr(0, j - 1) + b + working.substr(j, i - j);
      });
    }
  }

  std::string best = working;
  double bestValue = tm(best);
  const double partner =
      lowest ? NearestNeighborTmHigh(best, conditions) : NearestNeighborTmLow(best, conditions);
  // The bar is the more extreme of both Tm functions, so the random pass must beat either.
  if (better(partner, bestValue)) bestValue = partner;
  const double start = clock();
  observer.OnBuildingDone(working);

  const std::size_t half = length / 2;
  // 4^length rounds bound the run whatever the clock says.
  const double cap = std::pow(4.0, static_cast<double>(length));
  double lastTick = start;
  auto rechoose = [&](std::size_t at, std::string_view order) {
    working[at] = chooseBase(order, [&](char b) {
      std::string candidate = working;
      candidate[at] = b;
      return candidate;
    });
  };
  for (long long n = 1;; ++n) {
    const double tmLeft = tm(working.substr(0, half));
    const double tmRight = tm(working.substr(length - half));
    // For Lowest, the left half is taken when its Tm is higher, the half worse for the goal.
    const bool takeLeft = lowest ? tmLeft > tmRight : tmLeft < tmRight;
    const double r = random();
    // One-based; for r in [0, 1), length 9 gives half 4 and r = 0.5 gives 3 or 7, and position 9
    // is never drawn.
    const std::size_t p = static_cast<std::size_t>(std::floor(r * static_cast<double>(half))) + 1 +
                          (takeLeft ? 0 : half);
    const char code = input[p - 1];
    if (!ChoiceOrder(code).empty()) {
      rechoose(p - 1, ChoiceOrder(code));
    } else if (code == 'I' && p >= 2) {
      if (IsPartner(input[p - 2])) rechoose(p - 2, ChoiceOrder(input[p - 2]));
      if (p <= length - 1 && IsPartner(input[p])) rechoose(p, ChoiceOrder(input[p]));
    }
    const double value = tm(working);
    if (better(value, bestValue)) {
      bestValue = value;
      best = working;
      observer.OnImprovement(best, bestValue);
    }
    const double now = clock();
    // One tick on the first round, then whenever a second or more has passed since the last.
    if (n == 1 || now - lastTick >= 1) {
      lastTick = now;
      observer.OnTick(n, now - start);
    }
    // The test follows the round, so at least one round always runs.
    if (now - start > timeLimitSeconds || CountDegeneracy(input) < 2 ||
        static_cast<double>(n) >= cap) {
      break;
    }
  }
  return best;
}

}  // namespace quillabet
