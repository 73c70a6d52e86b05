/*
 * Prints one tab-separated row per input primer: the primer upper-cased, its members text, then
 * the lowest, 5th, 50th and 95th percentile and highest Tm to three decimals, and whether the
 * profile was sampled or exact. The set and conditions are read once, before any record.
 */
#include <ostream>
#include <string>

#include "cli/cli.h"
#include "core/search/profile.h"
#include "core/sequence/sequence.h"

namespace quillabet::cli {

int RunProfile(const Invocation& inv) {
  const ReactionConditions conditions = inv.Conditions();
  const InosineSet set =
      inv.Choice("set", {"low", "high"}, "low") == "low" ? InosineSet::Low : InosineSet::High;
  const auto at = inv.Value("at");
  // Read only when --at was given; each row then ends with the fraction of members at or above
  // this temperature, to six decimals.
  const double atCelsius = inv.Temperature("at", 0);
  inv.ForEachSequence([&](std::string& s) {
    RequireUsable(conditions);
    // Primers longer than kProfileMaxLetters are refused before any profile is computed.
    if (s.size() > kProfileMaxLetters) {
      throw RecordError("profile: a primer of " + std::to_string(s.size()) +
                        " letters is longer than the " + std::to_string(kProfileMaxLetters) +
                        " letters profile takes");
    }
    const std::string input = ToUpper(s);
    const std::optional<TmProfile> profile = ProfileMemberTms(input, set, conditions);
    // An empty profile means no Tm could be had under these conditions.
    if (!profile) throw RecordError(NoTmReason(conditions));
    const TmProfile& p = *profile;
    inv.Out() << input << '\t' << p.MembersText() << '\t' << Fixed(p.lowest, 3) << '\t'
              << Fixed(p.Percentile(5), 3) << '\t' << Fixed(p.Percentile(50), 3) << '\t'
              << Fixed(p.Percentile(95), 3) << '\t' << Fixed(p.highest, 3) << '\t'
              << (p.sampled ? "sampled" : "exact");
    if (at) inv.Out() << '\t' << Fixed(p.FractionAtOrAbove(atCelsius), 6);
    inv.Out() << '\n';
  });
  return 0;
}

}  // namespace quillabet::cli
