/*
 * Keeps a tree view's columns sized to what they hold, and lets the user hide, show and sort them.
 * The constructor connects the header and model signals. Model changes and viewport resizes go to
 * FitSoon, which queues one FitToContents for the next round of the event loop. A mouse press on
 * the header sets dragging_, and a resize during a drag sets user_widths_, which stops all later
 * fitting. fitting_ is raised around the object's own resizes so they never count as drags, and
 * Restore keeps a saved state's widths as floors for fitting.
 */
#include "gui/column_controls.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QActionGroup>
#include <QByteArray>
#include <QEvent>
#include <QHeaderView>
#include <QMenu>
#include <QScrollBar>
#include <QTreeView>
#include <algorithm>

#include "resources/strings.h"

namespace quorvel {

ColumnControls::ColumnControls(QTreeView& list) : QObject(&list), list_(list) {
  QHeaderView* header = list_.header();
  header->setStretchLastSection(true);
  header->setSectionsMovable(true);
  header->setContextMenuPolicy(Qt::CustomContextMenu);
  // Each right click rebuilds the column menu before it pops up, so its checks and enabled items
  // match the header at that moment.
  connect(header, &QHeaderView::customContextMenuRequested, this,
          [this, header](const QPoint& place) { ColumnMenu()->popup(header->mapToGlobal(place)); });
  // A width the user drags stays: from then on nothing is fitted.
  connect(header, &QHeaderView::sectionResized, this, [this] {
    // Both flags are needed: a resize while no button is down comes from code or layout, and a
    // resize inside fitting_ comes from FitToContents or Restore, so neither counts as the user's.
    if (dragging_ && !fitting_) user_widths_ = true;
  });
  // The header's viewport, not the header itself, receives the presses on section edges, so it is
  // the one watched.
  header->viewport()->installEventFilter(this);
  // The model must already be set on the list when this object is built; each of these changes
  // asks for a fit.
  const QAbstractItemModel* rows = list_.model();
  connect(rows, &QAbstractItemModel::rowsInserted, this, &ColumnControls::FitSoon);
  connect(rows, &QAbstractItemModel::dataChanged, this, &ColumnControls::FitSoon);
  connect(rows, &QAbstractItemModel::layoutChanged, this, &ColumnControls::FitSoon);
  connect(rows, &QAbstractItemModel::modelReset, this, &ColumnControls::FitSoon);
  // The list's viewport is watched for size changes, since a new width changes how much the widest
  // column must give way.
  list_.viewport()->installEventFilter(this);

  sort_menu_ = new QMenu(&list_);
  sort_menu_->setObjectName(QStringLiteral("sortMenu"));
  auto* columns = new QActionGroup(sort_menu_);
  const QAbstractItemModel* model = list_.model();
  // The first columnCount() actions are the column items, in logical order; ShowSortOrder tells
  // them from the direction items by this position.
  for (int column = 0; column < model->columnCount(); ++column) {
    QAction* item = sort_menu_->addAction(model->headerData(column, Qt::Horizontal).toString());
    item->setCheckable(true);
    item->setData(column);
    columns->addAction(item);
    // Picking a column keeps the current direction, or ascending when the list has not been sorted
    // yet.
    connect(item, &QAction::triggered, this, [this, column] {
      const QHeaderView* head = list_.header();
      SortBy(column,
             head->isSortIndicatorShown() ? head->sortIndicatorOrder() : Qt::AscendingOrder);
    });
  }
  sort_menu_->addSeparator();
  auto* directions = new QActionGroup(sort_menu_);
  for (const auto& [caption, order] :
       {std::pair{strings::kProgressSortAscending, Qt::AscendingOrder},
        std::pair{strings::kProgressSortDescending, Qt::DescendingOrder}}) {
    QAction* item = sort_menu_->addAction(QString::fromUtf8(caption));
    item->setCheckable(true);
    // The order is stored as an int so ShowSortOrder can compare it with the header's
    // sortIndicatorOrder.
    item->setData(static_cast<int>(order));
    directions->addAction(item);
    connect(item, &QAction::triggered, this, [this, sort = order] {
      const QHeaderView* head = list_.header();
      // Picking a direction keeps the current column, or column 0 when the list is unsorted.
      SortBy(head->isSortIndicatorShown() ? head->sortIndicatorSection() : 0, sort);
    });
  }
  connect(sort_menu_, &QMenu::aboutToShow, this, &ColumnControls::ShowSortOrder);
}

void ColumnControls::ShowSortOrder() {
  const QHeaderView* header = list_.header();
  const bool sorted = header->isSortIndicatorShown();
  const QList<QAction*> items = sort_menu_->actions();
  const int columns = list_.model()->columnCount();
  for (QAction* item : items) {
    if (item->isSeparator()) continue;
    // The index counts every action, the separator included: with 3 columns, 0 to 2 are columns, 3
    // is the separator, and 4 and 5 are the directions.
    const bool column_item = items.indexOf(item) < columns;
    const int value = item->data().toInt();
    // Nothing is checked while no sort indicator is shown.
    item->setChecked(sorted && (column_item ? value == header->sortIndicatorSection()
                                            : value == header->sortIndicatorOrder()));
  }
}

void ColumnControls::SortBy(int column, Qt::SortOrder order) {
  list_.model()->sort(column, order);
  // The indicator is set after the model sorts, so ShowSortOrder and SavedState see this column
  // and order.
  list_.header()->setSortIndicatorShown(true);
  list_.header()->setSortIndicator(column, order);
  const QModelIndex current = list_.currentIndex();
  // Sorting moves the current row, and scrolling keeps it in sight.
  if (current.isValid()) list_.scrollTo(current);
}

QMenu* ColumnControls::ColumnMenu() {
  if (column_menu_ == nullptr) {
    column_menu_ = new QMenu(&list_);
    column_menu_->setObjectName(QStringLiteral("columnMenu"));
  }
  column_menu_->clear();
  QHeaderView* header = list_.header();
  // Counted once, before the loop; an item toggled later changes the enabled items only when the
  // menu is next rebuilt.
  const int shown = header->count() - header->hiddenSectionCount();
  // Items follow the visual order the user dragged the columns into, while each item keeps its
  // logical column.
  for (int visual = 0; visual < header->count(); ++visual) {
    const int column = header->logicalIndex(visual);
    QAction* item =
        column_menu_->addAction(list_.model()->headerData(column, Qt::Horizontal).toString());
    item->setCheckable(true);
    item->setChecked(!header->isSectionHidden(column));
    // The last column on view stays: a list without columns shows nothing.
    item->setEnabled(header->isSectionHidden(column) || shown > 1);
    connect(item, &QAction::toggled, this, [this, column](bool on) {
      list_.setColumnHidden(column, !on);
      // A column shown again is fitted at once, unless the user has set widths.
      if (on) FitToContents();
    });
  }
  return column_menu_;
}

bool ColumnControls::eventFilter(QObject* watched, QEvent* event) {
  if (watched == list_.viewport() && event->type() == QEvent::Resize) FitSoon();
  if (watched == list_.header()->viewport()) {
    if (event->type() == QEvent::MouseButtonPress) dragging_ = true;
    if (event->type() == QEvent::MouseButtonRelease) dragging_ = false;
  }
  return QObject::eventFilter(watched, event);
}

void ColumnControls::FitSoon() {
  // Rows of a run come in many small steps; one measure serves them all.
  if (fit_pending_ || user_widths_) return;
  fit_pending_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        // Cleared before fitting, so that changes the fitting itself causes can queue a new round.
        fit_pending_ = false;
        FitToContents();
      },
      Qt::QueuedConnection);
}

