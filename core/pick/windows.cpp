// The window sweep: for every 3' end of the alignment, in both directions, a
// window grown toward its 5' end, its distinct strings handed to the solver;
// the Tm target decides where the growth stops. Clamp mode solves the core
// and grows a consensus clamp. Shared over threads by position.
#include <algorithm>
#include <optional>
#include <thread>
#include <tuple>

#include "core/pick/codon_usage.h"
#include "core/pick/pick_internal.h"
#include "core/sequence/sequence.h"

namespace quillabet {
namespace pick_internal {
namespace {

// One bit for each of the 20 residue indices. A clamp position reports this as its matched
// letters.
constexpr std::uint32_t kAllResidues = (1u << 20) - 1;

// A window grown one consensus position at a time from its 3' end. The
// sequences are split into classes of equal letters column by column, so that
// each length costs one pass over the sequences however long the window is.
class Grower {
 public:
  // Every entry of cls_ starts at 0, so all sequences share one class before the first column,
  // matching classes_ = 1.
  Grower(const AlignmentIndex& index, std::size_t anchor, PrimerDirection direction)
      : index_(index),
        anchor_(anchor),
        forward_(direction == PrimerDirection::Forward),
        cls_(index.Sequences(), 0) {}

  // False at the alignment's edge.
  bool Grow() {
    const auto& positions = index_.Positions();
    const std::size_t n = columns_.size();
    // A forward window grows leftward toward position 0, and a reverse one grows rightward toward
    // the last position; each returns false past its edge.
    if (forward_ ? n > anchor_ : anchor_ + n >= positions.size()) return false;
    const std::size_t column = positions[forward_ ? anchor_ - n : anchor_ + n];
    const std::size_t sequences = index_.Sequences(), letters = index_.Letters();
    if (n > 0) {
      // A base in an insertion column inside the window unmatches its sequence.
      const std::size_t a = std::min(column, columns_.back()) + 1;
      const std::size_t b = std::max(column, columns_.back());
      for (std::size_t c = a; c < b; ++c) {
        const std::uint8_t* row = index_.ColumnLetters(c);
        for (std::size_t s = 0; s < sequences; ++s) {
          if (row[s] != AlignmentIndex::kGap) cls_[s] = -1;
        }
      }
    }
    columns_.push_back(column);
    // Maps each pair of old class and letter to a new class id. The table is rebuilt for each
    // column, sized classes_ × letters.
    renumber_.assign(classes_ * letters, -1);
    representative_.clear();
    const std::uint8_t* row = index_.ColumnLetters(column);
    for (std::size_t s = 0; s < sequences; ++s) {
      if (cls_[s] < 0) continue;
      // A letter value of letters or more cannot be matched, so that sequence is dropped.
      if (row[s] >= letters) {
        cls_[s] = -1;
        continue;
      }
      // If class 0 holds sequences with A and C in the new column, A becomes class 0 and C becomes
      // class 1. A later class-1 sequence with A becomes class 2, with itself as representative.
      std::int32_t& id = renumber_[static_cast<std::size_t>(cls_[s]) * letters + row[s]];
      if (id < 0) {
        id = static_cast<std::int32_t>(representative_.size());
        representative_.push_back(s);
      }
      cls_[s] = id;
    }
    // Kept at 1 or more so that the next renumber table is never empty, even when every sequence
    // was dropped.
    classes_ = std::max<std::size_t>(representative_.size(), 1);
    return true;
  }

  std::size_t Size() const { return columns_.size(); }
  // For a forward window with anchor 10 and size 4, this gives 7, the leftmost position. A reverse
  // window starts at its anchor.
  std::size_t FirstPosition() const { return forward_ ? anchor_ + 1 - Size() : anchor_; }
  // The alignment columns, from the 3' end.
  const std::vector<std::size_t>& Columns() const { return columns_; }
  // Each sequence's class, or -1 when the window cannot match it.
  const std::vector<std::int32_t>& Classes() const { return cls_; }

