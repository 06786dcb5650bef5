#include "windows/sorting_tree.h"

#include <QHeaderView>

namespace quorvel {

SortingTree::SortingTree(QWidget* parent) : QTreeWidget(parent) {
  setRootIsDecorated(false);
  setUniformRowHeights(true);
  setAllColumnsShowFocus(true);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  header()->setSectionsClickable(true);
  header()->setSortIndicatorShown(false);
  connect(header(), &QHeaderView::sectionClicked, this, &SortingTree::ClickHeader);
}

void SortingTree::ClickHeader(int column) {
  sorted_ = true;
  sort_column_ = column;
  order_ = order_ == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
  header()->setSortIndicatorShown(true);
  header()->setSortIndicator(column, order_);
  sortItems(column, order_);
}

QTreeWidgetItem* SortingTree::AddRow(const QStringList& cells, int index) {
  auto* item = new QTreeWidgetItem(cells);
  if (index < 0 || index > topLevelItemCount()) index = topLevelItemCount();
  insertTopLevelItem(index, item);
  if (sorted_) sortItems(sort_column_, order_);
  return item;
}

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
