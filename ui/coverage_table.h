// The rows of a target coverage run behind Qt's model/view. The rows are held
// column by column (each row's text in large shared blocks, its sort values
// in plain arrays), and the table shows them through an index vector: the
// rows in the chosen column's order, narrowed by the filters. Sorting orders
// indexes by precomputed keys off the UI thread, filtering makes a new index
// vector, and a batch of rows that arrives later is merged into both, so
// that a million rows stay smooth to sort, filter and extend.
#pragma once

#include <QAbstractTableModel>

#include <array>
#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/coverage/coverage.h"

class QIODevice;

namespace quillabet::ui {

class BackgroundJob;

// The pair's name in the window's lines, as the command line names a pair
// given by --forward and --reverse.
inline constexpr std::string_view kCoveragePairName = "pair";

// One target's row as a run hands it over: the command line's line and the
// values its columns sort by, worked out on the run's threads.
struct CoverageRow {
  // The command line's line, then "\n" and, when amplified, each primer's site
  // and best member: "FSITE\tFMEMBER\tRSITE\tRMEMBER".
  std::string text;
  std::uint64_t length = 0, start = 0, products = 0;
  std::uint64_t forwardBits = 0, reverseBits = 0;  // mismatch positions, bit 0 = 3' end
  double forwardShare = 0, reverseShare = 0;       // members that bind, of all
  // The Tm as shown, in tenths of a degree.
  static constexpr std::int32_t kNoTm = INT32_MIN;
  std::int32_t forwardTm = kNoTm, reverseTm = kNoTm;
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
  enum class Status { Any, Amplified, None };

  explicit CoverageTableModel(QObject* parent = nullptr);
  ~CoverageTableModel() override;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;
  // Numbers as numbers, "-" after every value in either direction, equal
  // values in input order; a column below 0 restores input order. The order
  // holds for rows appended later. The rows are sorted off the UI thread: the
  // table keeps its order until the new one arrives.
  void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
  // True from a sort until its order is shown.
  bool sorting() const { return sortPending_; }

  // Shows the rows whose target name contains `text` (any case) and whose
  // status is the one chosen.
  void setNameFilter(const QString& text);
  void setStatusFilter(Status status);

  // Rows in input order, after those held; they take their place in the
  // current order and filter.
  void append(std::vector<CoverageRow>&& rows);
  // Drops every row; the order and the filters stay.
  void clear();

  // Every row held, shown or not.
  std::size_t targets() const { return text_.size(); }
  // The row shown at `shownRow`.
  CoverageRow row(int shownRow) const;

  // The column names, then every row's line (shown or not), in the order
  // the table is sorted in: input order until a column is sorted. False when
  // the device fails.
  bool writeTsv(QIODevice& device) const;

 private:
  struct Text {
    const char* data;
    std::uint32_t size;
    std::uint32_t nameBegin, nameEnd;  // the TARGET field
  };
  class Blocks;
  struct SortInput;

  std::string_view textOf(std::uint32_t r) const { return {text_[r].data, text_[r].size}; }
  std::string_view nameOf(std::uint32_t r) const {
    return {text_[r].data + text_[r].nameBegin, text_[r].nameEnd - text_[r].nameBegin};
  }
  // Row r's sort key in `column`, ascending; false for "-".
  bool key(int column, std::uint32_t r, std::uint64_t* key) const;
  // Whether row a goes before row b in the current order.
  bool before(std::uint32_t a, std::uint32_t b) const;
  // The keys of the rows first..end-1 in the current column, for Sorted.
  SortInput sortInput(std::uint32_t first, std::uint32_t end) const;
  static std::vector<std::uint32_t> Sorted(SortInput& input);
  // The rows first..end-1 in the current order.
  std::vector<std::uint32_t> sortedRows(std::uint32_t first, std::uint32_t end) const;
  // A sort's rows, with the rows that came while it ran.
  void sortArrived(std::vector<std::uint32_t> rows);
  bool accepts(std::uint32_t r) const;
  // The rows of `from` that pass the filters, in the same order.
  std::vector<std::uint32_t> filtered(const std::vector<std::uint32_t>& from) const;
  // Shows `shown` in place of the rows shown, keeping the view's current and
  // selected rows on their rows.
  void show(std::vector<std::uint32_t> shown, LayoutChangeHint hint = NoLayoutChangeHint);
  // Merges `rows` (in the current order) into `into` (in the current order).
  void merge(std::vector<std::uint32_t>& into, const std::vector<std::uint32_t>& rows) const;

  // Shared with a sort that reads the names.
  std::shared_ptr<Blocks> blocks_;
  BackgroundJob* job_;
  // One entry per row, in input order.
  std::vector<Text> text_;
  std::vector<std::uint64_t> length_, start_, products_;
  std::array<std::vector<std::uint64_t>, 2> bits_;  // forward, reverse
  std::array<std::vector<double>, 2> share_;
  std::array<std::vector<std::int32_t>, 2> tm_;
  std::array<std::vector<std::int8_t>, 2> mismatches_;
  std::vector<std::uint8_t> flags_;  // kAmplified, kMinus

  // Every row in the current order, and the rows shown (the filtered part of
  // order_, in the same order).
  std::vector<std::uint32_t> order_, shown_;
  int sortColumn_ = -1;
  bool descending_ = false;
  bool sortPending_ = false;  // rows appended meanwhile go after the others
  std::string name_;          // upper case
  Status status_ = Status::Any;
};

}  // namespace quillabet::ui
