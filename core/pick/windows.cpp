// The window sweep: every start and length of the alignment, in both
// directions, each window's distinct strings handed to the solver, shared
// over threads by start.
#include <algorithm>
#include <optional>
#include <thread>

#include "core/pick/codon_usage.h"
#include "core/pick/pick_internal.h"
#include "core/sequence/sequence.h"

namespace quillabet {
namespace pick_internal {
namespace {

// The windows of the starts [first, end) on one thread. The sequences are
// split into classes of equal letters column by column, so that each window
// costs one pass over the sequences per column however long it is.
void SolveStarts(const AlignmentIndex& index, const PickSettings& settings, std::size_t first,
                 std::size_t end, bool shortestOnly, std::vector<WindowPrimer>& out) {
  const std::size_t unit = Unit(index);
  const std::size_t shortest = std::max<std::size_t>(1, (settings.minLength + unit - 1) / unit);
  const std::size_t most = std::min(settings.maxLength, kMaxPickLength) / unit;
  const std::size_t longest = shortestOnly ? std::min(shortest, most) : most;
  const auto& positions = index.Positions();
  const std::size_t sequences = index.Sequences(), letters = index.Letters();
  const bool nucleotide = index.Kind() == SequenceKind::Nucleotide;
  OptionTable table(index.Kind(), settings.code);
  const std::size_t budget = settings.nodeBudget ? settings.nodeBudget
                             : nucleotide        ? 1024
                                                 : std::size_t{1} << 18;
  WindowSolver solver(table, nucleotide, settings.maxDegeneracy, budget);
  const bool clamp = !nucleotide && settings.mode == ProteinPrimerMode::Clamp;
  std::vector<std::int32_t> cls(sequences), renumber;
  std::vector<std::size_t> weight, representative;
  for (std::size_t p = first; p < end; ++p) {
    std::fill(cls.begin(), cls.end(), 0);
    std::size_t classes = 1;
    std::vector<std::size_t> columns;
    for (std::size_t n = 1; n <= longest && p + n <= positions.size(); ++n) {
      const std::size_t column = positions[p + n - 1];
      if (n > 1) {
        for (std::size_t c = positions[p + n - 2] + 1; c < column; ++c) {
          const std::uint8_t* row = index.ColumnLetters(c);
          for (std::size_t s = 0; s < sequences; ++s) {
            if (row[s] != AlignmentIndex::kGap) cls[s] = -1;
          }
        }
      }
      columns.push_back(column);
      renumber.assign(classes * letters, -1);
      representative.clear();
      const std::uint8_t* row = index.ColumnLetters(column);
      for (std::size_t s = 0; s < sequences; ++s) {
        if (cls[s] < 0) continue;
        if (row[s] >= letters) {
          cls[s] = -1;
          continue;
        }
        std::int32_t& id = renumber[static_cast<std::size_t>(cls[s]) * letters + row[s]];
        if (id < 0) {
          id = static_cast<std::int32_t>(representative.size());
          representative.push_back(s);
        }
        cls[s] = id;
      }
      classes = std::max<std::size_t>(representative.size(), 1);
      if (n < shortest) continue;
      weight.assign(representative.size(), 0);
      for (std::size_t s = 0; s < sequences; ++s) {
        if (cls[s] >= 0) ++weight[static_cast<std::size_t>(cls[s])];
      }
      const auto letterAt = [&](std::size_t k, std::size_t j) {
        return index.ColumnLetters(columns[j])[representative[k]];
      };
      // fixed[j]: the clamp codon at position j, or none.
      const auto solve = [&](PrimerDirection direction,
                             const std::vector<std::optional<Option>>& fixed) {
        std::vector<std::size_t> free;
        for (std::size_t j = 0; j < n; ++j) {
          if (!fixed[j]) free.push_back(j);
        }
        std::vector<Distinct> strings;
        for (std::size_t k = 0; k < representative.size(); ++k) {
          bool kept = true;
          for (std::size_t j = 0; j < n && kept; ++j) {
            kept = !fixed[j] || (fixed[j]->matched >> letterAt(k, j) & 1);
          }
          if (!kept) continue;
          Distinct d{{}, weight[k]};
          for (std::size_t j : free) d.letters.push_back(letterAt(k, j));
          strings.push_back(std::move(d));
        }
        std::stable_sort(strings.begin(), strings.end(),
                         [](const Distinct& a, const Distinct& b) { return a.weight > b.weight; });
        const Solution s = solver.Solve(strings, free.size());
        WindowPrimer w;
        w.direction = direction;
        w.start = direction == PrimerDirection::Forward ? columns.front() : columns.back();
        w.firstPosition = p;
        w.positions = n;
        w.length = n * unit;
        w.exact = s.exact;
        if (s.covered == 0) return w;
        for (std::size_t j = 0, f = 0; j < n; ++j) {
          if (fixed[j]) {
            w.primer += fixed[j]->code;
            w.matchedLetters.push_back(fixed[j]->matched);
            continue;
          }
          const std::uint32_t set = s.sets[f++];
          const Option o =
              nucleotide ? Option{set, 1, std::string(1, BaseCode(set))} : table.Cover(set);
          w.primer += o.code;
          w.matchedLetters.push_back(o.matched);
        }
        if (direction == PrimerDirection::Reverse) ReverseComplementInPlace(w.primer);
        w.degeneracy = s.degeneracy;
        w.covered = s.covered;
        return w;
      };
      if (!clamp) {
        WindowPrimer forward =
            solve(PrimerDirection::Forward, std::vector<std::optional<Option>>(n));
        WindowPrimer reverse = forward;
        reverse.direction = PrimerDirection::Reverse;
        reverse.start = columns.back();
        ReverseComplementInPlace(reverse.primer);
        out.push_back(std::move(forward));
        out.push_back(std::move(reverse));
        continue;
      }
      // The clamp takes the most used codon of the commonest residue.
      std::vector<std::optional<Option>> consensus(n);
      for (std::size_t j = 0; j < n; ++j) {
        std::vector<std::size_t> count(letters, 0);
        for (std::size_t k = 0; k < representative.size(); ++k) count[letterAt(k, j)] += weight[k];
        const auto top =
            static_cast<std::size_t>(std::max_element(count.begin(), count.end()) - count.begin());
        consensus[j] = Option{
            1u << top, 1, MostUsedCodon(*settings.codonUsage, kResidueLetters[top], settings.code)};
      }
      for (PrimerDirection d : {PrimerDirection::Forward, PrimerDirection::Reverse}) {
        WindowPrimer w;
        for (std::size_t core : {std::size_t{4}, std::size_t{3}}) {
          std::vector<std::optional<Option>> fixed = consensus;
          for (std::size_t k = 0; k < std::min(core, n); ++k) {
            fixed[d == PrimerDirection::Forward ? n - 1 - k : k].reset();
          }
          w = solve(d, fixed);
          if (w.covered > 0) break;
        }
        out.push_back(std::move(w));
      }
    }
  }
}

}  // namespace

std::vector<WindowPrimer> SolveWindows(const AlignmentIndex& index, const PickSettings& settings,
                                       std::size_t firstPosition, std::size_t endPosition,
                                       bool shortestOnly) {
  endPosition = std::min(endPosition, index.Positions().size());
  if (firstPosition >= endPosition) return {};
  const std::size_t threads = std::max<std::size_t>(
      1, std::min<std::size_t>(settings.threads, endPosition - firstPosition));
  std::vector<std::vector<WindowPrimer>> parts(threads);
  const std::size_t span = (endPosition - firstPosition + threads - 1) / threads;
  std::vector<std::thread> workers;
  for (std::size_t t = 1; t < threads; ++t) {
    const std::size_t a = firstPosition + t * span, b = std::min(endPosition, a + span);
    if (a < b) {
      workers.emplace_back(
          [&, t, a, b] { SolveStarts(index, settings, a, b, shortestOnly, parts[t]); });
    }
  }
  SolveStarts(index, settings, firstPosition, std::min(endPosition, firstPosition + span),
              shortestOnly, parts[0]);
  for (std::thread& w : workers) w.join();
  std::vector<WindowPrimer> all = std::move(parts[0]);
  for (std::size_t t = 1; t < threads; ++t) {
    all.insert(all.end(), std::make_move_iterator(parts[t].begin()),
               std::make_move_iterator(parts[t].end()));
  }
  return all;
}

}  // namespace pick_internal

std::vector<WindowPrimer> BestWindowPrimers(const AlignmentIndex& index,
                                            const PickSettings& settings, std::size_t firstPosition,
                                            std::size_t endPosition) {
  return pick_internal::SolveWindows(index, settings, firstPosition, endPosition, false);
}

}  // namespace quillabet
