// quillabet-cli: the command-line front end over the core library.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <iosfwd>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "cli/io.h"
#include "core/search/search_types.h"
#include "core/sequence/text.h"
#include "core/thermo/thermo.h"

namespace quillabet::cli {

// Runs one command line (without the program name). Returns the exit status:
// 0 on success; 1 when a record was refused, the input could not be read,
// the output could not be written or memory ran out (one line on err each);
// 2 for a usage error (one line on err); kBrokenPipe when the reader of the
// output went away (nothing on err).
int Run(const std::vector<std::string>& args, ByteSource& in, ByteSink& out, std::ostream& err);
int Run(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
        std::ostream& err);
constexpr int kBrokenPipe = 141;

// A misuse of the command line; its message is printed as one line, with the
// control bytes of names and values in it shown escaped (Printable).
struct UsageError : std::runtime_error {
  explicit UsageError(const std::string& message) : std::runtime_error(Printable(message)) {}
};

// One record that cannot be worked on: its message is printed as one line
// (escaped as above), the record is skipped and the run ends with status 1.
struct RecordError : std::runtime_error {
  explicit RecordError(const std::string& message) : std::runtime_error(Printable(message)) {}
};

// What a command reads and writes, and how the run stands.
struct Session {
  ByteSource& in;
  OutputBuffer& output;
  std::ostream& out;
  std::ostream& err;
  bool refused = false;  // some record was skipped with an error line
  // Set by a command with a time limit: each record then notes when its
  // reading began (waits for input left out) in recordReadingSince.
  bool timedRecords = false;
  std::chrono::steady_clock::time_point recordReadingSince{};
};

struct OptionInfo {
  std::string name;  // without the leading "--"
  bool takesValue = false;
  bool fileValue = false;  // the value names a file
};

// What a command's sequences are written in: the nucleotide codes, or any
// text at all (revtrans, whose reverse translation gives every character a
// result, "---" where it has no codon).
enum class Alphabet { Nucleotide, AnyText };

// The options and sequences of one command, parsed strictly.
class Invocation {
 public:
  Invocation(std::string command, std::map<std::string, std::string> options,
             std::vector<std::string> sequences, Session& session,
             Alphabet alphabet = Alphabet::Nucleotide)
      : command_(std::move(command)),
        options_(std::move(options)),
        sequences_(std::move(sequences)),
        session_(session),
        alphabet_(alphabet) {}

  const std::string& Command() const { return command_; }
  bool Has(const std::string& name) const { return options_.count(name) != 0; }
  // The words that are not options (sequences, or a command's file names).
  const std::vector<std::string>& Sequences() const { return sequences_; }
  std::optional<std::string> Value(const std::string& name) const;

  // A strictly parsed number: the whole value must be a finite decimal number.
  double Number(const std::string& name, double fallback) const;
  // A temperature in Celsius within TemperatureInRange.
  double Temperature(const std::string& name, double fallback) const;
  // One of the listed words.
  std::string Choice(const std::string& name, const std::vector<std::string>& accepted,
                     const std::string& fallback) const;
  // --code N, one of the seventeen genetic-code numbers (default 1).
  int GeneticCode() const;
  // The condition options shared by every command that computes a Tm.
  ReactionConditions Conditions() const;

  // Runs `each` on every sequence: the arguments, or else the records of
  // standard input (one a line, blank lines skipped, FASTA records joined),
  // one at a time, in order. Each record's output lines start with its FASTA
  // name and a tab; a RecordError thrown by `each` skips the record with an
  // error line. The text may be changed in place. An empty sequence, or one
  // holding a character outside the command's alphabet, is skipped so before
  // `each` sees it.
  void ForEachSequence(const std::function<void(std::string&)>& each) const;
  // The same for two tab-separated sequences per record, or the two
  // arguments. The second may be missing (empty).
  void ForEachPair(const std::function<void(std::string&, std::string&)>& each) const;

  // Asks the record loops to note when each record's reading begins, for
  // RecordClock; other commands read no clock per record.
  void TimeRecords() const { session_.timedRecords = true; }
  // Seconds since the current record's reading began, waits for input left
  // out: a time limit counts its reading and checking too.
  Clock RecordClock() const;

