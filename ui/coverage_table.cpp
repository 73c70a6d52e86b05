#include "ui/coverage_table.h"

#include <QIODevice>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <numeric>
#include <span>

#include "core/sequence/sequence.h"
#include "ui/background_job.h"

namespace quillabet::ui {
namespace {

enum Column {
  kPair,
  kTarget,
  kStatus,
  kLength,
  kStart,
  kStrand,
  kForwardMismatches,
  kReverseMismatches,
  kForwardPositions,
  kReversePositions,
  kForwardMembers,
  kReverseMembers,
  kForwardTm,
  kReverseTm,
  kProducts,
  kColumns
};
static_assert(kColumns == std::size(kCoverageColumns));
static_assert(kForwardMismatches % 2 == 0 && kForwardPositions % 2 == 0 &&
              kForwardMembers % 2 == 0 && kForwardTm % 2 == 0);

constexpr std::uint8_t kAmplified = 1, kMinus = 2;

// Field `index` of a tab-separated line, which ends at the text's end or at
// a line break.
std::string_view TabField(std::string_view text, int index) {
  std::size_t begin = 0;
  for (; index > 0; --index) {
    const std::size_t tab = text.find_first_of("\t\n", begin);
    if (tab == std::string_view::npos || text[tab] == '\n') return {};
    begin = tab + 1;
  }
  const std::size_t end = text.find_first_of("\t\n", begin);
  return text.substr(begin, end == std::string_view::npos ? end : end - begin);
}

// The part of a row's text after the line.
std::string_view Sites(std::string_view text) {
  const std::size_t end = text.find('\n');
  return end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
}

// A Tm field as shown ("57.0", "-3.5" or "-") in tenths of a degree, so that
// rows showing the same Tm sort as equal.
std::int32_t Tenths(std::string_view field) {
  double value = 0;
  const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
  if (error != std::errc() || !std::isfinite(value)) return CoverageRow::kNoTm;
  return std::int32_t(std::clamp(std::llround(value * 10), -(1LL << 30), 1LL << 30));
}

// 2^k, 0 for k = 64 (arithmetic modulo 2^64).
std::uint64_t Power(int k) { return k >= 64 ? 0 : std::uint64_t{1} << k; }

// The rank of a set of positions 0..63 among all such sets ordered as
// ascending lists: the list with the smaller first difference first, a list
// before its extensions. In that order the sets form a tree walked depth
// first (a set's children add one position above its last), where the
// subtree under a set whose last position is j holds 2^(63-j) sets.
std::uint64_t ListRank(std::uint64_t positions) {
  std::uint64_t rank = 0;
  int next = 0;  // the lowest position the list may go on with
  for (; positions; positions &= positions - 1) {
    const int at = std::countr_zero(positions);
    // Skips the subtrees of the positions next..at-1, then counts the set.
    rank += Power(64 - next) - Power(64 - at) + 1;
    next = at + 1;
  }
  return rank;
}

// Doubles as unsigned numbers of the same order.
std::uint64_t OrderedBits(double value) {
  const auto bits = std::bit_cast<std::uint64_t>(value);
  return bits >> 63 ? ~bits : bits | std::uint64_t{1} << 63;
}

// Up to seven bytes of a name from `at` as a big-endian number, then how
// many there were: comparing these compares the names byte by byte, a
// name before its extensions. Seven means the name may go on.
std::uint64_t NameChunk(std::string_view name, std::size_t at) {
  const std::size_t n = at < name.size() ? std::min<std::size_t>(name.size() - at, 7) : 0;
  std::uint64_t chunk = 0;
  for (std::size_t i = 0; i < 7; ++i) {
    chunk = chunk << 8 | (i < n ? static_cast<unsigned char>(name[at + i]) : 0u);
  }
  return chunk << 8 | n;
}

// A row and its sort key.
struct Keyed {
  std::uint64_t key;
  std::uint32_t row;
};

// Sorts by key, equal keys in the order given: a radix sort over the key's
// bytes that differ among the items, a pass each.
void StableSortByKey(std::span<Keyed> items, std::vector<Keyed>& scratch) {
  const auto less = [](const Keyed& a, const Keyed& b) { return a.key < b.key; };
  if (items.size() < 64) {
    std::stable_sort(items.begin(), items.end(), less);
    return;
  }
  std::uint64_t differ = 0;
  for (const Keyed& item : items) differ |= item.key ^ items[0].key;
  scratch.resize(items.size());
  Keyed* from = items.data();
  Keyed* to = scratch.data();
  for (int shift = 0; shift < 64; shift += 8) {
    if ((differ >> shift & 0xff) == 0) continue;
    std::array<std::size_t, 256> at{};
    for (std::size_t i = 0; i < items.size(); ++i) ++at[from[i].key >> shift & 0xff];
    std::exclusive_scan(at.begin(), at.end(), at.begin(), std::size_t{0});
    for (std::size_t i = 0; i < items.size(); ++i) to[at[from[i].key >> shift & 0xff]++] = from[i];
    std::swap(from, to);
  }
  if (from != items.data()) std::copy(from, from + items.size(), items.data());
}

// Sorts by name seven bytes at a time: the rows whose names agree so far are
// sorted again by the next seven, until the names differ or end.
template <class NameOf>
void SortByName(std::vector<Keyed>& items, bool descending, const NameOf& nameOf) {
  struct Run {
    std::size_t begin, end, at;
  };
  std::vector<Run> runs{{0, items.size(), 0}};
  std::vector<Keyed> scratch;
  while (!runs.empty()) {
    const Run run = runs.back();
    runs.pop_back();
    const std::span<Keyed> part(items.data() + run.begin, run.end - run.begin);
    for (Keyed& item : part) {
      const std::uint64_t chunk = NameChunk(nameOf(item.row), run.at);
      item.key = descending ? ~chunk : chunk;
    }
    StableSortByKey(part, scratch);
    for (std::size_t b = 0, e = 0; b < part.size(); b = e) {
      for (e = b + 1; e < part.size() && part[e].key == part[b].key;) ++e;
      const std::uint64_t chunk = descending ? ~part[b].key : part[b].key;
      if (e - b > 1 && (chunk & 0xff) == 7) {
        runs.push_back({run.begin + b, run.begin + e, run.at + 7});
      }
    }
  }
}

}  // namespace

// The rows' texts, packed into blocks that never move.
class CoverageTableModel::Blocks {
 public:
  const char* add(std::string_view text) {
    if (text.size() > size_ - used_) {
      size_ = std::max(kBlock, text.size());
      blocks_.push_back(std::make_unique<char[]>(size_));
      used_ = 0;
    }
    char* at = blocks_.back().get() + used_;
    std::memcpy(at, text.data(), text.size());
    used_ += text.size();
    return at;
  }

