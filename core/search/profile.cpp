#include "core/search/profile.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <string>
#include <utility>

#include "core/search/extremes.h"
#include "core/search/letters.h"
#include "core/sequence/number.h"
#include "core/thermo/thermo_internal.h"

namespace quillabet {
namespace {

using namespace search_internal;

// (h, s, self-complementary) packed into one word that is never 0.
std::uint64_t Key(std::int64_t h, std::int64_t s, bool pal) {
  return (static_cast<std::uint64_t>(h + (std::int64_t{1} << 31)) << 32) |
         (static_cast<std::uint64_t>(s + (std::int64_t{1} << 30)) << 1) | (pal ? 1u : 0u);
}
std::int64_t KeyH(std::uint64_t key) {
  return static_cast<std::int64_t>(key >> 32) - (std::int64_t{1} << 31);
}
std::int64_t KeyS(std::uint64_t key) {
  return static_cast<std::int64_t>((key & 0xFFFFFFFFu) >> 1) - (std::int64_t{1} << 30);
}
bool KeyPal(std::uint64_t key) { return (key & 1) != 0; }

// How many members have each (h, s, self-complementary): most members share
// their sums with many others, so the Tm equation runs once per distinct key.
class SumCounts {
 public:
  // Room for `expected` distinct keys without growing.
  explicit SumCounts(std::size_t expected) : slots_(std::bit_ceil(2 * expected + 2)) {}

  void Add(std::uint64_t key, std::int64_t count) {
    if (2 * (used_ + 1) > slots_.size()) Grow();
    Slot& slot = Find(key);
    if (slot.key == 0) {
      slot.key = key;
      ++used_;
    }
    slot.count += count;
  }

  template <class Visit>
  void ForEach(Visit&& visit) const {
    for (const Slot& slot : slots_) {
      if (slot.key != 0 && slot.count > 0) visit(slot.key, slot.count);
    }
  }

 private:
  struct Slot {
    std::uint64_t key = 0;
    std::int64_t count = 0;
  };

  Slot& Find(std::uint64_t key) {
    const std::size_t mask = slots_.size() - 1;
    std::uint64_t hash = key * 0x9E3779B97F4A7C15ull;
    std::size_t i = static_cast<std::size_t>(hash ^ (hash >> 31)) & mask;
    while (slots_[i].key != 0 && slots_[i].key != key) i = (i + 1) & mask;
    return slots_[i];
  }

  void Grow() {
    std::vector<Slot> old(slots_.size() * 2);
    old.swap(slots_);
    for (const Slot& slot : old) {
      if (slot.key != 0) Find(slot.key) = slot;
    }
  }

