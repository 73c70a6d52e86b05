/*
 * Tests the pick command end to end. Each test writes alignments into a temporary folder, runs the
 * command through RunCommand or as a separate process, and checks its tab-separated rows, its
 * standard-error lines and its exit status. Scratch owns the folder, and PathFor points PATH at it
 * so that a scripted mafft placed there is found. Several tests recompute pick's Tm, dimer,
 * hairpin and GC columns by running tm, duplex and hairpin on the same primers, so those commands'
 * output formats are also relied on here.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>
#include <tuple>

#include "core/sequence/sequence.h"
#include "tests/cli/run_cli.h"
#include "tests/support/members.h"
#include "tests/support/test_data.h"

namespace quillabet::cli {
namespace {

namespace fs = std::filesystem;

// Splits at tabs with getline, so an empty line gives no fields and a trailing tab adds no empty
// last field.
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::istringstream in(line);
  for (std::string f; std::getline(in, f, '\t');) fields.push_back(f);
  return fields;
}

// One entry per newline-ended line; a final newline adds no empty entry.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

// A scratch folder with files, removed afterwards.
class Scratch {
 public:
  // mkdtemp fills in the XXXXXX of the local array in place, and the path is copied into dir_
  // before the array goes away.
  Scratch() {
    char name[] = "/tmp/quillabet-pick-XXXXXX";
    dir_ = mkdtemp(name);
  }
  // Removes the folder together with every file the test wrote into it.
  ~Scratch() { fs::remove_all(dir_); }
  // Replaces any file of the same name, which lets a test rewrite its mafft script between cases.
  // Mode 0755 makes a script runnable when it is found through PATH.
  std::string Write(const std::string& name, const std::string& text, bool executable = false) {
    const fs::path path = dir_ / name;
    std::ofstream(path, std::ios::binary) << text;
    if (executable) chmod(path.c_str(), 0755);
    return path.string();
  }
  const fs::path& Dir() const { return dir_; }

 private:
  fs::path dir_;
};

// PATH for the scope of one test.
class PathFor {
 public:
  // Keeps the previous PATH and puts it back on destruction; an unset PATH is restored as an empty
  // one.
  explicit PathFor(const std::string& path) : old_(std::getenv("PATH") ? std::getenv("PATH") : "") {
    setenv("PATH", path.c_str(), 1);
  }
  ~PathFor() { setenv("PATH", old_.c_str(), 1); }

 private:
  std::string old_;
};

// Twelve sequences, random everywhere but two conserved blocks at columns
// 51-80 and 301-330 (1-based).
std::string PlantedFamily() {
  // A fixed seed makes the family, and therefore the pairs picked from it, the same on every run.
  std::mt19937 rng(5);
  std::uniform_int_distribution<int> base(0, 3);
  std::string block1, block2;
  // The blocks are drawn once and shared by all twelve rows.
  for (int i = 0; i < 30; ++i) block1 += "ACGT"[base(rng)], block2 += "ACGT"[base(rng)];
  std::string text;
  for (int s = 0; s < 12; ++s) {
    std::string row;
    for (int c = 0; c < 400; ++c) row += "ACGT"[base(rng)];
    // Zero-based offsets 50 and 300, each 30 long, give the 1-based columns 51-80 and 301-330. The
    // other 340 columns are drawn afresh for each row.
    row.replace(50, 30, block1);
    row.replace(300, 30, block2);
    // Rows are named s0 to s11; later tests refer to s0 by name.
    text += ">s" + std::to_string(s) + "\n" + row + "\n";
  }
  return text;
}

TEST(PickCli, PlantedBlocksGiveTheTopPairAndEveryColumnChecksOut) {
  Scratch scratch;
  const std::string family = PlantedFamily();
  const std::string file = scratch.Write("family.fa", family);
  // --distance 1: the same two blocks give five pairs, slid by two or more.
  const Result r = RunCommand(
      {"pick", "--pairs", "5", "--distance", "1", "--tm", "40", "--tm-difference", "30", file});
  ASSERT_EQ(r.status, 0) << r.err;
  // The first standard-error line summarises the input, and "(detected)" marks a kind the program
  // found by itself.
  EXPECT_NE(r.err.find("FASTA, 12 sequences, 400 columns, nucleotide (detected)"),
            std::string::npos)
      << r.err;
  const auto lines = Lines(r.out);
  ASSERT_EQ(lines.size(), 5u);
  std::vector<std::string> rows;
  for (const std::string& l : Lines(family)) {
    // Header lines start with '>'; only the sequence rows are kept for the column checks.
    if (l[0] != '>') rows.push_back(l);
  }
  std::set<std::pair<std::string, std::string>> positions;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const auto f = Fields(lines[i]);
    // Every pair row has 30 fields; f[0] is the 1-based rank.
    ASSERT_EQ(f.size(), 30u) << lines[i];
    EXPECT_EQ(f[0], std::to_string(i + 1));
    const std::string forward = f[1], reverse = f[3];
    // f[2] is the forward primer's first column and f[4] the reverse primer's last column. f[5] is
    // the product length: for example, 51 and 330 give 330 - 51 + 1 = 280.
    const std::size_t fStart = std::stoul(f[2]), rStart = std::stoul(f[4]);
    // Both primers lie in the blocks, and every sequence holds them.
    EXPECT_GE(fStart, 51u);
    EXPECT_LE(fStart + forward.size() - 1, 80u);
    EXPECT_GE(rStart - reverse.size() + 1, 301u);
    EXPECT_LE(rStart, 330u);
    EXPECT_EQ(std::stoul(f[5]), rStart - fStart + 1);
    for (const std::string& row : rows) {
      EXPECT_EQ(row.substr(fStart - 1, forward.size()), forward);
      // The reverse primer's site starts at zero-based rStart minus its length, and the primer is
      // the reverse complement of that site in every row.
      EXPECT_EQ(row.substr(rStart - reverse.size(), reverse.size()), ReverseComplement(reverse));
    }
    // Fields 6 to 11 take fixed values when every row carries both blocks.
    EXPECT_EQ(std::vector<std::string>(f.begin() + 6, f.begin() + 12),
              (std::vector<std::string>{"12", "12", "12", "12", "1", "1"}));
    // The set rejects a repeated pair of start columns, so no two rows may share both positions.
    EXPECT_TRUE(positions.insert({f[2], f[4]}).second) << "a position pair twice";
    // The Tm and dimer columns equal what tm and duplex print.
    for (const auto& [primer, low, high] :
         {std::make_tuple(forward, f[12], f[13]), std::make_tuple(reverse, f[14], f[15])}) {
      // Columns 12-13 and 14-15 must equal fields 1 and 2 of tm's first line for that primer,
      // formatted with Fixed to one place.
      const auto tm = Fields(Lines(RunCommand({"tm", primer}).out).at(0));
      EXPECT_EQ(low, Fixed(std::stod(tm[1]), 1));
      EXPECT_EQ(high, Fixed(std::stod(tm[2]), 1));
    }
    // Starting at 0 means a positive free energy never raises the result. If the two self-dimers
    // and the cross-dimer are all positive, the expected column is Fixed(0, 2).
    double worst = 0;
    for (const auto& [a, b] : {std::make_pair(forward, forward), std::make_pair(reverse, reverse),
                               std::make_pair(forward, reverse)}) {
      worst = std::min(worst, std::stod(Fields(RunCommand({"duplex", a, b}).out)[0]));
    }
    EXPECT_EQ(f[16], Fixed(worst, 2));
    // Field 25 must read yes and fields 26 to 29 a dash each.
    EXPECT_EQ(f[25], "yes");
    EXPECT_EQ(std::vector<std::string>(f.begin() + 26, f.end()),
              (std::vector<std::string>{"-", "-", "-", "-"}));
    if (i > 0) {
      // Ties on coverage and degenerate positions go to the closer lowest
      // members.
      const auto g = Fields(lines[i - 1]);
      // Distance between the two primers' lower Tm columns. Rows must not get worse in rank order;
      // 0.1 covers the one-place rounding of each Tm.
      const auto difference = [](const std::vector<std::string>& x) {
        return std::abs(std::stod(x[12]) - std::stod(x[14]));
      };
      EXPECT_LE(difference(g), difference(f) + 0.1);
      // Distinct by the rule: not both sites within one column.
      const auto apart = [](const std::string& a, const std::string& b) {
        return std::abs(std::stol(a) - std::stol(b));
      };
      // Two pairs are too close only if both starts are within one column. For example, 52/330 and
      // 53/331 would clash, while 52/330 and 54/330 would not.
      EXPECT_FALSE(apart(f[2], g[2]) <= 1 && apart(f[4], g[4]) <= 1);
    }
  }
}

// Four rows of six columns in CLUSTAL form; b has A where the others have T, so column 4 becomes
// W.
TEST(PickCli, WindowsListTheBestPrimerOfEveryWindow) {
  Scratch scratch;
  const std::string file =
      scratch.Write("w.aln", "CLUSTAL W\n\na  ACGTAC\nb  ACGAAC\nc  ACGTAC\nd  AC-TAC\n");
  // --degeneracy 2 admits exactly that one W. Each window gives a forward row with its first
  // column and a reverse row with its last. Windows come in order of start and then length,
  // forward first. A length-6 window from column 2 would pass the sixth column, so none is listed.
  const Result r = RunCommand({"pick", "--windows", "--length", "5-6", "--degeneracy", "2",
                               "--slack", "0", "--plain-3prime", "0", file});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "forward\t1\t5\tACGWA\t2\t3\t4\n"
            "reverse\t5\t5\tTWCGT\t2\t3\t4\n"
            "forward\t1\t6\tACGWAC\t2\t3\t4\n"
            "reverse\t6\t6\tGTWCGT\t2\t3\t4\n"
            "forward\t2\t5\tCGWAC\t2\t3\t4\n"
            "reverse\t6\t5\tGTWCG\t2\t3\t4\n");
}

TEST(PickCli, PrimersTooShortForATmAreNotListed) {
  Scratch scratch;
  // Primers of one or two letters are too short for a Tm, so nothing is printed and the status is
  // still 0.
  const Result r = RunCommand({"pick", "--length", "1-2", "--product", "2-2", "--plain-3prime", "1",
                               scratch.Write("two.fa", ">a\nAC\n>b\nAC\n")});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "");
  // The note names the file and says why no pair is listed even though single windows match.
  EXPECT_NE(r.err.find("two.fa: no pair matches any of the 2 sequences, though a single window "
                       "matches 2"),
            std::string::npos)
      << r.err;
}

TEST(PickCli, UnalignedFastaGoesThroughMafft) {
  Scratch scratch;
  const std::string fasta = ">a\nACGTACGTTAGCATCGATCGGATCGA\n>b\nACGTACGTAGCATCGATCGGATCGA\n";
  // The name begins with '-', so the command line places "--" before it.
  const std::string unaligned = scratch.Write("-plain.fa", fasta);
  // A stand-in mafft that notes its arguments and its input, and prints a
  // fixed alignment.
  const std::string log = (scratch.Dir() / "args").string();
  const std::string input = (scratch.Dir() / "input").string();
  // The script writes one argument per line to args, copies its standard input to input, and
  // prints a fixed two-sequence alignment.
  scratch.Write(
      "mafft",
      "#!/bin/sh\nprintf '%s\\n' \"$@\" > " + log + "\ncat > " + input +
          "\nprintf '>a\\nACGTACGTTAGCATCGATCGGATCGA\\n>b\\nACGTACGT-AGCATCGATCGGATCGA\\n'\n",
      true);
  const auto read = [](const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  };
  // The file's text goes to MAFFT's standard input, whatever the file is: a
  // name that starts with "-", or a FIFO that can be read only once (as
  // <(...) and /dev/stdin from a pipe).
  const std::string fifo = (scratch.Dir() / "fifo").string();
  // A FIFO can be read only once, so the program has to hand the text it read to mafft rather than
  // reopen the file.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& file : {std::string("-plain.fa"), fifo}) {
    SCOPED_TRACE(file);
    // Removing the previous input ensures each case checks what this run sent.
    fs::remove(input);
    std::thread writer;
    // Opening a FIFO for writing blocks until a reader opens it, so the writer runs in a thread
    // and is joined after the run.
    if (file == fifo) writer = std::thread([&] { std::ofstream(fifo) << fasta; });
    // The scratch folder comes first in PATH, so its mafft is used instead of any installed one.
    PathFor path(scratch.Dir().string() + ":/usr/bin:/bin");
    const fs::path here = fs::current_path();
    // The working directory moves to the folder so that the bare relative names resolve there; it
    // is restored right after the run.
    fs::current_path(scratch.Dir());
    const Result r = RunCommand({"pick", "--windows", "--length", "20-20", "--", file});
    fs::current_path(here);
    if (writer.joinable()) writer.join();
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("(aligned by mafft)"), std::string::npos);
    EXPECT_EQ(Lines(r.out).size(), 14u);
    // mafft is called with --auto and "-", so it reads the alignment from standard input, and that
    // input must be the file's exact text.
    EXPECT_EQ(read(log), "--auto\n-\n");
    EXPECT_EQ(read(input), fasta);
  }
  // With a real mafft installed, the unaligned file must give the same number of rows.
  if (fs::exists("/usr/bin/mafft")) {
    const Result real = RunCommand({"pick", "--windows", "--length", "20-20", "--", unaligned});
    EXPECT_EQ(real.status, 0) << real.err;
    EXPECT_EQ(Lines(real.out).size(), 14u);
  }
  {
    // A PATH naming a missing folder leaves no mafft to find: status 1, no output, one error line.
    PathFor path(scratch.Dir().string() + "/nothing-here");
    const Result r = RunCommand({"pick", "--", unaligned});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.out.empty());
    EXPECT_EQ(Lines(r.err).size(), 1u);
    EXPECT_NE(r.err.find("mafft is not installed"), std::string::npos) << r.err;
  }
  {
    // The rewritten script fails at once, and its exit status must appear in the message.
    scratch.Write("mafft", "#!/bin/sh\nexit 3\n", true);
    PathFor path(scratch.Dir().string());
    const Result r = RunCommand({"pick", "--", unaligned});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("exit status 3"), std::string::npos) << r.err;
  }
}

// Whether the process has ended (a zombie left for an absent reaper counts).
bool Ended(pid_t pid) {
  // A missing stat file means the process is gone.
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return true;
  // The state letter follows the last ')' and a space. rfind is used because the command name
  // inside the parentheses may itself contain ')'.
  const std::size_t close = line.rfind(')');
  return close != std::string::npos && line.size() > close + 2 && line[close + 2] == 'Z';
}

// SIGTERM or SIGINT to the program ends the MAFFT it runs, and what MAFFT
// started, rather than leaving them running alone.
TEST(PickCli, EndingPickEndsMafft) {
  Scratch scratch;
  const std::string unaligned = scratch.Write("plain.fa", ">a\nACGTACGTT\n>b\nACGTACGT\n");
  const std::string pids = (scratch.Dir() / "pids").string();
  // The script starts sleep in the background and records its own pid and sleep's pid. Writing to
  // .part and then renaming means the test never reads half a line.
  scratch.Write("mafft",
                "#!/bin/sh\nsleep 300 &\necho $$ $! > " + pids + ".part\nmv " + pids + ".part " +
                    pids + "\nwait\n",
                true);
  for (const int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal);
    fs::remove(pids);
    const pid_t pick = fork();
    ASSERT_GE(pick, 0);
    if (pick == 0) {
      // The child gets the scratch PATH and a silenced standard error before exec. Status 127
      // marks a failed exec.
      setenv("PATH", (scratch.Dir().string() + ":/usr/bin:/bin").c_str(), 1);
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, 2);
      execl(QUILLABET_CLI_BINARY, "quillabet-cli", "pick", unaligned.c_str(),
            static_cast<char*>(nullptr));
      _exit(127);
    }
    // Waits up to 2000 × 10 ms = 20 s for mafft to report both pids, which proves pick has started
    // it.
    for (int i = 0; i < 2000 && !fs::exists(pids); ++i) usleep(10000);
    ASSERT_TRUE(fs::exists(pids));
    pid_t script = 0, child = 0;
    std::ifstream(pids) >> script >> child;
    ASSERT_GT(script, 0);
    ASSERT_GT(child, 0);
    kill(pick, signal);
    int status = 0;
    ASSERT_EQ(waitpid(pick, &status, 0), pick);
    // pick must end by the very signal it received, not by exiting on its own.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
    bool ended = false;
    // Allows up to 500 × 10 ms = 5 s for the script and its sleep to end.
    for (int i = 0; i < 500 && !ended; ++i) {
      ended = Ended(script) && Ended(child);
      if (!ended) usleep(10000);
    }
    EXPECT_TRUE(ended) << "mafft " << script << " or its child " << child << " still runs";
    // SIGKILL removes whatever still runs, so a failed case leaves nothing behind.
    kill(child, SIGKILL);
    kill(script, SIGKILL);
  }
}

TEST(PickCli, BadFilesAndMisuseGiveOneLine) {
  Scratch scratch;
  // Each file's text is paired with a phrase its one error line must contain.
  const std::vector<std::tuple<std::string, std::string>> files = {
      {"", "empty"},
      {">a\nACGT\n", "one sequence"},
      {">a\nAC-GT\n>b\nACGTTT\n", "differ in length"},
      {">a\nAC$GT\n>b\nACGTT\n", "unknown"},
  };
  for (const auto& [text, message] : files) {
    // The same name is rewritten for every case.
    const Result r = RunCommand({"pick", scratch.Write("bad.fa", text)});
    EXPECT_EQ(r.status, 1) << text;
    EXPECT_TRUE(r.out.empty());
    EXPECT_EQ(Lines(r.err).size(), 1u) << r.err;
    EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
  }
  const std::string good = scratch.Write("good.fa", ">a\nACGTACGTAC\n>b\nACGTACGTAC\n");
  const std::string protein = scratch.Write("p.fa", ">a\nMKLWDEFKLM\n>b\nMKLWEEFKLM\n");
  // Each of these argument lists must give a usage error of one line.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"pick"},
           {"pick", good, good},
           {"pick", (scratch.Dir() / "absent.fa").string()},
           {"pick", "--length", "30-18", good},
           {"pick", "--length", "18", good},
           {"pick", "--length", "x-20", good},
           {"pick", "--product", "0-100", good},
           {"pick", "--degeneracy", "0", good},
           {"pick", "--pairs", "-1", good},
           {"pick", "--kind", "rna", good},
           {"pick", "--mode", "both", good},
           {"pick", "--mode", "clamp", protein},
           {"pick", "--mode", "clamp", "--codon-usage", good, protein},
           {"pick", "--length", "19-20", protein},
           {"pick", "--length", "18-101", good},
           {"pick", "--degeneracy", "2000000000", good},
           {"pick", "--tm", "warm", good},
           {"pick", "--tm", "60-50", good},
           {"pick", "--tm", "-300", good},
           {"pick", "--tm", "50-", good},
           {"pick", "--tm-difference", "-1", good},
           {"pick", "--tm-difference", "five", good},
           {"pick", "--plain-3prime", "x", good},
           {"pick", "--plain-3prime", "19", good},
           {"pick", "--slack", "-1", good},
           {"pick", "--mismatches", "1.5", good},
           {"pick", "--three-prime-exact", "", good},
           {"pick", "--distance", "0", good},
           {"pick", "--reference", "nobody", good},
           {"pick", "--region", "5", good},
           {"pick", "--region", "9-5", good},
           {"pick", "--region", "20-30", good},
           {"pick", "--forward-region", "0-5", good},
           {"pick", "--reverse-region", "1-x", good},
           {"pick", "--reference", "a", "--region", "11-12", good},
       }) {
    EXPECT_TRUE(IsOneLineUsageError(RunCommand(args))) << testing::PrintToString(args);
  }
  // A folder is named as one, for the alignment and the codon usage table.
  const std::string folder = scratch.Dir().string();
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"pick", folder},
           {"pick", "--mode", "clamp", "--codon-usage", folder, protein},
       }) {
    const Result r = RunCommand(args);
    EXPECT_TRUE(IsOneLineUsageError(r)) << r.err;
    // The message quotes the path and says that it is a directory.
    EXPECT_NE(r.err.find("'" + folder + "': it is a directory"), std::string::npos) << r.err;
  }
  // --kind protein overrides what the file looks like, and the summary then says "(chosen)".
  const Result chosen = RunCommand({"pick", "--kind", "protein", "--windows", good});
  EXPECT_EQ(chosen.status, 0);
  EXPECT_NE(chosen.err.find("protein (chosen)"), std::string::npos) << chosen.err;
  // Clamp mode on a protein alignment takes the codon usage table from the test data.
  const Result clamp = RunCommand({"pick", "--mode", "clamp", "--codon-usage",
                                   TestDataFile("Eecoli.cut").string(), "--windows", protein});
  EXPECT_EQ(clamp.status, 0) << clamp.err;
  EXPECT_FALSE(clamp.out.empty());
}

// A family of moderate divergence gives degenerate primers; their hairpin
// column is the most stable of what hairpin finds for each member alone,
// their GC column the range over the members.
TEST(PickCli, HairpinAndGcAgreeWithTheMembers) {
  // Seed 21 keeps the family and its picked primers fixed across runs.
  std::mt19937 rng(21);
  std::uniform_int_distribution<int> base(0, 3), percent(0, 99);
  std::string ancestor, text;
  for (int c = 0; c < 260; ++c) ancestor += "ACGT"[base(rng)];
  // A hairpin-prone stretch near the start, so that some primers fold.
  ancestor.replace(20, 16, "GGGCCCATTAGGGCCC");
  for (int s = 0; s < 10; ++s) {
    std::string row = ancestor;
    for (char& x : row) {
      // Each base has a 6 in 100 chance of being redrawn, and the redraw may give the same letter.
      if (percent(rng) < 6) x = "ACGT"[base(rng)];
    }
    text += ">s" + std::to_string(s) + "\n" + row + "\n";
  }
  Scratch scratch;
  const Result r =
      RunCommand({"pick", "--degeneracy", "8", "--pairs", "8", "--distance", "2", "--tm", "30",
                  "--tm-difference", "40", "--product", "60-200", scratch.Write("d.fa", text)});
  ASSERT_EQ(r.status, 0) << r.err;
  std::size_t degenerate = 0, folded = 0;
  for (const std::string& line : Lines(r.out)) {
    const auto f = Fields(line);
    ASSERT_EQ(f.size(), 30u);
    for (const auto& [primer, gc, hairpin] :
         {std::make_tuple(f[1], f[17], f[23]), std::make_tuple(f[3], f[18], f[24])}) {
      SCOPED_TRACE(primer);
      double worst = 0, low = 100, high = 0;
      bool any = false;
      degenerate += primer.find_first_not_of("ACGT") != std::string::npos;
      // Each member of the degenerate primer is folded with hairpin. "none" means that member does
      // not fold, and the expected column is the lowest free energy among the members that do.
      ForEachMember(primer, [&](const std::string& m) {
        const auto h = Fields(Lines(RunCommand({"hairpin", m}).out).at(0));
        if (h[0] != "none") {
          worst = any ? std::min(worst, std::stod(h[0])) : std::stod(h[0]);
          any = true;
        }
        // GC share in percent: for example, 9 G or C in a 20-mer is 45%. The column is the lowest
        // and highest share, each formatted with Fixed to no places.
        const double share = 100.0 *
                             static_cast<double>(std::count_if(
                                 m.begin(), m.end(), [](char b) { return b == 'G' || b == 'C'; })) /
                             static_cast<double>(m.size());
        low = std::min(low, share);
        high = std::max(high, share);
      });
      EXPECT_EQ(hairpin, any ? Fixed(worst, 2) : "none");
      folded += any;
      EXPECT_EQ(gc, Fixed(low, 0) + "-" + Fixed(high, 0));
    }
  }
  // Requiring at least one degenerate primer and one fold keeps the checks above from passing with
  // nothing to compare.
  EXPECT_GT(degenerate, 0u);
  EXPECT_GT(folded, 0u);
}

// The reference's own positions: s0 lacks ten columns near the start, so
// its positions run ten behind the columns after them.
TEST(PickCli, ReferencePositionsAndRegions) {
  Scratch scratch;
  std::string family = PlantedFamily();
  // row is the offset of s0's first letter, just after its header line.
  const std::size_t row = family.find('\n') + 1;
  // Columns 11-20 of s0 become gaps, so each s0 position after them is 10 below its column: column
  // 51 is position 41.
  family.replace(row + 10, 10, std::string(10, '-'));
  const std::string file = scratch.Write("ref.fa", family);
  const std::vector<std::string> common = {
      "pick", "--tm", "40", "--tm-difference", "30", "--pairs", "3", "--distance", "1"};
  auto with = [&](std::vector<std::string> extra) {
    std::vector<std::string> args = common;
    args.insert(args.end(), extra.begin(), extra.end());
    args.push_back(file);
    return RunCommand(args);
  };
  const Result columns = with({});
  const Result reference = with({"--reference", "s0"});
  ASSERT_EQ(columns.status, 0) << columns.err;
  ASSERT_EQ(reference.status, 0) << reference.err;
  const auto c = Lines(columns.out), p = Lines(reference.out);
  ASSERT_EQ(c.size(), p.size());
  for (std::size_t i = 0; i < c.size(); ++i) {
    const auto x = Fields(c[i]), y = Fields(p[i]);
    // With --reference s0, both start fields are s0 positions, 10 lower than the plain run's
    // columns.
    EXPECT_EQ(std::stoul(y[2]), std::stoul(x[2]) - 10);
    EXPECT_EQ(std::stoul(y[4]), std::stoul(x[4]) - 10);
  }
  // The blocks are at columns 51-80 and 301-330, so at 41-70 and 291-320
  // of s0: a region that leaves out most of the first block moves the
  // forward primer out of it or into its end.
  const Result region = with({"--reference", "s0", "--forward-region", "50-100"});
  ASSERT_EQ(region.status, 0) << region.err;
  for (const std::string& line : Lines(region.out)) {
    const auto f = Fields(line);
    // --forward-region 50-100 in s0 positions must hold the whole forward primer, from its start
    // to its last letter.
    EXPECT_GE(std::stoul(f[2]), 50u);
    EXPECT_LE(std::stoul(f[2]) + f[1].size() - 1, 100u);
  }
  // A name matching no sequence is a usage error that quotes the name.
  const Result unknown = with({"--reference", "E. coli"});
  EXPECT_TRUE(IsOneLineUsageError(unknown));
  EXPECT_NE(unknown.err.find("no sequence of the alignment is named 'E. coli'"), std::string::npos)
      << unknown.err;
}

// Forty unrelated sequences: the pairs come with a line saying why they
// match so few, for a protein family with the clamp as a way out.
TEST(PickCli, AFamilyTooDiverseIsToldWhy) {
  Scratch scratch;
  // Seed 40 and uniform letters give forty unrelated rows: 300 columns of nucleotides or 120 of
  // amino acids.
  std::mt19937 rng(40);
  const auto family = [&](std::string_view letters, std::size_t length) {
    std::uniform_int_distribution<std::size_t> pick(0, letters.size() - 1);
    std::string text;
    for (int s = 0; s < 40; ++s) {
      std::string row;
      for (std::size_t c = 0; c < length; ++c) row += letters[pick(rng)];
      text += ">s" + std::to_string(s) + "\n" + row + "\n";
    }
    return text;
  };
  const std::string nucleotide = scratch.Write("n.fa", family("ACGT", 300));
  const std::string protein = scratch.Write("p.fa", family("ACDEFGHIKLMNPQRSTVWY", 120));
  for (const auto& [file, advice] :
       {std::make_pair(nucleotide, std::string("; allow more degeneracy or mismatches\n")),
        std::make_pair(
            protein, std::string("; allow more degeneracy, mismatches, or use --mode clamp\n"))}) {
    // --tm 20 with a difference of 100 keeps the Tm filters from removing any pair, so only
    // conservation limits the result.
    const Result r = RunCommand({"pick", "--tm", "20", "--tm-difference", "100", file});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto err = Lines(r.err);
    // Standard error has two lines: the summary, then the explanation.
    ASSERT_EQ(err.size(), 2u) << r.err;
    // f[8] of the top row is the number of the 40 sequences that the best pair matches. With no
    // rows, the sentence says that none match.
    const std::string best =
        r.out.empty() ? "no pair matches any of the 40 sequences"
                      : "the best pair matches " + Fields(Lines(r.out)[0])[8] + " of 40 sequences";
    EXPECT_EQ(err[1].rfind("quillabet-cli: " + file + ": " + best +
                               ": no window of this family is conserved enough at degeneracy 256 "
                               "(the best matches ",
                           0),
              0u)
        << err[1];
    // The advice at the end differs by kind: only a protein family is offered --mode clamp.
    EXPECT_TRUE(r.err.ends_with(advice)) << r.err;
  }
}

}  // namespace
}  // namespace quillabet::cli
