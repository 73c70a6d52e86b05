// What formed, read from the base pairs: the drawing and the paired ends.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "core/fold/fold.h"

namespace quillabet {
namespace {

// Four rows: top unpaired, top paired, bottom paired, bottom unpaired; the
// bottom strand runs 3'->5'. Loops are padded with '-' to a common width.
std::vector<std::string> DrawDuplex(const std::string& top, const std::string& bottom3to5,
                                    const std::vector<std::pair<int, int>>& pairs) {
  std::vector<std::string> row(4);
  // Needs at least one pair; DrawFold returns early when there are none.
  auto [i0, j0] = pairs.front();
  // Both strands are padded so the first pair shares a column: with i0 = 2 and j0 = 5, lead is 5
  // and the top row gets 3 blanks before its 2 letters.
  std::size_t lead = static_cast<std::size_t>(std::max(i0, j0));
  row[0] = std::string(lead - i0, ' ') + top.substr(0, i0);
  row[3] = std::string(lead - j0, ' ') + bottom3to5.substr(0, j0);
  row[1] = row[2] = std::string(lead, ' ');
  for (std::size_t k = 0; k < pairs.size(); ++k) {
    auto [i, j] = pairs[k];
    row[0] += ' ';
    row[1] += top[i];
    row[2] += bottom3to5[j];
    row[3] += ' ';
    bool last = k + 1 == pairs.size();
    // After the last pair the loop runs to the end of each strand, so the dangling tails are drawn
    // but never padded with '-'.
    int ni = last ? static_cast<int>(top.size()) : pairs[k + 1].first;
    int nj = last ? static_cast<int>(bottom3to5.size()) : pairs[k + 1].second;
    std::string loopTop = top.substr(i + 1, ni - i - 1);
    std::string loopBottom = bottom3to5.substr(j + 1, nj - j - 1);
    if (!last) {
      // Inner loops are padded to a common width so the next pair lines up: loops of 1 and 3
      // letters both become 3 wide, e.g. "A--".
      std::size_t width = std::max(loopTop.size(), loopBottom.size());
      loopTop.resize(width, '-');
      loopBottom.resize(width, '-');
      row[1] += std::string(width, ' ');
      row[2] += std::string(width, ' ');
    }
    row[0] += loopTop;
    row[3] += loopBottom;
  }
  // Equal widths: a row of blanks stays a row, never an empty line.
  std::size_t width = 0;
  // Trailing blanks are trimmed to the longest visible row; an all-blank row gives npos + 1, which
  // is 0.
  for (auto& r : row) width = std::max(width, r.find_last_not_of(' ') + 1);
  for (auto& r : row) r.resize(width, ' ');
  return row;
}

std::vector<std::string> DrawHairpin(const std::string& member,
                                     const std::vector<std::pair<int, int>>& pairs) {
  // The first index of each pair gets '/', the second '\', and unpaired letters keep '-'.
  std::string shape(member.size(), '-');
  for (auto [i, j] : pairs) {
    shape[i] = '/';
    shape[j] = '\\';
  }
  return {shape, member};
}

}  // namespace

bool FoldResult::EndAPaired() const {
  const int end = static_cast<int>(memberA.size()) - 1;
  return std::any_of(pairs.begin(), pairs.end(), [&](const std::pair<int, int>& p) {
    // For a hairpin, where memberB is empty, either index of a pair can be A's last letter.
    return p.first == end || (memberB.empty() && p.second == end);
  });
}

bool FoldResult::EndBPaired() const {
  const int end = static_cast<int>(memberB.size()) - 1;
  return !memberB.empty() &&
         std::any_of(pairs.begin(), pairs.end(),
                     [&](const std::pair<int, int>& p) { return p.second == end; });
}

std::vector<std::string> DrawFold(const FoldResult& r) {
  if (r.pairs.empty()) return {};
  if (r.memberB.empty()) return DrawHairpin(r.memberA, r.pairs);
  // The drawing reads B 3'->5'.
  const int nB = static_cast<int>(r.memberB.size());
  std::vector<std::pair<int, int>> pairs = r.pairs;
  // This maps j to its index in the reversed B: with nB = 10, j = 0 becomes 9.
  for (auto& [i, j] : pairs) j = nB - 1 - j;
  return DrawDuplex(r.memberA, std::string(r.memberB.rbegin(), r.memberB.rend()), pairs);
}

}  // namespace quillabet