  // The classes as distinct strings, letters from the 3' end, heaviest first.
  std::vector<Distinct> Strings() const {
    std::vector<Distinct> strings(representative_.size());
    // A class's weight is the number of sequences still in it; dropped sequences count nowhere.
    for (std::int32_t c : cls_) {
      if (c >= 0) ++strings[static_cast<std::size_t>(c)].weight;
    }
    for (std::size_t k = 0; k < strings.size(); ++k) {
      for (std::size_t column : columns_) {
        // All members of a class share its letters, so reading the representative's is enough.
        // Letters come in column order from the 3' end.
        strings[k].letters.push_back(index_.ColumnLetters(column)[representative_[k]]);
      }
    }
    // The sort is stable, so classes of equal weight keep the order they were first met in.
    std::stable_sort(strings.begin(), strings.end(),
                     [](const Distinct& a, const Distinct& b) { return a.weight > b.weight; });
    return strings;
  }

 private:
  const AlignmentIndex& index_;
  std::size_t anchor_;
  bool forward_;
  std::vector<std::size_t> columns_;
  std::vector<std::int32_t> cls_, renumber_;
  std::vector<std::size_t> representative_;
  std::size_t classes_ = 1;
};

std::string ResidueText(std::uint32_t residues) {
  std::string text;
  // A single residue prints bare; a set of several prints its letters in index order inside
  // brackets.
  for (std::uint32_t m = residues; m; m &= m - 1) text += kResidueLetters[std::countr_zero(m)];
  return text.size() == 1 ? text : "[" + text + "]";
}

// The fewest base mismatches between a codon and any codon of each residue.
std::array<std::array<std::uint8_t, 20>, 64> CodonDistances(CodonTableId code) {
  std::array<std::array<std::uint8_t, 20>, 64> distance{};
  // 3 is the most bases two codons can differ by. It stays for any residue no codon of this code
  // gives.
  for (auto& row : distance) row.fill(3);
  for (int a = 0; a < 64; ++a) {
    for (int b = 0; b < 64; ++b) {
      // Codons whose translation is not one of kResidueLetters do not count for any residue.
      const std::size_t r = kResidueLetters.find(TranslateCodon(CodonAt(b), code));
      if (r == std::string_view::npos) continue;
      // A codon index holds three base-4 digits: a/16, a/4%4 and a%4. For a=0 and b=5, the digits
      // (0,0,0) and (0,1,1) differ twice.
      const int d = (a / 16 != b / 16) + (a / 4 % 4 != b / 4 % 4) + (a % 4 != b % 4);
      distance[static_cast<std::size_t>(a)][r] = std::min<std::uint8_t>(
          distance[static_cast<std::size_t>(a)][r], static_cast<std::uint8_t>(d));
    }
  }
  return distance;
}

// The windows of the 3' ends or starts [first, end) on one thread.
class Sweep {
 public:
  // The node budget from the settings applies when it is nonzero. Otherwise nucleotide windows get
  // 1024 and protein windows get 2^18.
  Sweep(const AlignmentIndex& index, const PickSettings& settings)
      : index_(index),
        settings_(settings),
        unit_(Unit(index)),
        nucleotide_(index.Kind() == SequenceKind::Nucleotide),
        clamp_(!nucleotide_ && settings.mode == ProteinPrimerMode::Clamp),
        table_(index.Kind(), settings.code),
        solver_(table_, nucleotide_,
                settings.nodeBudget ? settings.nodeBudget
                : nucleotide_       ? 1024
                                    : std::size_t{1} << 18) {
    rules_.cap = settings.maxDegeneracy;
    rules_.slack = SlackOf(settings, index.Sequences());
    // The mismatch, exact-3' and plain-3' rules apply only to nucleotides. Protein windows keep
    // the solver rules' defaults.
    if (nucleotide_) {
      rules_.mismatches = settings.mismatches;
      rules_.tail = settings.threePrimeExact;
      rules_.plain = settings.plainThreePrime;
    }
    // The settings' maximum length never exceeds kMaxPickLength here.
    longestNt_ = std::min(settings.maxLength, kMaxPickLength);
    if (clamp_) distance_ = CodonDistances(settings.code);
  }

  void Grown(std::size_t first, std::size_t end, std::vector<WindowPrimer>& out) {
    for (std::size_t a = first; a < end; ++a) {
      for (PrimerDirection d : {PrimerDirection::Forward, PrimerDirection::Reverse}) {
        // Gives one primer per direction for each 3' end, forward before reverse. In clamp mode,
        // Clamp with grown=true returns the primer rather than appending.
        out.push_back(clamp_ ? Clamp(a, d, true, out) : GrownPrimer(a, d));
      }
    }
  }

