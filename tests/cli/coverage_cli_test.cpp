// quillabet-cli coverage: its lines against EMBOSS primersearch's stored
// amplimers, the file forms, the options that reshape the output, and the
// errors.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <thread>
#include <tuple>

#include "cli/io.h"
#include "core/sequence/number.h"
#include "core/sequence/sequence.h"
#include "tests/cli/run_cli.h"
#include "tests/support/gzip_writer.h"
#include "tests/support/test_data.h"

namespace quillabet {
namespace {

using cli::Result;
using cli::RunCommand;

// Splits text into lines and each line into tab-separated fields. Because getline stops at the
// final newline, output ending in '\n' gives no extra empty row, and an empty line gives a row
// with no fields.
std::vector<std::vector<std::string>> Rows(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    std::vector<std::string> fields;
    std::istringstream split(line);
    for (std::string f; std::getline(split, f, '\t');) fields.push_back(f);
    rows.push_back(fields);
  }
  return rows;
}

// Resolves a test-data name through TestDataFile and returns the path as a string, ready for use
// as a command argument.
std::string Data(const char* name) { return TestDataFile(name).string(); }

// Reads in binary mode so that gzip bytes and CR characters reach the command unchanged; a path
// that cannot be opened gives an empty string.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// One degenerate forward and reverse pair; kPair[2] and kPair[4] are the primers themselves, which
// later tests also write into primer files.
const std::vector<std::string> kPair = {"coverage", "--forward", "GAYTTYAARATHGGNGA", "--reverse",
                                        "GGCATYTCNCCDATYTT"};

// Takes args by value, so kPair and other bases stay unchanged from call to call.
std::vector<std::string> With(std::vector<std::string> args, const std::vector<std::string>& more) {
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

// primersearch's amplimers (its percentage of 10 is two mismatches in a
// 20-mer; it has no 3' rule and no length bound) are exactly the products.
TEST(CoverageCommand, ProductsAreThoseOfPrimersearch) {
  // Each stored row becomes a vector of fields. Comparing sets makes the check independent of line
  // order and of repeats.
  std::set<std::vector<std::string>> want;
  for (const auto& row : Rows(ReadFile(Data("coverage/primersearch.tsv")))) want.insert(row);
  ASSERT_GT(want.size(), 50u);
  // Both thread counts must yield the same product set.
  for (const char* threads : {"1", "2"}) {
    // --three-prime-exact 0 and a 100000 maximum length match primersearch's lack of a 3' rule and
    // of a length bound, as noted above the test.
    const Result r = RunCommand({"coverage", "--primers", Data("coverage/primersearch.pairs"),
                                 "--all-products", "--three-prime-exact", "0", "--max-length",
                                 "100000", "--threads", threads, Data("coverage/primersearch.fa")});
    ASSERT_EQ(r.status, 0) << r.err;
    std::set<std::vector<std::string>> got;
    for (const auto& f : Rows(r.out)) {
      // Every output line has 15 fields, whether or not it amplified.
      ASSERT_EQ(f.size(), 15u);
      // Only amplified lines are compared. Index 4 is taken before index 3 so that the tuple
      // follows the column order of the stored file.
      if (f[2] == "amplified") got.insert({f[0], f[1], f[4], f[3], f[5], f[6], f[7]});
    }
    EXPECT_EQ(got, want) << "--threads " << threads;
  }
}

// Each line's Tm is what `duplex --mode end1` gives for the best member and
// the target strand at its site; the site's mismatch positions and member
// counts follow from the worked example.
TEST(CoverageCommand, WorkedExampleLines) {
  // small.fa holds four records, and each gets exactly one line.
  const Result r = RunCommand(With(kPair, {Data("coverage/small.fa")}));
  ASSERT_EQ(r.status, 0) << r.err;
  const auto rows = Rows(r.out);
  ASSERT_EQ(rows.size(), 4u);
  // Columns 10 and 11 count matching members out of each primer's degeneracy. For
  // GAYTTYAARATHGGNGA that is 2*2*2*3*4 = 96; for GGCATYTCNCCDATYTT it is 2*4*3*2 = 48.
  // forward_only finds no product and has "-" in most columns.
  const std::vector<std::vector<std::string>> head = {
      {"pair", "exact", "amplified", "234", "41", "+", "0", "0", "-", "-", "15/96", "18/48"},
      {"pair", "minus", "amplified", "154", "13", "-", "1", "0", "14", "-", "6/96", "18/48"},
      {"pair", "forward_only", "none", "-", "-", "-", "0", "-", "-", "-", "-", "-"},
      {"pair", "rna", "amplified", "124", "31", "+", "0", "0", "-", "-", "15/96", "18/48"},
  };
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(std::vector<std::string>(rows[i].begin(), rows[i].begin() + 12), head[i]);
    // Column 14 is the product count: 0 for the unamplified record, 1 for the others.
    EXPECT_EQ(rows[i][14], head[i][2] == "none" ? "0" : "1");
  }
  // Without a product there is no Tm in columns 12 and 13.
  EXPECT_EQ(rows[2][12], "-");
  EXPECT_EQ(rows[2][13], "-");
  // The exact site of the first record: its best members are the site itself.
  const Result f = RunCommand(
      {"duplex", "--mode", "end1", "GACTTCAAGATCGGCGA", ReverseComplement("GACTTCAAGATCGGCGA")});
  // The same for the reverse primer, compared with column 13.
  const Result rv = RunCommand(
      {"duplex", "--mode", "end1", "GGCATCTCGCCGATCTT", ReverseComplement("GGCATCTCGCCGATCTT")});
  // duplex prints two decimals, coverage one.
  EXPECT_NEAR(std::stod(rows[0][12]), std::stod(Rows(f.out)[0][3]), 0.051);
  EXPECT_NEAR(std::stod(rows[0][13]), std::stod(Rows(rv.out)[0][3]), 0.051);
}

TEST(CoverageCommand, GzipFastqAndStandardInputReadAlike) {
  // The output for the uncompressed FASTA is the reference for every other input form.
  const std::string plain = RunCommand(With(kPair, {Data("coverage/small.fa")})).out;
  ASSERT_FALSE(plain.empty());
  // A gzip-compressed file and a FASTQ file must give the same bytes.
  for (const char* file : {"coverage/small.fa.gz", "coverage/small.fq"}) {
    const Result r = RunCommand(With(kPair, {Data(file)}));
    EXPECT_EQ(r.status, 0) << file << ": " << r.err;
    EXPECT_EQ(r.out, plain) << file;
  }
  // The same contents piped on standard input, once with no file argument and once as "-", which
  // both mean standard input.
  for (const char* file : {"coverage/small.fa", "coverage/small.fa.gz", "coverage/small.fq"}) {
    const Result r = RunCommand(kPair, ReadFile(Data(file)));
    EXPECT_EQ(r.out, plain) << file << " on standard input";
    const Result dash = RunCommand(With(kPair, {"-"}), ReadFile(Data(file)));
    EXPECT_EQ(dash.out, plain) << file << " as -";
  }
  // Two files: one after the other.
  const Result both =
      RunCommand(With(kPair, {Data("coverage/small.fq"), Data("coverage/small.fa.gz")}));
  // Files are read in argument order, so two copies concatenate the output.
  EXPECT_EQ(both.out, plain + plain);
}

// The summary and the product lines are re-derived from the per-target lines.
TEST(CoverageCommand, SummaryAndAllProductsAgreeWithTheTargetLines) {
  // Primers from the pairs file, products up to 1000 long, at most 3 mismatches and 1 exact base
  // at the 3' end.
  const std::vector<std::string> base = {"coverage",
                                         "--primers",
                                         Data("coverage/primersearch.pairs"),
                                         "--max-length",
                                         "1000",
                                         "--mismatches",
                                         "3",
                                         "--three-prime-exact",
                                         "1",
                                         Data("coverage/primersearch.fa")};
  // Without --summary or --all-products, each target gets one line per pair.
  const Result lines = RunCommand(base);
  ASSERT_EQ(lines.status, 0) << lines.err;
  // Per pair name: index 0 counts targets, 1 amplified targets, 2 lines whose forward field (6) is
  // not "-", and 3 lines whose reverse field (7) is not "-".
  std::map<std::string, std::vector<std::uint64_t>> counts;  // targets, amplified, F, R
  std::map<std::pair<std::string, std::string>, std::vector<std::string>> best;
  for (const auto& f : Rows(lines.out)) {
    auto& c = counts[f[0]];
    // resize(4) zero-fills a new entry and leaves an existing one as it is.
    c.resize(4);
    ++c[0];
    c[1] += f[2] == "amplified";
    c[2] += f[6] != "-";
    c[3] += f[7] != "-";
    // Keyed by pair and target name; in this mode there is one line per key, which the
    // all-products check treats as the best product.
    best[{f[0], f[1]}] = f;
  }
  const Result summary = RunCommand(With(base, {"--summary"}));
  ASSERT_EQ(summary.status, 0);
  std::ostringstream want;
  // One summary line per pair, in file order: name, targets, amplified, the amplified fraction
  // from FormatFixed to 4 places, then the forward and reverse counts.
  for (const char* pair : {"plain", "degenerate", "third"}) {
    const auto& c = counts[pair];
    want << pair << '\t' << c[0] << '\t' << c[1] << '\t'
         << FormatFixed(static_cast<double>(c[1]) / c[0], 4) << '\t' << c[2] << '\t' << c[3]
         << '\n';
  }
  EXPECT_EQ(summary.out, want.str());

  const Result all = RunCommand(With(base, {"--all-products"}));
  ASSERT_EQ(all.status, 0);
  // Counts the --all-products lines for each pair and target.
  std::map<std::pair<std::string, std::string>, std::size_t> seen;
  for (const auto& f : Rows(all.out)) {
    const auto key = std::make_pair(f[0], f[1]);
    ASSERT_TRUE(best.count(key));
    // The post-increment is zero only on a key's first line, which must equal the single line
    // printed in default mode.
    if (seen[key]++ == 0) {
      EXPECT_EQ(f, best[key]) << "the first line is the best product";
    }
    // Every product line of a target repeats the same product count in field 14.
    EXPECT_EQ(f[14], best[key][14]);
  }
  // A target with no products still gets one line, hence max(products, 1).
  for (const auto& [key, row] : best) {
    const std::size_t products = std::stoul(row[14]);
    EXPECT_EQ(seen[key], std::max<std::size_t>(products, 1)) << key.first << " " << key.second;
  }
}

// Thirty copies of the same records, names included, so the output repeats in blocks of identical
// lines.
std::string ManyTargets() {
  const std::string fasta = ReadFile(Data("coverage/primersearch.fa"));
  std::string many;
  for (int copy = 0; copy < 30; ++copy) many += fasta;  // about 2.6 MB: several batches
  return many;
}

// Many batches on several threads still come out in input order, the same
// bytes for every number of threads.
TEST(CoverageCommand, ThreadsKeepInputOrder) {
  // The 2.6 MB input goes through standard input.
  const std::string many = ManyTargets();
  const std::vector<std::string> args = {"coverage", "--primers",
                                         Data("coverage/primersearch.pairs")};
  const Result one = RunCommand(With(args, {"--threads", "1"}), many);
  EXPECT_EQ(one.status, 0);
  // 30 copies times 60 targets times 3 pairs gives 5400 lines.
  EXPECT_EQ(Rows(one.out).size(), 30u * 60u * 3u);
  for (const char* threads : {"2", "3", "4"}) {
    const Result r = RunCommand(With(args, {"--threads", threads}), many);
    EXPECT_EQ(r.status, 0);
    // Comparing with == inside EXPECT_TRUE keeps a failure from printing megabytes of output.
    EXPECT_TRUE(r.out == one.out) << "--threads " << threads;
  }
}

// A .gz in the forms tools write (one member, several, bgzip, zeros after the
// last member) gives the plain file's output byte for byte.
TEST(CoverageCommand, GzipFormsGiveThePlainFilesOutput) {
  const std::string many = ManyTargets();
  // The process id in the directory name keeps test runs that happen at the same time from sharing
  // files.
  const std::string dir =
      (std::filesystem::temp_directory_path() / ("coverage_gzip_" + std::to_string(getpid())))
          .string();
  std::filesystem::create_directories(dir);
  const std::vector<std::string> args = {"coverage", "--primers",
                                         Data("coverage/primersearch.pairs")};
  // The plain file's output is the reference that each compressed form must match byte for byte.
  std::ofstream(dir + "/plain.fa", std::ios::binary) << many;
  const Result plain = RunCommand(With(args, {dir + "/plain.fa"}));
  ASSERT_EQ(plain.status, 0) << plain.err;
  // Four encodings built by the test helpers. GzipMembers takes 300000 as its second argument. The
  // last form is one member followed by 4096 zero bytes.
  const std::pair<const char*, std::string> forms[] = {
      {"one.fa.gz", GzipMember(many)},
      {"members.fa.gz", GzipMembers(many, 300000)},
      {"bgzip.fa.gz", Bgzip(many)},
      {"zeros.fa.gz", GzipMember(many) + std::string(4096, '\0')},
  };
  for (const auto& [name, bytes] : forms) {
    std::ofstream(dir + "/" + name, std::ios::binary) << bytes;
    for (const char* threads : {"1", "2"}) {
      // Each form is read with one and with two threads.
      const Result r = RunCommand(With(args, {"--threads", threads, dir + "/" + name}));
      EXPECT_EQ(r.status, 0) << name << ": " << r.err;
      EXPECT_TRUE(r.out == plain.out) << name << ", --threads " << threads;
    }
  }
  std::filesystem::remove_all(dir);
}

// Lines ended by a lone CR are lines, as LF and CR LF end them.
TEST(CoverageCommand, LoneCrEndsLines) {
  // A site for the forward primer, 50 A's, then a site for the reverse primer: 14 + 50 + 16 = 80
  // letters.
  const std::string s = "GATTTCAAGATAGG" + std::string(50, 'A') + "TTGATTTCAAGATTGG";
  const std::vector<std::string> args = {"coverage", "--forward", "GAYTTYAARATHGG", "--reverse",
                                         "CCDATYTTRAARTCNN"};
  // LF endings give the reference, and the first record must amplify so that the comparison is
  // meaningful.
  const Result lf = RunCommand(args, ">t1\n" + s + "\n>t2\n" + s + "\n");
  ASSERT_EQ(lf.status, 0);
  const auto rows = Rows(lf.out);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0][2], "amplified");
  // A lone CR and CR LF must give the LF output byte for byte.
  for (const std::string end : {"\r", "\r\n"}) {
    const Result r = RunCommand(args, ">t1" + end + s + end + ">t2" + end + s + end);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, lf.out);
  }
}

