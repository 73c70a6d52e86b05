// The ranked pairs of "Design from alignment…" behind Qt's model/view, in the
// command line's columns.
#pragma once

#include <QAbstractTableModel>

#include <array>
#include <string>
#include <vector>

#include "core/pick/pick.h"
#include "core/pick/pick_lines.h"

class QIODevice;

namespace quillabet::ui {

class PickTableModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  using QAbstractTableModel::QAbstractTableModel;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;

  // The pairs, best first, of an alignment of `sequences` sequences.
  void setPairs(std::vector<PrimerPair> pairs, std::size_t sequences);
  const PrimerPair& pair(int row) const { return pairs_[std::size_t(row)]; }
  // A row's cells as the command line writes them.
  const std::array<std::string, kPairFields>& cells(int row) const {
    return cells_[std::size_t(row)];
  }

  // The column names, then one line per pair. False when the device fails.
  bool writeTsv(QIODevice& device) const;

 private:
  std::vector<PrimerPair> pairs_;
  std::vector<std::array<std::string, kPairFields>> cells_;
};

}  // namespace quillabet::ui