  void Every(std::size_t first, std::size_t end, std::vector<WindowPrimer>& out) {
    const std::size_t count = index_.Positions().size();
    // The shortest window in positions is minLength / unit_ rounded up. With minLength 20 and
    // unit_ 3, that is 7.
    const std::size_t shortest =
        std::max<std::size_t>(1, (settings_.minLength + unit_ - 1) / unit_);
    const std::size_t longest = longestNt_ / unit_;
    if (clamp_) {
      // Every clamp length of each core, forward then reverse.
      for (std::size_t p = first; p < end; ++p) {
        std::vector<WindowPrimer> forward, reverse;
        // Forward windows grow leftward from their anchor. Those that start at p have anchors
        // p..p+longest-1, and the erase below keeps only those.
        for (std::size_t a = p; a < std::min(count, p + longest); ++a)
          Clamp(a, PrimerDirection::Forward, false, forward);
        Clamp(p, PrimerDirection::Reverse, false, reverse);
        std::erase_if(forward, [&](const WindowPrimer& w) { return w.firstPosition != p; });
        // Sorting by positions puts shorter clamps first. The loop that follows interleaves
        // forward and reverse, one of each per step while both last.
        std::stable_sort(forward.begin(), forward.end(),
                         [](const auto& x, const auto& y) { return x.positions < y.positions; });
        for (std::size_t i = 0; i < std::max(forward.size(), reverse.size()); ++i) {
          if (i < forward.size()) out.push_back(std::move(forward[i]));
          if (i < reverse.size()) out.push_back(std::move(reverse[i]));
        }
      }
      return;
    }
    // Without plain bases or a mismatch rule, both directions share a primer.
    const bool same = rules_.plain == 0 && rules_.mismatches == 0;
    for (std::size_t p = first; p < end; ++p) {
      Grower reverse(index_, p, PrimerDirection::Reverse);
      for (std::size_t n = 1; n <= longest && reverse.Grow(); ++n) {
        if (n < shortest) continue;
        WindowPrimer r =
            SolveGrown(reverse, PrimerDirection::Reverse, reverse.Strings(), nullptr).first;
        WindowPrimer f;
        if (same) {
          f = r;
          f.direction = PrimerDirection::Forward;
          // The forward start is the window's leftmost column.
          f.start = index_.Positions()[p];
          ReverseComplementInPlace(f.primer);
        } else {
          // The forward grower is anchored at the right end, p+n-1, and grown to n positions, so
          // it spans the same columns as the reverse window.
          Grower forward(index_, p + n - 1, PrimerDirection::Forward);
          while (forward.Size() < n) forward.Grow();
          f = SolveGrown(forward, PrimerDirection::Forward, forward.Strings(), nullptr).first;
        }
        out.push_back(std::move(f));
        out.push_back(std::move(r));
      }
    }
  }

 private:
  // The window's best primer at its current length.
  std::pair<WindowPrimer, Solution> SolveGrown(const Grower& g, PrimerDirection d,
                                               const std::vector<Distinct>& strings,
                                               const std::vector<std::uint32_t>* seed) {
    const std::size_t n = g.Size();
    // A seed that fits gives the search a starting solution.
    Solution s = solver_.Solve(strings, n, rules_, seed);
    WindowPrimer w = Frame(g, d);
    w.exact = s.exact;
    if (s.covered == 0) return {w, s};
    for (std::size_t k = 0; k < n; ++k) {
      // Window order from the left; the solver counts from the 3' end.
      const std::size_t j = d == PrimerDirection::Forward ? n - 1 - k : k;
      if (nucleotide_) {
        w.primer += BaseCode(s.sets[j]);
        w.matchedLetters.push_back(s.sets[j]);
      } else {
        // For a protein, the option table turns the residue set into codon text and the residues
        // that codon matches.
        const Option o = table_.Cover(s.sets[j]);
        w.primer += o.code;
        w.matchedLetters.push_back(o.matched);
        w.corePeptide += ResidueText(s.sets[j]);
      }
    }
    // A reverse primer is built in alignment sense and then reverse-complemented, so it reads 5'
    // to 3' on the other strand.
    if (d == PrimerDirection::Reverse) ReverseComplementInPlace(w.primer);
    w.degeneracy = s.degeneracy;
    w.covered = s.covered;
    MeasureTm(w);
    return {w, s};
  }

