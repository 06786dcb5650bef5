/*
 * A tree widget used as a flat list: header clicks sort rows as text without regard to ASCII case,
 * flipping direction on every click as the results list does. After the first click, added rows
 * are sorted into place.
 */
#include "windows/sorting_tree.h"

#include <QHeaderView>

#include "foundation/text_utils.h"

namespace quorvel {

namespace {

/// Cells compare as text without regard to ASCII case, as the results list
/// does, so "100" sorts before "20".
class TextRow final : public QTreeWidgetItem {
 public:
  explicit TextRow(const QStringList& cells) : QTreeWidgetItem(cells) {}
  // Compares by the tree's current sort column; an item not yet in a tree compares by the first
  // column.
  bool operator<(const QTreeWidgetItem& other) const override {
    const int column = treeWidget() != nullptr ? treeWidget()->sortColumn() : 0;
    return ToLowerAscii(text(column).toStdString()) <
           ToLowerAscii(other.text(column).toStdString());
  }
};

}  // namespace

SortingTree::SortingTree(QWidget* parent) : QTreeWidget(parent) {
  setRootIsDecorated(false);
  setUniformRowHeights(true);
  setAllColumnsShowFocus(true);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  header()->setSectionsClickable(true);
  // No arrow shows until the first click sorts.
  header()->setSortIndicatorShown(false);
  connect(header(), &QHeaderView::sectionClicked, this, &SortingTree::ClickHeader);
}

void SortingTree::ClickHeader(int column) {
  sorted_ = true;
  sort_column_ = column;
  // The order starts ascending, so the first click sorts descending.
  order_ = order_ == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
  header()->setSortIndicatorShown(true);
  header()->setSortIndicator(column, order_);
  sortItems(column, order_);
}

QTreeWidgetItem* SortingTree::AddRow(const QStringList& cells, int index) {
  auto* item = new TextRow(cells);
  // Out-of-range indexes, such as -1, append at the end.
  if (index < 0 || index > topLevelItemCount()) index = topLevelItemCount();
  insertTopLevelItem(index, item);
  // Once sorted, the list is sorted again after each add, so `index` matters only before the first
  // click.
  if (sorted_) sortItems(sort_column_, order_);
  return item;
}

// Reads every cell of every row in the order shown.
QList<QStringList> SortingTree::Rows() const {
  QList<QStringList> rows;
  for (int i = 0; i < topLevelItemCount(); ++i) {
    QStringList cells;
    const QTreeWidgetItem* item = topLevelItem(i);
    for (int c = 0; c < columnCount(); ++c) cells << item->text(c);
    rows << cells;
  }
  return rows;
}

}  // namespace quorvel
