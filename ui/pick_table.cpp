/*
 * Puts the ranked primer pairs behind Qt's model/view. setPairs keeps the pairs and turns each one
 * into its row of text cells once, through PairFields, so data() and writeTsv only read cells_ and
 * show the same text the command line writes. The two primer columns are aligned left in the fixed
 * font; every other column is aligned right.
 */
#include "ui/pick_table.h"

#include <QFont>
#include <QIODevice>

#include "ui/fixed_font.h"

namespace quillabet::ui {
namespace {

// The columns that hold primer sequences; data() gives only these the fixed font and left
// alignment.
constexpr int kForwardColumn = 1, kReverseColumn = 3;

}  // namespace

int PickTableModel::rowCount(const QModelIndex& parent) const {
  // A flat table: only the invisible root has rows, so a view never looks for children.
  return parent.isValid() ? 0 : int(cells_.size());
}

int PickTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(kPairFields);
}

QVariant PickTableModel::data(const QModelIndex& index, int role) const {
  // An index from a view that has not yet caught up with a reset can point past the rows; it gets
  // no data.
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const bool primer = index.column() == kForwardColumn || index.column() == kReverseColumn;
  switch (role) {
    case Qt::DisplayRole:
      return QString::fromStdString(cells_[std::size_t(index.row())][std::size_t(index.column())]);
    case Qt::TextAlignmentRole:
      return QVariant::fromValue(primer ? Qt::AlignLeft | Qt::AlignVCenter
                                        : Qt::AlignRight | Qt::AlignVCenter);
    case Qt::FontRole:
      if (primer) return FixedFont();
      return {};
    case Qt::ToolTipRole:
      return QStringLiteral("Double-click to load this pair into the design window");
    default: return {};
  }
}

QVariant PickTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
      section >= int(kPairFields)) {
    return {};
  }
  return QString::fromLatin1(PairFieldNames()[std::size_t(section)]);
}

void PickTableModel::setPairs(std::vector<PrimerPair> pairs, std::size_t sequences) {
  // The reset brackets the change of both vectors, so no view reads cells_ while it is half
  // rebuilt.
  beginResetModel();
  pairs_ = std::move(pairs);
  cells_.clear();
  for (std::size_t i = 0; i < pairs_.size(); ++i) {
    // The rank shown is one-based: the best pair, at index 0, is pair 1.
    cells_.push_back(PairFields(pairs_[i], i + 1, sequences));
  }
  endResetModel();
}

bool PickTableModel::writeTsv(QIODevice& device) const {
  std::array<std::string, kPairFields> names;
  for (std::size_t i = 0; i < kPairFields; ++i) names[i] = PairFieldNames()[i];
  std::string text = TabLine(names) + '\n';
  for (const auto& row : cells_) text += TabLine(row) + '\n';
  // True only when the device took every byte; a short write counts as a failure.
  return device.write(text.data(), qint64(text.size())) == qint64(text.size());
}

}  // namespace quillabet::ui
