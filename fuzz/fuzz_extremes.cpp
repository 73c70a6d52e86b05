// The exact lowest- and highest-Tm members, checked against enumeration
// where the members are few.
#include <cmath>
#include <cstdint>
#include <string>

#include "core/search/extremes.h"
#include "core/search/search.h"
#include "core/sequence/sequence.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/fuzz_members.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quillabet;
  fuzz::FuzzInput input(data, size);
  const ReactionConditions conditions = input.Conditions();
  // An odd byte asks for the highest-Tm member and an even one for the lowest.
  const SearchDirection direction =
      input.Byte() % 2 ? SearchDirection::Highest : SearchDirection::Lowest;
  std::string text = ToUpper(input.Rest());
  if (text.size() > 24) text.resize(24);  // the self-complementary path grows fast
  if (text.empty()) return 0;

  // The member returned must be one the degenerate text stands for, and its judging Tm must not be
  // NaN.
  const std::string exact = FindExtremeMember(text, direction, conditions);
  FUZZ_CHECK(IsMember(text, exact), "%s -> %s", text.c_str(), exact.c_str());
  const double value = JudgingTm(exact, direction, conditions);
  FUZZ_CHECK(!std::isnan(value));

  double members = 1;
  for (char c : text) members *= static_cast<double>(MemberLetters(c).size());
  // The member count is the product of the letter choices, so six N letters (4096) are still
  // enumerated but a seventh skips the check.
  if (members > 4096) return 0;
  // Every member.
  std::string member(text.size(), ' ');
  // Each entry indexes that position's member letters, counting like an odometer.
  std::vector<std::size_t> choice(text.size(), 0);
  for (;;) {
    for (std::size_t i = 0; i < text.size(); ++i) member[i] = MemberLetters(text[i])[choice[i]];
    // No member may beat the exact result in the chosen direction.
    FUZZ_CHECK(fuzz::AtLeastAsGood(value, JudgingTm(member, direction, conditions), direction),
               "%s: %s beats %s", text.c_str(), member.c_str(), exact.c_str());
    std::size_t i = text.size();
    while (i > 0 && ++choice[i - 1] == MemberLetters(text[i - 1]).size()) choice[--i] = 0;
    if (i == 0) break;
  }
  return 0;
}
