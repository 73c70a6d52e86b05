// A window primer's details (exact member Tm range, fold checks, 3' end,
// GC, runs, peptide) and the ranked, distinct forward/reverse pairs.
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <set>
#include <tuple>
#include <unordered_map>

#include "core/fold/checks.h"
#include "core/fold/fold.h"
#include "core/pick/pick_internal.h"
#include "core/search/extremes.h"
#include "core/sequence/number.h"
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

std::size_t DegeneratePositions(const std::string& primer) {
  return static_cast<std::size_t>(
      std::count_if(primer.begin(), primer.end(), [](char c) { return CodeBases(c).size() != 1; }));
}

// A pair as the ranking sees it: the forward primer's first consensus
// position, the reverse primer's last.
struct Candidate {
  std::size_t p = 0, q = 0;
  std::size_t covered = 0, degenerate = 0;
  double tmDifference = 0;
};

// The pairs kept of one stretch of site pairs, all of which lie within the
// distance of each other, so that at most one of them is listed: the few
// that match the most, and the few of the fewest degenerate positions
// within the slack of the best.
struct Cell {
  std::vector<Candidate> kept;
  std::size_t best = 0;
};
constexpr std::size_t kPerCell = 4;

void Offer(Cell& cell, const Candidate& c, std::size_t slack) {
  cell.kept.push_back(c);
  if (c.covered > cell.best) {
    cell.best = c.covered;
    std::erase_if(cell.kept, [&](const Candidate& x) { return x.covered + slack < cell.best; });
  }
  if (cell.kept.size() <= 4 * kPerCell) return;
  const auto byCoverage = [](const Candidate& a, const Candidate& b) {
    return std::make_tuple(b.covered, a.degenerate, a.tmDifference) <
           std::make_tuple(a.covered, b.degenerate, b.tmDifference);
  };
  const auto bySimplicity = [](const Candidate& a, const Candidate& b) {
    return std::make_tuple(a.degenerate, a.tmDifference, b.covered) <
           std::make_tuple(b.degenerate, b.tmDifference, a.covered);
  };
  std::sort(cell.kept.begin(), cell.kept.end(), byCoverage);
  const auto rest = cell.kept.begin() + kPerCell;
  std::partial_sort(rest, rest + kPerCell, cell.kept.end(), bySimplicity);
  cell.kept.resize(2 * kPerCell);
}

// Why the best pair matches few sequences.
std::string Diagnostic(const PickResult& r, std::size_t sequences, const PickSettings& settings,
                       SequenceKind kind) {
  const std::size_t best = r.pairs.empty() ? 0 : r.pairs.front().covered;
  if (2 * best >= sequences) return "";
  std::string text = r.pairs.empty()
                         ? "no pair matches any of the " + std::to_string(sequences) + " sequences"
                         : "the best pair matches " + std::to_string(best) + " of " +
                               std::to_string(sequences) + " sequences";
  if (2 * r.bestWindowCovered >= sequences) {
    return text + ", though a single window matches " + std::to_string(r.bestWindowCovered) +
           ": the windows that match the most do not pair within the product range, the Tm "
           "target and the regions";
  }
  text += ": no window of this family is conserved enough at degeneracy " +
          FormatFixed(settings.maxDegeneracy, 0) + " (the best matches " +
          std::to_string(r.bestWindowCovered) + ")";
  if (kind == SequenceKind::Protein && settings.mode == ProteinPrimerMode::Degenerate) {
    return text + "; allow more degeneracy, mismatches, or use --mode clamp";
  }
  return text + "; allow more degeneracy or mismatches";
}

}  // namespace

std::pair<double, double> MemberTmRange(const std::string& primer,
                                        const ReactionConditions& conditions) {
  return {NearestNeighborTmLow(FindExtremeMember(primer, SearchDirection::Lowest, conditions),
                               conditions),
          NearestNeighborTmHigh(FindExtremeMember(primer, SearchDirection::Highest, conditions),
                                conditions)};
}

