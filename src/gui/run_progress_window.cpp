#include "gui/run_progress_window.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTreeView>
#include <algorithm>
#include <utility>

#include "gui/dialog_look.h"
#include "gui/progress_bar.h"
#include "gui/twips.h"
#include "resources/resources.h"
#include "resources/strings.h"

namespace quorvel {

namespace {

constexpr int kGap = 8;

QString Text(const char* text) { return QString::fromUtf8(text); }

QLabel* AutoSizeLabel(const char* text, QWidget* parent, const char* name) {
  QLabel* label = AddLabel(parent, name, text);
  label->adjustSize();
  return label;
}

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

  // The captions end just before the counters; a wider font pushes the
  // counters right instead of letting a caption run into them.
  int caption_width = 0;
  for (const QLabel* label : captions_) caption_width = std::max(caption_width, label->width());
  counters_x_ = std::max(Twips(2640), Twips(240 + 480) + kGap + caption_width + kGap);
  // The filter row sits between the button and the list, so the window is
  // that much taller than drawn and the list keeps its drawn height.
  const int filter_height =
      std::max(show_combo_->sizeHint().height(), filter_edit_->sizeHint().height());
  const int button_height = std::max(Twips(340), ok_button_->sizeHint().height());
  const int list_top = std::max(Twips(1800), Twips(1320) + button_height + kGap);
  const int filter_row = show_label_->width() + kGap +
                         std::max(Twips(1800), show_combo_->sizeHint().width()) + kGap +
                         Twips(1500);
  const int width = std::max(Twips(6975), Twips(240) + filter_row);
  drawn_size_ = QSize(width, Twips(5310) + (list_top - Twips(1800)) + filter_height + kGap);
  setMinimumSize(drawn_size_);
  resize(drawn_size_);
  LayOut();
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
}

RunProgressWindow::~RunProgressWindow() {
  if (busy_) QApplication::restoreOverrideCursor();
}

void RunProgressWindow::Build() {
  picture_ = new QLabel(this);
  picture_->setObjectName(QStringLiteral("Image1"));
  picture_->setPixmap(resources::Icon(resources::Picture::kRunProgress)
                          .pixmap(QSize(Twips(480), Twips(480)), devicePixelRatioF()));
  captions_[0] = AutoSizeLabel(strings::kProgressProcessedObjects, this, "processedObjectsCaption");
  captions_[1] = AutoSizeLabel(strings::kProgressWarnings, this, "warningsCaption");
  captions_[2] = AutoSizeLabel(strings::kProgressErrors, this, "errorsCaption");
  processed_objects_label_ =
      AutoSizeLabel(strings::kProgressCounterStart, this, "processedObjectsLabel");
  warnings_label_ = AutoSizeLabel(strings::kProgressCounterStart, this, "warningsLabel");
  errors_label_ = AutoSizeLabel(strings::kProgressCounterStart, this, "errorsLabel");
  progress_bar_ = new ProgressBar(this);
  progress_bar_->setObjectName(QStringLiteral("Bar"));
  web_pending_label_ = new QLabel(this);
  web_pending_label_->setObjectName(QStringLiteral("webPendingLabel"));
  web_pending_label_->hide();
  ok_button_ = new QPushButton(Text(strings::kProgressStart), this);
  ok_button_->setObjectName(QStringLiteral("okButton"));
  ok_button_->setDefault(true);

  show_combo_ = new QComboBox(this);
  show_combo_->setObjectName(QStringLiteral("showCombo"));
  show_combo_->addItems({Text(strings::kProgressShowAll), Text(strings::kProgressShowProblems),
                         Text(strings::kProgressShowText)});
  show_label_ = AutoSizeLabel(strings::kProgressShow, this, "showLabel");
  show_label_->setBuddy(show_combo_);
  filter_edit_ = new QLineEdit(this);
  filter_edit_->setObjectName(QStringLiteral("filterEdit"));
  filter_edit_->setEnabled(false);
  filter_edit_->setClearButtonEnabled(true);

  objects_list_ = new QTreeView(this);
  objects_list_->setObjectName(QStringLiteral("objectsList"));
  objects_list_->setModel(&model_);
  objects_list_->setRootIsDecorated(false);
  objects_list_->setItemsExpandable(false);
  objects_list_->setUniformRowHeights(true);
  objects_list_->setAllColumnsShowFocus(true);
  objects_list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  objects_list_->setSelectionMode(QAbstractItemView::SingleSelection);
  objects_list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  objects_list_->setIconSize(QSize(16, 16));
  objects_list_->header()->setStretchLastSection(false);
  objects_list_->header()->setSectionsClickable(true);
  objects_list_->installEventFilter(this);
  objects_list_->viewport()->installEventFilter(this);
  const int column_width = Twips(6735) / 5;
  for (int column = 0; column < ResultsModel::kLine; ++column) {
    objects_list_->setColumnWidth(column, column_width);
  }
  objects_list_->setColumnWidth(ResultsModel::kLine, column_width / 2);
}

void RunProgressWindow::LayOut() {
  picture_->setGeometry(Twips(240), Twips(120), Twips(480), Twips(480));
  const std::array<int, 3> rows = {Twips(120), Twips(600), Twips(960)};
  const std::array<QLabel*, 3> counters = {processed_objects_label_, warnings_label_,
                                           errors_label_};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    captions_[i]->move(counters_x_ - kGap - captions_[i]->width(), rows[i]);
    counters[i]->move(counters_x_, rows[i]);
  }

