// The exact lowest- and highest-Tm members of a degenerate primer, found
// without enumerating the members.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/search/search_types.h"
#include "core/thermo/thermo.h"

namespace quillabet {

// The member whose Tm by the judging function of the direction is exactly the
// extreme; ties go to the member first in the choice orders, read from the left.
// Takes microseconds for primers under ordinary conditions, and time linear in
// the length (about 25 ms for 2,000 N). Concentrations many orders of magnitude
// beyond any real mix, under which the Tm equation's denominator changes sign
// between members, need programmes over every reachable entropy sum: time and
// memory grow with the square of the length there (up to about 10 ms at 30
// letters, 100 ms at 40).
std::string FindExtremeMember(std::string_view input, SearchDirection direction,
                              const ReactionConditions& conditions);
// The same with every member judged by `set` (the Tm profile's ends under either set).
std::string FindExtremeMember(std::string_view input, SearchDirection direction, InosineSet set,
                              const ReactionConditions& conditions);

// The same, giving up (nullopt) when its time would exceed budgetSeconds or
// its tables kExtremesMemoryCap bytes. The budget covers the whole run: each
// programme run is first estimated (and, given a clock, the time already
// spent and the measured length of earlier runs are counted), so the budget
// is overrun by at most a part of one run. Primers of ordinary length under
// ordinary conditions need microseconds; a million letters, about a second per
// programme run and 256 bytes of tables per letter.
std::optional<std::string> FindExtremeMemberWithin(std::string_view input,
                                                   SearchDirection direction,
                                                   const ReactionConditions& conditions,
                                                   double budgetSeconds,
                                                   const Clock& clock = nullptr);
std::optional<std::string> FindExtremeMemberWithin(std::string_view input,
                                                   SearchDirection direction, InosineSet set,
                                                   const ReactionConditions& conditions,
                                                   double budgetSeconds,
                                                   const Clock& clock = nullptr);

constexpr std::size_t kExtremesMemoryCap = std::size_t{320} << 20;

namespace search_internal {
struct LinearWorkspace;
}

// The two functions above on tables kept from call to call: a finder reused
// for many primers and both directions allocates its tables once. The free
// functions use one finder per thread.
class ExtremeMemberFinder {
 public:
  ExtremeMemberFinder();
  ~ExtremeMemberFinder();
  ExtremeMemberFinder(const ExtremeMemberFinder&) = delete;
  ExtremeMemberFinder& operator=(const ExtremeMemberFinder&) = delete;

  // set: the inosine set the members are judged by.
  std::string Find(std::string_view input, SearchDirection direction, InosineSet set,
                   const ReactionConditions& conditions);
  std::optional<std::string> FindWithin(std::string_view input, SearchDirection direction,
                                        InosineSet set, const ReactionConditions& conditions,
                                        double budgetSeconds, const Clock& clock = nullptr);
  // The bytes its tables hold now.
  std::size_t TableBytes() const;
  void ReleaseTables();

 private:
  std::optional<std::string> Run(std::string_view input, SearchDirection direction, InosineSet set,
                                 const ReactionConditions& conditions, double budgetSeconds,
                                 double memoryCap, const Clock& clock);
  std::unique_ptr<search_internal::LinearWorkspace> workspace_;
};

}  // namespace quillabet
