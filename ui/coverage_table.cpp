#include "ui/coverage_table.h"

#include <QIODevice>

#include <algorithm>
#include <bit>

#include "core/sequence/sequence.h"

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
std::string_view Sites(const CoverageRow& row) {
  const std::size_t end = row.text.find('\n');
  return end == std::string::npos ? std::string_view() : std::string_view(row.text).substr(end + 1);
}

// Ascending position lists compared as lists: the one with the nearer first
// difference to the 3' end first, a list before its extensions.
bool PositionsLess(std::uint64_t a, std::uint64_t b) {
  while (a && b) {
    const int pa = std::countr_zero(a), pb = std::countr_zero(b);
    if (pa != pb) return pa < pb;
    a &= a - 1;
    b &= b - 1;
  }
  return !a && b;
}

// -1, 0 or 1 as `left` is less, equal or greater; 2 when only `left` is
// present, -2 when only `right` is.
template <class T>
int Order(bool leftPresent, T left, bool rightPresent, T right) {
  if (leftPresent != rightPresent) return leftPresent ? 2 : -2;
  if (!leftPresent || left == right) return 0;
  return left < right ? -1 : 1;
}

}  // namespace

std::string_view CoverageRow::Line() const {
  return std::string_view(text).substr(0, text.find('\n'));
}

std::string_view CoverageRow::Target() const {
  return std::string_view(text).substr(targetBegin, targetEnd - targetBegin);
}

std::string_view CoverageRow::Field(int column) const { return TabField(text, column); }

std::string_view CoverageRow::Site(bool forward) const {
  return TabField(Sites(*this), forward ? 0 : 2);
}

std::string_view CoverageRow::BestMember(bool forward) const {
  return TabField(Sites(*this), forward ? 1 : 3);
}

CoverageRow MakeCoverageRow(std::string_view target, const CoverageResult& result) {
  CoverageRow row;
  row.text = CoverageLine(kCoveragePairName, target, result);
  const std::string_view name = TabField(row.text, kTarget);
  row.targetBegin = std::uint32_t(name.data() - row.text.data());
  row.targetEnd = std::uint32_t(row.targetBegin + name.size());
  row.amplified = result.amplified;
  row.products = std::uint32_t(std::min<std::size_t>(result.products, UINT32_MAX));
  if (result.amplified) {
    const CoverageProduct& p = result.best;
    row.length = p.length;
    row.start = p.start;
    row.minus = p.strand == CoverageStrand::Minus;
    row.forwardMismatches = std::int8_t(p.forward.mismatches);
    row.reverseMismatches = std::int8_t(p.reverse.mismatches);
    row.forwardBits = p.forward.mismatchBits;
    row.reverseBits = p.reverse.mismatchBits;
    row.forwardShare = float(result.forward.bindingShare);
    row.reverseShare = float(result.reverse.bindingShare);
    if (result.forward.tm) row.forwardTm = float(*result.forward.tm);
    if (result.reverse.tm) row.reverseTm = float(*result.reverse.tm);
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

int CoverageTableModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(rows_.size());
}

int CoverageTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumns;
}

