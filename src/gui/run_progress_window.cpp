#include "gui/run_progress_window.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QShortcut>
#include <QTreeView>
#include <algorithm>
#include <utility>

#include "gui/column_controls.h"
#include "gui/dialog_look.h"
#include "gui/progress_bar.h"
#include "resources/resources.h"
#include "resources/strings.h"

namespace quorvel {

namespace {

QString Text(const char* text) { return QString::fromUtf8(text); }

}  // namespace

RunProgressWindow::RunProgressWindow(UserPrompts& prompts, RunPage run_page, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      prompts_(prompts),
      run_page_(std::move(run_page)) {
  setObjectName(QStringLiteral("RunProgressWindow"));
  setModal(false);
  setWindowIcon(resources::AppIcon());
  setSizeGripEnabled(true);
  Build();
  BuildMenu();
  // The list opens with room for a screenful of rows; the window never
  // gets smaller than its layout needs.
  resize(sizeHint().expandedTo(
      QSize(fontMetrics().averageCharWidth() * 90, fontMetrics().lineSpacing() * 30)));
  KeepOnScreen(this);
  CentreOnScreen(this);

  connect(ok_button_, &QPushButton::clicked, this, &RunProgressWindow::OnOkClicked);
  show_timer_ = new QTimer(this);
  show_timer_->setInterval(250);
  connect(show_timer_, &QTimer::timeout, this, &RunProgressWindow::ShowHeldRows);
  connect(objects_list_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          &RunProgressWindow::OnCurrentRowChanged);
  connect(objects_list_, &QAbstractItemView::doubleClicked, this,
          &RunProgressWindow::OnRowDoubleClicked);
  connect(objects_list_->header(), &QHeaderView::sectionClicked, this, [this](int column) {
    model_.SortByHeaderClick(column);
    objects_list_->header()->setSortIndicatorShown(true);
    objects_list_->header()->setSortIndicator(column, model_.Direction());
  });
  connect(show_combo_, &QComboBox::currentIndexChanged, this, [this] {
    filter_edit_->setEnabled(show_combo_->currentIndex() == 2);
    if (filter_edit_->isEnabled()) filter_edit_->setFocus();
    ApplyFilter();
  });
  connect(filter_edit_, &QLineEdit::textChanged, this, &RunProgressWindow::ApplyFilter);
  // Ctrl+F goes to the text filter, choosing it when another one is on.
  auto* find = new QShortcut(QKeySequence::Find, this);
  connect(find, &QShortcut::activated, this, [this] {
    show_combo_->setCurrentIndex(2);
    filter_edit_->setFocus(Qt::ShortcutFocusReason);
    filter_edit_->selectAll();
  });
  connect(sort_button_, &QPushButton::clicked, this, [this] {
    columns_->SortMenu()->popup(sort_button_->mapToGlobal(QPoint(0, sort_button_->height())));
  });
}

RunProgressWindow::~RunProgressWindow() {
  if (busy_) QApplication::restoreOverrideCursor();
}

void RunProgressWindow::Build() {
  picture_ = AddPicture(this, "Image1", resources::Picture::kRunProgress);
  captions_[0] = AddLabel(this, "processedObjectsCaption", strings::kProgressProcessedObjects);
  captions_[1] = AddLabel(this, "webLinksCaption", strings::kProgressWebLinks);
  captions_[2] = AddLabel(this, "warningsCaption", strings::kProgressWarnings);
  captions_[3] = AddLabel(this, "errorsCaption", strings::kProgressErrors);
  processed_objects_label_ =
      AddLabel(this, "processedObjectsLabel", strings::kProgressCounterStart);
  web_links_label_ = AddLabel(this, "webLinksLabel", strings::kProgressCounterStart);
  warnings_label_ = AddLabel(this, "warningsLabel", strings::kProgressCounterStart);
  errors_label_ = AddLabel(this, "errorsLabel", strings::kProgressCounterStart);
  progress_bar_ = new ProgressBar(this);
  progress_bar_->setObjectName(QStringLiteral("Bar"));
  web_pending_label_ = new QLabel(this);
  web_pending_label_->setObjectName(QStringLiteral("webPendingLabel"));
  web_pending_label_->hide();
  ok_button_ = new QPushButton(Text(strings::kProgressStart), this);
  ok_button_->setObjectName(QStringLiteral("okButton"));
  ok_button_->setDefault(true);
  // The button keeps one width whatever it says.
  int button_width = 0;
  for (const char* caption :
       {strings::kProgressStart, strings::kProgressOK, strings::kProgressCancel}) {
    ok_button_->setText(Text(caption));
    button_width = std::max(button_width, ok_button_->sizeHint().width());
  }
  ok_button_->setText(Text(strings::kProgressStart));
  ok_button_->setMinimumWidth(button_width);

  show_combo_ = new QComboBox(this);
  show_combo_->setObjectName(QStringLiteral("showCombo"));
  show_combo_->addItems({Text(strings::kProgressShowAll), Text(strings::kProgressShowProblems),
                         Text(strings::kProgressShowText)});
  show_label_ = AddLabel(this, "showLabel", strings::kProgressShow);
  show_label_->setBuddy(show_combo_);
  filter_edit_ = new QLineEdit(this);
  filter_edit_->setObjectName(QStringLiteral("filterEdit"));
  filter_edit_->setAccessibleName(Text(strings::kProgressFilterName));
  filter_edit_->setEnabled(false);
  filter_edit_->setClearButtonEnabled(true);
  filter_edit_->setMinimumWidth(fontMetrics().averageCharWidth() * 12);
  sort_button_ = AddButton(this, "sortButton", strings::kProgressSortBy);

  objects_list_ = new QTreeView(this);
  objects_list_->setObjectName(QStringLiteral("objectsList"));
  objects_list_->setAccessibleName(Text(strings::kProgressListName));
  objects_list_->setModel(&model_);
  objects_list_->setRootIsDecorated(false);
  objects_list_->setItemsExpandable(false);
  objects_list_->setUniformRowHeights(true);
  objects_list_->setAllColumnsShowFocus(true);
  objects_list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  objects_list_->setSelectionMode(QAbstractItemView::SingleSelection);
  objects_list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  objects_list_->setIconSize(QSize(16, 16));
  objects_list_->header()->setSectionsClickable(true);
  objects_list_->installEventFilter(this);
  objects_list_->viewport()->installEventFilter(this);
  columns_ = new ColumnControls(*objects_list_);

  // The picture heads a column of its own; the counters, the bar and the
  // note on pending web links line up right of it, the button at the end.
  auto* counters = new QGridLayout;
  const std::array<QLabel*, 4> values = {processed_objects_label_, web_links_label_,
                                         warnings_label_, errors_label_};
  for (std::size_t i = 0; i < values.size(); ++i) {
    const int row = static_cast<int>(i);
    counters->addWidget(captions_[i], row, 0, Qt::AlignRight);
    counters->addWidget(values[i], row, 1, Qt::AlignLeft);
  }
  counters->setColumnStretch(2, 1);
  auto* filter = new QHBoxLayout;
  filter->addWidget(show_label_);
  filter->addWidget(show_combo_);
  filter->addWidget(filter_edit_, 1);
  filter->addWidget(sort_button_);

  auto* grid = new QGridLayout(this);
  grid->addWidget(picture_, 0, 0, Qt::AlignTop);
  grid->addLayout(counters, 0, 1, 1, 2);
  grid->addWidget(progress_bar_, 1, 1, Qt::AlignVCenter);
  grid->addWidget(ok_button_, 1, 2);
  grid->addWidget(web_pending_label_, 2, 1, 1, 2);
  grid->addLayout(filter, 3, 0, 1, 3);
  grid->addWidget(objects_list_, 4, 0, 1, 3);
  grid->setColumnStretch(1, 1);
  grid->setRowStretch(4, 1);
}

void RunProgressWindow::RestoreSize(const QSize& size) {
  if (size.isEmpty()) return;  // never closed before: the opening size stays
  resize(size.expandedTo(minimumSizeHint()));
  KeepOnScreen(this);
  CentreOnScreen(this);
}

std::string RunProgressWindow::SavedColumns() const { return columns_->SavedState(); }

void RunProgressWindow::RestoreColumns(const std::string& state) { columns_->Restore(state); }

void RunProgressWindow::ApplyFilter() {
  const int show = show_combo_->currentIndex();
  const std::string text = filter_edit_->text().toStdString();
  if (show == 1) {
    model_.SetFilter(ResultsModel::Show::kProblems);
  } else if (show == 2 && !text.empty()) {
    model_.SetFilter(ResultsModel::Show::kTextContains, text);
  } else {
    model_.SetFilter(ResultsModel::Show::kAll);
  }
}

void RunProgressWindow::BuildMenu() {
  menuOptimizer_ = new QMenu(this);
  menuOptimizer_->setObjectName(QStringLiteral("menuOptimizer"));
  const auto add = [this](const char* caption, const char* name) {
    QAction* action = menuOptimizer_->addAction(Text(caption));
    action->setObjectName(QString::fromLatin1(name));
    return action;
  };
  itemAutoRepair_ = add(strings::kProgressMenuAutoRepair, "itemAutoRepair");
  itemRepair_ = add(strings::kProgressMenuRepair, "itemRepair");
  menuOptimizer_->addSeparator()->setObjectName(QStringLiteral("itemb0"));
  itemReplaceWith_ = add(strings::kProgressMenuReplaceWith, "itemReplaceWith");
  menuOptimizer_->addSeparator()->setObjectName(QStringLiteral("itemb1"));
  itemEdit_ = add(strings::kProgressMenuEdit, "itemEdit");
  itemCopyURL_ = add(strings::kProgressMenuCopyUrl, "itemCopyURL");
  menuOptimizer_->setDefaultAction(itemRepair_);

  connect(itemAutoRepair_, &QAction::triggered, this,
          [this] { EmitForMenuRow(&RunProgressWindow::autoRepairRequested); });
  connect(itemRepair_, &QAction::triggered, this,
          [this] { EmitForMenuRow(&RunProgressWindow::repairRequested); });
  connect(itemReplaceWith_, &QAction::triggered, this,
          [this] { EmitForMenuRow(&RunProgressWindow::replaceWithRequested); });
  connect(itemEdit_, &QAction::triggered, this,
          [this] { EmitForMenuRow(&RunProgressWindow::editRequested); });
  connect(itemCopyURL_, &QAction::triggered, this, &RunProgressWindow::CopyUrl);
}

std::size_t RunProgressWindow::AddRow(const LinkObject& object) {
  // During a run rows reach the list in batches (show_timer_).
  return model_.AddEntry(object, running_);
}

void RunProgressWindow::UpdateRow(std::size_t index, const LinkObject& object) {
  model_.ReplaceEntry(index, object);
}

void RunProgressWindow::IncrementProcessedObjects() {
  ++held_count_;
  if (!running_) ShowHeldRows();
}

void RunProgressWindow::ShowHeldRows() {
  model_.ShowHeldEntries();
  web_links_label_->setText(QString::number(model_.WebLinkCount()));
  if (held_count_ == 0) return;
  // The caption is the count: it is read back and written that much higher.
  const qlonglong count = processed_objects_label_->text().toLongLong();
  processed_objects_label_->setText(QString::number(count + held_count_));
  held_count_ = 0;
}

void RunProgressWindow::SetTotals(std::int64_t warnings, std::int64_t errors) {
  ShowHeldRows();
  warnings_label_->setText(QString::number(warnings));
  errors_label_->setText(QString::number(errors));
}

void RunProgressWindow::SetProgress(int percent) {
  ShowHeldRows();
  progress_bar_->SetPercent(percent);
}

void RunProgressWindow::SetBusy(bool busy) {
  if (busy == busy_) return;
  busy_ = busy;
  if (busy) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
  } else {
    QApplication::restoreOverrideCursor();
  }
}

int RunProgressWindow::CurrentRow() const {
  const QModelIndex current = objects_list_->currentIndex();
  if (!current.isValid() || !objects_list_->selectionModel()->isRowSelected(current.row())) {
    return -1;
  }
  return current.row();
}

void RunProgressWindow::MarkRepaired(int row, std::uint64_t size) {
  model_.MarkRepaired(row, size);
}

void RunProgressWindow::reject() { close(); }

void RunProgressWindow::SetWebLinksPending(std::size_t pending) {
  ShowHeldRows();
  const bool asking = pending > 0;
  if (asking) {
    web_pending_label_->setText(Text(strings::kProgressWebPending) + QString::number(pending));
  }
  if (asking == asking_web_) return;
  asking_web_ = asking;
  web_pending_label_->setVisible(asking);
  // While the answers come in the window takes input again, so Cancel can
  // be pressed.
  ok_button_->setText(Text(asking ? strings::kProgressCancel : strings::kProgressStart));
  if (asking && busy_) QApplication::restoreOverrideCursor();
  if (!asking && busy_) QApplication::setOverrideCursor(Qt::WaitCursor);
}

void RunProgressWindow::closeEvent(QCloseEvent* event) {
  if (running_) {
    // The run still uses the window: stop the web requests, then close once
    // the run is over.
    if (asking_web_) {
      close_after_run_ = true;
      emit cancelRequested();
    }
    event->ignore();
    return;
  }
  event->accept();
  emit closed();
}

bool RunProgressWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == objects_list_->viewport()) {
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease) {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() == Qt::RightButton) {
        // The right button never moves the highlight: the menu acts on the
        // highlighted row.
        if (event->type() == QEvent::MouseButtonRelease) {
          PopUpMenu(mouse->globalPosition().toPoint());
        }
        return true;
      }
    }
  }
  if (watched == objects_list_ || watched == objects_list_->viewport()) {
    // The menu opens on the release of the right button and on the Menu key
    // and Shift+F10 below; the platform's own context-menu event would open
    // it a second time.
    if (event->type() == QEvent::ContextMenu) return true;
    if (event->type() == QEvent::KeyPress) {
      const auto* key = static_cast<QKeyEvent*>(event);
      const bool shift_f10 = key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier;
      if (key->key() == Qt::Key_Menu || shift_f10) {
        OpenRowMenu();
        return true;
      }
    }
  }
  return QDialog::eventFilter(watched, event);
}