  WindowPrimer Frame(const Grower& g, PrimerDirection d) const {
    WindowPrimer w;
    w.direction = d;
    // The start is the 5' end column: the leftmost for a forward window and the rightmost for a
    // reverse one.
    w.start = d == PrimerDirection::Forward ? index_.Positions()[g.FirstPosition()]
                                            : index_.Positions()[g.FirstPosition() + g.Size() - 1];
    w.firstPosition = g.FirstPosition();
    w.positions = g.Size();
    w.length = g.Size() * unit_;
    w.mismatches = rules_.mismatches;
    // The exact 3' tail is reported only when mismatches are allowed.
    w.threePrimeExact = rules_.mismatches > 0 ? rules_.tail : 0;
    return w;
  }

  void MeasureTm(WindowPrimer& w) const {
    std::tie(w.tmLow, w.tmHigh) = MemberTmRange(w.primer, settings_.conditions);
  }

  bool OnTarget(const WindowPrimer& w) const {
    return w.tmLow >= settings_.tmMin && (!settings_.tmMax || w.tmHigh <= *settings_.tmMax);
  }

  // One 3' end: lengths from the shortest until the Tm target is met, each
  // search started from the last primer with the new position's commonest
  // letter.
  WindowPrimer GrownPrimer(std::size_t anchor, PrimerDirection d) {
    const std::size_t shortest =
        std::max<std::size_t>(1, (settings_.minLength + unit_ - 1) / unit_);
    const std::size_t longest = longestNt_ / unit_;
    Grower g(index_, anchor, d);
    std::vector<std::uint32_t> seed;
    WindowPrimer last;
    bool exact = true;
    // Growth stops at longest positions or at the alignment's edge.
    while (g.Size() < longest && g.Grow()) {
      if (g.Size() < shortest) continue;
      const std::vector<Distinct> strings = g.Strings();
      if (!seed.empty()) {
        std::size_t count[32] = {};
        // letters.back() is the position just added. The previous solution is extended by its
        // commonest letter to seed the next search.
        for (const Distinct& x : strings) count[x.letters.back()] += x.weight;
        seed.push_back(1u << (std::max_element(count, count + 32) - count));
      }
      auto [w, s] = SolveGrown(g, d, strings, seed.empty() ? nullptr : &seed);
      exact = s.exact;
      // An empty primer means nothing is covered; growing longer cannot help.
      if (w.primer.empty()) break;
      // Once the coolest member reaches tmMin, the window is either on target or too hot for
      // tmMax, and any longer window is hotter still, so the loop ends either way.
      if (w.tmLow >= settings_.tmMin) {
        if (OnTarget(w)) return w;
        break;
      }
      // Only a too-cool solution seeds the next length.
      seed = s.sets;
      last = std::move(w);
    }
    // Not offered: no length reaches the target. Its coverage stays, so that
    // a caller can tell a window too short for the Tm from one that matches
    // nothing.
    WindowPrimer none = last.positions ? last : Frame(g, d);
    none.primer.clear();
    none.matchedLetters.clear();
    none.exact = exact;
    return none;
  }

