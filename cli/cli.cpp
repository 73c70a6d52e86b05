#include "cli/cli.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <istream>
#include <ostream>

#include "core/genetic/genetic.h"
#include "core/sequence/sequence.h"

namespace quillabet::cli {
namespace {

constexpr const char* kVersion = "quillabet-cli 1.20";

struct Command {
  std::string name;
  std::string summary;
  std::string usage;  // the lines after "quillabet-cli NAME [OPTIONS] ..."
  std::vector<OptionSpec> options;
  std::function<int(const Invocation&)> run;
};

std::vector<OptionSpec> Join(std::vector<OptionSpec> a, const std::vector<OptionSpec>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

const std::vector<Command>& Commands() {
  static const std::vector<Command> commands = {
      {"revcomp", "reverse complement of each primer", "SEQUENCE...", {}, RunRevcomp},
      {"degeneracy", "length-and-degeneracy label of each primer", "SEQUENCE...", {},
       RunDegeneracy},
      {"revtrans", "degenerate forward primer of each amino-acid text",
       "[--code N] PEPTIDE...", {{"code", true}}, RunRevtrans},
      {"translate", "amino-acid text of each degenerate primer (best reading frame)",
       "[--code N] SEQUENCE...", {{"code", true}}, RunTranslate},
      {"decode",
       "plain codons and amino acids of a degenerate triplet; output: CODONS<TAB>RESULTS<TAB>"
       "DEGENERACY<TAB>ENTRIES, codons and results separated by blanks, an absent codon shown "
       "as \"-\"",
       "[--code N] TRIPLET...", {{"code", true}}, RunDecode},
      {"nn", "nearest-neighbour sums dH<TAB>dS (kcal/mol, cal/(mol K))",
       "[--set low|high] [--include-erroneous] SEQUENCE...",
       {{"set", true}, {"include-erroneous", false}}, RunNn},
      {"tm", "S<TAB>TmLow<TAB>TmHigh, the nearest-neighbour Tm of both inosine sets",
       "[CONDITIONS] SEQUENCE...", ConditionOptions(), RunTm},
      {"report", "the Tm report of a result field: TEXT<TAB>black|red",
       "[CONDITIONS] [--kind lowest|highest] SEQUENCE...",
       Join(ConditionOptions(), {{"kind", true}}), RunReport},
      {"ta", "annealing-temperature range for the lowest-Tm sequences F and R",
       "[CONDITIONS] [--length BP] F R   (or F<TAB>R lines on standard input)",
       Join(ConditionOptions(), {{"length", true}}), RunTa},
      {"search",
       "extreme-Tm member search: RESULT<TAB>TM. --time 0 means 0.1 s, a negative time runs "
       "one trial; --seed N (unsigned, default 1) seeds one random stream that continues across "
       "the sequences; the result is replaced by the exact extreme member when that is strictly "
       "better; an empty sequence prints <TAB>",
       "(--lowest|--highest) [--time SECONDS] [--seed N] [CONDITIONS] SEQUENCE...",
       Join(ConditionOptions(),
            {{"lowest", false}, {"highest", false}, {"time", true}, {"seed", true}}),
       RunSearch},
      {"extremes",
       "exact lowest- and highest-Tm members: LOWEST<TAB>TMLOW<TAB>HIGHEST<TAB>TMHIGH. Where "
       "the exact step would take more than about 10 s or 320 MiB (long primers at "
       "concentrations that make the Tm denominator change sign, or primers of about a million "
       "letters and more), the best member a short random search finds is printed instead. An "
       "empty sequence prints three tabs",
       "[CONDITIONS] SEQUENCE...", ConditionOptions(), RunExtremes},
      {"dimers",
       "primer-dimer notes of \"Search dimers\", one record per pair. A primer longer than "
       "1000000 letters is refused with one line on standard error and status 2",
       "[--threshold PERCENT] F [R]   (or F<TAB>R lines on standard input)",
       {{"threshold", true}}, RunDimers},
  };
  return commands;
}

std::string ConditionHelp() {
  return "Conditions:\n"
         "  --method original|rychlik|santalucia   Tm equation (original)\n"
         "  --application pcr|hybridization        strand-concentration model (pcr)\n"
         "  --monovalent MM                        monovalent cations, mM (50)\n"
         "  --divalent MM                          divalent cations, mM (1.5)\n"
         "  --dntp MM                              total dNTPs, mM (0.8)\n"
         "  --primer NM                            each primer, nM (500)\n"
         "  --include-erroneous                    keep the dH>0/dS<0 parameters\n";
}

void PrintHelp(std::ostream& out) {
  out << "Usage: quillabet-cli COMMAND [OPTIONS] [SEQUENCE ...]\n"
         "       quillabet-cli --help | --version\n"
         "       quillabet-cli COMMAND --help\n\n"
         "Sequences come as arguments or, with none, from standard input: one per line,\n"
         "blank lines skipped, FASTA records joined. One result line per sequence.\n\n"
         "Commands:\n";
  for (const Command& c : Commands()) {
    // The overview shows each summary's first clause only.
    const std::string brief = c.summary.substr(0, c.summary.find_first_of(".;"));
    out << "  " << c.name << std::string(12 - c.name.size(), ' ') << brief << '\n';
  }
  out << '\n' << ConditionHelp();
}

void PrintCommandHelp(const Command& c, std::ostream& out) {
  out << "Usage: quillabet-cli " << c.name << ' ' << c.usage << "\n\n" << c.summary << ".\n";
  for (const OptionSpec& o : c.options) {
    if (o.name == "method") {
      out << '\n' << ConditionHelp();
      break;
    }
  }
}

std::string AcceptedOptions(const Command& c) {
  if (c.options.empty()) return "none";
  std::string list;
  for (const OptionSpec& o : c.options) list += (list.empty() ? "--" : ", --") + o.name;
  return list;
}

std::string CommandList() {
  std::string list;
  for (const Command& c : Commands()) list += (list.empty() ? "" : ", ") + c.name;
  return list;
}

bool ParseStrictNumber(std::string_view text, double& value) {
  if (!text.empty() && text[0] == '+') text.remove_prefix(1);
  if (text.empty()) return false;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
  return r.ec == std::errc() && r.ptr == text.data() + text.size() && std::isfinite(value);
}

std::string ChompCr(std::string line) {
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

bool IsBlankLine(const std::string& line) {
  return line.find_first_not_of(" \t\r") == std::string::npos;
}

}  // namespace

std::string Fixed(double value, int decimals) {
  char buffer[400];
  const auto written =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  std::string text(buffer, written.ptr);
  if (text[0] == '-' && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
  return text;
}

std::vector<OptionSpec> ConditionOptions() {
  return {{"method", true},  {"application", true}, {"monovalent", true}, {"divalent", true},
          {"dntp", true},    {"primer", true},      {"include-erroneous", false}};
}

std::optional<std::string> Invocation::Value(const std::string& name) const {
  auto it = options_.find(name);
  if (it == options_.end()) return std::nullopt;
  return it->second;
}

double Invocation::Number(const std::string& name, double fallback) const {
  auto v = Value(name);
  if (!v) return fallback;
  double value = 0;
  if (!ParseStrictNumber(*v, value)) {
    throw UsageError("--" + name + ": '" + *v + "' is not a number");
  }
  return value;
}

std::string Invocation::Choice(const std::string& name, const std::vector<std::string>& accepted,
                               const std::string& fallback) const {
  auto v = Value(name);
  if (!v) return fallback;
  std::string list;
  for (const std::string& a : accepted) {
    if (*v == a) return a;
    list += (list.empty() ? "" : "|") + a;
  }
  throw UsageError("--" + name + ": '" + *v + "' is not one of " + list);
}

int Invocation::GeneticCode() const {
  auto v = Value("code");
  if (!v) return 1;
  int code = 0;
  const auto r = std::from_chars(v->data(), v->data() + v->size(), code);
  if (r.ec != std::errc() || r.ptr != v->data() + v->size() || !IsValidCodonTableId(code)) {
    throw UsageError("--code: '" + *v +
                     "' is not a genetic code; accepted: 1-6, 9-16, 21-23");
  }
  return code;
}

ReactionConditions Invocation::Conditions() const {
  ReactionConditions c;
  const std::string method = Choice("method", {"original", "rychlik", "santalucia"}, "original");
  c.Method = method == "rychlik"      ? TmMethod::Rychlik
             : method == "santalucia" ? TmMethod::SantaLucia
                                      : TmMethod::Original;
  c.Application = Choice("application", {"pcr", "hybridization"}, "pcr") == "pcr"
                      ? ApplicationMode::Pcr
                      : ApplicationMode::Hybridization;
  c.Monovalent = Number("monovalent", c.Monovalent);
  c.Divalent = Number("divalent", c.Divalent);
  c.Dntp = Number("dntp", c.Dntp);
  c.PrimerConc = Number("primer", c.PrimerConc);
  c.ExcludeErroneous = !Has("include-erroneous");
  return c;
}

std::vector<std::string> Invocation::Sequences() const {
  if (!sequences_.empty()) return sequences_;
  std::vector<std::string> result;
  std::string line;
  bool inRecord = false;
  while (std::getline(in_, line)) {
    line = ChompCr(line);
    if (!line.empty() && line[0] == '>') {
      result.emplace_back();
      inRecord = true;
    } else if (IsBlankLine(line)) {
      continue;
    } else if (inRecord) {
      result.back() += line;
    } else {
      result.push_back(line);
    }
  }
  return result;
}

std::vector<std::pair<std::string, std::string>> Invocation::Pairs() const {
  std::vector<std::pair<std::string, std::string>> result;
  if (!sequences_.empty()) {
    if (sequences_.size() > 2) {
      throw UsageError(command_ + ": takes at most two sequences as arguments, got " +
                       std::to_string(sequences_.size()));
    }
    result.emplace_back(sequences_[0], sequences_.size() > 1 ? sequences_[1] : "");
    return result;
  }
  std::string line;
  while (std::getline(in_, line)) {
    line = ChompCr(line);
    if (IsBlankLine(line)) continue;
    const auto tab = line.find('\t');
    if (tab == std::string::npos) {
      result.emplace_back(line, "");
    } else {
      result.emplace_back(line.substr(0, tab), line.substr(tab + 1));
    }
  }
  return result;
}

int Run(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
        std::ostream& err) {
  try {
    if (args.empty()) {
      throw UsageError("no command given; commands: " + CommandList() + " (see --help)");
    }
    if (args[0] == "--help" || args[0] == "-h") {
      PrintHelp(out);
      return 0;
    }
    if (args[0] == "--version") {
      out << kVersion << '\n';
      return 0;
    }
    const Command* command = nullptr;
    for (const Command& c : Commands()) {
      if (c.name == args[0]) command = &c;
    }
    if (!command) {
      throw UsageError("unknown command '" + args[0] + "'; commands: " + CommandList());
    }
    std::map<std::string, std::string> options;
    std::vector<std::string> sequences;
    bool onlySequences = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
      const std::string& a = args[i];
      if (onlySequences || a.size() < 2 || a.compare(0, 2, "--") != 0) {
        if (!onlySequences && a.size() > 1 && a[0] == '-' && a != "-") {
          // Single-dash words are never options here; a primer starting with a
          // gap must follow "--".
          if (a == "-h") {
            PrintCommandHelp(*command, out);
            return 0;
          }
          throw UsageError("unknown option '" + a + "' for '" + command->name +
                           "'; accepted: " + AcceptedOptions(*command) +
                           " (put sequences that start with '-' after '--')");
        }
        sequences.push_back(a);
        continue;
      }
      if (a == "--") {
        onlySequences = true;
        continue;
      }
      if (a == "--help") {
        PrintCommandHelp(*command, out);
        return 0;
      }
      std::string name = a.substr(2);
      std::optional<std::string> value;
      if (auto eq = name.find('='); eq != std::string::npos) {
        value = name.substr(eq + 1);
        name = name.substr(0, eq);
      }
      const OptionSpec* known = nullptr;
      for (const OptionSpec& o : command->options) {
        if (o.name == name) known = &o;
      }
      if (!known) {
        throw UsageError("unknown option '--" + name + "' for '" + command->name +
                         "'; accepted: " + AcceptedOptions(*command));
      }
      if (known->takesValue && !value) {
        if (i + 1 >= args.size()) throw UsageError("--" + name + " needs a value");
        value = args[++i];
      } else if (!known->takesValue && value) {
        throw UsageError("--" + name + " takes no value");
      }
      if (options.count(name)) throw UsageError("--" + name + " given twice");
      options[name] = value.value_or("");
    }
    Invocation invocation(command->name, std::move(options), std::move(sequences), in, out, err);
    return command->run(invocation);
  } catch (const UsageError& e) {
    err << "quillabet-cli: " << e.what() << '\n';
    return 2;
  }
}

int RunRevcomp(const Invocation& inv) {
  for (const std::string& s : inv.Sequences()) inv.Out() << ReverseComplement(s) << '\n';
  return 0;
}

int RunDegeneracy(const Invocation& inv) {
  for (const std::string& s : inv.Sequences()) inv.Out() << FormatDegeneracyLabel(s) << '\n';
  return 0;
}

}  // namespace quillabet::cli
