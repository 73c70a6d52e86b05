/*
 * Reads alignment text into an Alignment. The text is split into trimmed, numbered lines, and the
 * first non-blank line picks the reader: a "# STOCKHOLM" or "CLUSTAL" prefix, or a leading '>' for
 * FASTA. Stockholm and Clustal rows are joined block by block by name through Blocks; FASTA joins
 * the lines under each '>' header. ReadAlignment then needs at least two rows, none empty. It
 * settles the kind, from the caller or by detection, and rewrites every letter in place, checking
 * it against that kind's alphabet. Rows of unequal length are an error, except in ungapped FASTA,
 * which comes back marked as needing aligning.
 */
#include "core/alignment/alignment.h"

#include <map>

#include "core/sequence/sequence.h"

namespace quillabet {
namespace {

struct Line {
  std::string_view text;
  std::size_t number;  // 1-based
};

// Blank lines are kept as empty views, so line numbers in error messages still count them. A final
// terminator adds no extra line because the loop stops once the text is empty.
std::vector<Line> SplitLines(std::string_view text) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  std::vector<Line> lines;
  std::size_t number = 0;
  while (!text.empty()) {
    const std::size_t end = text.find_first_of("\r\n");
    std::string_view line = text.substr(0, end);
    ++number;
    const std::size_t first = line.find_first_not_of(" \t");
    const std::size_t last = line.find_last_not_of(" \t");
    lines.push_back({first == std::string_view::npos ? std::string_view()
                                                     : line.substr(first, last - first + 1),
                     number});
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1));
  }
  return lines;
}

// Splits on runs of spaces and tabs; blank or empty input yields no words.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  while (true) {
    const std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string_view::npos) break;
    line.remove_prefix(start);
    const std::size_t end = line.find_first_of(" \t");
    words.push_back(line.substr(0, end));
    if (end == std::string_view::npos) break;
    line.remove_prefix(end);
  }
  return words;
}

// Sequences keyed by name in order of first appearance, for the interleaved
// formats.
struct Blocks {
  std::vector<std::string> names, rows;
  std::map<std::string, std::size_t, std::less<>> index;
  // names and rows run in parallel, and index maps a name to its position. A name seen again
  // appends its letters to its earlier row, so interleaved blocks rebuild each full row.
  void Add(std::string_view name, std::string_view letters) {
    auto it = index.find(name);
    if (it == index.end()) {
      it = index.emplace(std::string(name), names.size()).first;
      names.emplace_back(name);
      rows.emplace_back();
    }
    rows[it->second] += letters;
  }
};

// Stops at the "//" line and skips blank and '#' lines. Every other line must be exactly a name
// and its letters.
Alignment ReadStockholm(const std::vector<Line>& lines) {
  Blocks blocks;
  for (const Line& l : lines) {
    if (l.text == "//") break;
    if (l.text.empty() || l.text[0] == '#') continue;
    const auto words = Words(l.text);
    if (words.size() != 2) {
      throw AlignmentError("Stockholm line " + std::to_string(l.number) +
                           " is not a name and its aligned letters");
    }
    blocks.Add(words[0], words[1]);
  }
  return {AlignmentFormat::Stockholm, {}, true, blocks.names, blocks.rows};
}

// Starts at 1 to skip the header line, since the caller passes lines beginning at the header. A
// line may carry a third, all-digit word, which is dropped.
Alignment ReadClustal(const std::vector<Line>& lines) {
  Blocks blocks;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const Line& l = lines[i];
    if (l.text.empty()) continue;
    const auto words = Words(l.text);
    // The conservation line under each block starts with blanks, which the
    // line splitter has dropped: it holds no letters or digits.
    if (l.text.find_first_not_of("*:. ") == std::string_view::npos) continue;
    const bool counted =
        words.size() == 3 && words[2].find_first_not_of("0123456789") == std::string_view::npos;
    if (words.size() != 2 && !counted) {
      throw AlignmentError("Clustal line " + std::to_string(l.number) +
                           " is not a name and its aligned letters");
    }
    blocks.Add(words[0], words[1]);
  }
  return {AlignmentFormat::Clustal, {}, true, blocks.names, blocks.rows};
}

// The name is the first word after '>', or empty if there is none. Sequence lines are joined with
// blanks and tabs removed.
Alignment ReadFasta(const std::vector<Line>& lines) {
  Alignment a;
  for (const Line& l : lines) {
    if (l.text.empty()) continue;
    if (l.text[0] == '>') {
      const auto words = Words(l.text.substr(1));
      a.names.emplace_back(words.empty() ? "" : words[0]);
      a.rows.emplace_back();
      continue;
    }
    if (a.rows.empty()) {
      throw AlignmentError("FASTA line " + std::to_string(l.number) + " comes before any '>' name");
    }
    for (char c : l.text) {
      if (c != ' ' && c != '\t') a.rows.back() += c;
    }
  }
  return a;
}

bool IsGap(char c) { return c == '-' || c == '.'; }

