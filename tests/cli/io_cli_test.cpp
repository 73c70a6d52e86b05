// The command line as a filter: how records are read, how results stream
// out, and how a run ends on unreadable input, failing output and too little
// memory.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/sequence/sequence.h"
#include "run_cli.h"

namespace quillabet::cli {
namespace {

// Bytes of a text handed over at most `chunk` at a time, as a pipe may.
class ChunkedSource : public ByteSource {
 public:
  ChunkedSource(std::string text, std::size_t chunk) : text_(std::move(text)), chunk_(chunk) {}
  std::size_t Read(char* buffer, std::size_t size) override {
    size = std::min({size, chunk_, text_.size() - at_});
    std::memcpy(buffer, text_.data() + at_, size);
    at_ += size;
    return size;
  }

 private:
  std::string text_;
  std::size_t chunk_, at_ = 0;
};

// One line of `count` copies of a letter, made up while it is read.
// `count` copies of a letter between a head and a tail.
class LongLineSource : public ByteSource {
 public:
  LongLineSource(char letter, std::size_t count, std::string head = "", std::string tail = "")
      : letter_(letter), left_(count), head_(std::move(head)), tail_(std::move(tail)) {}
  std::size_t Read(char* buffer, std::size_t size) override {
    if (!head_.empty()) return Take(head_, buffer, size);
    if (left_ == 0) return Take(tail_, buffer, size);
    size = std::min(size, left_);
    std::memset(buffer, letter_, size);
    left_ -= size;
    return size;
  }

 private:
  static std::size_t Take(std::string& text, char* buffer, std::size_t size) {
    size = std::min(size, text.size());
    text.copy(buffer, size);
    text.erase(0, size);
    return size;
  }
  char letter_;
  std::size_t left_;
  std::string head_, tail_;
};

Result RunOn(const std::vector<std::string>& args, ByteSource& in) {
  std::ostringstream out, err;
  StreamSink sink(out);
  const int status = Run(args, in, sink, err);
  return {status, out.str(), err.str()};
}

bool IsOneLine(const std::string& text) {
  return !text.empty() && text.find('\n') == text.size() - 1;
}

TEST(RecordReading, LineEndsBlanksAndFastaWhateverTheReadSizes) {
  const struct {
    std::string input, out;
    int status = 0;
  } cases[] = {
      {"ACGTNN\rGAYTTY\rTTT\r", "NNACGT\nRAARTC\nAAA\n"},
      {"AC\r\nGT\n\r\n\rTT", "GT\nAC\nAA\n"},
      {"  AAC \t\n\t GGT  \r\n", "GTT\nACC\n"},
      // The empty record b is skipped with a line of its own.
      {">a first\r\nAC \r\n GT\r\n\r\n>b\r>c\nTT\n", "a\tACGT\nc\tAA\n", 1},
      {"CC\n>x\nA\n", "GG\nx\tT\n"},
      // A record without a name keeps its (empty) name field.
      {">\nAC\n> \t\nGG\n>n\nGT\n", "\tGT\n\tCC\nn\tAC\n"},
      {"", ""},
  };
  for (const auto& c : cases) {
    for (const std::size_t chunk : {1, 2, 3, 1 << 20}) {
      ChunkedSource in(c.input, chunk);
      const Result r = RunOn({"revcomp"}, in);
      EXPECT_EQ(r.out, c.out) << c.input << " in reads of " << chunk;
      EXPECT_EQ(r.status, c.status);
    }
  }
}

TEST(RecordReading, HoldsLongLinesAcrossReadsAndTrimsTheirEnds) {
  const std::string line = std::string(3 << 20, 'A') + "GC";
  for (const std::size_t chunk : {std::size_t{4093}, std::size_t{1} << 22}) {
    ChunkedSource in(line + "  \t \r\n" + line + "\n", chunk);
    const std::string expected = ReverseComplement(line) + "\n";
    EXPECT_TRUE(RunOn({"revcomp"}, in).out == expected + expected) << chunk;
  }
}

TEST(RecordReading, PairsAreSplitAtTheTabOnly) {
  const std::string f = "GCGCATTAGCCGATCGATTA", r = "TTAGGCATCCGATAGCTAAC";
  const std::string caption = "Ta= 44.7 - 80.8 C\n";
  // Blanks around each field are dropped; a lone CR ends a pair line too.
  EXPECT_EQ(RunCommand({"ta"}, " " + f + "  \t " + r + " \r" + f + "\t" + r + "\r").out,
            caption + caption);
  // Blanks instead of the tab: an error line, the record skipped, status 1.
  for (const char* command : {"ta", "dimers"}) {
    const Result bad = RunCommand({command}, f + " " + r + "\n" + f + "\t" + r + "\n");
    EXPECT_EQ(bad.status, 1) << command;
    EXPECT_TRUE(IsOneLine(bad.err)) << bad.err;
    EXPECT_NE(bad.err.find("line 1"), std::string::npos) << bad.err;
    EXPECT_EQ(bad.out, RunCommand({command}, f + "\t" + r + "\n").out) << command;
  }
}

// Each line of `text` after `prefix`.
std::string Prefixed(const std::string& text, const std::string& prefix) {
  std::string out;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) out += prefix + line + "\n";
  return out;
}

TEST(RecordNames, StartEveryResultLineOfEveryCommand) {
  const std::string pair = "GCGCATTAGCCGATCGATTA\tTTAGGCATCCGATAGCTAAC";
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"revcomp"}, "GAYTTYAARATHGG"},
      {{"degeneracy"}, "GAYTTYAARATHGG"},
      {{"revtrans"}, "MKL"},
      {{"translate"}, "TTNAGNTGN"},
      {{"decode"}, "AAN"},
      {{"nn"}, "CCIGGIAAIGA"},
      {{"tm"}, "GAYTTYAARATHGG"},
      {{"report"}, "GCGCATTAGCCGATCGATTA"},
      {{"search", "--lowest", "--time", "0.05"}, "GAYTTYAARATHGG"},
      {{"extremes"}, "GAYTTYAARATHGG"},
      {{"profile", "--at", "30"}, "GAYTTYAARATHGG"},
      {{"ta"}, pair},
      {{"dimers"}, "ACGT\tAAAACGT"},
      {{"dimers"}, "AAAA"},
  };
  for (const auto& [args, sequence] : cases) {
    const Result plain = RunCommand(args, sequence + "\n");
    const Result named = RunCommand(args, ">rec7 some description\n" + sequence + "\n");
    ASSERT_EQ(plain.status, 0) << args[0];
    EXPECT_FALSE(plain.out.empty()) << args[0];
    EXPECT_EQ(named.out, Prefixed(plain.out, "rec7\t")) << args[0];
  }
}

