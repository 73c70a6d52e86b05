// Minimal plain loops doing the work of some quillabet-cli commands, as the
// yardstick of scripts/bench_cli.sh, and the generator of its inputs.
//   loops revcomp < lines          reverse complement of each line
//   loops translate < fasta        best of three reading frames, standard code
//   loops extremes TEXT COUNT      exact lowest and highest member, COUNT times,
//                                  in one process; prints ms per pair of calls
//   loops lines N LENGTH | line LENGTH | fasta LENGTH    random ACGT inputs
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <random>
#include <string>

#include "core/search/extremes.h"

namespace {

// Reads all of standard input in 1 MiB blocks. A read error ends the loop just as end of input
// does, and what was read so far is kept.
std::string ReadAll() {
  std::string all;
  static char block[1 << 20];
  for (ssize_t n; (n = read(0, block, sizeof block)) > 0;) all.append(block, n);
  return all;
}

// Calls write again until every byte is out, since write may accept fewer bytes than asked. An
// error or a zero-byte write ends the process with status 1.
void WriteAll(const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = write(1, data, size);
    if (n <= 0) std::exit(1);
    data += n;
    size -= static_cast<std::size_t>(n);
  }
}

// Line by line through 1 MiB blocks, each line held in one string.
int Revcomp() {
  // Starts as an identity table for every byte, then remaps the eight base letters. Case is kept,
  // and any other byte, N included, passes through unchanged.
  std::array<char, 256> complement{};
  for (int c = 0; c < 256; ++c) complement[c] = static_cast<char>(c);
  const char* from = "ACGTacgt";
  const char* to = "TGCATGCA";
  for (int i = 0; i < 8; ++i) complement[static_cast<unsigned char>(from[i])] = to[i];
  static char block[1 << 20];
  std::string line, out;
  const auto flushLine = [&] {
    for (std::size_t i = 0, j = line.size(); i < j; ++i) {
      --j;
      const char a = complement[static_cast<unsigned char>(line[i])];
      line[i] = complement[static_cast<unsigned char>(line[j])];
      line[j] = a;
    }
    if (line.size() % 2 == 1) {
      char& mid = line[line.size() / 2];
      mid = complement[static_cast<unsigned char>(mid)];
    }
    // Output gathers in a 256 KiB buffer, which is written out before a line would push it past
    // that size. A line longer than the buffer is written directly after it, never copied in.
    if (out.size() + line.size() > (1 << 18)) {
      WriteAll(out.data(), out.size());
      out.clear();
    }
    if (line.size() > (1 << 18)) {
      WriteAll(line.data(), line.size());
      WriteAll("\n", 1);
    } else {
      out += line;
      out += '\n';
    }
    line.clear();
  };
  // A line split across two blocks is appended in parts and flushed only once its newline turns
  // up.
  for (ssize_t n; (n = read(0, block, sizeof block)) > 0;) {
    const char* p = block;
    const char* end = block + n;
    while (p < end) {
      const char* nl = static_cast<const char*>(std::memchr(p, '\n', end - p));
      line.append(p, (nl ? nl : end) - p);
      if (!nl) break;
      flushLine();
      p = nl + 1;
    }
  }
  // A last line with no trailing newline is still written, with a newline added.
  if (!line.empty()) flushLine();
  WriteAll(out.data(), out.size());
  return 0;
}

