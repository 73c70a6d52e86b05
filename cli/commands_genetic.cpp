#include <ostream>
#include <string>

#include "cli/cli.h"
#include "core/genetic/genetic.h"

namespace quillabet::cli {

int RunRevtrans(const Invocation& inv) {
  const int code = inv.GeneticCode();
  inv.ForEachSequence([&](std::string& s) { inv.Out() << ReverseTranslate(s, code) << '\n'; });
  return 0;
}

int RunTranslate(const Invocation& inv) {
  const int code = inv.GeneticCode();
  inv.ForEachSequence([&](std::string& s) { inv.Out() << ForwardTranslate(s, code) << '\n'; });
  return 0;
}

// CODONS<TAB>RESULTS<TAB>DEGENERACY<TAB>ENTRIES: the decoder window's lists
// with single blanks between the items ("-" for an absent codon), or "---"
// and "-" as the window shows them when there is no codon.
int RunDecode(const Invocation& inv) {
  const int code = inv.GeneticCode();
  inv.ForEachSequence([&](std::string& s) {
    const DecodedTriplet lists = ListTripletCodons(s, code);
    std::string codons, results;
    for (const std::string& codon : lists.codons) codons += (codons.empty() ? "" : " ") + codon;
    for (char r : lists.results) {
      if (!results.empty()) results += ' ';
      results += r;
    }
    inv.Out() << (codons.empty() ? "---" : codons) << '\t' << (results.empty() ? "-" : results)
              << '\t' << lists.codons.size() << '\t' << lists.results.size() << '\n';
  });
  return 0;
}

}  // namespace quillabet::cli
