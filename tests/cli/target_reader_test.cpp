// The target reader: records from FASTA and FASTQ text however it is cut
// and laid out, and the progress figure a window shows.

#include "io/targets.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/test_data.h"

namespace quillabet::io {
namespace {

// The records of `text`, handed to the reader `piece` bytes at a time.
std::vector<TargetRecord> Records(const std::string& text, std::size_t piece) {
  std::size_t at = 0;
  TargetReader reader([&](char* buffer, std::size_t size) {
    const std::size_t n = std::min({size, piece, text.size() - at});
    std::memcpy(buffer, text.data() + at, n);
    at += n;
    return n;
  });
  std::vector<TargetRecord> records;
  for (TargetRecord r; reader.Next(r);) records.push_back(r);
  return records;
}

TEST(TargetReader, RecordsWhateverTheLayoutAndTheCuts) {
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"FASTA with CR LF, blanks and tabs", ">a first\r\nAC GT\r\nac\tgu\r\n\r\n>b\r\nNNN\r\n"},
      {"FASTA without a last line end", "\n\n>a first\nACGT\nacgu\n>b\nNNN"},
      {"FASTQ over several lines", "@a first\nACGT\nacgu\n+\n@@@@\nIIII\n@b\nNNN\n+b\n@@@\n"},
  };
  for (const auto& c : cases) {
    for (std::size_t piece : {1, 3, 1 << 20}) {
      const std::vector<TargetRecord> r = Records(c.text, piece);
      ASSERT_EQ(r.size(), 2u) << c.name << ", pieces of " << piece;
      EXPECT_EQ(r[0].name, "a") << c.name;
      EXPECT_EQ(r[0].sequence, "ACGTacgu") << c.name;
      EXPECT_EQ(r[1].name, "b") << c.name;
      EXPECT_EQ(r[1].sequence, "NNN") << c.name;
    }
  }
}

// Long lines are read 16 bytes at a time: blanks, tabs and CR dropped on
// either side of those steps, another control byte kept (the scan names it),
// and the records' header lines counted.
TEST(TargetReader, LongLinesKeepEveryLetterAndCountLines) {
  std::string line;
  for (int i = 0; i < 40; ++i) line += "ACGT"[i % 4];
  std::string text = ">a\n", want;
  for (std::size_t at : {0, 1, 7, 15, 16, 17, 31, 32, 39}) {
    std::string spaced = line;
    spaced.insert(at, at % 2 ? " " : "\t");
    text += spaced + (at == 16 ? "\r\n" : "\n");
    want += line;
  }
  text += ">b\n" + line.substr(0, 20) + '\v' + line.substr(20) + "\n";
  for (std::size_t piece : {1, 5, 1 << 20}) {
    const std::vector<TargetRecord> r = Records(text, piece);
    ASSERT_EQ(r.size(), 2u) << "pieces of " << piece;
    EXPECT_EQ(r[0].sequence, want) << "pieces of " << piece;
    EXPECT_EQ(r[0].line, 1);
    EXPECT_EQ(r[1].sequence, line.substr(0, 20) + '\v' + line.substr(20));
    EXPECT_EQ(r[1].line, 11);
  }
}

TEST(TargetReader, ProgressCountsTheFileBytes) {
  for (const char* name : {"coverage/small.fa", "coverage/small.fa.gz"}) {
    const std::string path = TestDataFile(name).string();
    const auto size = std::filesystem::file_size(path);
    const auto reader = TargetReader::Open(path);
    EXPECT_EQ(reader->TotalBytes(), size) << name;
    TargetRecord r;
    ASSERT_TRUE(reader->Next(r));
    EXPECT_LE(reader->BytesRead(), size) << name;
    while (reader->Next(r)) {
    }
    EXPECT_EQ(reader->BytesRead(), size) << name;
  }
}

}  // namespace
}  // namespace quillabet::io