void RunProgressWindow::OpenRowMenu() {
  const int row = CurrentRow();
  QRect place = row >= 0 ? objects_list_->visualRect(model_.index(row, ResultsModel::kName))
                         : QRect(QPoint(0, 0), QSize(1, 1));
  place.setLeft(std::max(place.left(), 0));
  PopUpMenu(objects_list_->viewport()->mapToGlobal(place.bottomLeft()));
}

void RunProgressWindow::OnOkClicked() {
  if (asking_web_) {
    emit cancelRequested();
    return;
  }
  // The run takes no input but Cancel while web links are asked.
  if (running_) return;
  if (ok_button_->text() != Text(strings::kProgressStart)) {
    close();
    return;
  }
  running_ = true;
  show_timer_->start();
  if (run_page_) {
    run_page_(*this);
  } else {
    EndRun();
  }
}

void RunProgressWindow::EndRun() {
  if (!running_) return;
  running_ = false;
  show_timer_->stop();
  ShowHeldRows();
  ok_button_->setText(Text(strings::kProgressOK));
  emit runEnded();
  if (close_after_run_) close();
}

void RunProgressWindow::OnCurrentRowChanged(const QModelIndex& current) {
  objects_list_->setToolTip(
      current.isValid() ? QString::fromStdString(model_.EntryAt(current.row()).link) : QString());
}

