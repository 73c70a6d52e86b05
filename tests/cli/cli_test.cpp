// The command-line front end's own rules: input reading, option parsing,
// usage errors, and the commands over the sequence core.
#include <gtest/gtest.h>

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
  EXPECT_EQ(RunCommand({"--version"}).out, "quillabet-cli 1.20\n");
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

}  // namespace
}  // namespace quillabet::cli
