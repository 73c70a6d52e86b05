/*
 * Runs the thermodynamics commands (nn, tm, report, ta, extremes, search, profile) through
 * RunCommand, passing arguments and optional standard input, and compares the exact stdout, stderr
 * and exit status. In these expectations status 0 is success, 1 means a record was skipped for
 * having no Tm, and 2 is a usage error. Fields splits the first output line into tab fields so the
 * tm range can be checked against the members that extremes reports. UseCommaLocale switches the
 * process to a decimal-comma locale for the last test, which restores the locale and LOCPATH
 * before any assertion.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/thermo/thermo.h"
#include "run_cli.h"

namespace quillabet::cli {
namespace {

TEST(ThermoCommands, Nn) {
  // Each sequence argument gets its own line of two tab-separated numbers with two decimals, and
  // lowercase input is read like uppercase: "aia" gives the same 3.80 and 3.20 that "AIA" gives at
  // the end of the file.
  EXPECT_EQ(RunCommand({"nn", "ACGT", "aia", "CCIGGIAAIGA"}).out,
            "-22.80\t-65.20\n3.80\t3.20\n-35.10\t-103.90\n");
  // The high set changes AIA from 3.80/3.20 in the default set to 0.70/-6.60.
  EXPECT_EQ(RunCommand({"nn", "--set", "high", "AIA", "CCIGGIAAIGA"}).out,
            "0.70\t-6.60\n-60.80\t-171.90\n");
  // Keeping the erroneous parameters: AI adds +0.49 in the Low set.
  EXPECT_EQ(RunCommand({"nn", "--include-erroneous", "AIA"}).out, "4.29\t3.20\n");
  // Even a lone letter and "-" get their own line; "S" and "-" print the same pair.
  EXPECT_EQ(RunCommand({"nn", "S", "A", "-"}).out, "0.00\t-1.40\n4.60\t8.20\n0.00\t-1.40\n");
}

TEST(ThermoCommands, Tm) {
  // Each line holds the sequence in uppercase, then a low and a high Tm with three decimals. They
  // are equal for a plain sequence and differ once inosine is present (3.605 against 23.156).
  const Result r = RunCommand({"tm", "gcgcattagccgatcgatta", "CCIGGIAAIGATTAC"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "GCGCATTAGCCGATCGATTA\t52.978\t52.978\nCCIGGIAAIGATTAC\t3.605\t23.156\n");
  // Another equation and application move the same primer from 52.978 to 61.631.
  EXPECT_EQ(RunCommand({"tm", "--method", "santalucia", "--application", "hybridization",
                        "GCGCATTAGCCGATCGATTA"})
                .out,
            "GCGCATTAGCCGATCGATTA\t61.631\t61.631\n");
  // Divalent ions at 0.5 lower it to 45.512.
  EXPECT_EQ(RunCommand({"tm", "--divalent", "0.5", "GCGCATTAGCCGATCGATTA"}).out,
            "GCGCATTAGCCGATCGATTA\t45.512\t45.512\n");
  // Sequences from standard input, blank lines skipped; FASTA records joined.
  EXPECT_EQ(RunCommand({"tm"}, "ACGTAC\n\n>x\nGCGCATTAGC\nCGATCGATTA\n").out,
            "ACGTAC\t-18.372\t-18.372\nx\tGCGCATTAGCCGATCGATTA\t52.978\t52.978\n");
}

// Fields of one tab-separated result line.
std::vector<std::string> Fields(const std::string& line) {
  // The split stops at the first newline; with no newline, substr with npos keeps the whole
  // string. Empty input gives no fields.
  std::vector<std::string> fields;
  std::istringstream in(line.substr(0, line.find('\n')));
  for (std::string field; std::getline(in, field, '\t');) fields.push_back(field);
  return fields;
}

TEST(ThermoCommands, DegenerateTmIsTheRangeOfItsMembers) {
  // Degenerate codes give the lowest and highest member Tm as the two values.
  EXPECT_EQ(RunCommand({"tm", "GAYTTYAARATHGG"}).out, "GAYTTYAARATHGG\t23.542\t36.201\n");
  // Primers of random peptides, as a user builds them: the same Tm values as
  // the members that `extremes` finds, under either equation.
  std::mt19937 random(11);
  // The fixed seed 11 makes the peptides, and so the primers, the same on every run.
  const std::string aminoAcids = "ACDEFGHIKLMNPQRSTVWY";
  for (int i = 0; i < 30; ++i) {
    std::string peptide;
    // Peptides are 4 to 9 residues long (4 plus 0..5).
    for (int n = 4 + static_cast<int>(random() % 6); n > 0; --n) {
      peptide += aminoAcids[random() % aminoAcids.size()];
    }
    std::string primer = RunCommand({"revtrans", peptide}).out;
    // Drops revtrans's trailing newline so the primer is passed as a bare argument.
    primer.pop_back();
    for (const char* method : {"original", "santalucia"}) {
      const auto tm = Fields(RunCommand({"tm", "--method", method, primer}).out);
      const auto members = Fields(RunCommand({"extremes", "--method", method, primer}).out);
      // The sizes are asserted first so that the indexing below stays in range. tm gives sequence,
      // low, high; the extremes line has four fields, and the Tm values are in fields 1 and 3.
      ASSERT_EQ(tm.size(), 3u) << primer;
      ASSERT_EQ(members.size(), 4u) << primer;
      EXPECT_EQ(tm[1], members[1]) << primer << " " << method;
      EXPECT_EQ(tm[2], members[3]) << primer << " " << method;
    }
  }
}

// A negative concentration for any of the four options is a one-line usage error that names the
// option.
TEST(ThermoCommands, ConditionsStayWithinPhysics) {
  const std::string primer = "GCGCATTAGCCGATCGATTA";
  for (const char* option : {"--monovalent", "--divalent", "--dntp", "--primer"}) {
    const Result r = RunCommand({"tm", option, "-1", primer});
    EXPECT_TRUE(IsOneLineUsageError(r)) << option << " " << r.err;
    EXPECT_NE(r.err.find(option), std::string::npos) << r.err;
  }
  // Any number strtod reads, a value too small for a double being 0.
  EXPECT_EQ(RunCommand({"tm", "--primer", "1e-400", primer}).out,
            RunCommand({"tm", "--primer", "0", primer}).out);
  // The hexadecimal form is read too: 0x1.8p0 is 1 + 8/16 = 1.5.
  EXPECT_EQ(RunCommand({"tm", "--divalent", "0x1.8p0", primer}).out,
            RunCommand({"tm", "--divalent", "1.5", primer}).out);
  // Conditions that put a Tm below absolute zero: one line, no value.
  const std::string pair = primer + "\tTTAGGCATCCGATAGCTAAC";
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"tm"}, {"report"}, {"extremes"}, {"search", "--lowest", "--time", "0.05"}, {"ta"}}) {
    std::vector<std::string> full = args;
    // A primer concentration of 1e308 is used to push the Tm below absolute zero for every
    // command.
    full.insert(full.end(), {"--primer", "1e308"});
    const Result r = RunCommand(full, (args[0] == "ta" ? pair : primer) + "\n");
    EXPECT_EQ(r.status, 1) << args[0];
    EXPECT_EQ(r.out, "") << args[0];
    EXPECT_NE(r.err.find("absolute zero"), std::string::npos) << args[0] << ": " << r.err;
    // The first newline must be the last character, so the message is exactly one line.
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
  }
}

// No Tm is never a number: unusable conditions and a Tm at or below absolute
// zero skip the record with one line saying why, and the others go on.
TEST(ThermoCommands, NoTmSkipsTheRecordWithItsReason) {
  // Each command is tried with each unusable condition, on two records: a bare first line and a
  // FASTA record named "second".
  const std::string primer = "GCGCATTAGCCGATCGATTA", pair = primer + "\tTTAGGCATCCGATAGCTAAC";
  const std::vector<std::vector<std::string>> commands = {
      {"tm"},     {"extremes"}, {"profile"}, {"search", "--lowest", "--time", "0.05"},
      {"report"}, {"ta"}};
  const std::vector<std::vector<std::string>> unusable = {
      {"--primer", "0"}, {"--primer=1e-400"}, {"--monovalent", "0", "--divalent", "0"}};
  for (const auto& command : commands) {
    const std::string record = command[0] == "ta" ? pair : primer;
    for (const auto& conditions : unusable) {
      std::vector<std::string> args = command;
      args.insert(args.end(), conditions.begin(), conditions.end());
      const Result r = RunCommand(args, record + "\n>second\n" + record + "\n");
      EXPECT_EQ(r.status, 1) << command[0] << " " << conditions[0];
      EXPECT_EQ(r.out, "") << command[0] << " " << conditions[0];
      EXPECT_EQ(r.err,
                "quillabet-cli: line 1: no Tm: the conditions are unusable; skipped\n"
                "quillabet-cli: record second (line 2): no Tm: the conditions are unusable; "
                "skipped\n")
          << command[0] << " " << conditions[0];
    }
  }
  // A Tm at exactly absolute zero (a lone base under the third equation has
  // no enthalpy) is none either; the next record is still worked on.
  for (const auto& command : commands) {
    // ta needs a pair and is checked on its own after this loop.
    if (command[0] == "ta") continue;
    std::vector<std::string> args = command;
    args.insert(args.end(), {"--method", "santalucia"});
    const Result r = RunCommand(args, "S\n" + primer + "\n");
    EXPECT_EQ(r.status, 1) << command[0];
    // Exactly one stdout line, the primer's, shows that the second record is still worked on after
    // "S" is skipped.
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << command[0] << ": " << r.out;
    EXPECT_NE(r.err.find("line 1: no Tm: the equation gives no temperature above absolute zero"),
              std::string::npos)
        << command[0] << ": " << r.err;
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
  }
  const Result ta = RunCommand({"ta", "--method", "santalucia", "S", primer});
  EXPECT_EQ(ta.status, 1);
  EXPECT_NE(ta.err.find("absolute zero"), std::string::npos) << ta.err;
  // The window's own report keeps showing the equation's value.
  ReactionConditions santaLucia;
  santaLucia.method = TmMethod::SantaLucia;
  // The low-level function still returns kAbsoluteZero for "S", while MeltingTemperature gives no
  // value.
  EXPECT_EQ(NearestNeighborTmLow("S", santaLucia), kAbsoluteZero);
  EXPECT_FALSE(MeltingTemperature("S", InosineSet::Low, santaLucia));
}

TEST(ThermoCommands, Report) {
  std::string gc40;
  for (int i = 0; i < 20; ++i) gc40 += "GC";
  // Each line is the report text, a tab, then a colour; the 20-mer is black and the 6-mer and the
  // inosine 15-mer are red.
  EXPECT_EQ(RunCommand({"report", "GCGCATTAGCCGATCGATTA", "acgtac", "CCIGGIAAIGATTAC"}).out,
            "Tm 53C(Nearest Neighbor); 20nt\tblack\n"
            "Tm 18C(Wallace);-18.4C(Nearest Neighbor); 6nt\tred\n"
            "Tm 36C(Wallace); 3.6C(Nearest Neighbor); 15nt\tred\n");
  // highest reports 23.2, the rounded high value (23.156) that tm gives for the same primer. The
  // 40-mer of GC repeats is labelled GCcontent instead of Wallace.
  EXPECT_EQ(RunCommand({"report", "--kind", "highest", "CCIGGIAAIGATTAC", gc40}).out,
            "Tm 23.2C(Nearest Neighbor); 15nt\tblack\n"
            "Tm 95.6C(GCcontent); 91.4C(Nearest Neighbor); 40nt\tred\n");
}

TEST(ThermoCommands, Ta) {
  const std::string f = "GCGCATTAGCCGATCGATTA", r = "TTAGGCATCCGATAGCTAAC";
  EXPECT_EQ(RunCommand({"ta", f, r}).out, "Ta= 44.7 - 80.8 C\n");
  // A product length of 40 collapses the range to a single value, 51.
  EXPECT_EQ(RunCommand({"ta", "--length", "40", f, r}).out, "Ta= 51 - 51 C\n");
  // The pair can also come from standard input as one tab-separated line.
  EXPECT_EQ(RunCommand({"ta", "--method", "rychlik"}, f + "\t" + r + "\n").out,
            "Ta= 46.7 - 82.9 C\n");
  // Lengths far beyond anything that could be built answer at once.
  for (const char* length : {"1e9", "1e300"}) {
    const Result big = RunCommand({"ta", "--length", length, f, r});
    EXPECT_EQ(big.status, 0) << length;
    EXPECT_EQ(big.out.substr(0, 4), "Ta= ") << length;
  }
  // A third sequence is a usage error.
  EXPECT_EQ(RunCommand({"ta", f, r, "ACGT"}).status, 2);
}

TEST(ThermoCommands, UsageErrorsNameTheWord) {
  // Each case must end with status 2, empty stdout, and a one-line stderr that contains the
  // offending word.
  const struct {
    std::vector<std::string> args;
    const char* word;
  } cases[] = {
      {{"tm", "--temperature", "5", "ACGT"}, "--temperature"},
      {{"tm", "--method", "foo", "ACGT"}, "foo"},
      {{"report", "--monovalent", "abc", "ACGT"}, "abc"},
      {{"report", "--kind", "middle", "ACGT"}, "middle"},
      {{"nn", "--set", "medium", "ACGT"}, "medium"},
      {{"nn", "--method", "original", "ACGT"}, "--method"},
      {{"ta", "--length", "500bp", "ACGT", "ACGT"}, "500bp"},
      {{"ta", "--length", "1e400", "ACGT", "ACGT"}, "1e400"},
      {{"tm", "--primer"}, "--primer"},
  };
  // The cases cover an option tm does not take, --method given to nn, a value that is no number,
  // 1e400 (which overflows a double, unlike 1e-400 which reads as 0), and an option with no value.
  for (const auto& c : cases) {
    const Result r = RunCommand(c.args);
    EXPECT_EQ(r.status, 2) << c.word;
    EXPECT_EQ(r.out, "") << c.word;
    EXPECT_NE(r.err.find(c.word), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
  }
}

// Sets a C locale whose decimal point is a comma, as the window may get from
// the environment. When none is installed, builds a minimal one (numbers
// only) with localedef into `folder`. False when that fails too.
bool UseCommaLocale(const std::filesystem::path& folder) {
  // Any installed comma locale is used first, set for every category.
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"}) {
    if (std::setlocale(LC_ALL, name)) return true;
  }
  // Fallback: a locale source that defines only LC_NUMERIC, with a comma as the decimal point.
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "comma.src") << "LC_NUMERIC\ndecimal_point \",\"\nthousands_sep \".\"\n"
                                         "grouping 3\nEND LC_NUMERIC\n";
  // -c makes localedef write its output despite warnings. The character map is plain ASCII, since
  // only numbers are defined.
  const std::string command = "localedef -c -i '" + (folder / "comma.src").string() +
                              "' -f ANSI_X3.4-1968 '" + (folder / "comma").string() +
                              "' >/dev/null 2>&1";
  [[maybe_unused]] const int status = std::system(command.c_str());  // warnings exit 1
  // LOCPATH points setlocale at the compiled locale in the folder; it is unset again by the
  // caller.
  setenv("LOCPATH", folder.c_str(), 1);
  // Only LC_NUMERIC is set here, since the built locale defines nothing else.
  return std::setlocale(LC_NUMERIC, "comma") != nullptr;
}

TEST(ThermoCommands, NumbersIgnoreTheCLocale) {
  // The name is copied into a std::string because later setlocale calls may overwrite the buffer
  // setlocale returns.
  const std::string saved = std::setlocale(LC_ALL, nullptr);
  // The process id keeps concurrent runs from sharing a folder.
  const auto folder =
      std::filesystem::temp_directory_path() / ("quillabet-locale-" + std::to_string(getpid()));
  const bool comma = UseCommaLocale(folder);
  char printed[16];
  // This probe shows whether the comma locale is really in effect; it is asserted only after
  // cleanup.
  std::snprintf(printed, sizeof printed, "%.1f", 62.34);  // what a locale-bound writer gives
  // Every value is computed while the comma locale is active, before anything is restored.
  const std::string temperature = FormatTemperature(62.34);
  const std::string report = FormatTmReport("CCIGGIAAIGATTAC", TmKind::Lowest, {}).text;
  const std::string caption =
      AnnealingTemperatureCaption("GCGCATTAGCCGATCGATTA", "TTAGGCATCCGATAGCTAAC", 500, {})
          .value_or("");
  const Result tm = RunCommand({"tm", "--monovalent", "50.5", "GCGCATTAGCCGATCGATTA"});
  const Result nn = RunCommand({"nn", "AIA"});
  // The locale, LOCPATH and folder are all restored before any skip or assertion, so an early
  // return cannot leave later tests in the comma locale.
  std::setlocale(LC_ALL, saved.c_str());
  unsetenv("LOCPATH");
  std::filesystem::remove_all(folder);
  if (!comma) GTEST_SKIP() << "no locale with a decimal comma could be set";
  ASSERT_STREQ(printed, "62,3");

  // FormatTemperature pads to five characters, hence the leading space.
  EXPECT_EQ(temperature, " 62.3");
  EXPECT_EQ(report, "Tm 36C(Wallace); 3.6C(Nearest Neighbor); 15nt");
  EXPECT_EQ(caption, "Ta= 44.7 - 80.8 C");
  // A monovalent concentration of 50.5 moves the Tm from the default 52.978 to 52.999.
  EXPECT_EQ(tm.out, "GCGCATTAGCCGATCGATTA\t52.999\t52.999\n");  // 50.5 read with a point
  EXPECT_EQ(nn.out, "3.80\t3.20\n");
}

}  // namespace
}  // namespace quillabet::cli