TEST(Streaming, EachResultIsReadableBeforeTheNextRecordIsWritten) {
  PipedRun run({"revcomp"});
  run.Send("ACGG\n");
  EXPECT_EQ(run.Read(5), "CCGT\n");
  // A FASTA record ends where the next one starts.
  run.Send(">b\nAAC\n>c\n");
  EXPECT_EQ(run.Read(6), "b\tGTT\n");
  run.Send("TTTG\n");
  EXPECT_EQ(run.Finish(), 0);
  EXPECT_EQ(run.Read(1000), "c\tCAAA\n");
  EXPECT_EQ(run.Err(), "");
}

TEST(OutputErrors, FullDiskIsOneLineAndStatusOne) {
  const int full = open("/dev/full", O_WRONLY);
  ASSERT_GE(full, 0);
  FdSink sink(full);
  std::string many;
  for (int i = 0; i < 100000; ++i) many += "GAYTTYAARATHGG\n";
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"revcomp", "ACGT"}, {"revcomp"}}) {
    ChunkedSource in(many, 1 << 16);
    std::ostringstream err;
    EXPECT_EQ(cli::Run(args, in, sink, err), 1);
    EXPECT_TRUE(IsOneLine(err.str())) << err.str();
    EXPECT_NE(err.str().find(std::strerror(ENOSPC)), std::string::npos) << err.str();
  }
  close(full);
}

TEST(OutputErrors, ClosedPipeEndsQuietly) {
  // The program itself, into `head -1`.
  const std::string errors = testing::TempDir() + "/quillabet-head-errors";
  const std::string command = "bash -c \"yes GAYTTYAARATHGG | head -n 300000 | '" +
                              std::string(QUILLABET_CLI_BINARY) + "' revcomp 2>'" + errors +
                              "' | head -n 1; echo \\${PIPESTATUS[2]}\"";
  FILE* shell = popen(command.c_str(), "r");
  ASSERT_NE(shell, nullptr);
  char buffer[256];
  std::string out;
  while (std::fgets(buffer, sizeof buffer, shell)) out += buffer;
  pclose(shell);
  EXPECT_EQ(out, "CCDATYTTRAARTC\n141\n");  // killed by SIGPIPE, as any filter
  std::ifstream file(errors);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), "");

  // With SIGPIPE ignored the write fails instead: the same quiet end.
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  close(fds[0]);
  const auto previous = signal(SIGPIPE, SIG_IGN);
  FdSink sink(fds[1]);
  std::istringstream in;
  StreamSource source(in);
  std::ostringstream err;
  EXPECT_EQ(cli::Run({"revcomp", "ACGT"}, source, sink, err), kBrokenPipe);
  signal(SIGPIPE, previous);
  close(fds[1]);
  EXPECT_EQ(err.str(), "");
}

