// quillabet-cli: the command-line front end over the core library.
#pragma once

#include <iosfwd>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/thermo/thermo.h"

namespace quillabet::cli {

// Runs one command line (without the program name). Returns the exit status:
// 0 on success, 2 for a usage error (one line on err).
int Run(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
        std::ostream& err);

// A misuse of the command line; its message is printed as one line.
struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct OptionSpec {
  std::string name;     // without the leading "--"
  bool takesValue = false;
};

// The options and sequences of one command, parsed strictly.
class Invocation {
 public:
  Invocation(std::string command, std::map<std::string, std::string> options,
             std::vector<std::string> sequences, std::istream& in, std::ostream& out,
             std::ostream& err)
      : command_(std::move(command)), options_(std::move(options)),
        sequences_(std::move(sequences)), in_(in), out_(out), err_(err) {}

  const std::string& Command() const { return command_; }
  bool Has(const std::string& name) const { return options_.count(name) != 0; }
  std::optional<std::string> Value(const std::string& name) const;

  // A strictly parsed number: the whole value must be a finite decimal number.
  double Number(const std::string& name, double fallback) const;
  // One of the listed words.
  std::string Choice(const std::string& name, const std::vector<std::string>& accepted,
                     const std::string& fallback) const;
  // --code N, one of the seventeen genetic-code numbers (default 1).
  int GeneticCode() const;
  // The condition options shared by every command that computes a Tm.
  ReactionConditions Conditions() const;

  // The sequences: the arguments, or else standard input (one a line, blank
  // lines skipped, FASTA records joined).
  std::vector<std::string> Sequences() const;
  // Two tab-separated fields per line (the second may be missing), or the
  // two arguments.
  std::vector<std::pair<std::string, std::string>> Pairs() const;

  std::ostream& Out() const { return out_; }
  std::ostream& Err() const { return err_; }
  std::istream& In() const { return in_; }

 private:
  std::string command_;
  std::map<std::string, std::string> options_;
  std::vector<std::string> sequences_;
  std::istream& in_;
  std::ostream& out_;
  std::ostream& err_;
};

// A number with a fixed count of decimals, "." as the point whatever the C
// locale; no "-" before a value that rounds to zero.
std::string Fixed(double value, int decimals);

// The condition options, for the commands' specs.
std::vector<OptionSpec> ConditionOptions();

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
int RunDimers(const Invocation&);
int RunDuplex(const Invocation&);
int RunHairpin(const Invocation&);

}  // namespace quillabet::cli
