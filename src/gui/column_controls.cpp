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
  connect(header, &QHeaderView::customContextMenuRequested, this,
          [this, header](const QPoint& place) { ColumnMenu()->popup(header->mapToGlobal(place)); });
  // A width the user drags stays: from then on nothing is fitted.
  connect(header, &QHeaderView::sectionResized, this, [this] {
    if (dragging_ && !fitting_) user_widths_ = true;
  });
  header->viewport()->installEventFilter(this);
  const QAbstractItemModel* rows = list_.model();
  connect(rows, &QAbstractItemModel::rowsInserted, this, &ColumnControls::FitSoon);
  connect(rows, &QAbstractItemModel::dataChanged, this, &ColumnControls::FitSoon);
  connect(rows, &QAbstractItemModel::layoutChanged, this, &ColumnControls::FitSoon);
  connect(rows, &QAbstractItemModel::modelReset, this, &ColumnControls::FitSoon);
  list_.viewport()->installEventFilter(this);

  sort_menu_ = new QMenu(&list_);
  sort_menu_->setObjectName(QStringLiteral("sortMenu"));
  auto* columns = new QActionGroup(sort_menu_);
  const QAbstractItemModel* model = list_.model();
  for (int column = 0; column < model->columnCount(); ++column) {
    QAction* item = sort_menu_->addAction(model->headerData(column, Qt::Horizontal).toString());
    item->setCheckable(true);
    item->setData(column);
    columns->addAction(item);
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
    item->setData(static_cast<int>(order));
    directions->addAction(item);
    connect(item, &QAction::triggered, this, [this, sort = order] {
      const QHeaderView* head = list_.header();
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
    const bool column_item = items.indexOf(item) < columns;
    const int value = item->data().toInt();
    item->setChecked(sorted && (column_item ? value == header->sortIndicatorSection()
                                            : value == header->sortIndicatorOrder()));
  }
}

void ColumnControls::SortBy(int column, Qt::SortOrder order) {
  list_.model()->sort(column, order);
  list_.header()->setSortIndicatorShown(true);
  list_.header()->setSortIndicator(column, order);
  const QModelIndex current = list_.currentIndex();
  if (current.isValid()) list_.scrollTo(current);
}

QMenu* ColumnControls::ColumnMenu() {
  if (column_menu_ == nullptr) {
    column_menu_ = new QMenu(&list_);
    column_menu_->setObjectName(QStringLiteral("columnMenu"));
  }
  column_menu_->clear();
  QHeaderView* header = list_.header();
  const int shown = header->count() - header->hiddenSectionCount();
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
        fit_pending_ = false;
        FitToContents();
      },
      Qt::QueuedConnection);
}

void ColumnControls::FitToContents() {
  if (user_widths_) return;
  QHeaderView* header = list_.header();
  // A very long cell (a web address) may not push every other column out
  // of sight; its tooltip and the Copy URL command show it whole.
  const int widest = std::max(header->minimumSectionSize(), list_.viewport()->width() / 2);
  // The last column on view takes the rest of the width.
  int last = -1;
  for (int visual = header->count() - 1; visual >= 0 && last < 0; --visual) {
    if (!header->isSectionHidden(header->logicalIndex(visual))) last = header->logicalIndex(visual);
  }
  fitting_ = true;
  for (int column = 0; column < header->count(); ++column) {
    if (header->isSectionHidden(column) || column == last) continue;
    const QAbstractItemView& view = list_;  // where the measure is public
    const int wanted = std::max(view.sizeHintForColumn(column), header->sectionSizeHint(column));
    const std::size_t at = static_cast<std::size_t>(column);
    const int floor = at < restored_widths_.size() ? restored_widths_[at] : 0;
    header->resizeSection(column, std::max(std::min(wanted, widest), floor));
  }
  fitting_ = false;
}

std::string ColumnControls::SavedState() const {
  return list_.header()->saveState().toBase64().toStdString();
}

void ColumnControls::Restore(const std::string& state) {
  if (state.empty()) return;
  QHeaderView* header = list_.header();
  fitting_ = true;
  const bool restored =
      header->restoreState(QByteArray::fromBase64(QByteArray::fromStdString(state)));
  fitting_ = false;
  if (!restored) return;
  header->setStretchLastSection(true);
  restored_widths_.clear();
  for (int column = 0; column < header->count(); ++column) {
    restored_widths_.push_back(header->sectionSize(column));
  }
  if (header->isSortIndicatorShown()) {
    list_.model()->sort(header->sortIndicatorSection(), header->sortIndicatorOrder());
  }
}

}  // namespace quorvel
