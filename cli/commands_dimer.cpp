#include <algorithm>
#include <ostream>
#include <string>
#include <string_view>

#include "cli/cli.h"
#include "core/dimer/dimer.h"

namespace quillabet::cli {

// The notes after the window's "Search dimers": the forward run, then the
// reverse run, from empty notes. A missing reverse primer only skips the
// primer-set reports.
int RunDimers(const Invocation& inv) {
  const double threshold = inv.Number("threshold", 70);
  inv.ForEachPair([&](std::string& forward, std::string& reverse) {
    const std::size_t longest = std::max(forward.size(), reverse.size());
    if (longest > kDimerLengthLimit) {
      throw UsageError("dimers: a primer of " + std::to_string(longest) +
                       " letters is longer than the " + std::to_string(kDimerLengthLimit) +
                       " letters the dimer search takes");
    }
    std::string notes = SearchDimers(ChangedPrimer::Forward, forward, reverse, threshold, "");
    notes = SearchDimers(ChangedPrimer::Reverse, forward, reverse, threshold, notes);
    // One note line per output line; every note line ends with CR LF.
    std::string_view rest = notes;
    for (auto end = rest.find("\r\n"); end != std::string_view::npos; end = rest.find("\r\n")) {
      inv.Out() << rest.substr(0, end) << '\n';
      rest.remove_prefix(end + 2);
    }
    if (!rest.empty()) inv.Out() << rest << '\n';
    inv.Out() << '\n';
  });
  return 0;
}

}  // namespace quillabet::cli