PrimerDetails DescribePrimer(const AlignmentIndex& index, const WindowPrimer& primer,
                             const ReactionConditions& conditions) {
  PrimerDetails d;
  if (primer.primer.empty()) return d;
  d.tmMin = primer.tmLow;
  d.tmMax = primer.tmHigh;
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
  const bool lettersKnown = primer.matchedLetters.size() == primer.positions;
  for (std::size_t k = 0; k < ends && lettersKnown; ++k) {
    const std::size_t j =
        primer.direction == PrimerDirection::Forward ? primer.positions - 1 - k : k;
    KeepMatching(index, index.Positions()[primer.firstPosition + j], primer.matchedLetters[j],
                 cur.data(), next.data());
    cur.swap(next);
  }
  d.threePrimeCovered = Count(cur.data(), words);
  // GC: a code of G and C only is GC in every member, one with G or C in
  // some. Runs: the longest stretch of codes sharing a base.
  std::size_t gcAlways = 0, gcSometimes = 0;
  std::size_t run[4] = {0, 0, 0, 0};
  for (char code : primer.primer) {
    const unsigned bits = BaseBits(code);
    gcAlways += bits != 0 && (bits & 0b1001u) == 0;
    gcSometimes += (bits & 0b0110u) != 0;
    for (unsigned b = 0; b < 4; ++b) {
      run[b] = bits >> b & 1 ? run[b] + 1 : 0;
      d.longestRun = std::max(d.longestRun, run[b]);
    }
  }
  const auto percent = [&](std::size_t n) {
    return 100 * static_cast<double>(n) / static_cast<double>(primer.primer.size());
  };
  d.gcMin = percent(gcAlways);
  d.gcMax = percent(gcSometimes);
  d.degeneratePositions = DegeneratePositions(primer.primer);
  return d;
}

