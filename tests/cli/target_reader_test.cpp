// The target reader: records from FASTA and FASTQ text however it is cut
// and laid out, and the progress figure a window shows.

#include "io/targets.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "tests/support/gzip_writer.h"
#include "tests/support/test_data.h"

namespace quillabet::io {
namespace {

// The records of `text`, handed to the reader `piece` bytes at a time; the
// message of the error that ended the reading, if one did.
std::vector<TargetRecord> Records(const std::string& text, std::size_t piece,
                                  std::string* error = nullptr) {
  std::size_t at = 0;
  TargetReader reader([&](char* buffer, std::size_t size) {
    const std::size_t n = std::min({size, piece, text.size() - at});
    std::memcpy(buffer, text.data() + at, n);
    at += n;
    return n;
  });
  std::vector<TargetRecord> records;
  try {
    for (TargetRecord r; reader.Next(r);) records.push_back(r);
  } catch (const TargetReadError& e) {
    if (!error) throw;
    *error = e.what();
  }
  return records;
}

// The same from a file, as TargetReader::Open reads it (gzip on a thread of
// its own).
std::vector<TargetRecord> FileRecords(const std::string& bytes, std::string* error = nullptr) {
  const std::string path =
      (std::filesystem::temp_directory_path() / ("target_reader_" + std::to_string(getpid())))
          .string();
  std::ofstream(path, std::ios::binary) << bytes;
  std::vector<TargetRecord> records;
  try {
    const auto reader = TargetReader::Open(path);
    for (TargetRecord r; reader->Next(r);) records.push_back(r);
  } catch (const TargetReadError& e) {
    std::filesystem::remove(path);
    if (!error) throw;
    *error = e.what();
  }
  std::filesystem::remove(path);
  return records;
}

void ExpectSameRecords(const std::vector<TargetRecord>& got, const std::vector<TargetRecord>& want,
                       const std::string& what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].name, want[i].name) << what << ", record " << i;
    EXPECT_EQ(got[i].sequence, want[i].sequence) << what << ", record " << i;
    EXPECT_EQ(got[i].line, want[i].line) << what << ", record " << i;
    EXPECT_EQ(got[i].error, want[i].error) << what << ", record " << i;
  }
}

