/*
 * Checks the profile command's output against the core profile it reports. ExpectedLine builds the
 * exact tab-separated line for a primer from ProfileMemberTms, and each test compares RunCommand's
 * standard output with such lines. The tests cover the --set, --method and --at options, primers
 * read from standard input as plain lines or named records, the length limit and malformed
 * options.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "core/search/profile.h"
#include "run_cli.h"

namespace quillabet::cli {
namespace {

// Formats the figure with three decimals, as the command prints its Tm figures, so that expected
// and actual text match character for character.
std::string ThreeDecimals(double v) {
  char text[64];
  std::snprintf(text, sizeof text, "%.3f", v);
  return text;
}

// The line the command prints for a primer, built from the core profile.
std::string ExpectedLine(const std::string& primer, InosineSet set, const ReactionConditions& c,
                         const std::string& members) {
  // Dereferencing assumes the profile succeeds for every primer these tests pass in.
  const TmProfile p = *ProfileMemberTms(primer, set, c);
  return primer + '\t' + members + '\t' + ThreeDecimals(p.lowest) + '\t' +
         ThreeDecimals(p.Percentile(5)) + '\t' + ThreeDecimals(p.Percentile(50)) + '\t' +
         ThreeDecimals(p.Percentile(95)) + '\t' + ThreeDecimals(p.highest) + '\t' +
         (p.sampled ? "sampled" : "exact");
}

// The member count is the product of each letter's choices, so GAYTTYAARATHGG gives 2·2·2·3 = 24
// (Y, Y, R, H). Forty Ns give 4^40, which is printed in exponent form. Lower-case input comes back
// upper-cased.
TEST(ProfileCommand, PrintsMembersEndsPercentilesAndKind) {
  ReactionConditions santaLucia;
  santaLucia.method = TmMethod::SantaLucia;
  struct {
    std::vector<std::string> args;
    std::string expected;
  } cases[] = {
      {{"profile", "gayttyaarathgg"},
       ExpectedLine("GAYTTYAARATHGG", InosineSet::Low, {}, "24") + "\n"},
      {{"profile", "--set", "high", "--method", "santalucia", "GCINNIGC"},
       ExpectedLine("GCINNIGC", InosineSet::High, santaLucia, "16") + "\n"},
      {{"profile", std::string(40, 'N')},
       ExpectedLine(std::string(40, 'N'), InosineSet::Low, {}, "1.20892581961463E+24") + "\n"},
  };
  for (const auto& k : cases) {
    const Result r = RunCommand(k.args);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, k.expected);
  }
  // The inosine set matters where an I is.
  EXPECT_NE(RunCommand({"profile", "--set", "high", "GCINNIGC"}).out,
            RunCommand({"profile", "GCINNIGC"}).out);
}

// Passes --at values and keeps only the last tab field, the fraction of members at or above that
// temperature.
TEST(ProfileCommand, AtAddsTheFractionAtOrAboveWithSixDecimals) {
  const TmProfile p = *ProfileMemberTms("GCNNGC", InosineSet::Low, {});
  auto lastField = [](const std::string& args) {
    const Result r = RunCommand({"profile", "--at", args, "GCNNGC"});
    EXPECT_EQ(r.status, 0);
    return r.out.substr(r.out.rfind('\t') + 1);
  };
  // A member's own Tm counts it as annealing.
  char median[64], fraction[32];
  // Seventeen significant digits let the median reach the command unrounded, so the member at the
  // median itself falls inside the "at or above" fraction.
  std::snprintf(median, sizeof median, "%.17g", p.Percentile(50));
  std::snprintf(fraction, sizeof fraction, "%.6f\n", p.FractionAtOrAbove(p.Percentile(50)));
  EXPECT_EQ(lastField(median), fraction);
  // Temperatures far below or above any member give all members or none.
  EXPECT_EQ(lastField("-100"), "1.000000\n");
  EXPECT_EQ(lastField("150"), "0.000000\n");
}

TEST(ProfileCommand, ReadsEveryLineAndRecordOfStandardInput) {
  // The blank line is skipped. The ">one" record's two lines join into GCNNGC, and its line starts
  // with the record name and a tab, while a bare line has no name.
  const Result r = RunCommand({"profile"}, "ACGT\n\n>one\nGCN\nNGC\n");
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.out, ExpectedLine("ACGT", InosineSet::Low, {}, "1") + "\n" + "one\t" +
                       ExpectedLine("GCNNGC", InosineSet::Low, {}, "16") + "\n");
}

// A sampled profile costs time a letter: a longer primer than the limit is
// refused at once, and the records after it go on.
TEST(ProfileCommand, LongPrimersAreSkippedAtOnce) {
  // Elapsed wall time is measured so that an attempt to profile the over-long primers would push
  // the run past one second.
  const auto start = std::chrono::steady_clock::now();
  const std::string tooLong(kProfileMaxLetters + 1, 'N');
  const Result r = RunCommand({"profile"}, tooLong + "\nGCNNGC\n" + std::string(1000000, 'N'));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, ExpectedLine("GCNNGC", InosineSet::Low, {}, "16") + "\n");
  EXPECT_EQ(r.err,
            "quillabet-cli: line 1: profile: a primer of 5001 letters is longer than the "
            "5000 letters profile takes; skipped\n"
            "quillabet-cli: line 3: profile: a primer of 1000000 letters is longer than "
            "the 5000 letters profile takes; skipped\n");
  // Up to the limit it is profiled.
  const std::string longest(kProfileMaxLetters, 'A');
  // A primer of exactly kProfileMaxLetters letters is still profiled.
  EXPECT_EQ(RunCommand({"profile", longest}).out,
            ExpectedLine(longest, InosineSet::Low, {}, "1") + "\n");
}

TEST(ProfileCommand, RejectsMalformedOptions) {
  for (const auto& args :
       std::vector<std::vector<std::string>>{{"profile", "--set", "medium", "ACGT"},
                                             {"profile", "--at", "warm", "ACGT"},
                                             {"profile", "--at"},
                                             {"profile", "--time", "1", "ACGT"}}) {
    // An unknown set name, a non-numeric --at, an --at without a value and an option profile lacks
    // must each give a one-line usage error.
    EXPECT_TRUE(IsOneLineUsageError(RunCommand(args))) << args[1];
  }
  // Help goes to standard output with status 0 and names the options' arguments.
  const Result help = RunCommand({"profile", "--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("--at CELSIUS"), std::string::npos);
  EXPECT_NE(help.out.find("--primer NM"), std::string::npos);
}

}  // namespace
}  // namespace quillabet::cli
