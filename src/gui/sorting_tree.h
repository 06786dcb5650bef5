#pragma once

#include <QTreeWidget>

#include "gui/list_order.h"

namespace quorvel {

/// A list of text rows that sorts as the program's lists do: a header click
/// sorts by that column and flips the direction, whichever column was sorted
/// before, so the first click sorts descending; once sorted, rows added later
/// take their place in the order. Cells compare as text, without regard to
/// ASCII case, and cells of digits as numbers.
class SortingTree final : public QTreeWidget {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(SortingTree)

 public:
  explicit SortingTree(QWidget* parent = nullptr);

  /// Sorts as a click on the heading of `column` does.
  void ClickHeader(int column);
  bool IsSorted() const { return order_.sorted; }
  /// Inserts at `index` (or appends for -1), then restores the order when
  /// the list is sorted.
  QTreeWidgetItem* AddRow(const QStringList& cells, int index = -1);
  /// The rows' cells in the order the user sees them.
  QList<QStringList> Rows() const;

 private:
  HeaderClickOrder order_;
};

}  // namespace quorvel
