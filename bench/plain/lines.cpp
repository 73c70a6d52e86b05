// The floor of quillabet-cli's line-oriented commands in scripts/bench_cli.sh:
// a plain getline loop that calls the same core function for each line and
// prints a line of the same size, with none of the command line's checks,
// messages or record handling.
//   quillabet_plain_lines COMMAND < lines
// COMMAND: revcomp degeneracy revtrans translate decode nn tm report ta
// search extremes profile dimers duplex hairpin. Pair commands read F<TAB>R.
#include <cstdio>
#include <iostream>
#include <random>
#include <string>

#include "core/dimer/dimer.h"
#include "core/fold/checks.h"
#include "core/fold/fold.h"
#include "core/genetic/genetic.h"
#include "core/search/extremes.h"
#include "core/search/profile.h"
#include "core/search/search.h"
#include "core/sequence/sequence.h"
#include "core/thermo/thermo.h"
#include "io/clock.h"

namespace {

using namespace quillabet;

// Observer with empty callbacks, handed to SearchExtremeTm so that the search reports nothing
// while it runs and only its result reaches the output line.
class Quiet : public SearchObserver {
 public:
  void OnBuildingDone(const std::string&) override {}
  void OnImprovement(const std::string&, double) override {}
  void OnTick(long long, double) override {}
};

// Formats value with a fixed number of decimals, e.g. Number(61.23456, 3) gives "61.235".
std::string Number(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// Melting temperature of s for the given inosine set, to three decimals; when no temperature comes
// back it prints 0.000.
std::string Tm(const std::string& s, InosineSet set, const ReactionConditions& c) {
  return Number(MeltingTemperature(s, set, c).value_or(0), 3);
}

// One tab-separated line: free energy, enthalpy, entropy, Tm (0.00 if absent) and the first
// member, plus the second member when two is set. With no result, every field reads none.
std::string Fold(const std::optional<FoldResult>& r, bool two) {
  if (!r) return "none\tnone\tnone\tnone\tnone";
  std::string line = Number(r->deltaG, 2) + "\t" + Number(r->deltaH, 2) + "\t" +
                     Number(r->deltaS, 2) + "\t" + Number(r->tm.value_or(0), 2) + "\t" + r->memberA;
  if (two) line += "\t" + r->memberB;
  return line;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: see the head of lines.cpp\n");
    return 2;
  }
  const std::string command = argv[1];
  // Unties the C++ streams from stdio, and cin from cout, so no getline or output line pays for
  // syncing or flushing.
  std::ios::sync_with_stdio(false);
  std::cin.tie(nullptr);
  const ReactionConditions c;
  const FoldConditions fold = FoldConditionsFrom(c, 37);
  // Fixed seed 1, so the random draws the search makes are the same on every run.
  std::mt19937_64 engine(1);
  const RandomSource random = [&engine] { return UniformDraw(engine()); };
  Quiet quiet;
  std::string line, out;
  while (std::getline(std::cin, line)) {
    std::string second;
    // Splits at the first tab only. line keeps the text before it and second gets everything
    // after, further tabs included; a line without a tab leaves second empty.
    if (const auto tab = line.find('\t'); tab != std::string::npos) {
      second = line.substr(tab + 1);
      line.resize(tab);
    }
    if (command == "revcomp") {
      ReverseComplementInPlace(line);
      out = line;
    } else if (command == "degeneracy") {
      out = FormatDegeneracyLabel(line);
    } else if (command == "revtrans") {
      out = ReverseTranslate(line, 1);
    } else if (command == "translate") {
      out = ForwardTranslate(line, 1);
    } else if (command == "decode") {
      // Prints the codons separated by spaces, a tab, the results separated by spaces, a tab, then
      // the two counts. out is cleared first because this branch appends to it.
      const DecodedTriplet d = ListTripletCodons(line, 1);
      out.clear();
      for (const std::string& codon : d.codons) out += (out.empty() ? "" : " ") + codon;
      out += '\t';
      for (std::size_t i = 0; i < d.results.size(); ++i) {
        if (i > 0) out += ' ';
        out += d.results[i];
      }
      out += "\t" + std::to_string(d.codons.size()) + "\t" + std::to_string(d.results.size());
    } else if (command == "nn") {
      // Both sums are divided by 100 before being printed with two decimals.
      const NearestNeighborSums s = SumNearestNeighbors(ToUpper(line), InosineSet::Low, true);
      out = Number(s.dH / 100.0, 2) + "\t" + Number(s.dS / 100.0, 2);
    } else if (command == "tm") {
      const std::string upper = ToUpper(line);
      out = upper + "\t" + Tm(upper, InosineSet::Low, c) + "\t" + Tm(upper, InosineSet::High, c);
    } else if (command == "report") {
      const TmReport r = FormatTmReport(ToUpper(line), TmKind::Lowest, c);
      out = r.text + (r.red ? "\tred" : "\tblack");
    } else if (command == "ta") {
      // Prints an empty line when no caption comes back.
      out = AnnealingTemperatureCaption(ToUpper(line), ToUpper(second), 500, c).value_or("");
    } else if (command == "search") {
      const std::string upper = ToUpper(line);
      const std::string found =
          SearchExtremeTm(upper, SearchDirection::Lowest, EffectiveTimeLimit(-1), c, quiet, random,
                          SecondsSince(std::chrono::steady_clock::now()));
      out = found + "\t" + Tm(found, InosineSet::Low, c);
    } else if (command == "extremes") {
      const std::string upper = ToUpper(line);
      const std::string low = FindExtremeMember(upper, SearchDirection::Lowest, c);
      const std::string high = FindExtremeMember(upper, SearchDirection::Highest, c);
      out = low + "\t" + Tm(low, InosineSet::Low, c) + "\t" + high + "\t" +
            Tm(high, InosineSet::High, c);
    } else if (command == "profile") {
      const std::string upper = ToUpper(line);
      const std::optional<TmProfile> p = ProfileMemberTms(upper, InosineSet::Low, c);
      out = upper + "\t" + p->MembersText() + "\t" + Number(p->lowest, 3) + "\t" +
            Number(p->Percentile(5), 3) + "\t" + Number(p->Percentile(50), 3) + "\t" +
            Number(p->Percentile(95), 3) + "\t" + Number(p->highest, 3) + "\texact";
    } else if (command == "dimers") {
      // Runs both directions in turn; the second run is given the notes of the first to build on.
      // Carriage returns in the notes become newlines, so one input line may print several output
      // lines.
      std::string notes = SearchDimers(ChangedPrimer::Forward, line, second, 70, "");
      notes = SearchDimers(ChangedPrimer::Reverse, line, second, 70, notes);
      for (char& ch : notes) ch = ch == '\r' ? '\n' : ch;
      out = notes;
    } else if (command == "duplex") {
      // Without a second field, the primer is paired with itself.
      const std::string a = ToUpper(line), b = second.empty() ? a : ToUpper(second);
      out = Fold(MostStableDuplex(a, b, DuplexMode::Any, fold), true);
    } else if (command == "hairpin") {
      out = Fold(MostStableHairpin(ToUpper(line), fold), false);
    } else {
      std::fprintf(stderr, "unknown command %s\n", command.c_str());
      return 2;
    }
    std::cout << out << '\n';
  }
  return 0;
}
