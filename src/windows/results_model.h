#pragma once

#include <QAbstractTableModel>
#include <QIcon>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "optimizer/link_object.h"
#include "optimizer/object_display.h"

namespace quorvel {

/// The results list: one row per linked object, in the order the run met
/// them until the user sorts. Once sorted, the list stays sorted: added rows
/// take their place in the order. Changed rows keep their place.
class ResultsModel final : public QAbstractTableModel {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(ResultsModel)

 public:
  enum Column { kName = 0, kPath, kSize, kStatus, kColumnCount };
  /// The row's hidden tag, as a QString.
  static constexpr int kTagRole = Qt::UserRole + 1;
  /// The row's link as written on the page, as a QString.
  static constexpr int kLinkRole = Qt::UserRole + 2;

  explicit ResultsModel(QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;
  /// Sorts by `column` in `order` and keeps the list sorted from now on.
  void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

  /// Adds a row and returns its id, which stays with the row however the
  /// list is sorted.
  std::size_t AddEntry(const LinkObject& object);
  /// Replaces the row with the id AddEntry gave; unknown ids are ignored.
  void ReplaceEntry(std::size_t id, const LinkObject& object);
  /// The row at `row` as the user sees the list; `row` must be valid.
  const LinkObject& EntryAt(int row) const;
  /// Picture 2 and the new size; status and tag stay as they were.
  void MarkRepaired(int row, std::uint64_t size);

  /// Sorts as a click on the heading of `column` does: the direction flips
  /// on every click, whichever column, so the first click sorts descending.
  void SortByHeaderClick(int column);
  bool IsSorted() const { return sorted_; }
  int SortColumn() const { return sort_column_; }
  Qt::SortOrder Direction() const { return direction_; }

 private:
  bool RowLess(std::size_t a, std::size_t b) const;

  /// A row and its display texts, made once so sorting compares text only.
  struct Entry {
    LinkObject object;
    ObjectTexts texts;
  };
  std::vector<Entry> entries_;
  /// Ids of `entries_` in the order the user sees them.
  std::vector<std::size_t> display_;
  bool sorted_ = false;
  int sort_column_ = kName;
  Qt::SortOrder direction_ = Qt::AscendingOrder;
  std::array<QIcon, 8> pictures_;
};

}  // namespace quorvel