TEST(CoverageCommand, PrimerFilesTakeCommentsBlankLinesAndTabs) {
  // The process id keeps the temporary pairs file apart from other runs.
  const std::string path =
      (std::filesystem::temp_directory_path() / ("coverage_pairs_" + std::to_string(getpid())))
          .string();
  // A comment line, a blank line, leading spaces, a tab, runs of spaces and a trailing comment
  // around kPair's two primers, under the name "mine".
  std::ofstream(path) << "# name forward reverse\n\n  mine \t GAYTTYAARATHGGNGA   "
                         "GGCATYTCNCCDATYTT # the README pair\n";
  const Result r = RunCommand({"coverage", "--primers", path, Data("coverage/small.fa")});
  const Result pair = RunCommand(With(kPair, {Data("coverage/small.fa")}));
  std::filesystem::remove(path);
  EXPECT_EQ(r.status, 0) << r.err;
  std::string renamed;
  // The expected output is kPair's output with column 0 renamed to "mine" and the fields joined
  // again with tabs.
  for (auto row : Rows(pair.out)) {
    row[0] = "mine";
    for (std::size_t i = 0; i < row.size(); ++i) renamed += (i ? "\t" : "") + row[i];
    renamed += '\n';
  }
  EXPECT_EQ(r.out, renamed);
}

