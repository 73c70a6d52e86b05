// The command-line front end's own rules: input reading, option parsing,
// usage errors, and the commands over the sequence core.
#include <gtest/gtest.h>

#include <iterator>
#include <set>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "quillabet/version.h"
#include "run_cli.h"

namespace quillabet::cli {
namespace {

TEST(CommandLine, ReadsArgumentsOrStandardInputWithFasta) {
  EXPECT_EQ(RunCommand({"revcomp", "acgtn", "GAYTTYAARATHGG"}).out, "NACGT\nCCDATYTTRAARTC\n");
  // Blank lines are skipped; a FASTA record's lines are joined and its name
  // starts its result line; CR LF ends a line.
  EXPECT_EQ(RunCommand({"revcomp"}, "AAC\r\n\n  \n>first\nAC\nGT\n>second\nTTG\n").out,
            "GTT\nfirst\tACGT\nsecond\tCAA\n");
  EXPECT_EQ(RunCommand({"degeneracy"}, "GAYTTYAARATHGG\nnnn\n").out,
            "degeneracy 24 ;  14nt\ndegeneracy 64 ;  3nt\n");
  // A primer that starts with a gap follows "--".
  EXPECT_EQ(RunCommand({"revcomp", "--", "-AC"}).out, "GT-\n");
}

TEST(CommandLine, HelpAndVersion) {
  const Result help = RunCommand({"--help"});
  EXPECT_EQ(help.status, 0);
  for (const char* command : {"revcomp", "degeneracy", "revtrans", "translate", "decode", "nn",
                              "tm", "report", "ta", "search", "extremes", "dimers"}) {
    EXPECT_NE(help.out.find(command), std::string::npos) << command;
  }
  EXPECT_EQ(RunCommand({"--version"}).out, "quillabet-cli " QUILLABET_VERSION "\n");
  const Result commandHelp = RunCommand({"tm", "--help"});
  EXPECT_EQ(commandHelp.status, 0);
  EXPECT_NE(commandHelp.out.find("--monovalent"), std::string::npos);
  // What a user needs to read the results right.
  EXPECT_NE(help.out.find("record's name"), std::string::npos);
  EXPECT_NE(commandHelp.out.find("lowest-Tm member"), std::string::npos);
  const std::string searchHelp = RunCommand({"search", "--help"}).out;
  EXPECT_NE(searchHelp.find("For batches use extremes"), std::string::npos);
  EXPECT_NE(searchHelp.find("microseconds"), std::string::npos);
}

TEST(CommandLine, MisuseIsOneLineAndStatusTwo) {
  const std::vector<std::vector<std::string>> misuses = {
      {},
      {"frobnicate"},
      {"revcomp", "--code", "1"},
      {"revcomp", "-x"},
      {"revtrans", "--code", "7", "M"},
      {"revtrans", "--code"},
      {"tm", "--monovalent", "abc", "ACGT"},
      {"tm", "--monovalent", "1e400", "ACGT"},
      {"tm", "--monovalent", "nan", "ACGT"},
      {"tm", "--method", "fast", "ACGT"},
      {"tm", "--include-erroneous=yes", "ACGT"},
      {"tm", "--primer", "5", "--primer", "6", "ACGT"},
      {"ta", "A", "B", "C"},
  };
  for (const auto& args : misuses) {
    const Result r = RunCommand(args);
    std::string joined;
    for (const auto& a : args) joined += a + " ";
    EXPECT_TRUE(IsOneLineUsageError(r)) << joined << "-> " << r.status << " " << r.err;
  }
  EXPECT_NE(RunCommand({"tm", "--monovalent", "abc", "ACGT"}).err.find("abc"), std::string::npos);
  EXPECT_NE(RunCommand({"frobnicate"}).err.find("revcomp"), std::string::npos);
}

// One rule for every command: a record holding a character outside the
// command's alphabet, or none at all, is skipped with one line naming the
// character and its position, and the records around it are worked on.
TEST(CommandLine, EveryCommandSkipsRecordsOutsideItsAlphabet) {
  const std::set<std::string> pairs = {"dimers", "duplex", "ta"};
  const std::string good = "GCGCATTAGCCGATCGATTA", reverse = "TTAGGCATCCGATAGCTAAC";
  const struct {
    std::string record;
    const char* says;
  } lone[] = {
      {"GAYUUYAAR", "'U' at position 4 is not a nucleotide code"},
      {"AC GT", "a blank at position 3 is not"},
      {std::string("ACG\0T", 5), "byte 0x00 at position 4 is not"},
      {"ACGT\xC3\xA9", "byte 0xC3 at position 5 is not"},
      {"ACGT\tACGT",
       "a tab at position 5 is not a nucleotide code (A C G T R Y K M S W B D H V N "
       "I -, either case); this command takes one sequence a line"},
  };
  const struct {
    std::string record;
    const char* says;
  } paired[] = {
      {"GAYUUY\t" + reverse, "the first sequence: 'U' at position 4 is not"},
      {good + "\tACNX", "the second sequence: 'X' at position 4 is not"},
      {"\t" + reverse, "the first sequence is empty"},
  };
  for (const CommandSummary& c : CommandTable()) {
    // Commands reading files, or named order lines, check their records in
    // their own tests.
    // revtrans gives every character a result.
    if (c.fileArguments || c.name == "order" || c.name == "revtrans") continue;
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = {c.name};
    if (c.name == "search") args.insert(args.end(), {"--lowest", "--time", "-1"});
    const bool pair = pairs.count(c.name) != 0;
    const std::string fine = pair ? good + "\t" + reverse : good;
    const std::string expected = RunCommand(args, fine + "\n").out;
    ASSERT_FALSE(expected.empty());
    std::vector<std::pair<std::string, std::string>> bad;
    for (const auto& k : pair ? std::vector(std::begin(paired), std::end(paired))
                              : std::vector<std::decay_t<decltype(paired[0])>>{}) {
      bad.emplace_back(k.record, k.says);
    }
    if (!pair) {
      for (const auto& k : lone) bad.emplace_back(k.record, k.says);
    }
    for (const auto& [record, says] : bad) {
      const Result r = RunCommand(args, fine + "\n" + record + "\n" + fine + "\n");
      EXPECT_EQ(r.status, 1) << record;
      EXPECT_EQ(r.out, expected + expected) << record;
      EXPECT_NE(r.err.find("quillabet-cli: line 2: " + std::string(says)), std::string::npos)
          << r.err;
      EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    }
    // An empty FASTA record, and an empty argument.
    const Result empty = RunCommand(args, ">none\n>some\n" + fine + "\n");
    EXPECT_EQ(empty.status, 1);
    EXPECT_EQ(empty.err, std::string("quillabet-cli: record none (line 1): ") +
                             (pair ? "the first sequence" : "the sequence") +
                             " is empty; skipped\n");
    std::vector<std::string> withEmpty = args;
    withEmpty.insert(withEmpty.end(), {"--", ""});
    EXPECT_EQ(RunCommand(withEmpty).err, std::string("quillabet-cli: sequence 1: ") +
                                             (pair ? "the first sequence" : "the sequence") +
                                             " is empty; skipped\n");
  }
}

// The annealing temperature needs both primers.
// A record name is printed, in the name column and in messages, with its
// control bytes escaped: none reaches the terminal or splits a line.
TEST(CommandLine, ControlBytesInNamesAreShownEscaped) {
  const Result r =
      RunCommand({"revcomp"}, std::string(">a\x01\x1b[2J\nACGT\n>b") + '\0' + "\nAXGT\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "a\\x01\\x1B[2J\tACGT\n");
  EXPECT_EQ(
      r.err,
      "quillabet-cli: record b\\x00 (line 3): 'X' at position 2 is not a nucleotide code (A C "
      "G T R Y K M S W B D H V N I -, either case); skipped\n");
}

TEST(CommandLine, TaWithoutTwoPrimersIsARecordError) {
  const std::string f = "GCGCATTAGCCGATCGATTA", r = "TTAGGCATCCGATAGCTAAC";
  const struct {
    std::vector<std::string> args;
    std::string input, says;
  } cases[] = {
      {{"ta", f}, "", "sequence 1: ta needs two sequences: the second is missing"},
      {{"ta", "", r}, "", "sequence 1: the first sequence is empty"},
      {{"ta"}, f + "\n", "line 1: ta needs two sequences: the second is missing"},
      {{"ta"}, f + "\t\n", "line 1: ta needs two sequences: the second is missing"},
      {{"ta"}, "\t" + r + "\n", "line 1: the first sequence is empty"},
  };
  for (const auto& k : cases) {
    const Result result = RunCommand(k.args, k.input);
    EXPECT_EQ(result.status, 1) << k.says;
    EXPECT_EQ(result.out, "") << k.says;
    EXPECT_EQ(result.err, "quillabet-cli: " + k.says + "; skipped\n");
  }
}

// Temperatures have a physical range; options a command does not read are
// misuse, not silently ignored.
TEST(CommandLine, TemperaturesOutsideTheirRangeAndForeignOptionsAreUsageErrors) {
  int options = 0;
  for (const CommandSummary& c : CommandTable()) {
    for (const OptionInfo& o : c.options) {
      if (o.name != "temperature" && o.name != "at") continue;
      ++options;
      const std::string option = "--" + o.name;
      for (const char* bad : {"1e300", "1e308", "-273.15", "-300", "150.01", "151"}) {
        const Result r = RunCommand({c.name, option, bad, "GCGCATTAGCCGATCGATTA"});
        EXPECT_TRUE(IsOneLineUsageError(r)) << c.name << " " << bad << ": " << r.out;
        EXPECT_NE(r.err.find(option + ": " + bad + " C is not a temperature"), std::string::npos)
            << r.err;
      }
      for (const char* fine : {"-273.14", "0", "150"}) {
        EXPECT_EQ(RunCommand({c.name, option, fine, "GCGCATTAGCCGATCGATTA"}).status, 0)
            << c.name << " " << fine;
      }
    }
  }
  EXPECT_EQ(options, 3);  // duplex, hairpin, profile
  const std::vector<std::vector<std::string>> foreign = {
      {"duplex", "--method", "santalucia", "ACGT"},
      {"duplex", "--include-erroneous", "ACGT"},
      {"hairpin", "--application", "pcr", "ACGT"},
      {"revcomp", "--primer", "50", "ACGT"},
  };
  for (const auto& args : foreign) {
    const Result r = RunCommand(args);
    EXPECT_TRUE(IsOneLineUsageError(r)) << args[1];
    EXPECT_NE(r.err.find("unknown option '" + args[1] + "' for '" + args[0] + "'"),
              std::string::npos)
        << r.err;
  }
}

}  // namespace
}  // namespace quillabet::cli
