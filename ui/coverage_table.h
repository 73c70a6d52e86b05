// The rows of a target coverage run, one per target in input order, behind
// Qt's model/view: a row keeps the command line's output line (which the
// table shows and saves) and a few numbers to sort by, so that a million
// rows stay cheap to hold, sort and filter.
#pragma once

#include <QAbstractTableModel>
#include <QSortFilterProxyModel>

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "core/coverage/coverage.h"

class QIODevice;

namespace quillabet::ui {

// The pair's name in the window's lines, as the command line names a pair
// given by --forward and --reverse.
inline constexpr std::string_view kCoveragePairName = "pair";

struct CoverageRow {
  // The command line's line, then "\n" and, when amplified, each primer's site
  // and best member: "FSITE\tFMEMBER\tRSITE\tRMEMBER".
  std::string text;
  std::uint64_t length = 0, start = 0;
  std::uint64_t forwardBits = 0, reverseBits = 0;  // mismatch positions, bit 0 = 3' end
  float forwardShare = -1, reverseShare = -1;      // members that bind, -1 for none
  static constexpr float kNoTm = -1000;
  float forwardTm = kNoTm, reverseTm = kNoTm;
  std::uint32_t products = 0;
  std::uint32_t targetBegin = 0, targetEnd = 0;  // the TARGET field in `text`, for sorting
  std::int8_t forwardMismatches = -1, reverseMismatches = -1;  // -1: binds nowhere
  bool amplified = false;
  bool minus = false;

  std::string_view Line() const;
  std::string_view Target() const;
  // Field `column` of the line (kCoverageColumns order).
  std::string_view Field(int column) const;
  // For an amplified row: the primer's site on the target and its best member.
  std::string_view Site(bool forward) const;
  std::string_view BestMember(bool forward) const;
};

CoverageRow MakeCoverageRow(std::string_view target, const CoverageResult& result);

class CoverageTableModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  using QAbstractTableModel::QAbstractTableModel;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;

  void append(std::vector<CoverageRow>&& rows);
  void clear();
  const CoverageRow& row(int i) const { return rows_[std::size_t(i)]; }

  // The column names, then every row's line, in input order. False when the
  // device fails.
  bool writeTsv(QIODevice& device) const;

 private:
  // A deque: appending never moves the rows already held, so that a batch
  // costs the same at the millionth row as at the first.
  std::deque<CoverageRow> rows_;
};

// Sorts by each column's value (numbers as numbers, "-" after every number)
// and shows the rows whose target name contains a text and whose status is
// the one chosen.
class CoverageFilterModel : public QSortFilterProxyModel {
  Q_OBJECT

 public:
  enum class Status { Any, Amplified, None };

  explicit CoverageFilterModel(CoverageTableModel* source, QObject* parent = nullptr);
  void setNameFilter(const QString& text);
  void setStatusFilter(Status status);

 protected:
  bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
  bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

 private:
  const CoverageTableModel* table_;
  std::string name_;  // upper case
  Status status_ = Status::Any;
};

}  // namespace quillabet::ui
