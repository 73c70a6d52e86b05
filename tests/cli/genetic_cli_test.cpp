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

// Every character has a result under the reverse translation: X (the usual
// unknown residue of protein records), B, Z, digits, blanks and a stray ")"
// give "---", as the window shows them, and the record is not refused.
TEST(GeneticCommands, RevtransGivesEveryCharacterAResult) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"MK(F/L)X", "ATGAARYTN---\n"},  // a group takes five characters, X after it
      {"MKX", "ATGAAR---\n"},         {"BZJOU", "---------------\n"},
      {"M1)K", "ATG------AAR\n"},     {"M K", "ATG---AAR\n"},
      {"M\tK", "ATG---AAR\n"},        {std::string("M\0K", 3), "ATG---AAR\n"},
  };
  for (const auto& [peptide, out] : cases) {
    const Result fromInput = RunCommand({"revtrans"}, peptide + "\n");
    EXPECT_EQ(fromInput.status, 0) << peptide;
    EXPECT_EQ(fromInput.out, out) << peptide;
    EXPECT_EQ(fromInput.err, "") << peptide;
    EXPECT_EQ(RunCommand({"revtrans", peptide}).out, out) << peptide;
  }
  // A blank line is still no record, and an empty argument still is refused.
  EXPECT_EQ(RunCommand({"revtrans"}, "M\n\n  \nK\n").out, "ATG\nAAR\n");
  EXPECT_EQ(RunCommand({"revtrans", ""}).status, 1);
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
