/*
 * Runs the dimers subcommand in memory through Run, with primers given as arguments or as
 * tab-separated lines on standard input, and checks the exact notes printed, the exit status and
 * standard error. Each record's notes come one per line and the record ends with an empty line.
 * Misuse such as a bad threshold, an over-long primer or a third sequence gives status 2, no
 * standard output and a single error line.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "core/dimer/dimer.h"

namespace quillabet::cli {
namespace {

// Exit status of one run, with everything written to standard output and standard error.
struct Result {
  int status;
  std::string out, err;
};

Result RunDimersCommand(std::vector<std::string> args, const std::string& input = "") {
  // Run takes the subcommand as its first argument, so callers pass only options and sequences.
  args.insert(args.begin(), "dimers");
  std::istringstream in(input);
  std::ostringstream out, err;
  const int status = Run(args, in, out, err);
  return {status, out.str(), err.str()};
}

// Headings that open each note; the expected outputs are built from them plus the percentage and
// sequence lines.
const std::string kForward = "Stable dimer pair(s) has(have) been found in the forward primer.\n";
const std::string kReverse = "Stable dimer pair(s) has(have) been found in the reverse primer.\n";
const std::string kSet = "Stable dimer pair(s) has(have) been found in the primer set.\n";

// At threshold 40, ACGT and GCGC each equal their own reverse complement (100%). The set note at
// 50% follows each primer's note, so it appears twice before the closing empty line.
TEST(DimersCommand, PrintsTheNotesOfSearchDimersOneLineEach) {
  const std::string set = kSet + "Max complementation is  50%.\nThe sequences are ACGT and CGC.\n";
  const Result r = RunDimersCommand({"--threshold", "40", "ACGT", "GCGC"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, kForward + "Max complementation is  100%.\n" + set + kReverse +
                       "Max complementation is  100%.\n" + set + "\n");
  EXPECT_EQ(r.err, "");
}

TEST(DimersCommand, ReadsPairsFromStandardInput) {
  // A missing reverse primer skips the set reports; a record with no notes
  // is one empty line.
  const Result r = RunDimersCommand({}, "ACGT\n\nAAAA\tTTTT\r\nAAAA\tTTTA\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, kForward + "Max complementation is  100%.\n\n" + kSet +
                       "Max complementation is  100%.\nThe sequences are AAAA and TTTT.\n" + kSet +
                       "Max complementation is  100%.\nThe sequences are AAAA and TTTT.\n\n" +
                       kSet + "Max complementation is  75%.\nThe sequences are AAAA and TTT.\n" +
                       kSet + "Max complementation is  75%.\nThe sequences are AAAA and TTT.\n\n");
}

TEST(DimersCommand, ThresholdIsStrictAndParsedStrictly) {
  // The comparison is strict: AAAA against TTTT reaches exactly 100%, which is not above 100, so
  // the record is only its empty line. A threshold of 99.5 shows that fractions are accepted.
  EXPECT_EQ(RunDimersCommand({"--threshold=100", "AAAA", "TTTT"}).out, "\n");
  EXPECT_EQ(RunDimersCommand({"--threshold=99.5", "AAAA", "TTTT"}).out.substr(0, kSet.size()),
            kSet);
  // Text, a percent sign, the empty string, NaN, infinity and an overflowing exponent are each
  // refused with status 2 and one error line naming the option.
  for (const char* bad : {"abc", "70%", "", "nan", "inf", "1e999"}) {
    const Result r = RunDimersCommand({"--threshold", bad, "AAAA", "TTTT"});
    EXPECT_EQ(r.status, 2) << bad;
    EXPECT_EQ(r.out, "") << bad;
    EXPECT_NE(r.err.find("--threshold"), std::string::npos) << bad;
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << bad;
  }
}

TEST(DimersCommand, RefusesAPrimerBeyondTheLengthLimitInOneLine) {
  // One letter past kDimerLengthLimit, tried as the reverse primer, as a lone primer and on
  // standard input. Each message states the limit, and so does the help text.
  const std::string tooLong(kDimerLengthLimit + 1, 'N');
  for (const Result& r : {RunDimersCommand({"ACGTACGT", tooLong}), RunDimersCommand({tooLong}),
                          RunDimersCommand({}, "ACGT\t" + tooLong + "\n")}) {
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    EXPECT_NE(r.err.find(std::to_string(kDimerLengthLimit)), std::string::npos) << r.err;
  }
  EXPECT_NE(RunDimersCommand({"--help"}).out.find(std::to_string(kDimerLengthLimit)),
            std::string::npos);
}

TEST(DimersCommand, RejectsAThirdSequence) {
  const Result r = RunDimersCommand({"ACGT", "ACGT", "ACGT"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
}

}  // namespace
}  // namespace quillabet::cli
