/*
 * Runs the search and extremes commands in-process and checks their tab-separated output against
 * the core search and thermodynamics functions. The tests cover option validation, the exact
 * result after the time limit, seeded reproducibility and skipped empty sequences. They also bound
 * the processor time spent on a twenty-million-letter line and check both extremes that extremes
 * prints.
 */
#include <gtest/gtest.h>

#include <time.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "core/search/extremes.h"
#include "core/search/search.h"
#include "core/thermo/thermo.h"
#include "tests/support/members.h"

namespace quillabet::cli {
namespace {

// Runs a command line in-process: {status, standard output, standard error}.
std::vector<std::string> Call(const std::vector<std::string>& args,
                              const std::string& stdinText = "") {
  // Standard input is a string stream, so it is not a terminal and no progress line is expected.
  std::istringstream in(stdinText);
  std::ostringstream out, err;
  const int status = Run(args, in, out, err);
  // The status is returned as text so that a whole result can be compared at once, as in
  // SameSeedSameOutputOneLinePerSequence.
  return {std::to_string(status), out.str(), err.str()};
}

// Splits on tabs and drops newlines; an empty line yields one empty field, and a trailing tab
// yields a trailing empty field.
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields(1);
  for (char c : line) {
    if (c == '\t') {
      fields.emplace_back();
    } else if (c != '\n') {
      fields.back() += c;
    }
  }
  return fields;
}

// Both a missing direction and two given directions are usage errors (status 2) whose message
// names --lowest, with nothing on standard output.
TEST(SearchCommand, NeedsExactlyOneDirection) {
  for (const auto& args : std::vector<std::vector<std::string>>{
           {"search", "WSN"}, {"search", "--lowest", "--highest", "WSN"}}) {
    const auto r = Call(args);
    EXPECT_EQ(r[0], "2");
    EXPECT_NE(r[2].find("--lowest"), std::string::npos) << r[2];
    EXPECT_EQ(r[1], "");
  }
}

TEST(SearchCommand, RejectsMalformedSeedAndTime) {
  // Empty, negative, fractional and trailing-garbage seeds must all be refused as usage errors.
  for (const std::string bad : {"abc", "-1", "1.5", "", "12x"}) {
    EXPECT_EQ(Call({"search", "--lowest", "--seed", bad, "WSN"})[0], "2") << bad;
  }
  EXPECT_EQ(Call({"search", "--lowest", "--time", "soon", "WSN"})[0], "2");
}

TEST(SearchCommand, PrintsTheMemberAndItsJudgingTm) {
  const ReactionConditions defaults;
  // A primer without ambiguity letters has a single member, so the command prints it upper-cased
  // together with its high Tm.
  const auto plain = Call({"search", "--highest", "acgttgca"});
  EXPECT_EQ(plain[0], "0");
  char tm[32];
  std::snprintf(tm, sizeof tm, "%.3f", NearestNeighborTmHigh("ACGTTGCA", defaults));
  EXPECT_EQ(plain[1], std::string("ACGTTGCA\t") + tm + "\n");

  const auto r = Call({"search", "--lowest", "--time", "0.05", "GAYTTYAARATHGG"});
  ASSERT_EQ(r[0], "0");
  const auto fields = Fields(r[1]);
  ASSERT_EQ(fields.size(), 2u);
  // The exact finish makes the result the true lowest member.
  const std::string lowest = FindExtremeMember("GAYTTYAARATHGG", SearchDirection::Lowest, defaults);
  std::snprintf(tm, sizeof tm, "%.3f", NearestNeighborTmLow(lowest, defaults));
  EXPECT_EQ(fields[1], tm);
  // The member keeps the input's length of 14 letters.
  EXPECT_EQ(fields[0].size(), 14u);
  EXPECT_EQ(r[2], "") << "no progress line when standard error is not a terminal";
}

TEST(SearchCommand, SameSeedSameOutputOneLinePerSequence) {
  const std::string input = "NNNNNNNNWSN\n\nyrykmswbdhvn\n";
  // With the same seed and input, both runs must agree in status, output and errors. The blank
  // line yields no output, so two lines come out.
  const auto a = Call({"search", "--highest", "--time", "-1", "--seed", "42"}, input);
  const auto b = Call({"search", "--highest", "--time", "-1", "--seed", "42"}, input);
  EXPECT_EQ(a, b);
  EXPECT_EQ(std::count(a[1].begin(), a[1].end(), '\n'), 2);
  // "--" ends the options, so the empty string is taken as a sequence, reported and skipped with
  // status 1.
  EXPECT_EQ(Call({"search", "--lowest", "--", ""}),
            (std::vector<std::string>{
                "1", "", "quillabet-cli: sequence 1: the sequence is empty; skipped\n"}));
}

// The time limit covers the whole record: reading, checking and building a
// line of tens of millions of letters end within a second of it (processor
// time, so that a busy machine does not decide; the bound leaves half a
// second more for page faults on a loaded one, where this took 0.8 to 1.3 s
// and reading and building to the end 2.4 s).
TEST(SearchCommand, TimeLimitCoversReadingAndBuildingOfAHugeLine) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "timing is not measured under the sanitizers";
#endif
  // A fixed seed makes the twenty-million-letter line the same on every run.
  std::mt19937_64 rng(3);
  std::string line(20000000, 'A');
  for (char& c : line) c = "ACGTRYN"[rng() % 7];
  // Process CPU time, so that waiting on a busy machine does not count.
  auto cpu = [] {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
  };
  const double before = cpu();
  const auto r = Call({"search", "--lowest", "--time", "0.2"}, line + "\n");
  const double used = cpu() - before;
  // The 0.2 s limit plus 1.5 s of allowance for reading, checking and page faults.
  EXPECT_LT(used, 0.2 + 1.5);
  ASSERT_EQ(r[0], "0") << r[2];
  // Whatever was found in the time must still be a member of the input line.
  EXPECT_TRUE(IsMember(line, r[1].substr(0, r[1].find('\t'))));
}

TEST(ExtremesCommand, PrintsBothExactMembers) {
  // Each line holds four fields: the lowest member, its low Tm, the highest member and its high
  // Tm, compared with FindExtremeMember under the SantaLucia method.
  const auto r = Call({"extremes", "--method", "santalucia", "wsnGAYttyI", "ACGT"});
  ASSERT_EQ(r[0], "0");
  std::istringstream lines(r[1]);
  std::string line;
  ReactionConditions c;
  c.method = TmMethod::SantaLucia;
  for (const std::string input : {"WSNGAYTTYI", "ACGT"}) {
    ASSERT_TRUE(std::getline(lines, line));
    const auto f = Fields(line);
    ASSERT_EQ(f.size(), 4u) << line;
    EXPECT_EQ(f[0], FindExtremeMember(input, SearchDirection::Lowest, c));
    EXPECT_EQ(f[2], FindExtremeMember(input, SearchDirection::Highest, c));
    char low[32], high[32];
    std::snprintf(low, sizeof low, "%.3f", NearestNeighborTmLow(f[0], c));
    std::snprintf(high, sizeof high, "%.3f", NearestNeighborTmHigh(f[2], c));
    EXPECT_EQ(f[1], low);
    EXPECT_EQ(f[3], high);
  }
}

}  // namespace
}  // namespace quillabet::cli