// As primersearch reads its primer files (checked with EMBOSS 6.6): "#" is a
// comment only at the start of a line, so a name may hold one; words after
// the third are ignored; a line ending in ".." gives no pair, which is said.
TEST(CoverageCommand, PrimerFilesAreReadAsPrimersearchReadsThem) {
  const std::string path =
      (std::filesystem::temp_directory_path() / ("coverage_ps_" + std::to_string(getpid())))
          .string();
  const std::string f = kPair[2], r = kPair[4];
  std::ofstream(path) << "# name forward reverse\n"
                      << "pair#1 " << f << " " << r << "\n"
                      << "pair2 " << f << " " << r << " from the 2019 paper # note\n"
                      << "pair3 " << f << " " << r << " ..\n"
                      << "pair4\t" << f << "\t" << r << "\r\n";
  const Result got = RunCommand({"coverage", "--primers", path, Data("coverage/small.fa")});
  const Result pair = RunCommand(With(kPair, {Data("coverage/small.fa")}));
  std::filesystem::remove(path);
  // Refusing the ".." line prints a message but leaves the status at 0.
  EXPECT_EQ(got.status, 0) << got.err;
  EXPECT_EQ(got.err, "quillabet-cli: --primers " + path +
                         " line 4: ends with \"..\", from which primersearch reads no primer "
                         "pair; skipped\n");
  std::string expected;
  // kPair's rows repeated under each accepted name, in name order.
  for (const char* name : {"pair#1", "pair2", "pair4"}) {
    for (auto row : Rows(pair.out)) {
      row[0] = name;
      for (std::size_t i = 0; i < row.size(); ++i) expected += (i ? "\t" : "") + row[i];
      expected += '\n';
    }
  }
  // Pairs are written target by target: sort both ways alike.
  const auto sorted = [](const std::string& text) {
    auto rows = Rows(text);
    std::sort(rows.begin(), rows.end());
    return rows;
  };
  EXPECT_EQ(sorted(got.out), sorted(expected));
}