void RunProgressWindow::OnRowDoubleClicked() {
  const int row = CurrentRow();
  if (row < 0 || !OffersRepair(model_.EntryAt(row))) return;
  emit repairRequested(row);
}

void RunProgressWindow::PopUpMenu(const QPoint& global_position) {
  if (model_.rowCount() == 0) return;
  const int row = CurrentRow();
  if (row < 0) {
    prompts_.ShowMessage(MessageIcon::kExclamation, strings::kAppTitle,
                         strings::kProgressSelectItem);
    return;
  }
  const LinkObject& object = model_.EntryAt(row);
  itemAutoRepair_->setEnabled(OffersRepair(object));
  itemRepair_->setEnabled(OffersRepair(object));
  itemReplaceWith_->setEnabled(OffersRepair(object));
  itemEdit_->setEnabled(OffersEdit(object));
  itemCopyURL_->setEnabled(true);
  menu_row_ = row;
  menuOptimizer_->popup(global_position);
}

void RunProgressWindow::EmitForMenuRow(void (RunProgressWindow::*request)(int)) {
  if (menu_row_ < 0 || menu_row_ >= model_.rowCount()) return;
  emit(this->*request)(menu_row_);
}

void RunProgressWindow::CopyUrl() {
  if (menu_row_ < 0 || menu_row_ >= model_.rowCount()) return;
  QApplication::clipboard()->setText(QString::fromStdString(model_.EntryAt(menu_row_).link));
}

}  // namespace quorvel
