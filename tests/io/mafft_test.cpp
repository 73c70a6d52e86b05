// Running MAFFT: its input as text, its output whole however large, and a
// stop that ends it with whatever it started.
#include "io/mafft.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <random>
#include <thread>

#include "io/alignment_file.h"
#include "io/files.h"

namespace quillabet::io {
namespace {

namespace fs = std::filesystem;

// A folder of stand-in programs put first on PATH for the test's scope.
class StandIns : public testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/quillabet-io-XXXXXX";
    dir_ = mkdtemp(name);
    oldPath_ = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (dir_.string() + ":/usr/bin:/bin").c_str(), 1);
  }
  void TearDown() override {
    setenv("PATH", oldPath_.c_str(), 1);
    fs::remove_all(dir_);
  }
  std::string Write(const std::string& name, const std::string& text, bool executable = false) {
    const fs::path path = dir_ / name;
    std::ofstream(path, std::ios::binary) << text;
    if (executable) chmod(path.c_str(), 0755);
    return path.string();
  }
  fs::path dir_;
  std::string oldPath_;
};

bool Running(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return false;
  const std::size_t close = line.rfind(')');
  return close != std::string::npos && line.size() > close + 2 && line[close + 2] != 'Z';
}

// Far more than a pipe holds, both ways at once: a program that writes
// while it reads must not stall.
TEST_F(StandIns, InputGoesInAsTextAndOutputComesBackWhole) {
  Write("mafft", "#!/bin/sh\n[ \"$1\" = --auto ] && [ \"$2\" = - ] || exit 3\nexec cat\n", true);
  std::mt19937 random(3);
  std::string fasta;
  for (int r = 0; fasta.size() < (std::size_t{3} << 20); ++r) {
    fasta += ">s" + std::to_string(r) + "\n";
    for (int i = 0; i < 60; ++i) fasta += "ACGT"[random() & 3];
    fasta += '\n';
  }
  const std::optional<std::string> aligned = AlignWithMafft(fasta);
  ASSERT_TRUE(aligned);
  EXPECT_TRUE(*aligned == fasta);
}

TEST_F(StandIns, FailuresSayWhich) {
  Write("mafft", "#!/bin/sh\ncat >/dev/null\nexit 3\n", true);
  try {
    AlignWithMafft(">a\nAC\n");
    ADD_FAILURE() << "no error";
  } catch (const MafftError& e) {
    EXPECT_FALSE(e.notInstalled);
    EXPECT_NE(std::string(e.what()).find("exit status 3"), std::string::npos) << e.what();
  }
  // One that never reads its input and prints nothing.
  Write("mafft", "#!/bin/sh\nexit 0\n", true);
  EXPECT_THROW(AlignWithMafft(std::string(1 << 20, 'A')), MafftError);
  fs::remove(dir_ / "mafft");
  setenv("PATH", dir_.c_str(), 1);
  try {
    AlignWithMafft(">a\nAC\n");
    ADD_FAILURE() << "no error";
  } catch (const MafftError& e) {
    EXPECT_TRUE(e.notInstalled);
  }
}

// A stop ends the stand-in and the program it started, at once.
TEST_F(StandIns, AStopEndsMafftAndWhatItStarted) {
  const std::string pids = (dir_ / "pids").string();
  Write("mafft",
        "#!/bin/sh\nsleep 300 &\necho $$ $! > " + pids + ".part\nmv " + pids + ".part " + pids +
            "\nwait\n",
        true);
  std::stop_source stop;
  auto running = std::async(std::launch::async,
                            [&] { return AlignWithMafft(">a\nACGT\n", stop.get_token()); });
  for (int i = 0; i < 2000 && !fs::exists(pids); ++i) usleep(10000);
  ASSERT_TRUE(fs::exists(pids));
  pid_t script = 0, child = 0;
  std::ifstream(pids) >> script >> child;
  stop.request_stop();
  ASSERT_EQ(running.wait_for(std::chrono::seconds(20)), std::future_status::ready);
  EXPECT_FALSE(running.get());
  bool ended = false;
  for (int i = 0; i < 500 && !ended; ++i) {
    ended = !Running(script) && !Running(child);
    if (!ended) usleep(10000);
  }
  EXPECT_TRUE(ended);
}

// The file is read once, so that a FIFO works, and unaligned FASTA is
// aligned from that text; a folder or a missing file says so.
TEST_F(StandIns, AlignmentFilesAreReadOnceAndAlignedWhenNeeded) {
  const std::string aligned = ">a\nACGT-ACGT\n>b\nACGTTACGT\n";
  Write("mafft",
        "#!/bin/sh\ncat > " + (dir_ / "input").string() + "\nprintf '" +
            ">a\\nACGT-ACGT\\n>b\\nACGTTACGT\\n'\n",
        true);
  const std::string plain = ">a\nACGTACGT\n>b\nACGTTACGT\n";
  const std::string fifo = (dir_ / "fifo").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::thread writer([&] { std::ofstream(fifo) << plain; });
  const std::optional<AlignmentFile> read = LoadAlignmentFile(fifo, std::nullopt);
  writer.join();
  ASSERT_TRUE(read);
  EXPECT_TRUE(read->alignedByMafft);
  EXPECT_EQ(read->alignment.rows, (std::vector<std::string>{"ACGT-ACGT", "ACGTTACGT"}));
  EXPECT_EQ(ReadWholeFile((dir_ / "input").string()), plain);
  const std::optional<AlignmentFile> already =
      LoadAlignmentFile(Write("aligned.fa", aligned), std::nullopt);
  ASSERT_TRUE(already);
  EXPECT_FALSE(already->alignedByMafft);
  for (const auto& [path, why] : {std::pair{dir_.string(), "it is a directory"},
                                  {(dir_ / "absent").string(), "there is no such file"}}) {
    try {
      LoadAlignmentFile(path, std::nullopt);
      ADD_FAILURE() << path;
    } catch (const FileError& e) {
      EXPECT_EQ(std::string(e.what()), why);
    }
  }
}

}  // namespace
}  // namespace quillabet::io
