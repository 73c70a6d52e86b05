// The Tm profile, checked against enumeration where the members are few.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/search/profile.h"
#include "core/sequence/sequence.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/fuzz_members.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quillabet;
  fuzz::FuzzInput input(data, size);
  const ReactionConditions conditions = input.Conditions();
  const InosineSet set = input.Byte() % 2 ? InosineSet::High : InosineSet::Low;
  std::string text = ToUpper(input.Rest());
  if (text.size() > 24) text.resize(24);  // the exact ends' self-complementary path grows fast
  if (text.empty()) return 0;

  const std::optional<TmProfile> profile = ProfileMemberTms(text, set, conditions);
  double members = 1;
  // The member count is the product of each letter's number of member letters; letters with 1, 2
  // and 4 give 8.
  for (char c : text) members *= static_cast<double>(MemberLetters(c).size());
  if (profile) {
    const TmProfile& p = *profile;
    FUZZ_CHECK(p.members == members, "%s: %g members, not %g", text.c_str(), p.members, members);
    // The profile is sampled exactly when the members exceed kExactProfileMembers.
    FUZZ_CHECK(p.sampled == (members > kExactProfileMembers));
    FUZZ_CHECK(p.lowest <= p.Percentile(1) && p.Percentile(100) <= p.highest, "%s", text.c_str());
  }
  // Enumeration runs only up to 4096 members; larger texts get only the checks above.
  if (members > 4096) return 0;

  // No profile exactly when some member has no Tm.
  std::vector<double> tms;
  bool every = true;
  // every stays true only while each member has a Tm, and tms collects the Tms that exist.
  ForEachMember(text, [&](const std::string& member) {
    const std::optional<double> tm = MeltingTemperature(member, set, conditions);
    every = every && tm;
    if (tm) tms.push_back(*tm);
  });
  FUZZ_CHECK(profile.has_value() == every, "%s", text.c_str());
  if (!profile) return 0;
  const TmProfile& p = *profile;
  std::sort(tms.begin(), tms.end());
  const std::uint64_t n = tms.size();
  FUZZ_CHECK(p.Counted() == n);
  FUZZ_CHECK(p.lowest == tms.front() && p.highest == tms.back(), "%s", text.c_str());
  for (int q = 1; q <= 100; ++q) {
    // The index is ceil(q·n/100) − 1; with n = 8 and q = 50, (400 + 99) / 100 = 4, giving index 3,
    // the fourth smallest.
    FUZZ_CHECK(p.Percentile(q) == tms[(q * n + 99) / 100 - 1], "%s: P%d", text.c_str(), q);
  }
  for (std::size_t i = 0; i < n; ++i) {
    // A repeated value is checked at its first position only, where n − i counts it with all its
    // copies; for {50, 50, 60}, 50 gives 3/3 and 60 gives 1/3.
    if (i > 0 && tms[i] == tms[i - 1]) continue;
    const double expected = static_cast<double>(n - i) / static_cast<double>(n);
    FUZZ_CHECK(p.FractionAtOrAbove(tms[i]) == expected, "%s at %g", text.c_str(), tms[i]);
  }
  return 0;
}