// A record holding a letter that is not a code, a FASTQ record without its '+'
// line or with a quality of another length: each is named on one line and
// skipped, and the records after it are answered (status 1).
TEST(CoverageCommand, ASkippedRecordIsNamedAndTheOthersAnswered) {
  // Each case gives the input, the record names of the answered lines in order, and the exact
  // error text. The record named "bad x" is reported as "bad". Its two lines are joined before
  // counting, so in "ACGGTC" + "AAJAACAATGC" the 'J' falls at position 9.
  const struct {
    std::string input;
    std::vector<std::string> answered;
    std::string err;
  } cases[] = {
      {">good\nACGGTCAAAACAATGC\n>bad x\nACGGTC\nAAJAACAATGC\n>after\nACGT\n",
       {"good", "after"},
       "quillabet-cli: record bad (line 3): 'J' at position 9 is not a nucleotide code; "
       "skipped\n"},
      {"@short\nACGGTCAAAACAATGC\n+\nIIII\n@nosign\nACGGTCAAAACAATGC\n"
       "@good\nACGGTCAAAACAATGC\n+\nIIIIIIIIIIIIIIII\n",
       {"good"},
       "quillabet-cli: record short (line 1): the FASTQ record has 4 quality letters for 16 "
       "bases; skipped\n"
       "quillabet-cli: record nosign (line 5): the FASTQ record has no '+' line; skipped\n"},
  };
  for (const auto& c : cases) {
    // ACGGTCAAAACAATGC starts with ACGGTC and ends with CAATGC, the reverse complement of GCATTG,
    // so a complete record amplifies. "after" (ACGT) still gets a line.
    const Result r =
        RunCommand({"coverage", "--forward", "ACGGTC", "--reverse", "GCATTG", "-"}, c.input);
    EXPECT_EQ(r.status, 1);
    std::vector<std::string> answered;
    // Field 1 of each line is the record's name.
    for (const auto& row : Rows(r.out)) answered.push_back(row[1]);
    EXPECT_EQ(answered, c.answered);
    EXPECT_EQ(r.err, c.err);
  }
}

