/*
 * A QTreeWidget of text rows whose items order themselves with CellLess on the tree's current sort
 * column. A header click, or a direct ClickHeader call, asks HeaderClickOrder for the next order,
 * shows the indicator and sorts by it. AddRow inserts a row and then sorts again whenever that
 * order says the list is sorted.
 */
#include "gui/sorting_tree.h"

#include <QHeaderView>

#include "gui/list_order.h"

namespace quorvel {

namespace {

class TextRow final : public QTreeWidgetItem {
 public:
  explicit TextRow(const QStringList& cells) : QTreeWidgetItem(cells) {}
  bool operator<(const QTreeWidgetItem& other) const override {
    // A row not yet in a tree compares by its first column.
    const int column = treeWidget() != nullptr ? treeWidget()->sortColumn() : 0;
    return CellLess(text(column).toStdString(), other.text(column).toStdString());
  }
};

}  // namespace

SortingTree::SortingTree(QWidget* parent) : QTreeWidget(parent) {
  setRootIsDecorated(false);
  setUniformRowHeights(true);
  setAllColumnsShowFocus(true);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  header()->setSectionsClickable(true);
  // No sort indicator appears until the first click.
  header()->setSortIndicatorShown(false);
  connect(header(), &QHeaderView::sectionClicked, this, &SortingTree::ClickHeader);
}

void SortingTree::ClickHeader(int column) {
  order_ = order_.Clicked(column);
  header()->setSortIndicatorShown(true);
  header()->setSortIndicator(column, order_.direction);
  sortItems(column, order_.direction);
}

QTreeWidgetItem* SortingTree::AddRow(const QStringList& cells, int index) {
  auto* item = new TextRow(cells);
  // Any index outside 0..count appends; with 5 rows, -1 or 9 both become 5.
  if (index < 0 || index > topLevelItemCount()) index = topLevelItemCount();
  insertTopLevelItem(index, item);
  // An unsorted list keeps the row exactly where it was inserted.
  if (order_.sorted) sortItems(order_.column, order_.direction);
  return item;
}

QList<QStringList> SortingTree::Rows() const {
  QList<QStringList> rows;
  // Top-level index order is the displayed order, which after sortItems is the sorted one.
  for (int i = 0; i < topLevelItemCount(); ++i) {
    QStringList cells;
    const QTreeWidgetItem* item = topLevelItem(i);
    for (int c = 0; c < columnCount(); ++c) cells << item->text(c);
    rows << cells;
  }
  return rows;
}

}  // namespace quorvel
