#pragma once

#include <QObject>
#include <string>
#include <vector>

class QMenu;
class QTreeView;

namespace quorvel {

/// How a results list's columns are arranged: each column as wide as what it
/// holds (and at least as wide as it was left last time) with the last one
/// taking the rest, until the user drags a column's edge; a right click on
/// the header hides or shows columns; a "Sort by" menu sorts from the
/// keyboard; and the header's state (widths, order, hidden columns, sort)
/// is kept as text for the settings store.
class ColumnControls final : public QObject {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(ColumnControls)

 public:
  /// Attaches to `list` and lives as long as it does. The list's model sorts
  /// through QAbstractItemModel::sort.
  explicit ColumnControls(QTreeView& list);

  /// One item a column, then the two directions; the checked items show how
  /// the list is sorted.
  QMenu* SortMenu() const { return sort_menu_; }
  /// The header's menu of columns to hide or show, filled for now.
  QMenu* ColumnMenu();

  /// Widens or narrows the columns to what they hold now, unless the user
  /// set a column's width in this list. Done by itself, once for each round
  /// of the event loop, when rows come or the list changes its width.
  void FitToContents();

  /// The header's state as text for the settings store.
  std::string SavedState() const;
  /// Puts back a state SavedState gave, sorting the list again as it was;
  /// text that is no saved state is ignored.
  void Restore(const std::string& state);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void SortBy(int column, Qt::SortOrder order);
  void ShowSortOrder();
  void FitSoon();

  QTreeView& list_;
  QMenu* sort_menu_ = nullptr;
  QMenu* column_menu_ = nullptr;
  bool fitting_ = false;
  /// A mouse button is down on the header: a width that changes now was
  /// dragged there.
  bool dragging_ = false;
  bool fit_pending_ = false;
  bool user_widths_ = false;
  /// The widths a restored state gave: fitting never goes below them.
  std::vector<int> restored_widths_;
};

}  // namespace quorvel