 private:
  static constexpr std::size_t kBlock = std::size_t{1} << 20;
  std::vector<std::unique_ptr<char[]>> blocks_;
  std::size_t used_ = 0, size_ = 0;
};

std::string_view CoverageRow::Line() const {
  return std::string_view(text).substr(0, text.find('\n'));
}

std::string_view CoverageRow::Target() const { return Field(kTarget); }

std::string_view CoverageRow::Field(int column) const { return TabField(text, column); }

std::string_view CoverageRow::Site(bool forward) const {
  return TabField(Sites(text), forward ? 0 : 2);
}

std::string_view CoverageRow::BestMember(bool forward) const {
  return TabField(Sites(text), forward ? 1 : 3);
}

CoverageRow MakeCoverageRow(std::string_view target, const CoverageResult& result) {
  CoverageRow row;
  row.text = CoverageLine(kCoveragePairName, target, result);
  row.amplified = result.amplified;
  row.products = result.products;
  if (result.amplified) {
    const CoverageProduct& p = result.best;
    row.length = p.length;
    row.start = p.start;
    row.minus = p.strand == CoverageStrand::Minus;
    row.forwardMismatches = std::int8_t(p.forward.mismatches);
    row.reverseMismatches = std::int8_t(p.reverse.mismatches);
    row.forwardBits = p.forward.mismatchBits;
    row.reverseBits = p.reverse.mismatchBits;
    row.forwardShare = result.forward.bindingShare;
    row.reverseShare = result.reverse.bindingShare;
    row.forwardTm = Tenths(row.Field(kForwardTm));
    row.reverseTm = Tenths(row.Field(kReverseTm));
    row.text += '\n';
    for (const SiteMembers* side : {&result.forward, &result.reverse}) {
      row.text += side->site + '\t' + side->bestMember + '\t';
    }
    row.text.pop_back();
  } else {
    if (result.forwardBest) row.forwardMismatches = std::int8_t(*result.forwardBest);
    if (result.reverseBest) row.reverseMismatches = std::int8_t(*result.reverseBest);
  }
  return row;
}

CoverageTableModel::CoverageTableModel(QObject* parent)
    : QAbstractTableModel(parent),
      blocks_(std::make_shared<Blocks>()),
      job_(new BackgroundJob(this)) {
  // A sort that failed (out of memory) leaves the rows in the order shown.
  connect(job_, &BackgroundJob::delivered, this, [this] {
    if (sortPending_) {
      sortPending_ = false;
      sortColumn_ = -1;
    }
  });
}

CoverageTableModel::~CoverageTableModel() = default;

int CoverageTableModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(shown_.size());
}

int CoverageTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumns;
}

QVariant CoverageTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= int(shown_.size())) return {};
  if (role == Qt::DisplayRole) {
    const std::string_view field =
        TabField(textOf(shown_[std::size_t(index.row())]), index.column());
    return QString::fromUtf8(field.data(), qsizetype(field.size()));
  }
  if (role == Qt::TextAlignmentRole) {
    const bool words = index.column() <= kStatus || index.column() == kStrand ||
                       index.column() == kForwardPositions || index.column() == kReversePositions;
    return QVariant::fromValue(Qt::AlignVCenter | (words ? Qt::AlignLeft : Qt::AlignRight));
  }
  return {};
}

QVariant CoverageTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
      section < kColumns) {
    return QString::fromLatin1(kCoverageColumns[section]);
  }
  return QAbstractTableModel::headerData(section, orientation, role);
}

bool CoverageTableModel::key(int column, std::uint32_t r, std::uint64_t* key) const {
  const bool amplified = flags_[r] & kAmplified;
  const int side = column % 2;  // the forward primer's columns are even, the reverse's odd
  switch (column) {
    case kStatus: *key = amplified ? 0 : 1; return true;
    case kLength: *key = length_[r]; return amplified;
    case kStart: *key = start_[r]; return amplified;
    case kStrand: *key = flags_[r] & kMinus ? 1 : 0; return amplified;
    case kForwardMismatches:
    case kReverseMismatches:
      *key = std::uint64_t(mismatches_[side][r]);
      return mismatches_[side][r] >= 0;
    // An amplified row without mismatches shows "-" here too: the empty
    // list, before every other.
    case kForwardPositions:
    case kReversePositions: *key = ListRank(bits_[side][r]); return amplified;
    case kForwardMembers:
    case kReverseMembers: *key = OrderedBits(share_[side][r]); return amplified;
    case kForwardTm:
    case kReverseTm:
      *key = std::uint32_t(tm_[side][r]) ^ 0x80000000u;
      return tm_[side][r] != CoverageRow::kNoTm;
    case kProducts: *key = products_[r]; return true;
    default: *key = 0; return true;  // PAIR: one value; TARGET: compared by name
  }
}

bool CoverageTableModel::before(std::uint32_t a, std::uint32_t b) const {
  if (sortColumn_ == kTarget) {
    const int order = nameOf(a).compare(nameOf(b));
    if (order != 0) return descending_ ? order > 0 : order < 0;
  } else if (sortColumn_ >= 0) {
    std::uint64_t x = 0, y = 0;
    const bool hasA = key(sortColumn_, a, &x), hasB = key(sortColumn_, b, &y);
    if (hasA != hasB) return hasA;
    if (hasA && x != y) return descending_ ? x > y : x < y;
  }
  return a < b;
}

