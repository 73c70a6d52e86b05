#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "run_cli.h"
#include "core/thermo/thermo.h"

namespace quillabet::cli {
namespace {

TEST(ThermoCommands, Nn) {
  EXPECT_EQ(RunCommand({"nn", "ACGT", "aia", "CCIGGIAAIGA"}).out,
            "-22.80\t-65.20\n3.80\t3.20\n-35.10\t-103.90\n");
  EXPECT_EQ(RunCommand({"nn", "--set", "high", "AIA", "CCIGGIAAIGA"}).out,
            "0.70\t-6.60\n-60.80\t-171.90\n");
  // Keeping the erroneous parameters: AI adds +0.49 in the Low set.
  EXPECT_EQ(RunCommand({"nn", "--include-erroneous", "AIA"}).out, "4.29\t3.20\n");
  EXPECT_EQ(RunCommand({"nn", "S", "A", "-"}).out, "0.00\t-1.40\n4.60\t8.20\n0.00\t-1.40\n");
}

TEST(ThermoCommands, Tm) {
  const Result r = RunCommand({"tm", "gcgcattagccgatcgatta", "CCIGGIAAIGATTAC"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out,
            "GCGCATTAGCCGATCGATTA\t52.978\t52.978\nCCIGGIAAIGATTAC\t3.605\t23.156\n");
  EXPECT_EQ(RunCommand({"tm", "--method", "santalucia", "--application", "hybridization",
                        "GCGCATTAGCCGATCGATTA"})
                .out,
            "GCGCATTAGCCGATCGATTA\t61.631\t61.631\n");
  EXPECT_EQ(RunCommand({"tm", "--divalent", "0.5", "GCGCATTAGCCGATCGATTA"}).out,
            "GCGCATTAGCCGATCGATTA\t45.512\t45.512\n");
  EXPECT_EQ(RunCommand({"tm", "--primer=0", "GCGCATTAGCCGATCGATTA"}).out,
            "GCGCATTAGCCGATCGATTA\t0.000\t0.000\n");
  // Sequences from standard input, blank lines skipped; FASTA records joined.
  EXPECT_EQ(RunCommand({"tm"}, "ACGTAC\n\n>x\nGCGCATTAGC\nCGATCGATTA\n").out,
            "ACGTAC\t-18.372\t-18.372\nGCGCATTAGCCGATCGATTA\t52.978\t52.978\n");
}

TEST(ThermoCommands, Report) {
  std::string gc40;
  for (int i = 0; i < 20; ++i) gc40 += "GC";
  EXPECT_EQ(RunCommand({"report", "GCGCATTAGCCGATCGATTA", "acgtac", "CCIGGIAAIGATTAC"}).out,
            "Tm 53C(Nearest Neighbor); 20nt\tblack\n"
            "Tm 18C(Wallace);-18.4C(Nearest Neighbor); 6nt\tred\n"
            "Tm 36C(Wallace); 3.6C(Nearest Neighbor); 15nt\tred\n");
  EXPECT_EQ(RunCommand({"report", "--kind", "highest", "CCIGGIAAIGATTAC", gc40}).out,
            "Tm 23.2C(Nearest Neighbor); 15nt\tblack\n"
            "Tm 95.6C(GCcontent); 91.4C(Nearest Neighbor); 40nt\tred\n");
}

TEST(ThermoCommands, Ta) {
  const std::string f = "GCGCATTAGCCGATCGATTA", r = "TTAGGCATCCGATAGCTAAC";
  EXPECT_EQ(RunCommand({"ta", f, r}).out, "Ta= 44.7 - 80.8 C\n");
  EXPECT_EQ(RunCommand({"ta", "--length", "40", f, r}).out, "Ta= 51 - 51 C\n");
  EXPECT_EQ(RunCommand({"ta", "--method", "rychlik"}, f + "\t" + r + "\n\n" + f + "\n").out,
            "Ta= 46.7 - 82.9 C\n\n");
  // Lengths far beyond anything that could be built answer at once.
  for (const char* length : {"1e9", "1e300"}) {
    const Result big = RunCommand({"ta", "--length", length, f, r});
    EXPECT_EQ(big.status, 0) << length;
    EXPECT_EQ(big.out.substr(0, 4), "Ta= ") << length;
  }
  EXPECT_EQ(RunCommand({"ta", f, r, "ACGT"}).status, 2);
}

TEST(ThermoCommands, UsageErrorsNameTheWord) {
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
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"}) {
    if (std::setlocale(LC_ALL, name)) return true;
  }
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "comma.src") << "LC_NUMERIC\ndecimal_point \",\"\nthousands_sep \".\"\n"
                                         "grouping 3\nEND LC_NUMERIC\n";
  const std::string command = "localedef -c -i '" + (folder / "comma.src").string() +
                              "' -f ANSI_X3.4-1968 '" + (folder / "comma").string() +
                              "' >/dev/null 2>&1";
  [[maybe_unused]] const int status = std::system(command.c_str());  // warnings exit 1
  setenv("LOCPATH", folder.c_str(), 1);
  return std::setlocale(LC_NUMERIC, "comma") != nullptr;
}

TEST(ThermoCommands, NumbersIgnoreTheCLocale) {
  const std::string saved = std::setlocale(LC_ALL, nullptr);
  const auto folder = std::filesystem::temp_directory_path() /
                      ("quillabet-locale-" + std::to_string(getpid()));
  const bool comma = UseCommaLocale(folder);
  char printed[16];
  std::snprintf(printed, sizeof printed, "%.1f", 62.34);  // what a locale-bound writer gives
  const std::string temperature = FormatTemperature(62.34);
  const std::string report = FormatTmReport("CCIGGIAAIGATTAC", TmKind::Lowest, {}).text;
  const std::string caption = AnnealingTemperatureCaption(
      "GCGCATTAGCCGATCGATTA", "TTAGGCATCCGATAGCTAAC", 500, {}).value_or("");
  const Result tm = RunCommand({"tm", "--monovalent", "50.5", "GCGCATTAGCCGATCGATTA"});
  const Result nn = RunCommand({"nn", "AIA"});
  std::setlocale(LC_ALL, saved.c_str());
  unsetenv("LOCPATH");
  std::filesystem::remove_all(folder);
  if (!comma) GTEST_SKIP() << "no locale with a decimal comma could be set";
  ASSERT_STREQ(printed, "62,3");

  EXPECT_EQ(temperature, " 62.3");
  EXPECT_EQ(report, "Tm 36C(Wallace); 3.6C(Nearest Neighbor); 15nt");
  EXPECT_EQ(caption, "Ta= 44.7 - 80.8 C");
  EXPECT_EQ(tm.out, "GCGCATTAGCCGATCGATTA\t52.999\t52.999\n");  // 50.5 read with a point
  EXPECT_EQ(nn.out, "3.80\t3.20\n");
}

}  // namespace
}  // namespace quillabet::cli