  // Clamp mode at one 3' end: the core of four residues (three when four
  // match nothing), then the clamp grown codon by codon. `grown`: the first
  // length that meets the Tm target is returned; otherwise every length is
  // added to `out`.
  WindowPrimer Clamp(std::size_t anchor, PrimerDirection d, bool grown,
                     std::vector<WindowPrimer>& out) {
    const bool forward = d == PrimerDirection::Forward;
    const auto& positions = index_.Positions();
    // A forward primer drops the third base of its 3'-most codon. Four residues give 11 nt forward
    // and 12 nt reverse.
    const auto nt = [&](std::size_t residues) { return 3 * residues - (forward ? 1 : 0); };
    SolverRules rules = rules_;
    rules.truncatedEnd = forward;
    Solution s;
    std::optional<Grower> core;
    // Three residues are tried only when four covered nothing or the alignment's edge left fewer
    // than four positions.
    for (std::size_t size : {std::size_t{4}, std::size_t{3}}) {
      Grower g(index_, anchor, d);
      while (g.Size() < size && g.Grow()) {
      }
      if (g.Size() < size) continue;
      const std::vector<Distinct> strings = g.Strings();
      s = solver_.Solve(strings, size, rules);
      // The core is kept even when it covers nothing, so Frame below still has a window to
      // describe.
      core.emplace(std::move(g));
      if (s.covered > 0) break;
    }
    WindowPrimer none;
    none.direction = d;
    none.start = positions[anchor];
    none.firstPosition = anchor;
    // Neither core size fits before the edge, so the result has an empty primer, framed from the
    // anchor alone.
    if (!core) return none;
    const std::size_t size = core->Size();
    none = Frame(*core, d);
    none.exact = s.exact;
    if (s.covered == 0) return none;
    // The sequences the core matches.
    std::vector<std::uint32_t> matched(size);
    std::vector<std::string> codes(size);
    for (std::size_t j = 0; j < size; ++j) {
      matched[j] = solver_.Price(j, s.sets[j]).second;
      // The forward primer's 3'-most codon uses the truncated code, matching truncatedEnd in the
      // solver rules.
      codes[j] = j == 0 && forward ? table_.TruncatedCode(s.sets[j]) : table_.Cover(s.sets[j]).code;
    }
    std::vector<std::size_t> covered;
    for (std::size_t seq = 0; seq < index_.Sequences(); ++seq) {
      if (core->Classes()[seq] < 0) continue;
      bool all = true;
      for (std::size_t j = 0; j < size && all; ++j) {
        // A sequence counts as covered only when each core position's letter lies in that
        // position's matched set.
        all = matched[j] >> index_.ColumnLetters(core->Columns()[j])[seq] & 1;
      }
      if (all) covered.push_back(seq);
    }
    // The clamp, from the core outward.
    std::vector<std::string> clamp;
    std::vector<std::size_t> clampColumns;
    std::string clampPeptide;
    for (std::size_t k = 0;; ++k) {
      const std::size_t residues = size + k;
      // Clamp growth stops once the next length would exceed the longest primer allowed.
      if (nt(residues) > longestNt_) break;
      if (k > 0) {
        // A forward clamp needs anchor+1 ≥ residues to stay inside the alignment; a reverse clamp
        // needs anchor+residues ≤ the position count.
        if (forward ? anchor + 1 < residues : anchor + residues > positions.size()) break;
        const std::size_t p = forward ? anchor + 1 - residues : anchor + residues - 1;
        std::size_t count[20] = {};
        const std::uint8_t* row = index_.ColumnLetters(positions[p]);
        for (std::size_t seq : covered) {
          // Only letters below 20 are residues; gaps and other letters are not counted.
          if (row[seq] < 20) ++count[row[seq]];
        }
        const auto top = static_cast<std::size_t>(std::max_element(count, count + 20) - count);
        // With no residue counted or no codon usage table, the codon is empty and the clamp stops
        // growing.
        const std::string codon =
            count[top] && settings_.codonUsage
                ? MostUsedCodon(*settings_.codonUsage, kResidueLetters[top], settings_.code)
                : std::string();
        if (codon.empty()) break;
        clamp.push_back(codon);
        clampColumns.push_back(positions[p]);
        clampPeptide += kResidueLetters[top];
      }
      // Lengths below minLength are not emitted, but the clamp has already grown by this codon.
      if (nt(residues) < settings_.minLength) continue;
      WindowPrimer w = none;
      w.positions = residues;
      w.firstPosition = forward ? anchor + 1 - residues : anchor;
      w.start = positions[forward ? w.firstPosition : w.firstPosition + residues - 1];
      w.length = nt(residues);
      w.clampPositions = k;
      w.degeneracy = s.degeneracy;
      w.covered = s.covered;
      // Window order from the left.
      for (std::size_t i = 0; i < residues; ++i) {
        // j counts from the 3' end, so for a forward window the leftmost slot holds the highest j.
        const std::size_t j = forward ? residues - 1 - i : i;  // from the 3' end
        if (j < size) {
          w.primer += codes[j];
          w.matchedLetters.push_back(matched[j]);
          w.corePeptide += ResidueText(s.sets[j]);
        } else {
          w.primer += clamp[j - size];
          // Clamp positions claim every residue as matched; their real fit is reported as
          // mismatches instead.
          w.matchedLetters.push_back(kAllResidues);
        }
      }
      w.clampPeptide = clampPeptide;
      // The clamp peptide is built outward from the core. For a forward primer that runs C- to
      // N-terminal, so reversing it puts it in N- to C-terminal order.
      if (forward) std::reverse(w.clampPeptide.begin(), w.clampPeptide.end());
      if (!forward) ReverseComplementInPlace(w.primer);
      // The clamp's mismatches to each sequence the core matches.
      std::size_t total = 0, most = 0;
      for (std::size_t seq : covered) {
        std::size_t m = 0;
        for (std::size_t c = 0; c < clamp.size(); ++c) {
          const std::uint8_t r = index_.ColumnLetters(clampColumns[c])[seq];
          // A residue adds the fewest base changes between the clamp codon and any codon for that
          // residue. A non-residue letter adds 3.
          m += r < 20 ? distance_[static_cast<std::size_t>(CodonIndex(clamp[c]))][r] : 3;
        }
        total += m;
        most = std::max(most, m);
      }
      // The mean is taken over the sequences the core covers.
      w.clampMismatchesMean = static_cast<double>(total) / static_cast<double>(covered.size());
      w.clampMismatchesMax = most;
      MeasureTm(w);
      if (!grown) {
        out.push_back(w);
      } else if (w.tmLow >= settings_.tmMin) {
        if (OnTarget(w)) return w;
        break;
      }
    }
    // In grown mode, no length reaching the target still reports the core's coverage with an empty
    // primer.
    if (grown) none.covered = s.covered;
    return none;
  }

