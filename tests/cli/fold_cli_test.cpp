#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "run_cli.h"

namespace quillabet::cli {
namespace {

// primer3's ntthal under the same conditions: dS = -352.836, dH = -125500,
// dG = -16067.8, t = 49.4733.
const std::vector<std::string> kNtthalConditions = {"--divalent", "0",        "--dntp",
                                                    "0",          "--primer", "50"};

std::vector<std::string> Args(std::vector<std::string> head, const std::vector<std::string>& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

TEST(FoldCommands, DuplexPrintsFreeEnergyTmAndMembers) {
  const Result r = RunCommand(
      Args({"duplex"}, Args(kNtthalConditions, {"ACGTGCATGCATGCAA", "TTGCATGCATGCACGT"})));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "-16.07\t-125.50\t-352.84\t49.47\tACGTGCATGCATGCAA\tTTGCATGCATGCACGT\n");
  EXPECT_EQ(r.err, "");
}

TEST(FoldCommands, DuplexReadsPairsAndSelfDimersWithDrawings) {
  // Second line: B missing, so A with itself; third: nothing pairs. The
  // drawing of END2 keeps A on top.
  const Result r = RunCommand({"duplex", "--mode", "end2", "--alignment"},
                              "gcgcgcgcaaaaaaac\tTTTTTTTTGCGCGC\nGAYTTYAARATHGG\nAAAA\tAAAA\n");
  EXPECT_EQ(r.status, 0);
  const std::string first =
      "-14.63\t-109.00\t-304.27\t51.40\tGCGCGCGCAAAAAAAC\tTTTTTTTTGCGCGC\n"
      "GC             C\n"
      "  GCGCGCAAAAAAA \n"
      "  CGCGCGTTTTTTT \n"
      "               T\n\n";
  ASSERT_EQ(r.out.substr(0, first.size()), first);
  // The self-dimer names one member of the primer for each strand.
  const std::string rest = r.out.substr(first.size());
  EXPECT_NE(rest.find("\tGA"), std::string::npos) << rest;
  EXPECT_EQ(rest.substr(rest.size() - 31), "none\tnone\tnone\tnone\tnone\tnone\n\n");
}

TEST(FoldCommands, HairpinPrintsTheFoldOrNone) {
  const Result r = RunCommand({"hairpin", "--alignment", "GGRCCCAAAAGGGYCC", "AAAAAAAAAA"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out,
            "-3.87\t-40.80\t-119.08\t69.48\tGGGCCCAAAAGGGCCC\n"
            "/////------\\\\\\\\\\\n"
            "GGGCCCAAAAGGGCCC\n\n"
            "none\tnone\tnone\tnone\tnone\n\n");
}

TEST(FoldCommands, TemperatureMovesFreeEnergyNotTm) {
  const Result at37 = RunCommand({"hairpin", "GGGCCCAAAAGGGCCC"});
  const Result at60 = RunCommand({"hairpin", "--temperature", "60", "GGGCCCAAAAGGGCCC"});
  EXPECT_EQ(at37.out, "-3.87\t-40.80\t-119.08\t69.48\tGGGCCCAAAAGGGCCC\n");
  EXPECT_EQ(at60.out, "-1.13\t-40.80\t-119.08\t69.48\tGGGCCCAAAAGGGCCC\n");
  // Above the fold's Tm it is less stable than the open strand.
  EXPECT_EQ(RunCommand({"hairpin", "--temperature", "70", "GGGCCCAAAAGGGCCC"}).out,
            "none\tnone\tnone\tnone\tnone\n");
}

TEST(FoldCommands, MisuseIsOneLineOnStandardError) {
  const std::vector<std::vector<std::string>> cases = {
      {"duplex", "--mode", "both", "ACGT"},
      {"duplex", "--temperature", "-300", "ACGT"},
      {"duplex", "--monovalent", "0", "--divalent", "0", "ACGT"},
      {"hairpin", "--primer", "0", "ACGT"},
      {"hairpin", "--mode", "any", "ACGT"},
  };
  for (const auto& args : cases) {
    const Result r = RunCommand(args);
    EXPECT_TRUE(IsOneLineUsageError(r)) << args.back() << ": " << r.status << " " << r.out << r.err;
  }
}

// A structure whose dH and dS give no Tm above absolute zero prints none there.
TEST(FoldCommands, NoTmBelowAbsoluteZero) {
  EXPECT_EQ(RunCommand({"duplex", "CACCT"}).out, "2.09\t4.60\t8.10\tnone\tCACCT\tCACCT\n");
}

// A primer the check cannot take spoils only its own record.
TEST(FoldCommands, UnusablePrimerSkipsItsRecord) {
  for (const std::string& bad : {std::string("ACGTX"), std::string(101, 'A')}) {
    const Result r = RunCommand({"hairpin"}, bad + "\nGGGCCCAAAAGGGCCC\n");
    EXPECT_EQ(r.status, 1) << bad;
    EXPECT_EQ(r.out, "-3.87\t-40.80\t-119.08\t69.48\tGGGCCCAAAAGGGCCC\n") << bad;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
}

}  // namespace
}  // namespace quillabet::cli
