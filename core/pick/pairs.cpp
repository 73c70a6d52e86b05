// A window primer's details (exact member Tm range, fold checks, 3' end,
// GC, runs) and the ranked forward/reverse pairs.
#include <algorithm>
#include <limits>
#include <optional>
#include <tuple>

#include "core/fold/checks.h"
#include "core/fold/fold.h"
#include "core/pick/pick_internal.h"
#include "core/search/extremes.h"
#include "core/sequence/sequence.h"

namespace quillabet {
namespace {

using pick_internal::Count;
using pick_internal::KeepMatching;
using pick_internal::Unit;

bool BetterCandidate(const WindowPrimer& a, const WindowPrimer& b) {
  if (a.covered != b.covered) return a.covered > b.covered;
  if (a.degeneracy != b.degeneracy) return a.degeneracy < b.degeneracy;
  return a.length < b.length;
}

double TmGap(double aMin, double aMax, double bMin, double bMax) {
  return std::max(0.0, std::max(aMin, bMin) - std::min(aMax, bMax));
}

}  // namespace

PrimerDetails DescribePrimer(const AlignmentIndex& index, const WindowPrimer& primer,
                             const ReactionConditions& conditions) {
  PrimerDetails d;
  if (primer.primer.empty()) return d;
  d.tmMin = NearestNeighborTmLow(
      FindExtremeMember(primer.primer, SearchDirection::Lowest, conditions), conditions);
  d.tmMax = NearestNeighborTmHigh(
      FindExtremeMember(primer.primer, SearchDirection::Highest, conditions), conditions);
  const FoldConditions fold = FoldConditionsFrom(conditions, 37);
  if (auto r = MostStableDuplex(primer.primer, primer.primer, DuplexMode::Any, fold)) {
    d.selfDimerDG = r->deltaG;
  }
  if (auto r = MostStableHairpin(primer.primer, fold)) d.hairpinDG = r->deltaG;
  // The 3' end: the last five bases, which a reverse primer reads at the
  // window's left end.
  const std::size_t unit = Unit(index);
  const std::size_t ends = std::min(primer.positions, (5 + unit - 1) / unit);
  const std::size_t words = index.Words();
  std::vector<std::uint64_t> cur(words, ~std::uint64_t{0}), next(words);
  for (std::size_t k = 0; k < ends && primer.matchedLetters.size() == primer.positions; ++k) {
    const std::size_t j =
        primer.direction == PrimerDirection::Forward ? primer.positions - 1 - k : k;
    KeepMatching(index, index.Positions()[primer.firstPosition + j], primer.matchedLetters[j],
                 cur.data(), next.data());
    cur.swap(next);
  }
  d.threePrimeCovered = Count(cur.data(), words);
  double gc = 0;
  std::size_t run = 0;
  for (std::size_t i = 0; i < primer.primer.size(); ++i) {
    const std::string_view bases = CodeBases(primer.primer[i]);
    for (char b : bases) gc += (b == 'G' || b == 'C') / static_cast<double>(bases.size());
    run = i > 0 && primer.primer[i] == primer.primer[i - 1] ? run + 1 : 1;
    d.longestRun = std::max(d.longestRun, run);
  }
  d.gcPercent = 100 * gc / static_cast<double>(primer.primer.size());
  return d;
}

PickResult PickPrimerPairs(const AlignmentIndex& index, const PickSettings& settings) {
  PickResult result;
  const std::size_t count = index.Positions().size(), unit = Unit(index);
  std::vector<WindowPrimer> forward(count), reverse(count);
  // A longer window at the same start (forward) or end (reverse) never
  // matches more or needs less degeneracy than the shortest, except in clamp
  // mode, where the core moves with the length.
  const bool shortestOnly =
      index.Kind() == SequenceKind::Nucleotide || settings.mode == ProteinPrimerMode::Degenerate;
  constexpr std::size_t kChunk = 256;
  for (std::size_t first = 0; first < count; first += kChunk) {
    if (settings.progress &&
        !settings.progress(0.9 * static_cast<double>(first) / static_cast<double>(count))) {
      throw PickCancelled();
    }
    for (WindowPrimer& w :
         pick_internal::SolveWindows(index, settings, first, first + kChunk, shortestOnly)) {
      ++result.windows;
      result.heuristicWindows += !w.exact;
      if (w.covered == 0) continue;
      const std::size_t at = w.direction == PrimerDirection::Forward
                                 ? w.firstPosition
                                 : w.firstPosition + w.positions - 1;
      WindowPrimer& held = w.direction == PrimerDirection::Forward ? forward[at] : reverse[at];
      if (held.primer.empty() || BetterCandidate(w, held)) held = std::move(w);
    }
  }
  // Pair coverage needs the matched sets; the Tm ranges are found on demand.
  std::vector<std::vector<std::uint64_t>> forwardSets(count), reverseSets(count);
  for (std::size_t p = 0; p < count; ++p) {
    if (!forward[p].primer.empty()) forwardSets[p] = MatchedSequences(index, forward[p]);
    if (!reverse[p].primer.empty()) reverseSets[p] = MatchedSequences(index, reverse[p]);
  }
  std::vector<std::optional<std::pair<double, double>>> forwardTm(count), reverseTm(count);
  const auto tmRange = [&](const WindowPrimer& w, std::optional<std::pair<double, double>>& slot) {
    if (!slot) {
      const double low = NearestNeighborTmLow(
          FindExtremeMember(w.primer, SearchDirection::Lowest, settings.conditions),
          settings.conditions);
      const double high = NearestNeighborTmHigh(
          FindExtremeMember(w.primer, SearchDirection::Highest, settings.conditions),
          settings.conditions);
      slot = std::make_pair(low, high);
    }
    return *slot;
  };
  std::vector<std::size_t> order;
  for (std::size_t p = 0; p < count; ++p) {
    if (!forward[p].primer.empty()) order.push_back(p);
  }
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return BetterCandidate(forward[a], forward[b]);
  });
  // The leading pairs by coverage, degeneracy and Tm gap; the dimer check,
  // which is slow, then orders the pairs that tie on those.
  const std::size_t keep = std::max<std::size_t>(4 * settings.pairs, 64);
  std::vector<PrimerPair> top;
  const auto key = [](const PrimerPair& a) {
    return std::make_tuple(-static_cast<double>(a.covered),
                           a.forward.degeneracy + a.reverse.degeneracy, a.tmGap);
  };
  const std::size_t minSpan = (settings.minProduct + unit - 1) / unit;
  const std::size_t maxSpan = settings.maxProduct / unit;
  const std::size_t words = index.Words();
  for (std::size_t done = 0; done < order.size(); ++done) {
    if (settings.progress && done % 1024 == 0 &&
        !settings.progress(0.9 +
                           0.1 * static_cast<double>(done) / static_cast<double>(order.size()))) {
      throw PickCancelled();
    }
    const std::size_t p = order[done];
    const WindowPrimer& f = forward[p];
    if (top.size() == keep && f.covered < top.back().covered) break;
    if (minSpan == 0 || maxSpan < minSpan) break;
    for (std::size_t q = p + minSpan - 1; q < count && q <= p + maxSpan - 1; ++q) {
      const WindowPrimer& r = reverse[q];
      if (r.primer.empty() || r.firstPosition < p + f.positions) continue;
      const double degeneracy = f.degeneracy + r.degeneracy;
      const auto worse = [&](std::size_t covered) {
        if (top.size() < keep) return false;
        const PrimerPair& last = top.back();
        return covered < last.covered ||
               (covered == last.covered &&
                degeneracy > last.forward.degeneracy + last.reverse.degeneracy);
      };
      if (worse(std::min(f.covered, r.covered))) continue;
      std::size_t covered = 0;
      for (std::size_t w = 0; w < words; ++w) {
        covered += static_cast<std::size_t>(std::popcount(forwardSets[p][w] & reverseSets[q][w]));
      }
      if (covered == 0 || worse(covered)) continue;
      PrimerPair pair;
      pair.covered = covered;
      pair.forward = f;
      pair.reverse = r;
      pair.product = (q - p + 1) * unit;
      std::tie(pair.forwardTmMin, pair.forwardTmMax) = tmRange(f, forwardTm[p]);
      std::tie(pair.reverseTmMin, pair.reverseTmMax) = tmRange(r, reverseTm[q]);
      pair.tmGap =
          TmGap(pair.forwardTmMin, pair.forwardTmMax, pair.reverseTmMin, pair.reverseTmMax);
      if (top.size() == keep && !(key(pair) < key(top.back()))) continue;
      const auto at = std::upper_bound(
          top.begin(), top.end(), pair,
          [&](const PrimerPair& a, const PrimerPair& b) { return key(a) < key(b); });
      top.insert(at, std::move(pair));
      if (top.size() > keep) top.pop_back();
    }
  }
  const FoldConditions fold = FoldConditionsFrom(settings.conditions, 37);
  for (PrimerPair& pair : top) {
    for (const auto& [a, b] : {std::make_pair(&pair.forward.primer, &pair.forward.primer),
                               std::make_pair(&pair.reverse.primer, &pair.reverse.primer),
                               std::make_pair(&pair.forward.primer, &pair.reverse.primer)}) {
      const auto dimer = MostStableDuplex(*a, *b, DuplexMode::Any, fold);
      if (dimer && (!pair.worstDimerDG || dimer->deltaG < *pair.worstDimerDG)) {
        pair.worstDimerDG = dimer->deltaG;
      }
    }
  }
  const auto weaker = [](const std::optional<double>& dg) {
    return dg ? -*dg : -std::numeric_limits<double>::infinity();
  };
  std::stable_sort(top.begin(), top.end(), [&](const PrimerPair& a, const PrimerPair& b) {
    return std::make_tuple(key(a), weaker(a.worstDimerDG)) <
           std::make_tuple(key(b), weaker(b.worstDimerDG));
  });
  if (top.size() > settings.pairs) top.resize(settings.pairs);
  result.pairs = std::move(top);
  if (settings.progress) settings.progress(1.0);
  return result;
}

}  // namespace quillabet