// An unnamed row is named by its 1-based position, so an unnamed third row reads "sequence 3".
std::string Named(const Alignment& a, std::size_t i) {
  return a.names[i].empty() ? "sequence " + std::to_string(i + 1) : "sequence " + a.names[i];
}

}  // namespace

// Gaps are not counted. The first letter without CodeBases makes the result Protein. U counts as
// plain without that check. Example: with 20 letters, 18 plain gives 180 >= 180, so Nucleotide; 17
// plain gives 170 < 180, so Protein.
SequenceKind DetectSequenceKind(const std::vector<std::string>& rows) {
  std::size_t letters = 0, plain = 0;
  for (const std::string& row : rows) {
    for (char c : row) {
      if (IsGap(c)) continue;
      const char u = ToUpper(c);
      ++letters;
      if (u == 'U') {
        ++plain;
        continue;
      }
      if (CodeBases(u).empty()) return SequenceKind::Protein;
      plain += u == 'A' || u == 'C' || u == 'G' || u == 'T' || u == 'N';
    }
  }
  return plain * 10 >= letters * 9 ? SequenceKind::Nucleotide : SequenceKind::Protein;
}

AlignmentText ReadAlignment(std::string_view text, std::optional<SequenceKind> kind) {
  const std::vector<Line> lines = SplitLines(text);
  std::size_t first = 0;
  while (first < lines.size() && lines[first].text.empty()) ++first;
  if (first == lines.size()) throw AlignmentError("the file is empty");
  const std::string_view head = lines[first].text;
  const std::vector<Line> rest(lines.begin() + static_cast<std::ptrdiff_t>(first), lines.end());
  Alignment a;
  if (head.rfind("# STOCKHOLM", 0) == 0) {
    a = ReadStockholm(rest);
  } else if (head.rfind("CLUSTAL", 0) == 0) {
    a = ReadClustal(rest);
  } else if (head[0] == '>') {
    a = ReadFasta(rest);
  } else {
    throw AlignmentError(
        "not an alignment: expected FASTA ('>' names), Clustal ('CLUSTAL' header) or Stockholm "
        "('# STOCKHOLM 1.0' header)");
  }
  if (a.rows.size() < 2) {
    throw AlignmentError(a.rows.empty() ? "the file holds no sequences"
                                        : "the file holds one sequence; an alignment needs two "
                                          "or more");
  }
  // Both flags are taken before letters are rewritten, so a '.' already counts as a gap here.
  bool gapped = false, sameLength = true;
  for (std::size_t i = 0; i < a.rows.size(); ++i) {
    if (a.rows[i].empty()) throw AlignmentError(Named(a, i) + " is empty");
    gapped = gapped || a.rows[i].find_first_of("-.") != std::string::npos;
    sameLength = sameLength && a.rows[i].size() == a.rows[0].size();
  }
  // The caller's kind wins; detection decides only when none is given.
  a.kind = kind.value_or(DetectSequenceKind(a.rows));
  a.kindDetected = !kind;
  const bool nucleotide = a.kind == SequenceKind::Nucleotide;
  for (std::size_t i = 0; i < a.rows.size(); ++i) {
    bool letters = false;
    for (std::size_t c = 0; c < a.rows[i].size(); ++c) {
      char& x = a.rows[i][c];
      if (IsGap(x)) {
        x = '-';
        continue;
      }
      x = ToUpper(x);
      if (nucleotide && x == 'U') x = 'T';
      // A nucleotide letter needs CodeBases, while a protein letter may be any A to Z or '*'. The
      // reported column is 1-based.
      const bool known = nucleotide ? !CodeBases(x).empty() : (x >= 'A' && x <= 'Z') || x == '*';
      if (!known) {
        throw AlignmentError("unknown " + std::string(KindName(a.kind)) + " letter '" +
                             std::string(1, x) + "' in " + Named(a, i) + " at column " +
                             std::to_string(c + 1));
      }
      letters = true;
    }
    if (!letters) throw AlignmentError(Named(a, i) + " holds gaps only");
  }
  if (!sameLength) {
    // Unequal lengths with no gaps in FASTA return no alignment and needsAligning set. Otherwise
    // the error names the first row whose length differs from row 0.
    if (a.format == AlignmentFormat::Fasta && !gapped) return {std::nullopt, true};
    for (std::size_t i = 1; i < a.rows.size(); ++i) {
      if (a.rows[i].size() != a.rows[0].size()) {
        throw AlignmentError("the aligned rows differ in length: " + Named(a, 0) + " has " +
                             std::to_string(a.rows[0].size()) + " columns, " + Named(a, i) +
                             " has " + std::to_string(a.rows[i].size()));
      }
    }
  }
  return {std::move(a), false};
}

// A value outside the three formats yields an empty string.
const char* FormatName(AlignmentFormat format) {
  switch (format) {
    case AlignmentFormat::Fasta: return "FASTA";
    case AlignmentFormat::Clustal: return "Clustal";
    case AlignmentFormat::Stockholm: return "Stockholm";
  }
  return "";
}

const char* KindName(SequenceKind kind) {
  return kind == SequenceKind::Nucleotide ? "nucleotide" : "protein";
}

}  // namespace quillabet