// What a sort needs, copied so that it can run while rows are appended.
struct CoverageTableModel::SortInput {
  std::vector<Keyed> present;  // keys for the direction; by name: made while sorting
  std::vector<std::uint32_t> missing;
  bool byName = false, descending = false;
  std::uint32_t first = 0;
  std::vector<std::string_view> names;  // of the rows from `first`, by name
};

CoverageTableModel::SortInput CoverageTableModel::sortInput(std::uint32_t first,
                                                            std::uint32_t end) const {
  SortInput input;
  input.byName = sortColumn_ == kTarget;
  input.descending = descending_;
  input.first = first;
  if (input.byName) {
    // Every row has a name: the rows themselves are listed by the sort.
    input.names.reserve(end - first);
    for (std::uint32_t r = first; r < end; ++r) input.names.push_back(nameOf(r));
    return input;
  }
  input.present.reserve(end - first);
  for (std::uint32_t r = first; r < end; ++r) {
    std::uint64_t k = 0;
    if (key(sortColumn_, r, &k)) {
      input.present.push_back({descending_ ? ~k : k, r});
    } else {
      input.missing.push_back(r);
    }
  }
  return input;
}

std::vector<std::uint32_t> CoverageTableModel::Sorted(SortInput& input) {
  if (input.byName) {
    input.present.resize(input.names.size());
    for (std::uint32_t i = 0; i < input.present.size(); ++i) {
      input.present[i] = {0, input.first + i};
    }
    SortByName(input.present, input.descending,
               [&input](std::uint32_t r) { return input.names[r - input.first]; });
  } else {
    std::vector<Keyed> scratch;
    StableSortByKey(input.present, scratch);
  }
  std::vector<std::uint32_t> rows;
  rows.reserve(input.present.size() + input.missing.size());
  for (const Keyed& item : input.present) rows.push_back(item.row);
  rows.insert(rows.end(), input.missing.begin(), input.missing.end());
  return rows;
}

std::vector<std::uint32_t> CoverageTableModel::sortedRows(std::uint32_t first,
                                                          std::uint32_t end) const {
  if (sortColumn_ < 0) {
    std::vector<std::uint32_t> rows(end - first);
    std::iota(rows.begin(), rows.end(), first);
    return rows;
  }
  SortInput input = sortInput(first, end);
  return Sorted(input);
}

bool CoverageTableModel::accepts(std::uint32_t r) const {
  if (status_ != Status::Any && bool(flags_[r] & kAmplified) != (status_ == Status::Amplified)) {
    return false;
  }
  if (name_.empty()) return true;
  const std::string_view name = nameOf(r);
  return std::search(name.begin(), name.end(), name_.begin(), name_.end(),
                     [](char t, char n) { return ToUpper(t) == n; }) != name.end();
}

void CoverageTableModel::show(std::vector<std::uint32_t> shown, LayoutChangeHint hint) {
  emit layoutAboutToBeChanged({}, hint);
  // The rows the view holds on to (its current and selected rows: a few),
  // found again in one pass.
  const QModelIndexList from = persistentIndexList();
  std::vector<std::uint32_t> rowOf;
  std::vector<std::pair<std::uint32_t, int>> held;  // row, its new place or -1
  for (const QModelIndex& index : from) {
    const bool valid = index.row() >= 0 && index.row() < int(shown_.size());
    rowOf.push_back(valid ? shown_[std::size_t(index.row())] : UINT32_MAX);
    if (valid) held.emplace_back(rowOf.back(), -1);
  }
  std::sort(held.begin(), held.end());
  held.erase(std::unique(held.begin(), held.end()), held.end());
  const auto find = [&held](std::uint32_t r) {
    const auto it = std::lower_bound(held.begin(), held.end(), std::pair(r, INT_MIN));
    return it != held.end() && it->first == r ? it : held.end();
  };
  shown_ = std::move(shown);
  for (std::size_t i = 0; !held.empty() && i < shown_.size(); ++i) {
    if (const auto it = find(shown_[i]); it != held.end()) it->second = int(i);
  }
  QModelIndexList to;
  for (qsizetype i = 0; i < from.size(); ++i) {
    const auto it = find(rowOf[std::size_t(i)]);
    to << (it != held.end() && it->second >= 0 ? index(it->second, from[i].column())
                                               : QModelIndex());
  }
  changePersistentIndexList(from, to);
  emit layoutChanged({}, hint);
}