// About 600 kB of FASTA, 70 letters a line: several of the reader's blocks.
std::string ManyRecords() {
  std::mt19937 random(7);
  std::string text;
  for (int r = 0; r < 400; ++r) {
    text += ">t" + std::to_string(r) + " some description\n";
    for (int line = 0; line < 22; ++line) {
      for (int i = 0; i < 70; ++i) text += "ACGT"[random() % 4];
      text += '\n';
    }
  }
  return text;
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

// A lone CR ends a line as LF and CR LF do: the same records, letters and
// line numbers, whatever the pieces (a CR LF may be cut between them).
TEST(TargetReader, LfCrLfAndLoneCrEndLinesAlike) {
  const std::string fasta = ">t1 first\nGATTTCAAGATAGG\nAAAA\n\n>t2\nTTGATTTCAAGATTGG\n";
  const std::string fastq = "@q1\nACGT\n+\nIIII\n\n@q2\nAC\nGT\n+q2\nII\n@I\n";
  for (const std::string& lf : {fasta, fastq}) {
    const std::vector<TargetRecord> want = Records(lf, 1 << 20);
    ASSERT_EQ(want.size(), 2u);
    std::string crlf, cr, mixed;
    int n = 0;
    for (char c : lf) {
      crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
      cr += c == '\n' ? '\r' : c;
      mixed += c == '\n' ? std::string(++n % 3 == 0 ? "\n"
                                       : n % 3 == 1 ? "\r"
                                                    : "\r\n")
                         : std::string(1, c);
    }
    for (const auto& [name, text] : {std::pair{"CR LF", crlf}, {"lone CR", cr}, {"mixed", mixed}}) {
      for (std::size_t piece : {1, 2, 5, 1 << 20}) {
        ExpectSameRecords(Records(text, piece), want,
                          std::string(name) + ", pieces of " + std::to_string(piece));
      }
    }
  }
}

// A FASTQ record without its '+' line, or with a quality of another length,
// comes back named with the reason and without letters; the next record is
// read as it is.
TEST(TargetReader, AFaultyFastqRecordIsNamedAndTheNextOneRead) {
  const struct {
    std::string text;
    std::vector<std::string> names, sequences, errors;  // an error's expected words
  } cases[] = {
      {"@a\nACGT\n@b\nACGT\n+\nIIII\n", {"a", "b"}, {"", "ACGT"}, {"no '+' line", ""}},
      {"@a\nACGT\n+\nII\n@b\nACGT\n+\nIIII\n",
       {"a", "b"},
       {"", "ACGT"},
       {"2 quality letters for 4 bases", ""}},
      {"@a\nACGT\n+\nIIIIII\n@b\nAC\n+\nII\n",
       {"a", "b"},
       {"", "AC"},
       {"6 quality letters for 4 bases", ""}},
      {"@a\nACGT\n+\nIIII\n@b\nAC\n", {"a", "b"}, {"ACGT", ""}, {"", "'+' line"}},
      {"@a\nACGT\n+\nIIII\n@b\nAC\n+\n", {"a", "b"}, {"ACGT", ""}, {"", "0 quality letters"}},
      // Several sequence lines: the quality takes as many lines as it needs,
      // and a quality line may start with '@'.
      {"@a\nAC\nGT\n+\n@I\nII\n@b\nA\n+\n@\n", {"a", "b"}, {"ACGT", "A"}, {"", ""}},
      {"@a\nAC\nGT\n+\nIIIII\n>b\nAC\n", {"a", "b"}, {"", "AC"}, {"5 quality letters", ""}},
  };
  for (const auto& c : cases) {
    for (std::size_t piece : {1, 3, 1 << 20}) {
      const std::vector<TargetRecord> r = Records(c.text, piece);
      ASSERT_EQ(r.size(), c.names.size()) << c.text;
      for (std::size_t i = 0; i < r.size(); ++i) {
        EXPECT_EQ(r[i].name, c.names[i]) << c.text;
        EXPECT_EQ(r[i].sequence, c.sequences[i]) << c.text;
        if (c.errors[i].empty()) {
          EXPECT_EQ(r[i].error, "") << c.text;
        } else {
          EXPECT_NE(r[i].error.find(c.errors[i]), std::string::npos) << c.text << r[i].error;
          EXPECT_EQ(TargetRecordErrorText(r[i]),
                    r[i].name + " (line " + std::to_string(r[i].line) + "): " + r[i].error);
        }
      }
    }
  }
}

// gzip in the forms tools write it reads as the plain text, from a file (on
// the reader's own thread) and from a source cut in pieces: one member,
// members cut anywhere, bgzip's blocks, and zeros after the last member (as
// `gzip -d` accepts).
TEST(TargetReader, GzipFormsReadAsThePlainText) {
  const std::string text = ManyRecords();
  const std::vector<TargetRecord> want = Records(text, 1 << 20);
  ASSERT_EQ(want.size(), 400u);
  const std::string one = GzipMember(text);
  const std::pair<const char*, std::string> forms[] = {
      {"one member", one},
      {"members of 100000 bytes", GzipMembers(text, 100000)},
      {"members of 1000 bytes", GzipMembers(text, 1000)},
      {"bgzip", Bgzip(text)},
      {"one member and zeros", one + std::string(70000, '\0')},
      {"bgzip and zeros", Bgzip(text) + std::string(3, '\0')},
  };
  for (const auto& [name, bytes] : forms) {
    ExpectSameRecords(FileRecords(bytes), want, std::string(name) + " from a file");
    ExpectSameRecords(Records(bytes, 4093), want, std::string(name) + " in pieces");
  }
}

// What follows whole gzip members and is not gzip is an error, but only after
// every record: the last one was read whole. Cut gzip data gives the records
// before the cut, never the cut one, then the error.
TEST(TargetReader, GzipFaultsKeepEveryRecordReadWhole) {
  const std::string text = ManyRecords();
  const std::vector<TargetRecord> all = Records(text, 1 << 20);
  const std::string gz = GzipMember(text);
  for (const std::string& after :
       {std::string("garbage"), std::string(10, '\0') + "x", std::string("\x1f")}) {
    for (bool file : {true, false}) {
      std::string error;
      const auto got = file ? FileRecords(gz + after, &error) : Records(gz + after, 4093, &error);
      ExpectSameRecords(got, all, "followed by " + after);
      EXPECT_NE(error.find("not gzip"), std::string::npos) << error;
    }
  }
  // The first 3 records in one member, the rest in a member cut short.
  const std::size_t firstThree = text.find(">t3 ");
  const std::string second = GzipMember(text.substr(firstThree));
  const std::string cut =
      GzipMember(text.substr(0, firstThree)) + second.substr(0, second.size() / 2);
  for (bool file : {true, false}) {
    std::string error;
    const auto got = file ? FileRecords(cut, &error) : Records(cut, 4093, &error);
    ASSERT_GE(got.size(), 3u);
    ASSERT_LT(got.size(), all.size());
    ExpectSameRecords(got, std::vector<TargetRecord>(all.begin(), all.begin() + got.size()),
                      "cut short");
    EXPECT_NE(error.find("ends early"), std::string::npos) << error;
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