QVariant CoverageTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= int(rows_.size())) return {};
  if (role == Qt::DisplayRole) {
    const std::string_view field = rows_[std::size_t(index.row())].Field(index.column());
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

void CoverageTableModel::append(std::vector<CoverageRow>&& rows) {
  if (rows.empty()) return;
  const int first = int(rows_.size());
  beginInsertRows({}, first, first + int(rows.size()) - 1);
  rows_.insert(rows_.end(), std::make_move_iterator(rows.begin()),
               std::make_move_iterator(rows.end()));
  endInsertRows();
}

void CoverageTableModel::clear() {
  beginResetModel();
  std::deque<CoverageRow>().swap(rows_);
  endResetModel();
}

bool CoverageTableModel::writeTsv(QIODevice& device) const {
  std::string text;
  for (int c = 0; c < kColumns; ++c) {
    text += kCoverageColumns[c];
    text += c + 1 < kColumns ? '\t' : '\n';
  }
  for (const CoverageRow& row : rows_) {
    text += row.Line();
    text += '\n';
    // Written in pieces so that a million rows need no second copy in memory.
    if (text.size() >= (1 << 20) || &row == &rows_.back()) {
      if (device.write(text.data(), qint64(text.size())) != qint64(text.size())) return false;
      text.clear();
    }
  }
  return text.empty() || device.write(text.data(), qint64(text.size())) == qint64(text.size());
}

CoverageFilterModel::CoverageFilterModel(CoverageTableModel* source, QObject* parent)
    : QSortFilterProxyModel(parent), table_(source) {
  setSourceModel(source);
}

void CoverageFilterModel::setNameFilter(const QString& text) {
  std::string name = ToUpper(text.trimmed().toStdString());
  if (name == name_) return;
  name_ = std::move(name);
  invalidateRowsFilter();
}

void CoverageFilterModel::setStatusFilter(Status status) {
  if (status == status_) return;
  status_ = status;
  invalidateRowsFilter();
}

bool CoverageFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex&) const {
  const CoverageRow& row = table_->row(sourceRow);
  if (status_ != Status::Any && row.amplified != (status_ == Status::Amplified)) return false;
  if (name_.empty()) return true;
  const std::string_view target = row.Target();
  return std::search(target.begin(), target.end(), name_.begin(), name_.end(),
                     [](char t, char n) { return ToUpper(t) == n; }) != target.end();
}

bool CoverageFilterModel::lessThan(const QModelIndex& left, const QModelIndex& right) const {
  const CoverageRow& a = table_->row(left.row());
  const CoverageRow& b = table_->row(right.row());
  int order = 0;  // -1, 0, 1; 2 when only `a` has a value, -2 when only `b` has one
  switch (left.column()) {
    case kTarget: return a.Target() < b.Target();
    case kStatus: return a.amplified && !b.amplified;
    case kProducts: return a.products < b.products;
    case kLength: order = Order(a.amplified, a.length, b.amplified, b.length); break;
    case kStart: order = Order(a.amplified, a.start, b.amplified, b.start); break;
    case kStrand: order = Order(a.amplified, a.minus, b.amplified, b.minus); break;
    case kForwardMismatches:
      order = Order(a.forwardMismatches >= 0, a.forwardMismatches, b.forwardMismatches >= 0,
                    b.forwardMismatches);
      break;
    case kReverseMismatches:
      order = Order(a.reverseMismatches >= 0, a.reverseMismatches, b.reverseMismatches >= 0,
                    b.reverseMismatches);
      break;
    case kForwardPositions:
    case kReversePositions: {
      const bool forward = left.column() == kForwardPositions;
      const std::uint64_t x = forward ? a.forwardBits : a.reverseBits;
      const std::uint64_t y = forward ? b.forwardBits : b.reverseBits;
      order = Order(a.amplified, 0, b.amplified, 0);
      if (order == 0 && a.amplified) order = PositionsLess(x, y) ? -1 : PositionsLess(y, x);
      break;
    }
    case kForwardMembers:
      order = Order(a.amplified, a.forwardShare, b.amplified, b.forwardShare);
      break;
    case kReverseMembers:
      order = Order(a.amplified, a.reverseShare, b.amplified, b.reverseShare);
      break;
    case kForwardTm:
      order = Order(a.forwardTm > CoverageRow::kNoTm, a.forwardTm, b.forwardTm > CoverageRow::kNoTm,
                    b.forwardTm);
      break;
    case kReverseTm:
      order = Order(a.reverseTm > CoverageRow::kNoTm, a.reverseTm, b.reverseTm > CoverageRow::kNoTm,
                    b.reverseTm);
      break;
    default: return false;
  }
  // A missing value ("-") stays after every present one in either direction:
  // the view reverses the order for a descending sort.
  if (order == 2 || order == -2) return (order == 2) == (sortOrder() == Qt::AscendingOrder);
  return order < 0;
}

}  // namespace quillabet::ui
