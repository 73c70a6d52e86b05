#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "run_cli.h"

namespace quillabet::cli {
namespace {

TEST(GeneticCommands, TranslateInBothDirections) {
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"revtrans", "mkl", "M*"}, "ATGAARYTN\nATGTRR\n"},
      {{"revtrans", "--code", "3", "LT"}, "TTRMYN\n"},
      {{"revtrans", "--code=12", "(L/S)"}, "YTN\n"},
      {{"translate", "TTNAGNTGN", "ATGAAA"}, "(F/L)(R/S)(CW*)\nMK\n"},
      {{"translate", "--code", "3", "NNN", "CGN"}, "( 22 )\n(R/-)\n"},
      {{"translate", "--code", "14", "AAA"}, "N\n"},
  };
  for (const auto& [args, out] : cases) {
    const Result r = RunCommand(args);
    EXPECT_EQ(r.status, 0) << args[0];
    EXPECT_EQ(r.out, out) << args[0] << " " << args[1];
    EXPECT_EQ(r.err, "");
  }
}

TEST(GeneticCommands, ReadSequencesFromStandardInput) {
  // One line each, blank lines skipped, FASTA records joined.
  EXPECT_EQ(RunCommand({"revtrans"}, "MK\n\n>p\nM\nW\r\n").out, "ATGAAR\np\tATGTGG\n");
  EXPECT_EQ(RunCommand({"translate", "--code", "6"}, "YARTAR\n").out, "QQ\n");
}

TEST(GeneticCommands, DecodeListsCodonsAndResults) {
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"decode", "AAN"}, "AAA AAT AAG AAC\tK N\t4\t2\n"},
      {{"decode", "--code", "3", "cgn"}, "CGA CGT CGG CGC\t- R -\t4\t3\n"},
      {{"decode", "--code", "10", "TGA"}, "TGA\tC\t1\t1\n"},
      {{"decode", "TTRA", "AC", "A-C"}, "TTA TTG\tL\t2\t1\n---\t-\t0\t0\n---\t-\t0\t0\n"},
  };
  for (const auto& [args, out] : cases) {
    const Result r = RunCommand(args);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, out) << args.back();
  }
  const Result nnn = RunCommand({"decode", "--code", "3", "NNN"});
  EXPECT_EQ(nnn.out.substr(nnn.out.size() - 7), "\t64\t23\n");
}

TEST(GeneticCommands, RejectAnUnknownCode) {
  for (const char* command : {"revtrans", "translate", "decode"}) {
    for (const char* code : {"7", "0", "24", "abc", "1.0", ""}) {
      const Result r = RunCommand({command, "--code", code, "ACG"});
      EXPECT_EQ(r.status, 2) << command << " " << code;
      EXPECT_EQ(r.out, "") << command << " " << code;
      EXPECT_NE(r.err.find("--code"), std::string::npos) << r.err;
      EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;  // one line
    }
  }
}

}  // namespace
}  // namespace quillabet::cli
