/*
 * Holds the command table of the command-line tool and the code that runs it. Run wraps the output
 * in a buffer and calls Dispatch, which finds the command by its first word, checks each "--name
 * value" or "--name=value" option against that command's OptionInfo list and passes an Invocation
 * to the command's run function. Commands read their input through ForEachSequence, ForEachPair or
 * ForEachNamedRecord, and all three go through ForEachRecord: it marks the output before each
 * record, and a RecordError rolls back that record's partial lines, writes one line to standard
 * error and sets session.refused. Run turns each failure into an exit status: 2 for usage, 1 for a
 * refused record, a read or write error or lack of memory, and kBrokenPipe for a closed reader.
 */
#include "cli/cli.h"

#include <locale.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <istream>
#include <new>
#include <ostream>

#include "core/genetic/genetic.h"
#include "core/sequence/number.h"
#include "core/sequence/sequence.h"
#include "io/clock.h"
#include "quillabet/version.h"

namespace quillabet::cli {
namespace {

// The adjacent string literals are joined at compile time, so QUILLABET_VERSION must expand to a
// string literal.
constexpr const char* kVersion = "quillabet-cli " QUILLABET_VERSION;

// One entry of the command table. The general help shows only the summary's text up to its first
// '.' or ';', while the command's own help shows all of it. Dispatch matches options against the
// options list.
struct Command {
  std::string name;
  std::string summary;
  std::string usage;  // the lines after "quillabet-cli NAME [OPTIONS] ..."
  std::vector<OptionInfo> options;
  std::function<int(const Invocation&)> run;
  bool fileArguments = false;  // its words are file names, not sequences
};

// Takes a by value, appends b and returns the result, so neither argument is changed; b's entries
// come after a's.
std::vector<OptionInfo> Join(std::vector<OptionInfo> a, const std::vector<OptionInfo>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Built once, on first use, as a function-local static. Its order is the order of the help listing
// and of CommandList. Dispatch scans the whole table and keeps the last name that matches, so each
// name must appear only once.
const std::vector<Command>& Commands() {
  static const std::vector<Command> commands = {
      {"revcomp", "reverse complement of each primer", "SEQUENCE...", {}, RunRevcomp},
      {"degeneracy",
       "length-and-degeneracy label of each primer",
       "SEQUENCE...",
       {},
       RunDegeneracy},
      {"revtrans",
       "degenerate forward primer of each amino-acid text: each of the twenty letters and * "
       "gives its codon, a bracket group such as (F/L) the codon of its group, and any other "
       "character (X, B, Z, a digit, a blank) \"---\"",
       "[--code N] PEPTIDE...",
       {{"code", true}},
       RunRevtrans},
      {"translate",
       "amino-acid text of each degenerate primer (best reading frame)",
       "[--code N] SEQUENCE...",
       {{"code", true}},
       RunTranslate},
      {"decode",
       "plain codons and amino acids of a degenerate triplet; output: CODONS<TAB>RESULTS<TAB>"
       "DEGENERACY<TAB>ENTRIES, codons and results separated by blanks, an absent codon shown "
       "as \"-\"",
       "[--code N] TRIPLET...",
       {{"code", true}},
       RunDecode},
      {"nn",
       "nearest-neighbour sums dH<TAB>dS (kcal/mol, cal/(mol K))",
       "[--set low|high] [--include-erroneous] SEQUENCE...",
       {{"set", true}, {"include-erroneous", false}},
       RunNn},
      {"tm",
       "S<TAB>TmLow<TAB>TmHigh, the nearest-neighbour Tm of both inosine sets; for a primer "
       "holding degenerate codes (R Y K M S W B D H V N), the Tm of its lowest-Tm member (Low "
       "set) and of its highest-Tm member (High set), the values extremes prints. nn and report "
       "keep reading the text as written",
       "[CONDITIONS] SEQUENCE...", ConditionOptions(), RunTm},
      {"report", "the Tm report of a result field: TEXT<TAB>black|red",
       "[CONDITIONS] [--kind lowest|highest] SEQUENCE...",
       Join(ConditionOptions(), {{"kind", true}}), RunReport},
      {"ta", "annealing-temperature range for the lowest-Tm sequences F and R",
       "[CONDITIONS] [--length BP] F R   (or F<TAB>R lines on standard input; a record without "
       "both primers is refused)",
       Join(ConditionOptions(), {{"length", true}}), RunTa},
      {"search",
       "extreme-Tm member search: RESULT<TAB>TM. --time 0 means 0.1 s, a negative time runs "
       "one trial; --seed N (unsigned, default 1) seeds one random stream that continues across "
       "the sequences; the result is replaced by the exact extreme member when that is strictly "
       "better. The time counts from the record's reading (waits for input left out); a line "
       "too long to finish in time ends with each remaining letter's weakest (--lowest) or "
       "strongest (--highest) base. For batches use extremes: it gives the exact "
       "lowest- and highest-Tm members in microseconds",
       "(--lowest|--highest) [--time SECONDS] [--seed N] [CONDITIONS] SEQUENCE...",
       Join(ConditionOptions(),
            {{"lowest", false}, {"highest", false}, {"time", true}, {"seed", true}}),
       RunSearch},
      {"extremes",
       "exact lowest- and highest-Tm members: LOWEST<TAB>TMLOW<TAB>HIGHEST<TAB>TMHIGH. Where "
       "the exact step would take more than about 10 s or 320 MiB (long primers at "
       "concentrations that make the Tm denominator change sign, or primers of about a million "
       "letters and more), the best member a short random search finds is printed instead",
       "[CONDITIONS] SEQUENCE...", ConditionOptions(), RunExtremes},
      {"profile",
       "Tm profile of every member: S<TAB>MEMBERS<TAB>MIN<TAB>P5<TAB>MEDIAN<TAB>P95<TAB>MAX<TAB>"
       "exact|sampled, and with --at T the fraction of members whose Tm is at or above T. Each "
       "member counts once, its Tm under the chosen inosine set (low by default); percentiles "
       "by nearest rank; MIN and MAX are the exact lowest and highest member Tm. Up to 2^20 "
       "members every member is counted, above that a fixed sample of 2^17 (\"sampled\"). A gap "
       "counts as N. A primer longer than " +
           std::to_string(kProfileMaxLetters) +
           " letters is skipped with one line on standard error",
       "[CONDITIONS] [--set low|high] [--at CELSIUS] SEQUENCE...",
       Join(ConditionOptions(), {{"set", true}, {"at", true}}), RunProfile},
      {"dimers",
       "primer-dimer notes of \"Search dimers\", one record per pair; a line per note, then "
       "an empty line (with FASTA input each of these lines, the closing one too, starts with "
       "the record's name and a tab). A primer longer than 1000000 letters is refused with one "
       "line on standard error and status 2",
       "[--threshold PERCENT] F [R]   (or F<TAB>R lines on standard input; a line with blanks "
       "but no tab is refused)",
       {{"threshold", true}},
       RunDimers},
      {"duplex",
       "most stable duplex of the members of A and B, thermodynamic; any member of A with any "
       "member of B "
       "(B missing: A with itself), by nearest-neighbour thermodynamics (SantaLucia & Hicks "
       "2004, as primer3's ntthal): DG<TAB>DH<TAB>DS<TAB>TM<TAB>MEMBER_A<TAB>MEMBER_B, dG at "
       "--temperature (37) "
       "and dH in kcal/mol, dS in cal/(mol K), Tm in C; \"none\" in every field when no base "
       "pair forms, and as TM when the structure's dH and dS give no Tm above absolute zero. Most "
       "stable is the lowest dG, exact over all members; deoxyinosine pairs as "
       "whichever base is most stable. --mode any|end1|end2: any duplex, the 3' end of A "
       "paired, the 3' end of B paired. --alignment adds the drawing (A above, B 3'->5' below) "
       "and an empty line. Uses --monovalent, --divalent, --dntp and --primer (each strand)",
       "[--mode any|end1|end2] [--temperature C] [--alignment] [CONCENTRATIONS] A [B]   (or "
       "A<TAB>B lines on standard input)",
       Join(ConcentrationOptions(), {{"mode", true}, {"temperature", true}, {"alignment", false}}),
       RunDuplex},
      {"hairpin",
       "most stable hairpin of the members, thermodynamic; output: "
       "DG<TAB>DH<TAB>DS<TAB>TM<TAB>MEMBER, units as for "
       "duplex; the fold of lowest dG at --temperature (37), exact over all members; \"none\" in "
       "every field when no fold is more stable than the open strand. "
       "--alignment adds the fold ('/' pairs with a later '\\') over the member and an empty line",
       "[--temperature C] [--alignment] [CONCENTRATIONS] SEQUENCE...",
       Join(ConcentrationOptions(), {{"temperature", true}, {"alignment", false}}), RunHairpin},
      {"pick",
       "degenerate primer pairs from an alignment (aligned FASTA, Clustal or Stockholm, or "
       "unaligned FASTA, which MAFFT aligns first in its automatic mode). Output, best pair first: "
       "RANK<TAB>FORWARD<TAB>F_START<TAB>REVERSE<TAB>R_START<TAB>PRODUCT<TAB>F_COVERED<TAB>"
       "R_COVERED<TAB>PAIR_COVERED<TAB>SEQUENCES<TAB>F_DEGENERACY<TAB>R_DEGENERACY<TAB>F_TM_MIN<"
       "TAB>"
       "F_TM_MAX<TAB>R_TM_MIN<TAB>R_TM_MAX<TAB>WORST_DG<TAB>F_GC<TAB>R_GC<TAB>F_RUN<TAB>R_RUN<TAB>"
       "F_3END<TAB>R_3END<TAB>F_HAIRPIN_DG<TAB>R_HAIRPIN_DG<TAB>EXACT<TAB>F_PEPTIDE<TAB>"
       "R_PEPTIDE<TAB>F_CLAMP_MM<TAB>R_CLAMP_MM; with --windows the best primer of every "
       "window instead: DIRECTION<TAB>START<TAB>LENGTH<TAB>PRIMER<TAB>DEGENERACY<TAB>COVERED<TAB>"
       "SEQUENCES (windows no sequence can match are left out). A column where most sequences "
       "have a gap is an insertion, skipped by the primers; the other columns make the ungapped "
       "consensus, on which lengths, PRODUCT and --distance are counted. START is the 1-based "
       "alignment column of the primer's 5' end (for a reverse primer the rightmost column of "
       "its window), or with --reference NAME the position on that sequence of the alignment "
       "(its own bases counted, gaps left out). A sequence is COVERED when the primer matches "
       "it: every code holds its base (or, from a protein, every residue is one the codon "
       "translates to); a gap or an unknown letter in the window, or a base in a skipped "
       "insertion column, leaves it unmatched. Each window's primer has the most COVERED under "
       "--degeneracy D (256, at most 1000000000), then the lowest degeneracy, found exactly by "
       "branch and bound; a window whose search exceeds its node budget takes the better of the "
       "best found and the greedy primer (EXACT no), and the closing summary on standard error "
       "counts such windows. --mismatches K (0) and --three-prime-exact E (3): a sequence also "
       "counts as covered with up to K mismatches, none among the primer's E 3'-terminal bases, "
       "as coverage decides; --slack S (0.5% of the sequences, at least 1): a primer takes a more "
       "degenerate code only when it buys more than S sequences. --plain-3prime E (3): the last E "
       "bases of a nucleotide primer are plain bases, because a degenerate 3' end extends "
       "poorly and mis-primes (the polymerase starts from the 3' end, so the members that "
       "mismatch there hardly extend while those that match anywhere else can). --tm MIN[-MAX] "
       "(52): every listed primer's lowest-Tm member reaches MIN C (and its highest stays at "
       "or under MAX); a window grows toward its 5' end until it does, within --length MIN-MAX "
       "(18-30 nt). --kind nucleotide|protein overrides the detection. From a protein: --code N, "
       "and --mode degenerate (every position the degenerate codon of a set of residues) or "
       "clamp (a degenerate 3' core and a 5' clamp of the most used codon of each position's "
       "commonest residue from --codon-usage FILE, an EMBOSS .cut table; the core alone decides "
       "COVERED, and CLAMP_MM gives the clamp's mismatches to the covered sequences, "
       "MEAN/MOST); PEPTIDE is what the primer codes, in the alignment's direction, a set of "
       "residues in brackets and the clamp in lower case. Pairs: a forward and a reverse primer "
       "whose windows do not overlap, PRODUCT in --product MIN-MAX (80-1500), lowest members "
       "within --tm-difference D (5) C, each primer inside --region A-B and its own "
       "--forward-region A-B or --reverse-region A-B (positions as START's). Ranked by "
       "PAIR_COVERED (both primers match); among pairs within the slack of the best, fewer "
       "degenerate positions first, then the smaller difference of the lowest members' Tm, then "
       "the weaker WORST_DG (the most stable self- or cross-dimer of any members, kcal/mol at "
       "37 C; \"none\" when none forms). Listed pairs are distinct: no two whose forward sites "
       "and whose reverse sites both lie within --distance N nt (the longest --length), each the "
       "best pair distinct from those above; the first --pairs N (20) are written. Tm: the "
       "exact lowest and highest member, one decimal (\"none\" for a primer too short for a "
       "Tm). GC: the per cent of G and C of the least and the most GC-rich member; RUN: the "
       "longest run of one base in any member; 3END: the sequences matched at the primer's "
       "five 3'-terminal bases; HAIRPIN_DG: the most stable hairpin of any member (as "
       "hairpin). A column that does not apply reads \"-\". When the best pair matches fewer "
       "than half of the sequences, a line on standard error says why. "
       "--threads N (1) shares the window search. A file that is not a usable alignment gives "
       "one line on standard error and status 1",
       "[--length MIN-MAX] [--tm MIN[-MAX]] [--tm-difference D] [--plain-3prime E] "
       "[--degeneracy D] [--slack S] [--mismatches K] [--three-prime-exact E] [--product MIN-MAX] "
       "[--pairs N] [--distance N] [--reference NAME] [--region A-B] [--forward-region A-B] "
       "[--reverse-region A-B] [--code N] [--mode degenerate|clamp] [--codon-usage FILE] "
       "[--kind nucleotide|protein] [--windows] [--threads N] [CONDITIONS] ALIGNMENT",
       Join(ConditionOptions(), {{"length", true},         {"tm", true},
                                 {"tm-difference", true},  {"plain-3prime", true},
                                 {"degeneracy", true},     {"slack", true},
                                 {"mismatches", true},     {"three-prime-exact", true},
                                 {"product", true},        {"pairs", true},
                                 {"distance", true},       {"reference", true},
                                 {"region", true},         {"forward-region", true},
                                 {"reverse-region", true}, {"code", true},
                                 {"mode", true},           {"codon-usage", true, true},
                                 {"kind", true},           {"windows", false},
                                 {"threads", true}}),
       RunPick, true},
      {"order",
       "order sheet of the primers on standard input as CSV; a header line "
       "Name,Sequence,Scale,Purification, then one row per record (NAME<TAB>SEQUENCE lines or "
       "FASTA records); sequences upper "
       "case with gaps and blanks removed, deoxyinosine as /5deoxyI/ first, /3deoxyI/ last and "
       "/ideoxyI/ inside; fields holding a comma or a quote are quoted (RFC 4180) and a name "
       "starting with = + - or @ gets a leading '. A record without a name, or with a letter "
       "that is no nucleotide code, is skipped with an error line",
       "[--scale SCALE] [--purification PURIFICATION]   (defaults 25nm and STD; records on "
       "standard input)",
       {{"scale", true}, {"purification", true}},
       RunOrder},
      {"design",
       "saved designs as KEY<TAB>VALUE lines; the stored inputs in the file's key order "
       "(line breaks, tabs and backslashes in a value written as \\n, \\t and \\\\), "
       "then the computed forward_degeneracy, reverse_degeneracy, forward_tm_lowest, "
       "forward_tm_highest, reverse_tm_lowest, reverse_tm_highest (the exact member Tm range "
       "under the design's conditions) and ta_range (from the lowest-Tm members); an empty line "
       "between files. A file that cannot be read or is no design gets one line on standard "
       "error, and the others are still printed",
       "FILE...",
       {},
       RunDesign,
       true},
      {"coverage",
       "which targets a degenerate primer pair amplifies, where, and how much of each primer's "
       "mixture binds there. One line per pair and target, in input order: PAIR<TAB>TARGET<TAB>"
       "STATUS<TAB>LENGTH<TAB>START<TAB>STRAND<TAB>F_MM<TAB>R_MM<TAB>F_MM_POS<TAB>R_MM_POS<TAB>"
       "F_MEMBERS<TAB>R_MEMBERS<TAB>F_TM<TAB>R_TM<TAB>PRODUCTS for the best product (fewest "
       "mismatches, then the shortest, the leftmost, + before -); STATUS amplified or none. A "
       "primer binds where it has at most --mismatches K (2) mismatches and none among its "
       "--three-prime-exact E (3) 3'-terminal bases; I and N match any base, a degenerate target "
       "letter only a primer code holding all its bases. A product: the forward primer on one "
       "strand, the reverse on the other, facing each other, sites apart, length (first base of "
       "one site to the last of the other) from --min-length (1) to --max-length (3000). START "
       "is 1-based on the target as given; STRAND + when the forward primer's site reads on the "
       "target as given; mismatch positions count from the 3' end (1 = 3'-terminal base), \"-\" "
       "for none; MEMBERS n/N: members that bind there of all; TM the duplex Tm (one decimal, "
       "as duplex's end1 mode at 37 C) of the best member (fewest mismatches, then the highest "
       "Tm) with the target strand; PRODUCTS the number of products in range on both strands. "
       "With STATUS none, F_MM and R_MM give each primer's fewest mismatches anywhere (\"-\": "
       "it binds nowhere) and the other fields are \"-\". --primers FILE: one pair per line, "
       "NAME FORWARD REVERSE separated by blanks or tabs, read as EMBOSS primersearch reads its "
       "primer files: a line starting with \"#\" is a comment (a name may hold one), words "
       "after the third are ignored, and a line ending in \"..\", from which primersearch reads "
       "no pair, is skipped with a line on standard error. Targets: FASTA or FASTQ files, plain "
       "or gzip (\"-\" or none: standard input); case does not matter, U reads as T; a record "
       "holding another letter is skipped with a line on standard error and status 1; a file "
       "that cannot be read gets a line too, the others are still read, and the status is 1. "
       "--all-products: one line per product, best "
       "first; --summary: one line per pair, PAIR<TAB>TARGETS<TAB>AMPLIFIED<TAB>FRACTION<TAB>"
       "FORWARD_BINDS<TAB>REVERSE_BINDS. --threads N (default: every core)",
       "(--forward F --reverse R | --primers FILE) [--mismatches K] [--three-prime-exact E] "
       "[--min-length N] [--max-length N] [--threads N] [--all-products | --summary] "
       "[CONCENTRATIONS] [TARGET_FILE...]",
       Join(ConcentrationOptions(), {{"forward", true},
                                     {"reverse", true},
                                     {"primers", true, true},
                                     {"mismatches", true},
                                     {"three-prime-exact", true},
                                     {"min-length", true},
                                     {"max-length", true},
                                     {"threads", true},
                                     {"all-products", false},
                                     {"summary", false}}),
       RunCoverage, true},
  };
  // The profile entry's summary is a std::string built at run time from kProfileMaxLetters, so the
  // table cannot be constexpr.
  return commands;
}

// The temperatures a command takes, as its help and its errors say them.
std::string TemperatureRange() {
  // Shared by the help text and the error messages of Temperature, so the two cannot disagree:
  // absolute zero with two decimals, the top value with none.
  return "above " + Fixed(kAbsoluteZero, 2) + " C and up to " + Fixed(kHighestTemperature, 0) +
         " C";
}

// The concentration options, read by every command that takes conditions.
std::string ConcentrationHelp() {
  // The padding keeps the descriptions in one column with ConditionHelp's own lines.
  return "  --monovalent MM                        monovalent cations, mM (50)\n"
         "  --divalent MM                          divalent cations, mM (1.5)\n"
         "  --dntp MM                              total dNTPs, mM (0.8)\n"
         "  --primer NM                            each primer, nM (500)\n";
}

std::string ConditionHelp() {
  // Conditions help includes the concentration lines, so a command that takes the whole condition
  // set never prints them twice.
  return "Conditions:\n"
         "  --method original|rychlik|santalucia   Tm equation (original)\n"
         "  --application pcr|hybridization        strand-concentration model (pcr)\n" +
         ConcentrationHelp() +
         "  --include-erroneous                    keep the dH>0/dS<0 parameters\n"
         "Concentrations cannot be negative. No Tm is ever printed as a number: under\n"
         "unusable conditions (no cations, or no primer) and where the equation gives no\n"
         "temperature above absolute zero (a sequence too short for a Tm), the record is\n"
         "skipped with one line on standard error saying why.\n";
}

void PrintHelp(std::ostream& out) {
  // The header text is fixed, and the command list below it is generated from Commands().
  out << "Usage: quillabet-cli COMMAND [OPTIONS] [SEQUENCE ...]\n"
         "       quillabet-cli --help | --version\n"
         "       quillabet-cli COMMAND --help\n\n"
         "Sequences come as arguments or, with none, from standard input: one per line,\n"
         "blank lines skipped, FASTA records joined. LF, CR LF and a lone CR end a line;\n"
         "blanks at either end of a line are dropped. One result line per sequence, written\n"
         "as soon as its record is read. With FASTA input, each result line starts with the\n"
         "record's name (the first word after \">\") and a tab.\n\n"
         "Every command takes the same letters: the nucleotide codes A C G T R Y K M S W\n"
         "B D H V N, deoxyinosine I and the gap -, in either case (revtrans: the twenty\n"
         "amino-acid letters, * and -). A record holding any other character, a blank or\n"
         "a tab inside a sequence included, or no letter at all is skipped with one line\n"
         "naming the character and its position.\n\n"
         "Exit status: 0 on success; 1 when a record was skipped (one line on standard\n"
         "error each), the input could not be read, the output could not be written or\n"
         "memory ran out; 2 for a usage error. A closed pipe ends the program quietly.\n\n"
         "Commands:\n";
  for (const Command& c : Commands()) {
    // The overview shows each summary's first clause only.
    const std::string brief = c.summary.substr(0, c.summary.find_first_of(".;"));
    // Pads each name to a 12-character column. Every name must stay shorter than 12 characters,
    // because the size_t subtraction would otherwise wrap; degeneracy, at 10, is the longest.
    out << "  " << c.name << std::string(12 - c.name.size(), ' ') << brief << '\n';
  }
  out << '\n' << ConditionHelp() << "Temperatures lie " << TemperatureRange() << ".\n";
}

void PrintCommandHelp(const Command& c, std::ostream& out) {
  // The summary is printed in full here, with a closing period added.
  out << "Usage: quillabet-cli " << c.name << ' ' << c.usage << "\n\n" << c.summary << ".\n";
  bool method = false, concentrations = false;
  // The "method" option marks a command taking the full condition set, and "primer" marks one
  // taking only ConcentrationOptions.
  for (const OptionInfo& o : c.options) {
    method = method || o.name == "method";
    concentrations = concentrations || o.name == "primer";
  }
  // Full conditions take precedence, so a command with both sets gets the concentrations once.
  if (method) {
    out << '\n' << ConditionHelp();
  } else if (concentrations) {
    out << "\nConcentrations:\n" << ConcentrationHelp();
  }
  // Adds a line about the accepted range for each option that goes through Temperature.
  for (const OptionInfo& o : c.options) {
    if (o.name == "temperature" || o.name == "at") {
      out << "--" << o.name << " takes temperatures " << TemperatureRange() << ".\n";
    }
  }
}

// Gives "none" for a command without options, otherwise a list such as "--code" or "--set,
// --include-erroneous" in table order.
std::string AcceptedOptions(const Command& c) {
  if (c.options.empty()) return "none";
  std::string list;
  for (const OptionInfo& o : c.options) list += (list.empty() ? "--" : ", --") + o.name;
  return list;
}

// Used in the messages for a missing or unknown command.
std::string CommandList() {
  std::string list;
  for (const Command& c : Commands()) list += (list.empty() ? "" : ", ") + c.name;
  return list;
}

// Any number strtod reads (decimal or hexadecimal, with an exponent, one
// underflowing to 0) in the C locale, filling the whole text; finite only.
bool ParseStrictNumber(const std::string& text, double& value) {
  // Created once and reused. With the C locale, '.' is always the decimal point, whatever locale
  // the process has set.
  static const locale_t c = newlocale(LC_ALL_MASK, "C", nullptr);
  // strtod skips leading whitespace, so blanks are refused here. An empty text must be refused as
  // well: strtod would read nothing, end would equal the start, which is also the end of "", and
  // the value 0 would pass.
  if (text.empty() || text.find_first_of(" \t\n\v\f\r") != std::string::npos) return false;
  char* end = nullptr;
  value = strtod_l(text.c_str(), &end, c);
  // The whole text must be used, so "5x" fails. isfinite refuses "inf", "nan" and overflow:
  // "1e400" becomes infinity and fails, while "1e-400" underflows to 0 and is accepted.
  return end == text.c_str() + text.size() && std::isfinite(value);
}

// Where a record starts, for a message about it.
std::string Where(const Record& r, std::size_t argument) {
  if (r.line == 0) return "sequence " + std::to_string(argument);
  std::string where = "line " + std::to_string(r.line);
  if (r.fasta)
    where =
        "record " + (r.name.empty() ? "without a name" : Printable(r.name)) + " (" + where + ")";
  return where;
}

// Running out of memory on one record: the run ends with one line about it.
struct OutOfMemory {
  std::string where;
  std::size_t letters;
};

// Only space, tab, form feed and vertical tab are trimmed, never line ends. The end is cut first.
// An all-blank text gives npos and becomes empty, and the min keeps the erase in range on "": "
// AC \t" becomes "AC".
void TrimBlanks(std::string& text) {
  const std::size_t last = text.find_last_not_of(" \t\f\v");
  text.resize(last == std::string::npos ? 0 : last + 1);
  text.erase(0, std::min(text.find_first_not_of(" \t\f\v"), text.size()));
}

}  // namespace

std::string Fixed(double value, int decimals) { return FormatFixed(value, decimals); }

// A missing Tm becomes a RecordError with the reason, so the record is skipped and never printed
// with a number; otherwise the value has three decimals.
std::string TmField(const std::optional<double>& tm, const ReactionConditions& conditions) {
  if (!tm) throw RecordError(NoTmReason(conditions));
  return Fixed(*tm, 3);
}

// Refuses a record up front under conditions that UsableConditions rejects, with the same reason
// TmField would give.
void RequireUsable(const ReactionConditions& conditions) {
  if (!UsableConditions(conditions)) throw RecordError(NoTmReason(conditions));
}

// Exposes each command's name, options and fileArguments flag without its run function or help
// text.
std::vector<CommandSummary> CommandTable() {
  std::vector<CommandSummary> table;
  for (const Command& c : Commands()) table.push_back({c.name, c.options, c.fileArguments});
  return table;
}

// Method and application come first, then the four concentrations and include-erroneous.
std::vector<OptionInfo> ConditionOptions() {
  return Join({{"method", true}, {"application", true}},
              Join(ConcentrationOptions(), {{"include-erroneous", false}}));
}

std::vector<OptionInfo> ConcentrationOptions() {
  return {{"monovalent", true}, {"divalent", true}, {"dntp", true}, {"primer", true}};
}

// nullopt only when the option was not given. A flag given without a value is stored as "" by
// Dispatch, so it is present but empty.
std::optional<std::string> Invocation::Value(const std::string& name) const {
  auto it = options_.find(name);
  if (it == options_.end()) return std::nullopt;
  return it->second;
}

// The fallback applies only when the option is absent. A given but unreadable value is a usage
// error, never the default: "--primer 5e2" gives 500, "--primer 0x10" gives 16 and "--primer 1,5"
// fails.
double Invocation::Number(const std::string& name, double fallback) const {
  auto v = Value(name);
  if (!v) return fallback;
  double value = 0;
  if (!ParseStrictNumber(*v, value)) {
    throw UsageError("--" + name + ": '" + *v + "' is not a number");
  }
  return value;
}

// The range is checked after parsing, so the fallback is checked too; the message quotes the text
// as typed.
double Invocation::Temperature(const std::string& name, double fallback) const {
  const double value = Number(name, fallback);
  if (!TemperatureInRange(value)) {
    throw UsageError("--" + name + ": " + Value(name).value_or("") + " C is not a temperature " +
                     TemperatureRange());
  }
  return value;
}

// The match is exact and case-sensitive, and the accepted spelling is returned. On no match the
// loop has built the whole list, e.g. "original|rychlik|santalucia", for the message.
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

// Without --code, table 1 is used. from_chars takes no sign or blanks, and the text must be used
// to its end: "11" passes, "11x" fails the pointer check and "+11" fails to parse, as does a
// number IsValidCodonTableId refuses.
int Invocation::GeneticCode() const {
  auto v = Value("code");
  if (!v) return 1;
  int code = 0;
  const auto r = std::from_chars(v->data(), v->data() + v->size(), code);
  if (r.ec != std::errc() || r.ptr != v->data() + v->size() || !IsValidCodonTableId(code)) {
    throw UsageError("--code: '" + *v + "' is not a genetic code; accepted: 1-6, 9-16, 21-23");
  }
  return code;
}

// Starts from a default ReactionConditions, so each absent option keeps that default. Choice has
// already refused any spelling outside the list, which makes the final branch of each mapping mean
// exactly "original" or "hybridization".
ReactionConditions Invocation::Conditions() const {
  ReactionConditions c;
  const std::string method = Choice("method", {"original", "rychlik", "santalucia"}, "original");
  c.method = method == "rychlik"      ? TmMethod::Rychlik
             : method == "santalucia" ? TmMethod::SantaLucia
                                      : TmMethod::Original;
  c.application = Choice("application", {"pcr", "hybridization"}, "pcr") == "pcr"
                      ? ApplicationMode::Pcr
                      : ApplicationMode::Hybridization;
  // Only negative values are refused here. Zero passes, and unusable conditions are left to
  // RequireUsable and TmField, which skip records instead of ending the run.
  const auto concentration = [this](const std::string& name, double fallback) {
    const double value = Number(name, fallback);
    if (value < 0) throw UsageError("--" + name + ": a concentration cannot be negative");
    return value;
  };
  c.monovalent = concentration("monovalent", c.monovalent);
  c.divalent = concentration("divalent", c.divalent);
  c.dntp = concentration("dntp", c.dntp);
  c.primerConc = concentration("primer", c.primerConc);
  // The flag reverses the stored field: without --include-erroneous, those parameters are
  // excluded.
  c.excludeErroneous = !Has("include-erroneous");
  return c;
}

namespace {

// An empty which gives "the sequence", and "first" gives "the first sequence".
std::string SequenceName(const char* which) {
  return *which ? std::string("the ") + which + " sequence" : "the sequence";
}

}  // namespace

// Positions in the message are counted from 1.
void CheckNucleotides(const std::string& text, const char* which) {
  const std::string name = SequenceName(which);
  if (text.empty()) throw RecordError(name + " is empty");
  const std::size_t at = FindNonCode(text);
  if (at == std::string::npos) return;
  const char c = text[at];
  // The sequence is named only for the pair commands; a one-sequence command reports just the
  // character and its position.
  std::string message = (*which ? name + ": " : std::string()) + ShownByte(c) + " at position " +
                        std::to_string(at + 1) +
                        " is not a nucleotide code (A C G T R Y K M S W B D H V N I -, either "
                        "case)";
  // A tab inside the text of a one-sequence command gets a hint, since the line probably holds two
  // fields.
  if (c == '\t' && *which == '\0') message += "; this command takes one sequence a line";
  throw RecordError(message);
}

// The AnyText alphabet, given only to revtrans, checks just for emptiness and leaves the letters
// to the command.
void Invocation::CheckLetters(const std::string& text, const char* which) const {
  if (alphabet_ == Alphabet::Nucleotide) {
    CheckNucleotides(text, which);
  } else if (text.empty()) {
    throw RecordError(SequenceName(which) + " is empty");
  }
}

// Counts from the moment ForEachRecord recorded for the current record, not from the program's
// start.
Clock Invocation::RecordClock() const { return SecondsSince(session_.recordReadingSince); }

// Arguments are used when there are any, otherwise standard input is read. The text is checked
// before the callback, which may change it in place.
void Invocation::ForEachSequence(const std::function<void(std::string&)>& each) const {
  ForEachRecord(false, sequences_, [&](Record& r) {
    CheckLetters(r.text, "");
    each(r.text);
  });
}

// The callback gets an empty reverse when there is only one primer; such a reverse is not checked.
void Invocation::ForEachPair(const std::function<void(std::string&, std::string&)>& each) const {
  // More than two arguments is a usage error for the whole run, not a skipped record.
  if (sequences_.size() > 2) {
    throw UsageError(command_ + ": takes at most two sequences as arguments, got " +
                     std::to_string(sequences_.size()));
  }
  // Checks the forward and then the reverse, so the message names the first bad sequence.
  const auto both = [&](std::string& forward, std::string& reverse) {
    CheckLetters(forward, "first");
    if (!reverse.empty()) CheckLetters(reverse, "second");
    each(forward, reverse);
  };
  if (!sequences_.empty()) {
    std::string forward = sequences_[0], reverse = sequences_.size() > 1 ? sequences_[1] : "";
    // Runs the arguments as one record. The callback ignores the Record and uses the two copies,
    // so errors are reported as "sequence 1".
    ForEachRecord(false, {forward}, [&](Record&) { both(forward, reverse); });
    return;
  }
  ForEachRecord(true, {}, [&](Record& r) {
    std::string reverse;
    // Splits at the first tab: "F\tR" gives F and R, and "F" alone leaves the reverse empty.
    if (const auto tab = r.text.find('\t'); tab != std::string::npos) {
      reverse = r.text.substr(tab + 1);
      r.text.resize(tab);
    } else if (r.text.find_first_of(" \f\v") != std::string::npos) {
      throw RecordError("no tab between the two sequences");
    }
    // Blanks around each half are trimmed after the split, so "F \t R" works too.
    TrimBlanks(r.text);
    TrimBlanks(reverse);
    both(r.text, reverse);
  });
}

// Output is flushed whenever the input has nothing more at hand, so that a
// reader sees each result before the program waits; a failed record leaves no
// partial line behind.
void Invocation::ForEachNamedRecord(
    const std::function<void(std::string&, std::string&)>& each) const {
  // A FASTA record keeps its header name. For a plain line, the text before the first tab becomes
  // the name: "p1\tACGT" gives name "p1" and text "ACGT". Only the name is trimmed. The false
  // leaves the line prefix unset, so the callback writes the name itself.
  ForEachRecord(
      true, {},
      [&each](Record& r) {
        std::string name = r.name;
        if (const auto tab = r.text.find('\t'); tab != std::string::npos && name.empty()) {
          name = r.text.substr(0, tab);
          r.text.erase(0, tab + 1);
          TrimBlanks(name);
        }
        each(name, r.text);
      },
      false);
}

// Runs every record of a command with its output marked, and turns a RecordError into a skipped
// record and a bad_alloc into OutOfMemory.
void Invocation::ForEachRecord(bool pairs, const std::vector<std::string>& arguments,
                               const std::function<void(Record&)>& each, bool nameColumn) const {
  OutputBuffer& output = session_.output;
  Record record;
  std::size_t argument = 0;
  const auto work = [&] {
    // The prefix is set before the mark, so every line of the record, including a rolled-back one,
    // starts with the name. It is cleared afterwards so later output has none.
    if (nameColumn && record.fasta) output.SetLinePrefix(Printable(record.name) + "\t");
    // The rollback removes only this record's output, and earlier records' results stay in the
    // buffer.
    const std::size_t mark = output.Mark();
    try {
      each(record);
    } catch (const RecordError& e) {
      output.Rollback(mark);
      session_.err << "quillabet-cli: " << Where(record, argument) << ": " << e.what()
                   << "; skipped\n";
      session_.refused = true;
    } catch (const std::bad_alloc&) {
      output.Rollback(mark);
      output.SetLinePrefix("");
      throw OutOfMemory{Where(record, argument), record.text.size()};
    }
    if (nameColumn && record.fasta) output.SetLinePrefix("");
  };
  // Arguments are counted from 1 before each one, which gives Where its "sequence N".
  if (!arguments.empty()) {
    for (const std::string& s : arguments) {
      ++argument;
      record.text = s;
      // Each argument's time starts when the record starts, but only for commands that ask for
      // timed records.
      if (session_.timedRecords) session_.recordReadingSince = std::chrono::steady_clock::now();
      work();
    }
    return;
  }
  // The reader gets the buffer's Flush as its callback.
  RecordReader reader(session_.in, pairs, [&output] { output.Flush(); });
  if (session_.timedRecords) reader.TimeRecords();
  for (;;) {
    bool more = false;
    try {
      more = reader.Next(record);
    } catch (const std::bad_alloc&) {
      // Reading ran out of memory before a record was complete, so the place comes from the record
      // being read and the size from the letters gathered so far.
      throw OutOfMemory{Where(reader.Started(), 0), reader.PendingLetters()};
    }
    if (!more) break;
    // Copied from the reader for every record, so RecordClock counts from the reading of this
    // record.
    session_.recordReadingSince = reader.ReadingSince();
    work();
  }
}

namespace {

// Parses the command line and runs the command; UsageError on misuse.
int Dispatch(const std::vector<std::string>& args, Session& session) {
  // Only the first word selects the command or the general help and version output.
  std::ostream& out = session.out;
  {
    if (args.empty()) {
      throw UsageError("no command given; commands: " + CommandList() + " (see --help)");
    }
    // "--help" and "-h" give the general help only as the first word; after a command they give
    // that command's help.
    if (args[0] == "--help" || args[0] == "-h") {
      PrintHelp(out);
      return 0;
    }
    if (args[0] == "--version") {
      out << kVersion << '\n';
      return 0;
    }
    const Command* command = nullptr;
    // Scans the whole table without stopping at the first match.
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
      // A word is a sequence when it comes after "--", is shorter than 2 characters or does not
      // start with "--". So "-" alone, a single gap, is taken as a sequence.
      if (onlySequences || a.size() < 2 || a.compare(0, 2, "--") != 0) {
        // "-ACGT" is refused with a hint, while "-- -ACGT" is accepted.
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
      // The split is at the first '=', so "--time=0.5" gives time "0.5". "--time=" gives a present
      // but empty value, which Number then refuses.
      if (auto eq = name.find('='); eq != std::string::npos) {
        value = name.substr(eq + 1);
        name = name.substr(0, eq);
      }
      const OptionInfo* known = nullptr;
      for (const OptionInfo& o : command->options) {
        if (o.name == name) known = &o;
      }
      if (!known) {
        throw UsageError("unknown option '--" + name + "' for '" + command->name +
                         "'; accepted: " + AcceptedOptions(*command));
      }
      // A value-taking option without "=" uses the next word whatever it is: "--code --lowest"
      // sets code to "--lowest".
      if (known->takesValue && !value) {
        if (i + 1 >= args.size()) throw UsageError("--" + name + " needs a value");
        value = args[++i];
      } else if (!known->takesValue && value) {
        throw UsageError("--" + name + " takes no value");
      }
      // A repeated option is refused, not overwritten.
      if (options.count(name)) throw UsageError("--" + name + " given twice");
      options[name] = value.value_or("");
    }
    Invocation invocation(command->name, std::move(options), std::move(sequences), session,
                          command->name == "revtrans" ? Alphabet::AnyText : Alphabet::Nucleotide);
    try {
      return command->run(invocation);
    } catch (const OutOfMemory& e) {
      throw OutOfMemory{
          e.where + " (" + std::to_string(e.letters) + " letters) is too long for " + command->name,
          e.letters};
    }
  }
}

}  // namespace

// The session shares one buffered stream, so the record rollback and the flush on failure both act
// on the same pending output.
int Run(const std::vector<std::string>& args, ByteSource& in, ByteSink& out, std::ostream& err) {
  OutputBuffer output(out);
  std::ostream stream(&output);
  stream.exceptions(std::ios::badbit);  // let write errors and broken pipes through
  Session session{in, output, stream, err};
  // Whatever complete results there are still go out before an error line.
  const auto flushed = [&output]() -> int {
    try {
      output.Flush();
      return 0;
    } catch (const BrokenPipe&) {
      return kBrokenPipe;
    } catch (const WriteError&) {
      return 1;
    }
  };
  try {
    const int status = Dispatch(args, session);
    output.Flush();
    // A command's nonzero status is returned as it is; otherwise 1 when any record was skipped,
    // and 0 only when none was.
    return status != 0 ? status : session.refused ? 1 : 0;
  } catch (const UsageError& e) {
    err << "quillabet-cli: " << e.what() << '\n';
    // Usage errors return 2 without flushing the output buffer.
    return 2;
  } catch (const BrokenPipe&) {
    return kBrokenPipe;  // quietly, as any filter whose reader has stopped reading
  } catch (const WriteError& e) {
    err << "quillabet-cli: cannot write the output: " << e.what() << '\n';
    return 1;
  } catch (const ReadError& e) {
    // Complete results are written before the error line, so a reader gets them first. A closed
    // pipe during that flush ends the run quietly.
    if (flushed() == kBrokenPipe) return kBrokenPipe;
    err << "quillabet-cli: cannot read the input: " << e.what() << '\n';
    return 1;
  } catch (const OutOfMemory& e) {
    if (flushed() == kBrokenPipe) return kBrokenPipe;
    err << "quillabet-cli: out of memory: " << e.where << '\n';
    return 1;
  } catch (const std::bad_alloc&) {
    if (flushed() == kBrokenPipe) return kBrokenPipe;
    err << "quillabet-cli: out of memory: the input is too long for "
        << (args.empty() ? "this command" : args[0]) << '\n';
    return 1;
  }
}

// Adapts standard streams to the ByteSource and ByteSink interface, so both entry points share one
// implementation.
int Run(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
        std::ostream& err) {
  StreamSource source(in);
  StreamSink sink(out);
  return Run(args, source, sink, err);
}

int RunRevcomp(const Invocation& inv) {
  // Each result is a line of its own, written through Write rather than the formatted stream.
  inv.ForEachSequence([&inv](std::string& s) {
    ReverseComplementInPlace(s);  // a chromosome is held once
    inv.Write(s);
    inv.Write("\n");
  });
  return 0;
}

int RunDegeneracy(const Invocation& inv) {
  // Writes the label through the formatted stream, one line per sequence.
  inv.ForEachSequence([&inv](std::string& s) { inv.Out() << FormatDegeneracyLabel(s) << '\n'; });
  return 0;
}

}  // namespace quillabet::cli