TEST(CoverageCommand, MisuseIsOneLineAndStatusTwo) {
  const std::string pairs = Data("coverage/primersearch.pairs");
  // Covers a missing reverse primer, a gap or a non-code letter in a primer, both --forward and
  // --primers given, a missing or wrong primer file, mismatches that are negative or fractional, a
  // minimum above the maximum, zero threads, and --summary with --all-products.
  const std::vector<std::vector<std::string>> cases = {
      {"coverage"},
      {"coverage", "--forward", "ACGT"},
      {"coverage", "--forward", "AC-GT", "--reverse", "ACGT"},
      {"coverage", "--forward", "ACGT", "--reverse", "ACXT"},
      {"coverage", "--forward", "ACGT", "--reverse", "ACGT", "--primers", pairs},
      {"coverage", "--primers", "/nonexistent/pairs"},
      {"coverage", "--primers", Data("coverage/small.fa")},
      {"coverage", "--forward", "ACGT", "--reverse", "ACGT", "--mismatches", "-1"},
      {"coverage", "--forward", "ACGT", "--reverse", "ACGT", "--mismatches", "1.5"},
      {"coverage", "--forward", "ACGT", "--reverse", "ACGT", "--min-length", "10", "--max-length",
       "9"},
      {"coverage", "--forward", "ACGT", "--reverse", "ACGT", "--threads", "0"},
      {"coverage", "--forward", "ACGT", "--reverse", "ACGT", "--summary", "--all-products"},
  };
  for (const auto& args : cases) {
    // A small FASTA on standard input makes sure the failure comes from the arguments and not from
    // a lack of targets.
    const Result r = RunCommand(args, ">t\nACGT\n");
    std::string shown;
    for (const auto& a : args) shown += a + " ";
    EXPECT_TRUE(cli::IsOneLineUsageError(r)) << shown << "-> " << r.status << " " << r.err;
  }
}