int Translate() {
  const std::string in = ReadAll();
  std::string sequence;
  sequence.reserve(in.size());
  // Joins all non-header lines into one sequence; a line is dropped only when its first character
  // is '>'.
  for (std::size_t at = 0; at < in.size();) {
    std::size_t end = in.find('\n', at);
    if (end == std::string::npos) end = in.size();
    if (in[at] != '>') sequence.append(in, at, end - at);
    at = end + 1;
  }
  const char* code = "KNKNTTTTRSRSIIMIQHQHPPPPRRRRLLLLEDEDAAAAGGGGVVVV*Y*YSSSS*CWCLFLF";
  std::array<int, 256> base;
  base.fill(-1);
  // Bases map to 0 to 3 in ACGT order and every other byte, lower case included, to -1. A codon's
  // table index is a*16+b*4+c, e.g. GCT gives 2*16+1*4+3 = 39.
  base['A'] = 0, base['C'] = 1, base['G'] = 2, base['T'] = 3;
  std::array<std::string, 3> frames;
  std::array<std::size_t, 3> unknown{};
  for (std::size_t f = 0; f < 3; ++f) {
    frames[f].reserve(sequence.size() / 3 + 2);
    if (f > 0) frames[f] += '-';
    for (std::size_t i = f; i + 3 <= sequence.size(); i += 3) {
      const int a = base[static_cast<unsigned char>(sequence[i])];
      const int b = base[static_cast<unsigned char>(sequence[i + 1])];
      const int c = base[static_cast<unsigned char>(sequence[i + 2])];
      // Any -1 makes the OR negative, so a codon with any unknown byte becomes '-' and counts
      // against its frame.
      const bool known = (a | b | c) >= 0;
      frames[f] += known ? code[a * 16 + b * 4 + c] : '-';
      unknown[f] += !known;
    }
  }
  // Keeps the frame with the fewest unknown codons. On a tie the earlier frame wins, since only a
  // strictly smaller count replaces it.
  std::size_t best = 0;
  for (std::size_t f = 1; f < 3; ++f) {
    if (unknown[f] < unknown[best]) best = f;
  }
  frames[best] += '\n';
  WriteAll(frames[best].data(), frames[best].size());
  return 0;
}

int Extremes(const std::string& text, int count) {
  const quillabet::ReactionConditions conditions;
  std::size_t sink = 0;
  const std::clock_t start = std::clock();  // CPU time: the machine may be shared
  for (int i = 0; i < count; ++i) {
    // Adding the member lengths into sink, and printing it, keeps the calls from being optimized
    // away.
    sink +=
        quillabet::FindExtremeMember(text, quillabet::SearchDirection::Lowest, conditions).size();
    sink +=
        quillabet::FindExtremeMember(text, quillabet::SearchDirection::Highest, conditions).size();
  }
  const double seconds = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
  // Prints milliseconds per pair of calls, e.g. 0.5 s of CPU over 1,000 pairs prints 0.5000.
  std::printf("%.4f %zu\n", seconds * 1000 / count, sink);
  return 0;
}

void RandomBases(std::mt19937_64& random, std::size_t length, std::string& into) {
  for (std::size_t i = 0; i < length; ++i) into += "ACGT"[random() & 3];
}

// FASTA output gets one header and wraps each record at 60 letters, e.g. length 150 gives lines of
// 60, 60 and 30. The other kinds put each record on one line of length letters. A length of 0
// still writes one empty line per record, since the do-while runs once.
int Generate(const std::string& kind, std::size_t count, std::size_t length) {
  std::mt19937_64 random(5);
  std::string out;
  // Flushes once the buffer passes 1 MiB, or at the end when always is set.
  const auto drain = [&](bool always) {
    if (always || out.size() > (1 << 20)) {
      WriteAll(out.data(), out.size());
      out.clear();
    }
  };
  if (kind == "fasta") out += ">chromosome plain bases\n";
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t width = kind == "fasta" ? 60 : length;
    std::size_t left = length;
    do {
      RandomBases(random, std::min(width, left), out);
      left -= std::min(width, left);
      out += '\n';
      drain(false);
    } while (left > 0);
  }
  drain(true);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "revcomp") return Revcomp();
  if (mode == "translate") return Translate();
  // extremes needs TEXT and COUNT, lines needs N and LENGTH, and line and fasta need just LENGTH.
  // Anything else prints the usage and returns 2.
  if (mode == "extremes" && argc == 4) return Extremes(argv[2], std::atoi(argv[3]));
  if (mode == "lines" && argc == 4) return Generate(mode, std::stoul(argv[2]), std::stoul(argv[3]));
  if ((mode == "line" || mode == "fasta") && argc == 3)
    return Generate(mode, 1, std::stoul(argv[2]));
  std::fprintf(stderr, "usage: see the head of loops.cpp\n");
  return 2;
}