void ColumnControls::FitToContents() {
  if (user_widths_) return;
  QHeaderView* header = list_.header();
  const QAbstractItemView& view = list_;  // where the measure is public
  std::vector<int> shown;                 // logical columns in the order they stand
  std::vector<int> wanted;
  int total = 0;
  for (int visual = 0; visual < header->count(); ++visual) {
    const int column = header->logicalIndex(visual);
    if (header->isSectionHidden(column)) continue;
    const std::size_t at = static_cast<std::size_t>(column);
    // Restored widths are indexed by logical column; a column beyond the saved state gets no
    // floor.
    const int floor = at < restored_widths_.size() ? restored_widths_[at] : 0;
    shown.push_back(column);
    wanted.push_back(
        std::max({view.sizeHintForColumn(column), header->sectionSizeHint(column), floor}));
    total += wanted.back();
  }
  if (shown.empty()) return;
  // When everything does not fit, the widest column (a long web address)
  // gives way, down to a quarter of the list: the others stay readable,
  // and the row's tooltip and Copy URL show the whole address.
  const int room = list_.viewport()->width();
  const auto widest = std::max_element(wanted.begin(), wanted.end());
  // Example: with room 800 and wanted {100, 150, 700}, the total is 950, so the widest becomes
  // max(700 - 150, 200, minimum) = 550 and the columns fill exactly 800.
  if (total > room) {
    *widest = std::max({*widest - (total - room), room / 4, header->minimumSectionSize()});
  }
  // The last column on view takes the rest of the width.
  int others = 0;
  for (std::size_t i = 0; i + 1 < shown.size(); ++i) others += wanted[i];
  // The last column grows into what is left: in the example above, others is 250, so it gets at
  // least 550.
  wanted.back() = std::max(wanted.back(), room - others);
  // These resizes never mark user widths, even if a button happens to be down on the header.
  fitting_ = true;
  for (std::size_t i = 0; i < shown.size(); ++i) header->resizeSection(shown[i], wanted[i]);
  fitting_ = false;
}

std::string ColumnControls::SavedState() const {
  // Base64 turns the binary header state into plain text for the settings store.
  return list_.header()->saveState().toBase64().toStdString();
}

void ColumnControls::Restore(const std::string& state) {
  // An empty string means nothing was saved, and the header stays as it was built.
  if (state.empty()) return;
  QHeaderView* header = list_.header();
  // restoreState resizes sections, and fitting_ keeps those resizes from being taken for a drag.
  fitting_ = true;
  const bool restored =
      header->restoreState(QByteArray::fromBase64(QByteArray::fromStdString(state)));
  fitting_ = false;
  if (!restored) return;
  // Set again because the restored state carries its own stretch setting.
  header->setStretchLastSection(true);
  restored_widths_.clear();
  for (int column = 0; column < header->count(); ++column) {
    // sectionSize is read by logical index, which is how FitToContents looks up the floors.
    restored_widths_.push_back(header->sectionSize(column));
  }
  if (header->isSortIndicatorShown()) {
    // The header only remembers the indicator, so the model's rows are sorted again to match it.
    list_.model()->sort(header->sortIndicatorSection(), header->sortIndicatorOrder());
  }
}

}  // namespace quorvel