TEST(CoverageCommand, UnreadableTargetsEndTheRunWithStatusOne) {
  // A missing file, a bare sequence line with no FASTA or FASTQ header, and 12 bytes whose error
  // must mention gzip: each ends the run.
  const struct {
    std::vector<std::string> files;
    std::string input;
    std::string message;
  } cases[] = {
      {{"/nonexistent/targets.fa"}, "", "cannot open /nonexistent/targets.fa"},
      {{"-"}, "ACGT\n", "not FASTA or FASTQ"},
      {{"-"}, std::string("\x1f\x8b\x08\x00garbage", 12), "gzip"},
  };
  for (const auto& c : cases) {
    const Result r = RunCommand(With(kPair, c.files), c.input);
    EXPECT_EQ(r.status, 1) << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    // The error is exactly one line, with its only newline at the end.
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
  }
}

// As cat and grep do: a file that cannot be read gets its line, the files
// after it are still read, and the run ends with status 1.
TEST(CoverageCommand, AnUnreadableFileDoesNotStopTheOthers) {
  // a is plain FASTA. b is compressed by the system gzip tool, which must exit with 0. damaged
  // holds the same 12 bytes as above.
  const std::string dir = ::testing::TempDir();
  const std::string a = dir + "/coverage_a.fa", b = dir + "/coverage_b.fa.gz",
                    damaged = dir + "/coverage_damaged.gz";
  std::ofstream(a) << ">a\nACGGTCAAAACAATGC\n";
  {
    // The inner scope closes the stream so that the file is complete before gzip reads it.
    std::ofstream plain(dir + "/coverage_b.fa");
    plain << ">b\nACGGTCTTTTCAATGC\n";
  }
  ASSERT_EQ(std::system(("gzip -c " + dir + "/coverage_b.fa > " + b).c_str()), 0);
  std::ofstream(damaged, std::ios::binary) << std::string("\x1f\x8b\x08\x00garbage", 12);
  const std::vector<std::string> pair = {"coverage", "--forward", "ACGGTC", "--reverse", "GCATTG"};
  // The output for a and b alone is the reference that every run with a bad file between them must
  // reproduce.
  const std::string whole = RunCommand(With(pair, {a, b})).out;
  ASSERT_EQ(whole.substr(0, 16), "pair\ta\tamplified");
  // A missing path, a directory and damaged gzip, each placed between a and b.
  for (const std::string& bad : {dir + "/missing.fa", dir, damaged}) {
    SCOPED_TRACE(bad);
    for (const char* threads : {"1", "2"}) {
      const Result r = RunCommand(With(With(pair, {"--threads", threads}), {a, bad, b}));
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.out, whole);
      EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
      // The error line names the file that could not be read.
      EXPECT_NE(r.err.find(bad), std::string::npos) << r.err;
    }
  }
}

TEST(CoverageCommand, EachTargetIsAnsweredBeforeTheNextArrives) {
  // PipedRun keeps standard input open, so the command sees b's header but not yet its sequence.
  cli::PipedRun run({"coverage", "--forward", "ACGGTC", "--reverse", "GCATTG", "--threads", "2"});
  run.Send(">a\nACGGTCAAAACAATGC\n>b\n");
  // a's line must already be readable while b is incomplete, so answers are not held back until
  // the input ends.
  EXPECT_EQ(run.Read(17).substr(0, 17), "pair\ta\tamplified\t");
  run.Send("TTTT\n");
  // Finish ends the input and returns the exit status, after which b's TTTT gets its "none" line.
  EXPECT_EQ(run.Finish(), 0);
  EXPECT_EQ(run.Read(12).substr(0, 12), "pair\tb\tnone\t");
}

}  // namespace
}  // namespace quillabet