TEST(InputErrors, UnreadableInputIsOneLineAndStatusOne) {
  const int directory = open("/", O_RDONLY);
  ASSERT_GE(directory, 0);
  FdSource in(directory);
  const Result r = RunOn({"degeneracy"}, in);
  close(directory);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_TRUE(IsOneLine(r.err)) << r.err;
  EXPECT_NE(r.err.find("cannot read"), std::string::npos) << r.err;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif

// Runs `args` on `in` in a child process whose address space may grow by
// `headroom` bytes only; returns the child's status and standard error.
Result RunWithLittleMemory(const std::vector<std::string>& args, ByteSource& in,
                           std::size_t headroom) {
  int report[2];
  if (pipe(report) != 0) return {-1, "", "no pipe"};
  const pid_t child = fork();
  if (child == 0) {
    close(report[0]);
    long pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    const rlim_t limit = static_cast<rlim_t>(pages) * sysconf(_SC_PAGESIZE) + headroom;
    const rlimit r{limit, limit};
    setrlimit(RLIMIT_AS, &r);
    std::ostringstream out, err;
    StreamSink sink(out);
    const int status = Run(args, in, sink, err);
    const std::string text = std::to_string(status) + "\n" + err.str() + "out=" + out.str();
    [[maybe_unused]] const ssize_t written = write(report[1], text.data(), text.size());
    _exit(0);
  }
  close(report[1]);
  const std::string text = ReadFromPipe(report[0], 1 << 20);
  close(report[0]);
  waitpid(child, nullptr, 0);
  const std::size_t eol = text.find('\n'), outAt = text.find("out=");
  if (eol == std::string::npos || outAt == std::string::npos) return {-1, "", text};
  return {std::stoi(text.substr(0, eol)), text.substr(outAt + 4),
          text.substr(eol + 1, outAt - eol - 1)};
}

TEST(OutOfMemory, OneLineAndStatusOne) {
  if (kAddressSanitizer) GTEST_SKIP() << "the sanitizer's shadow memory needs the address space";
  const std::size_t headroom = std::size_t{160} << 20;
  // While reading a record far longer than the memory left: the line names
  // the record (its name and first line), whatever line the reading reached.
  const std::size_t gigabyte = std::size_t{1} << 30, joinedTooLong = std::size_t{100} << 20;
  const struct {
    std::size_t letters;
    std::string head, tail, where;
  } records[] = {
      {gigabyte, "", "", "line 1 ("},
      {gigabyte, "ACGT\n\n", "\nACGT\n", "line 3 ("},
      // Read whole, but too long to join once its line has ended.
      {joinedTooLong, "", "\n", "line 1 ("},
      {joinedTooLong, ">chr1 a long one\n", "\nACGT\n", "record chr1 (line 1) ("},
      {gigabyte, ">chr1 a long one\n", "\nACGT\n", "record chr1 (line 1) ("},
      {gigabyte, "ACGT\n>p\nAC\nGT\n>chr2\n", "\n\n", "record chr2 (line 5) ("},
      {gigabyte, ">\nAC\n", "\n", "record without a name (line 1) ("},
  };
  for (const auto& k : records) {
    LongLineSource huge('A', k.letters, k.head, k.tail);
    const Result reading = RunWithLittleMemory({"revcomp"}, huge, headroom);
    EXPECT_EQ(reading.status, 1) << reading.err;
    EXPECT_TRUE(IsOneLine(reading.err)) << reading.err;
    EXPECT_EQ(reading.err.rfind("quillabet-cli: out of memory: " + k.where, 0), 0u) << reading.err;
    EXPECT_NE(reading.err.find("too long for revcomp"), std::string::npos) << reading.err;
  }
  // While working on a record that fits: a peptide's primer is three times longer.
  LongLineSource peptide('M', std::size_t{48} << 20);
  const Result working = RunWithLittleMemory({"revtrans"}, peptide, headroom);
  EXPECT_EQ(working.status, 1) << working.err;
  EXPECT_EQ(working.out, "");
  EXPECT_TRUE(IsOneLine(working.err)) << working.err;
  EXPECT_NE(working.err.find("(50331648 letters) is too long for revtrans"), std::string::npos)
      << working.err;
}

}  // namespace
}  // namespace quillabet::cli
