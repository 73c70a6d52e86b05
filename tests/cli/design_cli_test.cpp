/*
 * Covers two commands: order, which turns named primer records into CSV ordering rows, and design,
 * which prints the stored keys of design files followed by values computed from them. The
 * DesignCommand fixture writes files under the test temp directory and splits a printed design
 * back into a key-to-value map. Computed design values are checked against the output of the
 * commands that produce them under the same conditions. The last tests check that control bytes
 * are escaped in rows, values and messages, and that a bad file costs one error line while the
 * rest still print.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/design/design.h"
#include "run_cli.h"

namespace quillabet::cli {
namespace {

// Each case is the arguments, standard input, the expected CSV and the exit status.
TEST(OrderCommand, WritesOneCsvRowPerRecordAfterTheHeader) {
  struct Case {
    std::vector<std::string> args;
    std::string input, out;
    int status;
  };
  const std::vector<Case> cases = {
      {{"order"},
       "F1\tIAYTTYAAR-ATHGG\nR1\tCCDATYTTRAIRTCNI\n",
       "Name,Sequence,Scale,Purification\nF1,/5deoxyI/AYTTYAARATHGG,25nm,STD\n"
       "R1,CCDATYTTRA/ideoxyI/RTCN/3deoxyI/,25nm,STD\n",
       0},
      {{"order", "--scale", "100nm", "--purification", "HPLC"},
       ">fwd forward primer\nGAYTTY\nAARATHGG\n>rev\nccdatyttraartcnn\n",
       "Name,Sequence,Scale,Purification\nfwd,GAYTTYAARATHGG,100nm,HPLC\n"
       "rev,CCDATYTTRAARTCNN,100nm,HPLC\n",
       0},
      {{"order"}, "a,b\tACGT\n", "Name,Sequence,Scale,Purification\n\"a,b\",ACGT,25nm,STD\n", 0},
      // Refused records leave the others.
      {{"order"},
       "ACGT\nok\tACGT\nbad\tACXT\nempty\t--\n",
       "Name,Sequence,Scale,Purification\nok,ACGT,25nm,STD\n",
       1},
      {{"order"}, "", "Name,Sequence,Scale,Purification\n", 0},
  };
  for (const Case& c : cases) {
    const Result r = RunCommand(c.args, c.input);
    EXPECT_EQ(r.out, c.out) << c.input;
    EXPECT_EQ(r.status, c.status) << c.input << r.err;
  }
  // The refusals name the nameless line and the bad character.
  const Result refused = RunCommand({"order"}, "ACGT\nbad\tACXT\n");
  EXPECT_NE(refused.err.find("line 1: no name"), std::string::npos) << refused.err;
  EXPECT_NE(refused.err.find("'X'"), std::string::npos) << refused.err;
  // order takes its records only from standard input, and --scale needs a value.
  EXPECT_TRUE(IsOneLineUsageError(RunCommand({"order", "ACGT"})));
  EXPECT_TRUE(IsOneLineUsageError(RunCommand({"order", "--scale"})));
}

// The whole message of a refused order line, a NUL byte in the sequence or a
// control byte in the name notwithstanding.
TEST(OrderCommand, MessagesAndRowsShowControlBytesEscaped) {
  // The explicit length of 10 keeps the NUL inside the sequence. The message shows it as \x00.
  const Result nul = RunCommand({"order"}, std::string("bad\tAC\0GT\n", 10));
  EXPECT_EQ(nul.status, 1);
  EXPECT_NE(nul.err.find("'\\x00' is not a nucleotide code; skipped\n"), std::string::npos)
      << nul.err;
  // An escaped name is still accepted, so the status is 0 and the row carries the escaped text.
  const Result name = RunCommand({"order"}, ">a\x1b[2Jb\nACGT\n");
  EXPECT_EQ(name.status, 0);
  EXPECT_EQ(name.out, "Name,Sequence,Scale,Purification\na\\x1B[2Jb,ACGT,25nm,STD\n");
}

class DesignCommand : public testing::Test {
 protected:
  // Writes text in binary under a fixed prefix in the test temp directory and returns the path;
  // the same name overwrites the earlier file.
  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = testing::TempDir() + "/quillabet-design-" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  // KEY -> VALUE of one printed design.
  static std::map<std::string, std::string> Values(const std::string& block) {
    std::map<std::string, std::string> values;
    std::size_t at = 0;
    while (at < block.size()) {
      const std::size_t end = block.find('\n', at);
      const std::string line = block.substr(at, end - at);
      const std::size_t tab = line.find('\t');
      EXPECT_NE(tab, std::string::npos) << line;
      EXPECT_EQ(values.count(line.substr(0, tab)), 0u) << line;
      values[line.substr(0, tab)] = line.substr(tab + 1);
      at = end + 1;
    }
    return values;
  }
};

TEST_F(DesignCommand, PrintsStoredKeysThenComputedValues) {
  Design d;
  d.forward = "GAYTTYAARATHGG";
  d.reverse = "CCDATYTTRAARTCNN";
  // A newline, a tab and a backslash, which the output must escape as \n, \t and \\.
  d.notes = "two\nlines\twith a tab \\";
  d.method = TmMethod::SantaLucia;
  d.monovalent = "100";
  d.results[0] = "GCGCATTAGCCGATCGATTA";
  d.results[2] = "TTAGGCATCCGATAGCTAAC";
  const std::string full = Write("full.quillabet", WriteDesign(d));
  const std::string primersOnly =
      Write("primers.quillabet", R"({"forward": "ACGTACGTACGTACGTAC"})");
  const Result r = RunCommand({"design", full, primersOnly});
  ASSERT_EQ(r.status, 0) << r.err;
  // Two designs print as two blocks with one blank line between them, and the output is split
  // there.
  const std::size_t blank = r.out.find("\n\n");
  ASSERT_NE(blank, std::string::npos);
  const auto one = Values(r.out.substr(0, blank + 1));
  const auto two = Values(r.out.substr(blank + 2));

  // Every stored key, with the file's values.
  for (const auto& [key, value] : DesignKeyValues(d)) {
    ASSERT_EQ(one.count(key), 1u) << key;
    if (key != "notes") {
      EXPECT_EQ(one.at(key), value) << key;
    }
  }
  EXPECT_EQ(one.at("notes"), "two\\nlines\\twith a tab \\\\");
  EXPECT_EQ(one.at("format"), "quillabet-design");
  EXPECT_EQ(two.at("forward"), "ACGTACGTACGTACGTAC");
  // The primers-only file reports the default method as "original".
  EXPECT_EQ(two.at("method"), "original");

  // The computed values are those of the commands that compute them, under
  // the design's own conditions.
  const auto fields = [](const std::vector<std::string>& args) {
    std::vector<std::string> fields;
    std::string line = RunCommand(args).out;
    line.pop_back();
    for (std::size_t at = 0;;) {
      const std::size_t tab = line.find('\t', at);
      fields.push_back(line.substr(at, tab - at));
      if (tab == std::string::npos) return fields;
      at = tab + 1;
    }
  };
  // Fields 1 and 3 of extremes are the lowest and highest Tm, under the design's SantaLucia method
  // and 100 monovalent.
  for (const auto& [primer, side] : {std::pair{d.forward, "forward"}, {d.reverse, "reverse"}}) {
    const auto extremes =
        fields({"extremes", "--method", "santalucia", "--monovalent", "100", primer});
    EXPECT_EQ(one.at(std::string(side) + "_tm_lowest"), extremes[1]);
    EXPECT_EQ(one.at(std::string(side) + "_tm_highest"), extremes[3]);
  }
  // GAYTTYAARATHGG gives 2*2*2*3 = 24. CCDATYTTRAARTCNN gives 3*2*2*2*4*4 = 384.
  EXPECT_EQ(one.at("forward_degeneracy"), "24");
  EXPECT_EQ(one.at("reverse_degeneracy"), "384");
  // ta_range is ta's first field for the two stored result sequences.
  EXPECT_EQ(one.at("ta_range"), fields({"ta", "--method", "santalucia", "--monovalent", "100",
                                        d.results[0], d.results[2]})[0]);
  // An exact forward primer has one member, so its lowest and highest Tm are both tm's value. With
  // no reverse primer and no results, those values are empty.
  EXPECT_EQ(two.at("forward_degeneracy"), "1");
  EXPECT_EQ(two.at("forward_tm_lowest"), two.at("forward_tm_highest"));
  EXPECT_EQ(two.at("forward_tm_lowest"), fields({"tm", "ACGTACGTACGTACGTAC"})[1]);
  EXPECT_EQ(two.at("reverse_tm_lowest"), "");
  EXPECT_EQ(two.at("ta_range"), "");
}

// Where ta, degeneracy or extremes print nothing for an input and say why,
// design prints "-" and the same reason, never a number.
TEST_F(DesignCommand, ValuesWithoutAResultSayWhyAsTheirCommandsDo) {
  // The reason a command gives on its error line.
  const auto why = [](const std::vector<std::string>& args) {
    const Result r = RunCommand(args);
    EXPECT_EQ(r.status, 1) << r.err;
    const std::size_t from = r.err.find(": ", std::string("quillabet-cli: ").size()) + 2;
    return "- (" + r.err.substr(from, r.err.find("; skipped") - from) + ")";
  };
  struct Case {
    std::string name;
    Design design;
    std::map<std::string, std::string> expected;
  };
  std::vector<Case> cases;
  {
    // Zero monovalent and divalent cations leave no Tm, but the degeneracy of 24 is still printed.
    Design d;  // no cations: no Tm at all
    d.forward = "GAYTTYAARATHGG";
    d.monovalent = "0";
    d.divalent = "0";
    d.results[0] = "GATTTCAAGATAGG";
    d.results[2] = "CCAATCTTGAAATC";
    const std::vector<std::string> none = {"--monovalent", "0", "--divalent", "0"};
    std::vector<std::string> ta = {"ta", d.results[0], d.results[2]};
    ta.insert(ta.end(), none.begin(), none.end());
    std::vector<std::string> extremes = {"extremes", d.forward};
    extremes.insert(extremes.end(), none.begin(), none.end());
    cases.push_back({"no-cations",
                     d,
                     {{"ta_range", why(ta)},
                      {"forward_tm_lowest", why(extremes)},
                      {"forward_tm_highest", why(extremes)},
                      {"forward_degeneracy", "24"}}});
  }
  {
    // One-letter result sequences are too short for ta, and design must give ta's reason.
    Design d;  // one-letter lowest-Tm fields: too short for a Tm
    d.results[0] = "A";
    d.results[2] = "C";
    cases.push_back({"one-letter", d, {{"ta_range", why({"ta", "A", "C"})}}});
  }
  {
    // A forward primer that is not nucleotide codes is checked in capitals. Because results[2] is
    // empty, ta gets an empty second sequence.
    Design d;  // not nucleotide codes
    d.forward = "hello world";
    d.results[0] = "GATTTCAAGATAGG";
    cases.push_back({"hello",
                     d,
                     {{"forward_degeneracy", why({"degeneracy", "HELLO WORLD"})},
                      {"forward_tm_lowest", why({"extremes", "HELLO WORLD"})},
                      {"ta_range", why({"ta", "GATTTCAAGATAGG", ""})}}});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Result r = RunCommand({"design", Write(c.name + ".quillabet", WriteDesign(c.design))});
    // Values without a result still leave design's status at 0.
    EXPECT_EQ(r.status, 0) << r.err;
    const auto values = Values(r.out);
    for (const auto& [key, value] : c.expected) {
      EXPECT_EQ(values.at(key), value) << key;
      // Anything starting with a dash must be longer than "- ()", so it carries a reason.
      if (value[0] == '-') {
        EXPECT_GT(value.size(), 4u) << key;  // a reason, not a bare dash
      }
    }
  }
}

// No raw control byte reaches the output or a message: a NUL or a line break
// in a value, a newline or escape in a file name.
TEST_F(DesignCommand, ControlBytesAreShownEscaped) {
  Design d;
  // Seven bytes, so the NUL and what follows it stay in the notes. The forward name holds a
  // newline, and the file name holds a newline and a control byte.
  d.notes = std::string("a\0b\x1b[2J", 7);
  d.forwardName = "F\nR";
  const std::string path = Write("odd\nname\x1b.quillabet", WriteDesign(d));
  const Result r = RunCommand({"design", path});
  ASSERT_EQ(r.status, 0) << r.err;
  // No raw NUL or 0x1B byte may appear anywhere in the output.
  EXPECT_EQ(r.out.find('\0'), std::string::npos);
  EXPECT_EQ(r.out.find('\x1b'), std::string::npos);
  const auto values = Values(r.out);
  EXPECT_EQ(values.at("notes"), "a\\x00b\\x1B[2J");
  EXPECT_EQ(values.at("forward_name"), "F\\nR");
  // A file holding only "{" and an absent path ending in a control byte give two error lines, each
  // with the name escaped.
  const std::string broken = Write("broken\n.quillabet", "{");
  const Result bad = RunCommand({"design", broken, testing::TempDir() + "/absent\x07"});
  EXPECT_EQ(bad.status, 1);
  EXPECT_EQ(std::count(bad.err.begin(), bad.err.end(), '\n'), 2) << bad.err;
  EXPECT_NE(bad.err.find("broken\\n.quillabet: not a design file"), std::string::npos) << bad.err;
  EXPECT_NE(bad.err.find("absent\\x07: cannot be read"), std::string::npos) << bad.err;
}

TEST_F(DesignCommand, ABadFileIsOneErrorLineAndTheOthersArePrinted) {
  // A good file, a version-99 file, a truncated JSON, a missing path, a directory and the good
  // file again: four error lines and status 1.
  const std::string good = Write("good.quillabet", R"({"forward": "ACGT"})");
  const std::string newer = Write("newer.quillabet", R"({"version": 99})");
  const std::string broken = Write("broken.quillabet", R"({"forward": "AC)");
  const Result r = RunCommand(
      {"design", newer, good, "/nonexistent/x.quillabet", broken, testing::TempDir(), good});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 4) << r.err;
  EXPECT_NE(r.err.find(newer + ": "), std::string::npos);
  EXPECT_NE(r.err.find("newer"), std::string::npos);
  EXPECT_NE(r.err.find("/nonexistent/x.quillabet: cannot be read"), std::string::npos);
  EXPECT_NE(r.err.find(broken + ": not a design file"), std::string::npos);
  // Both good copies, one blank line between them.
  const std::size_t blank = r.out.find("\n\n");
  ASSERT_NE(blank, std::string::npos);
  // The two good copies print identically, on either side of the blank line.
  EXPECT_EQ(r.out.substr(0, blank + 1), r.out.substr(blank + 2));
  // design with no file argument is a usage error.
  EXPECT_TRUE(IsOneLineUsageError(RunCommand({"design"})));
}

}  // namespace
}  // namespace quillabet::cli