  // The records of standard input with their names, without a name column
  // in the output: FASTA records, or NAME<TAB>TEXT lines (a line without a
  // tab has an empty name). A RecordError skips the record as above.
  void ForEachNamedRecord(
      const std::function<void(std::string& name, std::string& text)>& each) const;
  // The arguments as they were given, for commands that take no sequences.
  const std::vector<std::string>& Arguments() const { return sequences_; }
  ByteSource& In() const { return session_.in; }
  // Hands what is written so far to the reader, and notes a skipped record.
  void Flush() const { session_.output.Flush(); }
  void Refused() const { session_.refused = true; }

  std::ostream& Out() const { return session_.out; }
  // Text for the output without the stream's formatting, for long results.
  void Write(std::string_view text) const { session_.output.Put(text.data(), text.size()); }
  std::ostream& Err() const { return session_.err; }

 private:
  std::string command_;
  std::map<std::string, std::string> options_;
  std::vector<std::string> sequences_;
  Session& session_;
  Alphabet alphabet_;

  // Refuses an empty text or one with a character outside the alphabet;
  // `which` ("first", "second", or "" for a lone sequence) names it.
  void CheckLetters(const std::string& text, const char* which) const;
  void ForEachRecord(bool pairs, const std::vector<std::string>& arguments,
                     const std::function<void(Record&)>& each, bool nameColumn = true) const;
};

// Refuses, as a RecordError, an empty text or one holding a character that is
// not a nucleotide code; `which` ("first", "second", or "" for a lone
// sequence) names it.
void CheckNucleotides(const std::string& text, const char* which);

// The ta command's line for one record: the caption for the lowest-Tm
// forward and reverse sequences, or a RecordError that says why there is
// none (a missing or unreadable primer, no Tm).
std::string TaCaption(const std::string& forward, const std::string& reverse, double length,
                      const ReactionConditions& conditions);

// A number with a fixed count of decimals, "." as the point whatever the C
// locale; no "-" before a value that rounds to zero.
std::string Fixed(double value, int decimals);

// A Tm with three decimals; none (MeltingTemperature's nullopt) is refused as
// a RecordError that says why.
std::string TmField(const std::optional<double>& tm, const ReactionConditions& conditions);
// Refuses the record at once when the conditions give no Tm at all, before
// any work on it.
void RequireUsable(const ReactionConditions& conditions);

// The condition options, shared by the commands that compute a Tm.
std::vector<OptionInfo> ConditionOptions();
// The ones the thermodynamic duplex and hairpin read: the concentrations.
std::vector<OptionInfo> ConcentrationOptions();

// Each command's name and options, in the order --help lists them (for
// generated shell completion).
struct CommandSummary {
  std::string name;
  std::vector<OptionInfo> options;
  bool fileArguments = false;  // its arguments are file names
};
std::vector<CommandSummary> CommandTable();

// The member of S (upper case) with the exactly extreme Tm of the direction,
// or a close one when the exact step would take too long.
std::string ExtremeMember(const std::string& input, SearchDirection d, const ReactionConditions& c);

// The longest primer profile takes: a sampled profile costs a fraction of a
// millisecond a letter, so this bounds a record to a few seconds.
constexpr std::size_t kProfileMaxLetters = 5000;

// Each command: its options, a help text and the function that runs it.
int RunRevcomp(const Invocation&);
int RunDegeneracy(const Invocation&);
int RunRevtrans(const Invocation&);
int RunTranslate(const Invocation&);
int RunDecode(const Invocation&);
int RunNn(const Invocation&);
int RunTm(const Invocation&);
int RunReport(const Invocation&);
int RunTa(const Invocation&);
int RunSearch(const Invocation&);
int RunExtremes(const Invocation&);
int RunProfile(const Invocation&);
int RunDimers(const Invocation&);
int RunDuplex(const Invocation&);
int RunHairpin(const Invocation&);
int RunPick(const Invocation&);
int RunOrder(const Invocation&);
int RunDesign(const Invocation&);
int RunCoverage(const Invocation&);

}  // namespace quillabet::cli
