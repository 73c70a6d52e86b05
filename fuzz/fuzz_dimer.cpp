// The dimer search on any pair of primer texts and any threshold, checked
// against a letter-by-letter count for short primers.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "core/dimer/dimer.h"
#include "core/dimer/dimer_internal.h"
#include "core/sequence/sequence.h"
#include "fuzz/fuzz_input.h"

namespace {

using quillabet::CanPair;

// For each shift, counts the pairs between the primer and its own reverse (opposite) and between
// the primer and itself slid by the shift (same), over positions 1 to n - 2 - shift, so the first
// and last letters never count; for n = 5 and shift 0 the opposite pass checks p[1] with p[3],
// p[2] with p[2] and p[3] with p[1].
int SlowSelfDimer(const std::string& p) {
  const int n = static_cast<int>(p.size());
  int best = 0;
  // A shift is tried only while at least one position remains, that is up to n - 3.
  for (int shift = 0; shift + 3 <= n; ++shift) {
    int opposite = 0, same = 0;
    for (int i = 1; i <= n - 2 - shift; ++i) {
      opposite += CanPair(p[i], p[n - 1 - i - shift]);
      same += CanPair(p[i], p[i + shift]);
    }
    best = std::max({best, opposite, same});
  }
  return best;
}

// Deoxyinosine never counts as a pair in the primer-set comparison, on either side.
bool SetPair(char s, char t) { return s != 'I' && t != 'I' && CanPair(s, t); }

// The best count over both passes, without the recorded alignment.
int SlowSetCount(const std::string& s, const std::string& t) {
  const int ls = static_cast<int>(s.size()), lt = static_cast<int>(t.size());
  int best = 0;
  // Each anchor a in t is tried both ways: same pairs s[k] with t[a + k] running forward, opposite
  // pairs s[k] with t[a - k] running back, each stopping at the end of s or of t.
  for (int a = 0; a < lt; ++a) {
    int same = 0, opposite = 0;
    for (int k = 0; k < ls && a + k < lt; ++k) same += SetPair(s[k], t[a + k]);
    for (int k = 0; k < ls && k <= a; ++k) opposite += SetPair(s[k], t[a - k]);
    best = std::max({best, same, opposite});
  }
  return best;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quillabet;
  fuzz::FuzzInput input(data, size);
  const double threshold = input.Number(70);
  const std::string_view text = input.Rest();
  const auto tab = text.find('\t');
  const std::string forward(text.substr(0, tab));
  const std::string reverse(tab == std::string_view::npos ? "" : text.substr(tab + 1));
  // The set search gets the texts as typed while the slow counts use uppercase copies, so case
  // must not change the result.
  const std::string upperForward = ToUpper(forward), upperReverse = ToUpper(reverse);

  for (const std::string& p : {upperForward, upperReverse}) {
    if (p.size() < 3) continue;
    const int best = FindSelfDimer(p);
    FUZZ_CHECK(best >= 0 && best <= static_cast<int>(p.size()) - 2);
    // The slow count is quadratic, so it checks only primers of up to 200 letters.
    if (p.size() <= 200) FUZZ_CHECK(best == SlowSelfDimer(p), "%d vs %d", best, SlowSelfDimer(p));
  }

  const PrimerSetDimer set = FindPrimerSetDimer(forward, reverse);
  if (forward.empty() || reverse.empty()) {
    FUZZ_CHECK(!set.found && set.shorterLength == 0);
  } else {
    // On equal lengths the forward primer counts as the shorter one.
    const bool reverseShorter = forward.size() > reverse.size();
    FUZZ_CHECK(set.reverseIsShorter == reverseShorter);
    const std::string& s = reverseShorter ? upperReverse : upperForward;
    const std::string& t = reverseShorter ? upperForward : upperReverse;
    FUZZ_CHECK(set.shorterLength == static_cast<int>(s.size()));
    FUZZ_CHECK(set.found == (set.count > 0));
    FUZZ_CHECK(set.count >= 0 && set.count <= set.shorterLength);
    // The product cap bounds the work of the slow count to about 40000 letter comparisons.
    if (s.size() * t.size() <= 40000) FUZZ_CHECK(set.count == SlowSetCount(s, t));
    if (set.found) {
      // The recorded alignment lies within both primers, ends on a pair and
      // holds the whole count.
      const int a = set.anchor - 1, k = set.length;
      FUZZ_CHECK(a >= 0 && a < static_cast<int>(t.size()) && k >= 1 && k <= set.shorterLength);
      // An opposite-direction run of k letters reaches back to t[a - k + 1], so it needs k <= a +
      // 1.
      FUZZ_CHECK(set.sameDirection ? a + k <= static_cast<int>(t.size()) : k <= a + 1);
      int count = 0;
      for (int i = 0; i < k; ++i) count += SetPair(s[i], t[set.sameDirection ? a + i : a - i]);
      FUZZ_CHECK(count == set.count);
      FUZZ_CHECK(SetPair(s[k - 1], t[set.sameDirection ? a + k - 1 : a - k + 1]));
    }
  }

  // The notes: forward run from any earlier notes, then the reverse run.
  const std::string earlier = "earlier\r\n";
  const std::string afterForward =
      SearchDimers(ChangedPrimer::Forward, forward, reverse, threshold, earlier);
  const std::string notes =
      SearchDimers(ChangedPrimer::Reverse, forward, reverse, threshold, afterForward);
  // The reverse run starts from the forward run's notes and only appends to them.
  FUZZ_CHECK(notes.compare(0, afterForward.size(), afterForward) == 0);
  if (forward.size() < 3) FUZZ_CHECK(afterForward.compare(0, earlier.size(), earlier) == 0);
  // A NaN or infinite threshold adds no lines; the earlier notes survive only when the forward
  // primer is too short to search.
  if (std::isnan(threshold) || threshold == INFINITY) {
    FUZZ_CHECK(notes == (forward.size() < 3 ? earlier : ""));
  }
  // Every percentage between 0 and 100 (unless a primer itself spells the
  // line).
  if (text.find("complementation") != std::string_view::npos) return 0;
  // Any earlier notes kept at the front are skipped so that only new lines are scanned.
  const std::string lines = notes.substr(forward.size() < 3 ? earlier.size() : 0);
  FUZZ_CHECK(lines.empty() || lines.size() >= 2);
  for (std::size_t at = lines.find("Max complementation is "); at != std::string::npos;
       at = lines.find("Max complementation is ", at + 1)) {
    const std::size_t end = lines.find("%.\r\n", at);
    FUZZ_CHECK(end != std::string::npos);
    // The 23 characters of "Max complementation is " are skipped; what is left before "%." must be
    // a space and up to three digits, such as " 85" or " 100".
    const std::string number = lines.substr(at + 23, end - at - 23);
    FUZZ_CHECK(number.size() >= 2 && number.size() <= 4 && number[0] == ' ' &&
               number.find_first_not_of("0123456789", 1) == std::string::npos);
    FUZZ_CHECK(std::stoi(number) <= 100);
  }
  return 0;
}