void CoverageTableModel::merge(std::vector<std::uint32_t>& into,
                               const std::vector<std::uint32_t>& rows) const {
  std::vector<std::uint32_t> merged;
  merged.reserve(into.size() + rows.size());
  auto from = into.begin();
  for (const std::uint32_t r : rows) {
    const auto at = std::lower_bound(
        from, into.end(), r, [this](std::uint32_t a, std::uint32_t b) { return before(a, b); });
    merged.insert(merged.end(), from, at);
    merged.push_back(r);
    from = at;
  }
  merged.insert(merged.end(), from, into.end());
  into.swap(merged);
}

std::vector<std::uint32_t> CoverageTableModel::filtered(
    const std::vector<std::uint32_t>& from) const {
  if (status_ == Status::Any && name_.empty()) return from;
  // Judged in input order, where the names lie one after another in memory,
  // then taken in the order of `from`.
  const bool every = from.size() == text_.size();
  std::vector<std::uint8_t> pass(text_.size(), every);
  if (!every) {
    for (const std::uint32_t r : from) pass[r] = 1;
  }
  for (std::uint32_t r = 0; r < pass.size(); ++r) pass[r] = pass[r] && accepts(r);
  std::vector<std::uint32_t> rows;
  std::copy_if(from.begin(), from.end(), std::back_inserter(rows),
               [&pass](std::uint32_t r) { return pass[r]; });
  return rows;
}

void CoverageTableModel::sort(int column, Qt::SortOrder order) {
  if (column < 0 || column >= kColumns) column = -1;
  const bool descending = column >= 0 && order == Qt::DescendingOrder;
  if (column == sortColumn_ && descending == descending_) return;
  sortColumn_ = column;
  descending_ = descending;
  job_->cancel();
  sortPending_ = false;
  if (column < 0) {
    std::iota(order_.begin(), order_.end(), 0u);
    show(filtered(order_), VerticalSortHint);
    return;
  }
  sortPending_ = true;
  auto input = std::make_shared<SortInput>(sortInput(0, std::uint32_t(text_.size())));
  // The names stay where they are while the sort holds their blocks.
  job_->request([this, input, blocks = blocks_](std::stop_token) {
    auto rows = std::make_shared<std::vector<std::uint32_t>>(Sorted(*input));
    return BackgroundJob::Delivery([this, rows] { sortArrived(std::move(*rows)); });
  });
}

void CoverageTableModel::sortArrived(std::vector<std::uint32_t> rows) {
  sortPending_ = false;
  if (rows.size() < text_.size())
    merge(rows, sortedRows(std::uint32_t(rows.size()), std::uint32_t(text_.size())));
  order_ = std::move(rows);
  show(filtered(order_), VerticalSortHint);
}

void CoverageTableModel::setNameFilter(const QString& text) {
  std::string name = ToUpper(text.trimmed().toStdString());
  if (name == name_) return;
  // A longer text that holds the last one shows some of the rows shown.
  const bool narrower = name.find(name_) != std::string::npos;
  name_ = std::move(name);
  show(filtered(narrower ? shown_ : order_));
}

void CoverageTableModel::setStatusFilter(Status status) {
  if (status == status_) return;
  const bool narrower = status_ == Status::Any;
  status_ = status;
  show(filtered(narrower ? shown_ : order_));
}