  const AlignmentIndex& index_;
  const PickSettings& settings_;
  std::size_t unit_;
  bool nucleotide_, clamp_;
  OptionTable table_;
  WindowSolver solver_;
  SolverRules rules_;
  std::size_t longestNt_ = 0;
  // Filled only in clamp mode; elsewhere it stays all zero.
  std::array<std::array<std::uint8_t, 20>, 64> distance_{};
};

}  // namespace

std::vector<WindowPrimer> SolveWindows(const AlignmentIndex& index, const PickSettings& settings,
                                       std::size_t firstPosition, std::size_t endPosition,
                                       bool grown) {
  endPosition = std::min(endPosition, index.Positions().size());
  if (firstPosition >= endPosition) return {};
  // Uses at least one thread and no more threads than there are positions.
  const std::size_t threads = std::max<std::size_t>(
      1, std::min<std::size_t>(settings.threads, endPosition - firstPosition));
  std::vector<std::vector<WindowPrimer>> parts(threads);
  // span is the positions per thread rounded up. 10 positions on 4 threads give [0,3), [3,6),
  // [6,9) and [9,10).
  const std::size_t span = (endPosition - firstPosition + threads - 1) / threads;
  const auto run = [&](std::size_t t, std::size_t a, std::size_t b) {
    // Each run builds its own Sweep, so no thread shares solver state.
    Sweep sweep(index, settings);
    if (grown) {
      sweep.Grown(a, b, parts[t]);
    } else {
      sweep.Every(a, b, parts[t]);
    }
  };
  std::vector<std::thread> workers;
  for (std::size_t t = 1; t < threads; ++t) {
    const std::size_t a = firstPosition + t * span, b = std::min(endPosition, a + span);
    // Empty chunks are skipped. 5 positions on 4 threads give a span of 2, and thread 3 would
    // start at 6 ≥ 5.
    if (a < b) workers.emplace_back([&, t, a, b] { run(t, a, b); });
  }
  // The calling thread does chunk 0 while the workers run the rest.
  run(0, firstPosition, std::min(endPosition, firstPosition + span));
  for (std::thread& w : workers) w.join();
  // Parts are joined in thread order, so the output follows position order.
  std::vector<WindowPrimer> all = std::move(parts[0]);
  for (std::size_t t = 1; t < threads; ++t) {
    all.insert(all.end(), std::make_move_iterator(parts[t].begin()),
               std::make_move_iterator(parts[t].end()));
  }
  return all;
}

}  // namespace pick_internal

std::size_t SlackOf(const PickSettings& settings, std::size_t sequences) {
  // The default slack is one sequence per 200, at least 1: 1000 sequences give 5, and 50 give 1.
  return settings.slack ? *settings.slack : std::max<std::size_t>(1, sequences / 200);
}

std::vector<WindowPrimer> BestWindowPrimers(const AlignmentIndex& index,
                                            const PickSettings& settings, std::size_t firstPosition,
                                            std::size_t endPosition) {
  // Every length of each window, unfiltered by Tm.
  return pick_internal::SolveWindows(index, settings, firstPosition, endPosition, false);
}

std::vector<WindowPrimer> GrownWindowPrimers(const AlignmentIndex& index,
                                             const PickSettings& settings,
                                             std::size_t firstPosition, std::size_t endPosition) {
  // One primer per 3' end and direction: the first length that meets the Tm target.
  return pick_internal::SolveWindows(index, settings, firstPosition, endPosition, true);
}

}  // namespace quillabet