  // Everything keeps its drawn distance from the left and right edges.
  const int right = width() - Twips(120);
  const QSize button(std::max(Twips(1095), ok_button_->sizeHint().width()),
                     std::max(Twips(340), ok_button_->sizeHint().height()));
  const int button_x = right - button.width();
  ok_button_->setGeometry(button_x, Twips(1320), button.width(), button.height());
  progress_bar_->setGeometry(Twips(1080), Twips(1320), button_x - Twips(105) - Twips(1080),
                             Twips(255));

  const int pending_top = progress_bar_->geometry().bottom() + 1 + 2;
  web_pending_label_->setGeometry(progress_bar_->x(), pending_top, progress_bar_->width(),
                                  web_pending_label_->sizeHint().height());

  const int filter_top = std::max({Twips(1800), ok_button_->geometry().bottom() + 1 + kGap,
                                   web_pending_label_->geometry().bottom() + 1 + kGap});
  const int filter_height =
      std::max(show_combo_->sizeHint().height(), filter_edit_->sizeHint().height());
  show_label_->move(Twips(120), filter_top + (filter_height - show_label_->height()) / 2);
  const int combo_x = show_label_->geometry().right() + 1 + kGap;
  const int combo_width = std::max(Twips(1800), show_combo_->sizeHint().width());
  show_combo_->setGeometry(combo_x, filter_top, combo_width, filter_height);
  const int text_x = combo_x + combo_width + kGap;
  filter_edit_->setGeometry(text_x, filter_top, right - text_x, filter_height);

  const int list_top = filter_top + filter_height + kGap;
  const int list_bottom = height() - Twips(135);
  objects_list_->setGeometry(Twips(120), list_top, right - Twips(120), list_bottom - list_top);
}

void RunProgressWindow::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  if (objects_list_ != nullptr) LayOut();
}

void RunProgressWindow::RestoreSize(const QSize& size) {
  if (!size.isValid()) return;
  resize(size.expandedTo(drawn_size_));
  CentreOnScreen(this);
}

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
  if (held_count_ == 0) return;
  // The caption is the count: it is read back and written that much higher.
  const qlonglong count = processed_objects_label_->text().toLongLong();
  processed_objects_label_->setText(QString::number(count + held_count_));
  processed_objects_label_->adjustSize();
  held_count_ = 0;
}

void RunProgressWindow::SetTotals(std::int64_t warnings, std::int64_t errors) {
  ShowHeldRows();
  warnings_label_->setText(QString::number(warnings));
  warnings_label_->adjustSize();
  errors_label_->setText(QString::number(errors));
  errors_label_->adjustSize();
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