void CoverageTableModel::append(std::vector<CoverageRow>&& rows) {
  if (rows.empty()) return;
  const auto first = std::uint32_t(text_.size());
  for (const CoverageRow& row : rows) {
    const std::string_view name = row.Target();
    const auto size = std::uint32_t(std::min<std::size_t>(row.text.size(), UINT32_MAX));
    const auto nameBegin = std::uint32_t(name.data() - row.text.data());
    text_.push_back({blocks_->add(std::string_view(row.text).substr(0, size)), size,
                     std::min(nameBegin, size),
                     std::uint32_t(std::min<std::size_t>(nameBegin + name.size(), size))});
    length_.push_back(row.length);
    start_.push_back(row.start);
    products_.push_back(row.products);
    bits_[0].push_back(row.forwardBits);
    bits_[1].push_back(row.reverseBits);
    share_[0].push_back(row.forwardShare);
    share_[1].push_back(row.reverseShare);
    tm_[0].push_back(row.forwardTm);
    tm_[1].push_back(row.reverseTm);
    mismatches_[0].push_back(row.forwardMismatches);
    mismatches_[1].push_back(row.reverseMismatches);
    flags_.push_back(std::uint8_t((row.amplified ? kAmplified : 0) | (row.minus ? kMinus : 0)));
  }
  const auto end = std::uint32_t(text_.size());
  // While a sort runs, they wait at the end for its order.
  const bool merged = sortColumn_ >= 0 && !sortPending_;
  std::vector<std::uint32_t> added;
  if (merged) {
    added = sortedRows(first, end);
    merge(order_, added);
  } else {
    added.resize(end - first);
    std::iota(added.begin(), added.end(), first);
    order_.insert(order_.end(), added.begin(), added.end());
  }
  std::erase_if(added, [this](std::uint32_t r) { return !accepts(r); });
  if (added.empty()) return;
  // The new rows come in at the end, then take their places in the order.
  const std::size_t held = shown_.size();
  const bool inPlace = held == 0 || !merged || before(shown_.back(), added.front());
  beginInsertRows({}, int(held), int(held + added.size()) - 1);
  shown_.insert(shown_.end(), added.begin(), added.end());
  endInsertRows();
  if (!inPlace) {
    std::vector<std::uint32_t> shown(shown_.begin(), shown_.begin() + std::ptrdiff_t(held));
    merge(shown, added);
    show(std::move(shown), VerticalSortHint);
  }
}

void CoverageTableModel::clear() {
  beginResetModel();
  job_->cancel();
  sortPending_ = false;
  blocks_ = std::make_shared<Blocks>();
  const auto drop = [](auto& column) { std::decay_t<decltype(column)>().swap(column); };
  drop(text_);
  drop(length_);
  drop(start_);
  drop(products_);
  drop(flags_);
  drop(order_);
  drop(shown_);
  for (int side = 0; side < 2; ++side) {
    drop(bits_[side]);
    drop(share_[side]);
    drop(tm_[side]);
    drop(mismatches_[side]);
  }
  endResetModel();
}

CoverageRow CoverageTableModel::row(int shownRow) const {
  const std::uint32_t r = shown_[std::size_t(shownRow)];
  CoverageRow row;
  row.text = textOf(r);
  row.length = length_[r];
  row.start = start_[r];
  row.products = products_[r];
  row.forwardBits = bits_[0][r];
  row.reverseBits = bits_[1][r];
  row.forwardShare = share_[0][r];
  row.reverseShare = share_[1][r];
  row.forwardTm = tm_[0][r];
  row.reverseTm = tm_[1][r];
  row.forwardMismatches = mismatches_[0][r];
  row.reverseMismatches = mismatches_[1][r];
  row.amplified = flags_[r] & kAmplified;
  row.minus = flags_[r] & kMinus;
  return row;
}

bool CoverageTableModel::writeTsv(QIODevice& device) const {
  std::string text;
  for (int c = 0; c < kColumns; ++c) {
    text += kCoverageColumns[c];
    text += c + 1 < kColumns ? '\t' : '\n';
  }
  for (const std::uint32_t r : order_) {
    const std::string_view row = textOf(r);
    text += row.substr(0, row.find('\n'));
    text += '\n';
    // Written in pieces so that a million rows need no second copy in memory.
    if (text.size() >= (1 << 20)) {
      if (device.write(text.data(), qint64(text.size())) != qint64(text.size())) return false;
      text.clear();
    }
  }
  return text.empty() || device.write(text.data(), qint64(text.size())) == qint64(text.size());
}

}  // namespace quillabet::ui