PickResult PickPrimerPairs(const AlignmentIndex& index, const PickSettings& settings,
                           const PickCoordinates& coordinates) {
  PickResult result;
  const std::size_t count = index.Positions().size(), unit = Unit(index);
  const std::size_t sequences = index.Sequences();
  const std::size_t slack = SlackOf(settings, sequences);
  const auto& positions = index.Positions();
  // The columns each direction's windows must lie in.
  struct Span {
    std::size_t first = 0, last = std::numeric_limits<std::size_t>::max();
  };
  const auto within = [&](Span span, const std::optional<PickSettings::Range>& range) {
    if (range && range->first <= coordinates.Length()) {
      span.first = std::max(span.first, coordinates.ColumnOf(range->first));
      span.last =
          std::min(span.last, coordinates.ColumnOf(std::min(range->last, coordinates.Length())));
    } else if (range) {
      span.first = std::numeric_limits<std::size_t>::max();
    }
    return span;
  };
  const Span forwardSpan = within(within(Span(), settings.region), settings.forwardRegion);
  const Span reverseSpan = within(within(Span(), settings.region), settings.reverseRegion);

  // Each 3' end offers the primer grown to the Tm target; a primer that
  // cannot reach it is empty and offers nothing.
  std::vector<WindowPrimer> forward(count), reverse(count);
  // Only the 3' ends inside a region are searched.
  const std::size_t begin =
      static_cast<std::size_t>(std::lower_bound(positions.begin(), positions.end(),
                                                std::min(forwardSpan.first, reverseSpan.first)) -
                               positions.begin());
  const std::size_t end =
      static_cast<std::size_t>(std::upper_bound(positions.begin(), positions.end(),
                                                std::max(forwardSpan.last, reverseSpan.last)) -
                               positions.begin());
  constexpr std::size_t kChunk = 256;
  for (std::size_t first = begin; first < end; first += kChunk) {
    if (settings.progress && !settings.progress(0.9 * static_cast<double>(first - begin) /
                                                static_cast<double>(end - begin))) {
      throw PickCancelled();
    }
    for (WindowPrimer& w :
         GrownWindowPrimers(index, settings, first, std::min(end, first + kChunk))) {
      ++result.windows;
      result.heuristicWindows += !w.exact;
      result.bestWindowCovered = std::max(result.bestWindowCovered, w.covered);
      if (w.primer.empty() || w.covered == 0) continue;
      const bool isForward = w.direction == PrimerDirection::Forward;
      const Span span = isForward ? forwardSpan : reverseSpan;
      if (positions[w.firstPosition] < span.first ||
          positions[w.firstPosition + w.positions - 1] > span.last) {
        continue;
      }
      const std::size_t at = isForward ? w.firstPosition : w.firstPosition + w.positions - 1;
      WindowPrimer& held = isForward ? forward[at] : reverse[at];
      if (!held.primer.empty() && !BetterCandidate(w, held)) continue;
      held = std::move(w);
    }
  }
  // Pair coverage needs the matched sets.
  std::vector<std::vector<std::uint64_t>> forwardSets(count), reverseSets(count);
  std::vector<std::size_t> forwardCodes(count), reverseCodes(count);
  for (std::size_t p = 0; p < count; ++p) {
    if (!forward[p].primer.empty()) {
      forwardSets[p] = MatchedSequences(index, forward[p]);
      forwardCodes[p] = DegeneratePositions(forward[p].primer);
    }
    if (!reverse[p].primer.empty()) {
      reverseSets[p] = MatchedSequences(index, reverse[p]);
      reverseCodes[p] = DegeneratePositions(reverse[p].primer);
    }
  }
  std::vector<std::size_t> order;
  for (std::size_t p = 0; p < count; ++p) {
    if (!forward[p].primer.empty()) order.push_back(p);
  }
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return BetterCandidate(forward[a], forward[b]);
  });

  // Two pairs are the same amplicon when both sites lie within `near`
  // positions; a cell of near + 1 by near + 1 site pairs holds one amplicon
  // at most, and a pair's neighbours lie in the cells around its own.
  const std::size_t distance =
      settings.distance ? settings.distance : std::min(settings.maxLength, kMaxPickLength);
  const std::size_t near = distance / unit, width = near + 1;
  const auto sameAmplicon = [&](const Candidate& a, const Candidate& b) {
    return (a.p > b.p ? a.p - b.p : b.p - a.p) <= near &&
           (a.q > b.q ? a.q - b.q : b.q - a.q) <= near;
  };
  // Each listed pair removes the cells around it at most, so once 9 cells
  // per pair match at least X, every listed pair matches at least X less the
  // slack, and pairs below that need not be looked at.
  std::unordered_map<std::uint64_t, Cell> cells;
  std::multiset<std::size_t> bests;
  const std::size_t cellsNeeded = 9 * settings.pairs;
  const auto threshold = [&]() -> std::size_t {
    if (bests.size() < cellsNeeded) return 1;
    auto it = bests.rbegin();
    std::advance(it, static_cast<std::ptrdiff_t>(cellsNeeded - 1));
    return *it > slack ? *it - slack : 1;
  };
  const std::size_t minSpan = (settings.minProduct + unit - 1) / unit;
  const std::size_t maxSpan = settings.maxProduct / unit;
  const std::size_t words = index.Words();
  for (std::size_t done = 0; done < order.size() && minSpan > 0 && minSpan <= maxSpan; ++done) {
    if (settings.progress && done % 1024 == 0 &&
        !settings.progress(0.9 +
                           0.05 * static_cast<double>(done) / static_cast<double>(order.size()))) {
      throw PickCancelled();
    }
    const std::size_t p = order[done];
    const WindowPrimer& f = forward[p];
    const std::size_t floor = threshold();
    if (f.covered < floor) break;
    for (std::size_t q = p + minSpan - 1; q < count && q <= p + maxSpan - 1; ++q) {
      const WindowPrimer& r = reverse[q];
      if (r.primer.empty() || r.firstPosition < p + f.positions) continue;
      if (std::min(f.covered, r.covered) < floor) continue;
      const double tmDifference = std::abs(f.tmLow - r.tmLow);
      if (!(tmDifference <= settings.tmDifference)) continue;
      std::size_t covered = 0;
      for (std::size_t w = 0; w < words; ++w) {
        covered += static_cast<std::size_t>(std::popcount(forwardSets[p][w] & reverseSets[q][w]));
      }
      if (covered < floor) continue;
      Cell& cell = cells[static_cast<std::uint64_t>(p / width) << 32 | (q / width)];
      const std::size_t was = cell.best;
      Offer(cell, {p, q, covered, forwardCodes[p] + reverseCodes[q], tmDifference}, slack);
      if (cell.best != was) {
        if (was > 0) bests.erase(bests.find(was));
        bests.insert(cell.best);
      }
    }
  }
  std::vector<Candidate> pool;
  const std::size_t floor = threshold();
  for (const auto& [key, cell] : cells) {
    for (const Candidate& c : cell.kept) {
      if (c.covered >= floor) pool.push_back(c);
    }
  }
  // The dimer check is slow: only for the pairs that tie on the rest.
  const FoldConditions fold = FoldConditionsFrom(settings.conditions, 37);
  const auto stablest = [&](const std::string& a, const std::string& b) -> std::optional<double> {
    const auto dimer = MostStableDuplex(a, b, DuplexMode::Any, fold);
    return dimer ? std::optional<double>(dimer->deltaG) : std::nullopt;
  };
  std::vector<std::optional<std::optional<double>>> forwardSelf(count), reverseSelf(count);
  const auto worstDimer = [&](const Candidate& c) {
    if (!forwardSelf[c.p]) forwardSelf[c.p] = stablest(forward[c.p].primer, forward[c.p].primer);
    if (!reverseSelf[c.q]) reverseSelf[c.q] = stablest(reverse[c.q].primer, reverse[c.q].primer);
    std::optional<double> worst;
    for (const std::optional<double>& dg : {*forwardSelf[c.p], *reverseSelf[c.q],
                                            stablest(forward[c.p].primer, reverse[c.q].primer)}) {
      if (dg && (!worst || *dg < *worst)) worst = dg;
    }
    return worst;
  };
  // The weaker dimer first: none is the weakest.
  const auto weakness = [](const std::optional<double>& dg) {
    return dg ? *dg : std::numeric_limits<double>::infinity();
  };
  // Pick: of the pairs within the slack of the best coverage left, the one
  // of the fewest degenerate positions, the smallest Tm difference, the
  // weakest dimer, then the most covered; then drop its amplicon.
  std::vector<bool> gone(pool.size(), false);
  std::vector<std::pair<Candidate, std::optional<double>>> chosen;
  while (chosen.size() < settings.pairs) {
    std::size_t top = 0;
    for (std::size_t i = 0; i < pool.size(); ++i) {
      if (!gone[i]) top = std::max(top, pool[i].covered);
    }
    if (top == 0) break;
    std::vector<std::size_t> band;
    for (std::size_t i = 0; i < pool.size(); ++i) {
      if (!gone[i] && pool[i].covered + slack >= top) band.push_back(i);
    }
    const auto simpler = [&](std::size_t a, std::size_t b) {
      return std::make_tuple(pool[a].degenerate, pool[a].tmDifference) <
             std::make_tuple(pool[b].degenerate, pool[b].tmDifference);
    };
    std::sort(band.begin(), band.end(), simpler);
    std::size_t ties = 1;
    while (ties < band.size() && !simpler(band[0], band[ties])) ++ties;
    std::vector<std::pair<std::size_t, std::optional<double>>> tied;
    for (std::size_t t = 0; t < ties; ++t) {
      tied.emplace_back(band[t], ties > 1 ? worstDimer(pool[band[t]]) : std::nullopt);
    }
    const auto pick =
        *std::min_element(tied.begin(), tied.end(), [&](const auto& a, const auto& b) {
          const Candidate &x = pool[a.first], &y = pool[b.first];
          return std::make_tuple(-weakness(a.second), y.covered, x.p, x.q) <
                 std::make_tuple(-weakness(b.second), x.covered, y.p, y.q);
        });
    const Candidate c = pool[pick.first];
    chosen.emplace_back(c, ties > 1 ? pick.second : worstDimer(c));
    for (std::size_t i = 0; i < pool.size(); ++i) {
      if (!gone[i] && sameAmplicon(pool[i], c)) gone[i] = true;
    }
  }
  if (settings.progress && !settings.progress(0.95)) {
    throw PickCancelled();
  }
  for (const auto& [c, dimer] : chosen) {
    PrimerPair pair;
    pair.forward = forward[c.p];
    pair.reverse = reverse[c.q];
    pair.forwardDetails = DescribePrimer(index, pair.forward, settings.conditions);
    pair.reverseDetails = DescribePrimer(index, pair.reverse, settings.conditions);
    pair.forwardStart = coordinates.PositionFrom(pair.forward.start);
    pair.reverseStart = coordinates.PositionUpTo(pair.reverse.start);
    pair.product = (c.q - c.p + 1) * unit;
    pair.covered = c.covered;
    pair.tmDifference = c.tmDifference;
    pair.worstDimerDG = dimer;
    result.pairs.push_back(std::move(pair));
  }
  result.diagnostic = Diagnostic(result, sequences, settings, index.Kind());
  if (settings.progress) settings.progress(1.0);
  return result;
}

}  // namespace quillabet