  std::vector<Slot> slots_;
  std::size_t used_ = 0;
};

struct Primer {
  std::vector<Choices> options;
  const TermTables* t = nullptr;
  int Length() const { return static_cast<int>(options.size()); }
};

// Runs visit() once for every choice of letters at positions [a, b) of w.
template <class Visit>
void ForEachCombination(const std::vector<Choices>& options, int a, int b, std::vector<Letter>& w,
                        Visit&& visit) {
  std::vector<int> index(static_cast<std::size_t>(b - a), 0);
  for (int p = a; p < b; ++p) w[p] = options[p].letters[0];
  for (;;) {
    visit();
    int p = b;
    while (p > a) {
      --p;
      if (++index[p - a] < options[p].count) {
        w[p] = options[p].letters[index[p - a]];
        break;
      }
      index[p - a] = 0;
      w[p] = options[p].letters[0];
      if (p == a) return;
    }
    if (p == b) return;  // no positions
  }
}

// One side of a cut: the sum of its terms and how many partial members share
// it, grouped by the three letters next to the cut (they decide the steps
// across it).
struct SideSum {
  int edge = 0;  // the three letters as one number
  std::int32_t h = 0;
  std::int32_t s = 0;
  std::int64_t count = 1;
};

int EdgeCode(Letter a, Letter b, Letter c) { return (a * kLetterCount + b) * kLetterCount + c; }

// Sorts by edge and sums, merging equal entries.
std::vector<SideSum> Collapse(std::vector<SideSum> sums) {
  std::sort(sums.begin(), sums.end(), [](const SideSum& x, const SideSum& y) {
    return std::tie(x.edge, x.h, x.s) < std::tie(y.edge, y.h, y.s);
  });
  std::vector<SideSum> out;
  for (const SideSum& e : sums) {
    if (!out.empty() && out.back().edge == e.edge && out.back().h == e.h && out.back().s == e.s) {
      out.back().count += e.count;
    } else {
      out.push_back(e);
    }
  }
  return out;
}

// Every member, counted by its sums as if none were self-complementary: the
// members are split at the cut c into a left and a right part of about equal
// counts, each part's terms summed once per partial member, and every pair of
// parts joined by the steps that cross the cut.
void CountAllAsPlain(const Primer& pr, int c, SumCounts& counts) {
  const int n = pr.Length();
  const TermTables& t = *pr.t;
  std::vector<Letter> w(n);
  auto at = [&](int j) { return j < 0 || j >= n ? kNone : w[j]; };
  auto stepAt = [&](int i) { return t.Step(at(i - 1), w[i], w[i + 1], at(i + 2)); };

  std::vector<SideSum> left;
  ForEachCombination(pr.options, 0, c, w, [&] {
    SideSum e{EdgeCode(at(c - 3), at(c - 2), at(c - 1)), t.init[w[0]].h, t.init[w[0]].s, 1};
    for (int i = 0; i <= c - 3; ++i) {
      e.h += stepAt(i).h;
      e.s += stepAt(i).s;
    }
    if (c == n) {  // a single letter, initiated at both ends
      e.h += t.init[w[n - 1]].h;
      e.s += t.init[w[n - 1]].s;
    }
    left.push_back(e);
  });
  std::vector<SideSum> right;
  ForEachCombination(pr.options, c, n, w, [&] {
    SideSum e{EdgeCode(at(c), at(c + 1), at(c + 2)), 0, 0, 1};
    if (c < n) {
      e.h = t.init[w[n - 1]].h;
      e.s = t.init[w[n - 1]].s;
    }
    for (int i = c + 1; i <= n - 2; ++i) {
      e.h += stepAt(i).h;
      e.s += stepAt(i).s;
    }
    right.push_back(e);
  });
  left = Collapse(std::move(left));
  right = Collapse(std::move(right));

  // The steps c-2, c-1 and c read the letters c-3 .. c+2.
  auto join = [&](int leftEdge, int rightEdge) {
    Letter b[6] = {static_cast<Letter>(leftEdge / 49),     static_cast<Letter>(leftEdge / 7 % 7),
                   static_cast<Letter>(leftEdge % 7),      static_cast<Letter>(rightEdge / 49),
                   static_cast<Letter>(rightEdge / 7 % 7), static_cast<Letter>(rightEdge % 7)};
    Term sum;
    for (int i = std::max(0, c - 2); i <= std::min(c, n - 2); ++i) {
      const int k = i - (c - 3);  // index of letter i in b
      const Term& step = t.Step(b[k - 1], b[k], b[k + 1], b[k + 2]);
      sum.h += step.h;
      sum.s += step.s;
    }
    return sum;
  };
  for (std::size_t l0 = 0; l0 < left.size();) {
    std::size_t l1 = l0;
    while (l1 < left.size() && left[l1].edge == left[l0].edge) ++l1;
    for (std::size_t r0 = 0; r0 < right.size();) {
      std::size_t r1 = r0;
      while (r1 < right.size() && right[r1].edge == right[r0].edge) ++r1;
      const Term j = join(left[l0].edge, right[r0].edge);
      for (std::size_t l = l0; l < l1; ++l) {
        for (std::size_t r = r0; r < r1; ++r) {
          counts.Add(Key(std::int64_t{left[l].h} + right[r].h + j.h,
                         std::int64_t{left[l].s} + right[r].s + j.s, false),
                     left[l].count * right[r].count);
        }
      }
      r0 = r1;
    }
    l0 = l1;
  }
}

// Moves the self-complementary members to their own keys (the symmetry term
// and their own concentration term). They are determined by their left half,
// so there are few of them.
void MoveSelfComplementary(const Primer& pr, SumCounts& counts) {
  const int n = pr.Length();
  std::vector<Choices> half(static_cast<std::size_t>((n + 1) / 2));
  for (int i = 0; i < static_cast<int>(half.size()); ++i) {
    Choices& h = half[i];
    h.count = 0;
    const Choices& mirror = pr.options[n - 1 - i];
    for (int k = 0; k < pr.options[i].count; ++k) {
      const Letter a = pr.options[i].letters[k];
      // The middle letter of an odd length must be its own complement.
      const bool middle = i == n - 1 - i;
      for (int m = 0; m < mirror.count; ++m) {
        if (mirror.letters[m] == kComplement[a] && (!middle || a == kComplement[a])) {
          h.letters[h.count++] = a;
        }
      }
    }
    if (h.count == 0) return;
  }
  std::vector<Letter> w(n);
  std::vector<Letter> left(half.size());
  ForEachCombination(half, 0, static_cast<int>(half.size()), left, [&] {
    for (int i = 0; i < static_cast<int>(half.size()); ++i) {
      w[i] = left[i];
      w[n - 1 - i] = kComplement[left[i]];
    }
    const NearestNeighborSums s = SumLetters(w.data(), w.size(), *pr.t);
    counts.Add(Key(s.dH, s.dS, false), -1);
    counts.Add(Key(s.dH + kSymmetryTerm.dH, s.dS + kSymmetryTerm.dS, true), 1);
  });
}

// A fixed-seed uniform sample of members, so that the same primer always
// gives the same profile.
void CountSample(const Primer& pr, SumCounts& counts) {
  const int n = pr.Length();
  std::vector<int> varying;
  std::vector<Letter> w(n);
  for (int p = 0; p < n; ++p) {
    w[p] = pr.options[p].letters[0];
    if (pr.options[p].count > 1) varying.push_back(p);
  }
  // SplitMix64: cheap, and the same stream on every platform.
  std::uint64_t state = 20240611;
  auto engine = [&state] {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  };
  // Random bits are spent sparingly: one for two choices, two for four,
  // 32 scaled to the count for three.
  std::uint64_t pool = 0;
  int poolBits = 0;
  auto take = [&](int n) {
    if (poolBits < n) {
      pool = engine();
      poolBits = 64;
    }
    const std::uint64_t v = pool & ((std::uint64_t{1} << n) - 1);
    pool >>= n;
    poolBits -= n;
    return v;
  };
  for (std::uint64_t draw = 0; draw < kProfileSample; ++draw) {
    for (int p : varying) {
      const Choices& o = pr.options[p];
      const std::uint64_t index = o.count == 4   ? take(2)
                                  : o.count == 2 ? take(1)
                                                 : (take(32) * o.count) >> 32;
      w[p] = o.letters[index];
    }
    NearestNeighborSums s = SumLetters(w.data(), w.size(), *pr.t);
    const bool pal = IsSelfComplementaryLetters(w.data(), w.size());
    if (pal) s += kSymmetryTerm;
    counts.Add(Key(s.dH, s.dS, pal), 1);
  }
}

}  // namespace

std::string MemberCountText(double members) {
  if (members < 1e15) return std::to_string(static_cast<std::uint64_t>(members));
  std::string text = FormatNumber(members);
  if (!text.empty() && text[0] == ' ') text.erase(0, 1);
  return text;
}

std::string TmProfile::MembersText() const {
  if (std::isfinite(members)) return MemberCountText(members);
  // 2^twos 3^threes from its logarithm; long double keeps 15 digits exact
  // far beyond any primer's length.
  const long double log10 = twos * std::log10(2.0L) + threes * std::log10(3.0L);
  long double exponent = std::floor(log10);
  double mantissa = static_cast<double>(std::pow(10.0L, log10 - exponent));
  std::string digits = FormatNumber(mantissa);
  if (digits.find("10") == 1 && digits.find('.') == std::string::npos) {  // rounded up to 10
    digits = " 1";
    exponent += 1;
  }
  return digits.substr(1) + "E+" + std::to_string(static_cast<long long>(exponent));
}

double TmProfile::Percentile(int q) const {
  const std::uint64_t n = Counted();
  if (n == 0) return 0;
  q = std::clamp(q, 1, 100);
  const std::uint64_t rank = (static_cast<std::uint64_t>(q) * n + 99) / 100;
  const auto it = std::lower_bound(cumulative.begin(), cumulative.end(), rank);
  return values[static_cast<std::size_t>(it - cumulative.begin())];
}

double TmProfile::FractionAtOrAbove(double celsius) const {
  const std::uint64_t n = Counted();
  if (n == 0) return 0;
  const auto it = std::lower_bound(values.begin(), values.end(), celsius);
  const std::size_t below = static_cast<std::size_t>(it - values.begin());
  const std::uint64_t under = below == 0 ? 0 : cumulative[below - 1];
  return static_cast<double>(n - under) / static_cast<double>(n);
}

TmHistogram TmProfile::Histogram(double width) const {
  TmHistogram h;
  if (values.empty() || !(width > 0) || !std::isfinite(width)) return h;
  // At most about 10,000 bins, whatever width is asked for.
  width = std::max(width, (values.back() - values.front()) / 10000);
  const double first = std::floor(values.front() / width);
  const double last = std::floor(values.back() / width);
  h.start = first * width;
  h.width = width;
  h.fractions.assign(static_cast<std::size_t>(last - first) + 1, 0.0);
  const double n = static_cast<double>(Counted());
  std::uint64_t previous = 0;
  for (std::size_t i = 0; i < values.size(); ++i) {
    const auto bin = static_cast<std::size_t>(std::floor(values[i] / width) - first);
    h.fractions[std::min(bin, h.fractions.size() - 1)] +=
        static_cast<double>(cumulative[i] - previous) / n;
    previous = cumulative[i];
  }
  return h;
}

std::optional<TmProfile> ProfileMemberTms(std::string_view primer, InosineSet set,
                                          const ReactionConditions& conditions) {
  TmProfile profile;
  const int n = static_cast<int>(primer.size());
  if (n == 0 || !UsableConditions(conditions)) return std::nullopt;
  Primer pr;
  pr.t = &TermTables::Get(set, conditions.excludeErroneous);
  profile.members = 1;
  for (char code : primer) {
    pr.options.push_back(ChoicesOf(code));
    const int count = pr.options.back().count;
    profile.members *= count;
    profile.twos += count == 2 ? 1 : count == 4 ? 2 : 0;
    profile.threes += count == 3;
  }

  profile.sampled = profile.members > kExactProfileMembers;
  // A sample's members rarely share their sums; exact counts grow as needed.
  SumCounts counts(profile.sampled ? kProfileSample : 1 << 9);
  if (profile.sampled) {
    CountSample(pr, counts);
  } else {
    // The cut that balances the two sides' member counts.
    int cut = 1;
    double prefix = 1, bestSide = profile.members;
    for (int c = 1; c < n; ++c) {
      prefix *= pr.options[c - 1].count;
      const double side = std::max(prefix, profile.members / prefix);
      if (side < bestSide) {
        bestSide = side;
        cut = c;
      }
    }
    CountAllAsPlain(pr, cut, counts);  // a single letter: cut 1, the right side empty
    MoveSelfComplementary(pr, counts);
  }

  std::vector<std::pair<double, std::int64_t>> tms;
  bool everyTm = true;
  counts.ForEach([&](std::uint64_t key, std::int64_t count) {
    const std::optional<double> tm =
        MeltingTemperature(NearestNeighborSums{KeyH(key), KeyS(key)}, static_cast<std::size_t>(n),
                           KeyPal(key), conditions);
    everyTm = everyTm && tm;
    if (tm) tms.emplace_back(*tm, count);
  });
  if (!everyTm) return std::nullopt;
  std::sort(tms.begin(), tms.end());
  std::uint64_t running = 0;
  for (const auto& [tm, count] : tms) {
    running += static_cast<std::uint64_t>(count);
    if (!profile.values.empty() && profile.values.back() == tm) {
      profile.cumulative.back() = running;
    } else {
      profile.values.push_back(tm);
      profile.cumulative.push_back(running);
    }
  }

  if (profile.sampled) {
    const std::string lowest = FindExtremeMember(primer, SearchDirection::Lowest, set, conditions);
    const std::string highest =
        FindExtremeMember(primer, SearchDirection::Highest, set, conditions);
    const std::optional<double> low = MeltingTemperature(lowest, set, conditions);
    const std::optional<double> high = MeltingTemperature(highest, set, conditions);
    if (!low || !high) return std::nullopt;
    profile.lowest = *low;
    profile.highest = *high;
  } else {
    profile.lowest = profile.values.front();
    profile.highest = profile.values.back();
  }
  return profile;
}

}  // namespace quillabet
