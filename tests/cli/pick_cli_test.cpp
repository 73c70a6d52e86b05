#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>
#include <tuple>

#include "core/sequence/sequence.h"
#include "tests/cli/run_cli.h"
#include "tests/support/test_data.h"

namespace quillabet::cli {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::istringstream in(line);
  for (std::string f; std::getline(in, f, '\t');) fields.push_back(f);
  return fields;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

// A scratch folder with files, removed afterwards.
class Scratch {
 public:
  Scratch() {
    char name[] = "/tmp/quillabet-pick-XXXXXX";
    dir_ = mkdtemp(name);
  }
  ~Scratch() { fs::remove_all(dir_); }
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
  std::mt19937 rng(5);
  std::uniform_int_distribution<int> base(0, 3);
  std::string block1, block2;
  for (int i = 0; i < 30; ++i) block1 += "ACGT"[base(rng)], block2 += "ACGT"[base(rng)];
  std::string text;
  for (int s = 0; s < 12; ++s) {
    std::string row;
    for (int c = 0; c < 400; ++c) row += "ACGT"[base(rng)];
    row.replace(50, 30, block1);
    row.replace(300, 30, block2);
    text += ">s" + std::to_string(s) + "\n" + row + "\n";
  }
  return text;
}

TEST(PickCli, PlantedBlocksGiveTheTopPairAndEveryColumnChecksOut) {
  Scratch scratch;
  const std::string family = PlantedFamily();
  const std::string file = scratch.Write("family.fa", family);
  const Result r = RunCommand({"pick", "--pairs", "5", file});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("FASTA, 12 sequences, 400 columns, nucleotide (detected)"),
            std::string::npos)
      << r.err;
  const auto lines = Lines(r.out);
  ASSERT_EQ(lines.size(), 5u);
  std::vector<std::string> rows;
  for (const std::string& l : Lines(family)) {
    if (l[0] != '>') rows.push_back(l);
  }
  std::set<std::pair<std::string, std::string>> positions;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const auto f = Fields(lines[i]);
    ASSERT_EQ(f.size(), 17u) << lines[i];
    EXPECT_EQ(f[0], std::to_string(i + 1));
    const std::string forward = f[1], reverse = f[3];
    const std::size_t fStart = std::stoul(f[2]), rStart = std::stoul(f[4]);
    // Both primers lie in the blocks, and every sequence holds them.
    EXPECT_GE(fStart, 51u);
    EXPECT_LE(fStart + forward.size() - 1, 80u);
    EXPECT_GE(rStart - reverse.size() + 1, 301u);
    EXPECT_LE(rStart, 330u);
    EXPECT_EQ(std::stoul(f[5]), rStart - fStart + 1);
    for (const std::string& row : rows) {
      EXPECT_EQ(row.substr(fStart - 1, forward.size()), forward);
      EXPECT_EQ(row.substr(rStart - reverse.size(), reverse.size()), ReverseComplement(reverse));
    }
    EXPECT_EQ(std::vector<std::string>(f.begin() + 6, f.begin() + 12),
              (std::vector<std::string>{"12", "12", "12", "12", "1", "1"}));
    EXPECT_TRUE(positions.insert({f[2], f[4]}).second) << "a position pair twice";
    // The Tm and dimer columns equal what tm and duplex print.
    for (const auto& [primer, low, high] :
         {std::make_tuple(forward, f[12], f[13]), std::make_tuple(reverse, f[14], f[15])}) {
      const auto tm = Fields(Lines(RunCommand({"tm", primer}).out).at(0));
      EXPECT_EQ(low, Fixed(std::stod(tm[1]), 1));
      EXPECT_EQ(high, Fixed(std::stod(tm[2]), 1));
    }
    double worst = 0;
    for (const auto& [a, b] : {std::make_pair(forward, forward), std::make_pair(reverse, reverse),
                               std::make_pair(forward, reverse)}) {
      worst = std::min(worst, std::stod(Fields(RunCommand({"duplex", a, b}).out)[0]));
    }
    EXPECT_EQ(f[16], Fixed(worst, 2));
    if (i > 0) {
      // Ties on coverage and degeneracy go to the closer Tm ranges.
      const auto g = Fields(lines[i - 1]);
      const auto gap = [](const std::vector<std::string>& x) {
        return std::max(0.0, std::max(std::stod(x[12]), std::stod(x[14])) -
                                 std::min(std::stod(x[13]), std::stod(x[15])));
      };
      EXPECT_LE(gap(g), gap(f) + 0.1);
    }
  }
}

TEST(PickCli, WindowsListTheBestPrimerOfEveryWindow) {
  Scratch scratch;
  const std::string file =
      scratch.Write("w.aln", "CLUSTAL W\n\na  ACGTAC\nb  ACGAAC\nc  ACGTAC\nd  AC-TAC\n");
  const Result r = RunCommand({"pick", "--windows", "--length", "5-6", "--degeneracy", "2", file});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "forward\t1\t5\tACGWA\t2\t3\t4\n"
            "reverse\t5\t5\tTWCGT\t2\t3\t4\n"
            "forward\t1\t6\tACGWAC\t2\t3\t4\n"
            "reverse\t6\t6\tGTWCGT\t2\t3\t4\n"
            "forward\t2\t5\tCGWAC\t2\t3\t4\n"
            "reverse\t6\t5\tGTWCG\t2\t3\t4\n");
}

TEST(PickCli, PrimersTooShortForATmSayNone) {
  Scratch scratch;
  const Result r = RunCommand(
      {"pick", "--length", "1-2", "--product", "2-2", scratch.Write("two.fa", ">a\nAC\n>b\nAC\n")});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "1\tA\t1\tG\t2\t2\t2\t2\t2\t2\t1\t1\tnone\tnone\tnone\tnone\tnone\n");
}

TEST(PickCli, UnalignedFastaGoesThroughMafft) {
  Scratch scratch;
  const std::string fasta = ">a\nACGTACGTTAGCATCGATCGGATCGA\n>b\nACGTACGTAGCATCGATCGGATCGA\n";
  const std::string unaligned = scratch.Write("-plain.fa", fasta);
  // A stand-in mafft that notes its arguments and its input, and prints a
  // fixed alignment.
  const std::string log = (scratch.Dir() / "args").string();
  const std::string input = (scratch.Dir() / "input").string();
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
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& file : {std::string("-plain.fa"), fifo}) {
    SCOPED_TRACE(file);
    fs::remove(input);
    std::thread writer;
    if (file == fifo) writer = std::thread([&] { std::ofstream(fifo) << fasta; });
    PathFor path(scratch.Dir().string() + ":/usr/bin:/bin");
    const fs::path here = fs::current_path();
    fs::current_path(scratch.Dir());
    const Result r = RunCommand({"pick", "--windows", "--length", "20-20", "--", file});
    fs::current_path(here);
    if (writer.joinable()) writer.join();
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("(aligned by mafft)"), std::string::npos);
    EXPECT_EQ(Lines(r.out).size(), 14u);
    EXPECT_EQ(read(log), "--auto\n-\n");
    EXPECT_EQ(read(input), fasta);
  }
  if (fs::exists("/usr/bin/mafft")) {
    const Result real = RunCommand({"pick", "--windows", "--length", "20-20", "--", unaligned});
    EXPECT_EQ(real.status, 0) << real.err;
    EXPECT_EQ(Lines(real.out).size(), 14u);
  }
  {
    PathFor path(scratch.Dir().string() + "/nothing-here");
    const Result r = RunCommand({"pick", "--", unaligned});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.out.empty());
    EXPECT_EQ(Lines(r.err).size(), 1u);
    EXPECT_NE(r.err.find("mafft is not installed"), std::string::npos) << r.err;
  }
  {
    scratch.Write("mafft", "#!/bin/sh\nexit 3\n", true);
    PathFor path(scratch.Dir().string());
    const Result r = RunCommand({"pick", "--", unaligned});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("exit status 3"), std::string::npos) << r.err;
  }
}

// Whether the process has ended (a zombie left for an absent reaper counts).
bool Ended(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return true;
  const std::size_t close = line.rfind(')');
  return close != std::string::npos && line.size() > close + 2 && line[close + 2] == 'Z';
}

// SIGTERM or SIGINT to the program ends the MAFFT it runs, and what MAFFT
// started, rather than leaving them running alone.
TEST(PickCli, EndingPickEndsMafft) {
  Scratch scratch;
  const std::string unaligned = scratch.Write("plain.fa", ">a\nACGTACGTT\n>b\nACGTACGT\n");
  const std::string pids = (scratch.Dir() / "pids").string();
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
      setenv("PATH", (scratch.Dir().string() + ":/usr/bin:/bin").c_str(), 1);
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, 2);
      execl(QUILLABET_CLI_BINARY, "quillabet-cli", "pick", unaligned.c_str(),
            static_cast<char*>(nullptr));
      _exit(127);
    }
    for (int i = 0; i < 2000 && !fs::exists(pids); ++i) usleep(10000);
    ASSERT_TRUE(fs::exists(pids));
    pid_t script = 0, child = 0;
    std::ifstream(pids) >> script >> child;
    ASSERT_GT(script, 0);
    ASSERT_GT(child, 0);
    kill(pick, signal);
    int status = 0;
    ASSERT_EQ(waitpid(pick, &status, 0), pick);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
    bool ended = false;
    for (int i = 0; i < 500 && !ended; ++i) {
      ended = Ended(script) && Ended(child);
      if (!ended) usleep(10000);
    }
    EXPECT_TRUE(ended) << "mafft " << script << " or its child " << child << " still runs";
    kill(child, SIGKILL);
    kill(script, SIGKILL);
  }
}

TEST(PickCli, BadFilesAndMisuseGiveOneLine) {
  Scratch scratch;
  const std::vector<std::tuple<std::string, std::string>> files = {
      {"", "empty"},
      {">a\nACGT\n", "one sequence"},
      {">a\nAC-GT\n>b\nACGTTT\n", "differ in length"},
      {">a\nAC$GT\n>b\nACGTT\n", "unknown"},
  };
  for (const auto& [text, message] : files) {
    const Result r = RunCommand({"pick", scratch.Write("bad.fa", text)});
    EXPECT_EQ(r.status, 1) << text;
    EXPECT_TRUE(r.out.empty());
    EXPECT_EQ(Lines(r.err).size(), 1u) << r.err;
    EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
  }
  const std::string good = scratch.Write("good.fa", ">a\nACGTACGTAC\n>b\nACGTACGTAC\n");
  const std::string protein = scratch.Write("p.fa", ">a\nMKLWDEFKLM\n>b\nMKLWEEFKLM\n");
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
    EXPECT_NE(r.err.find("'" + folder + "': it is a directory"), std::string::npos) << r.err;
  }
  const Result chosen = RunCommand({"pick", "--kind", "protein", "--windows", good});
  EXPECT_EQ(chosen.status, 0);
  EXPECT_NE(chosen.err.find("protein (chosen)"), std::string::npos) << chosen.err;
  const Result clamp = RunCommand({"pick", "--mode", "clamp", "--codon-usage",
                                   TestDataFile("Eecoli.cut").string(), "--windows", protein});
  EXPECT_EQ(clamp.status, 0) << clamp.err;
  EXPECT_FALSE(clamp.out.empty());
}

}  // namespace
}  // namespace quillabet::cli
