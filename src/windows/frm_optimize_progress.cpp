/*
 * A non-modal progress window for one optimizer run. Pressing the start button calls run_page_
 * synchronously with the window itself. While it runs, the callback reports through AddRow,
 * UpdateRow, IncrementProcessedObjects, SetTotals, SetProgress, SetBusy and MarkRepaired, and
 * running_ refuses any close. Results come from model_ into a list: a left click records the
 * current row and a right click opens a menu for it. Menu items and double clicks only emit
 * request signals that carry the row index, and closing emits closed.
 */
#include "windows/frm_optimize_progress.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QEventLoop>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTreeView>
#include <algorithm>
#include <utility>

#include "resources/resources.h"
#include "resources/strings.h"
#include "windows/dialog_look.h"
#include "windows/progress_bar.h"
#include "windows/twips.h"

namespace quorvel {

namespace {

QString Text(const char* text) { return QString::fromUtf8(text); }

// Sizes the label to its text at once so LayOut can measure the caption widths.
QLabel* AutoSizeLabel(const char* text, QWidget* parent, const char* name) {
  QLabel* label = AddLabel(parent, name, text);
  label->adjustSize();
  return label;
}

}  // namespace

// The flags give a title bar with a system menu and a close button only.
FrmOptimizeProgress::FrmOptimizeProgress(UserPrompts& prompts, RunPage run_page, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      prompts_(prompts),
      run_page_(std::move(run_page)) {
  setObjectName(QStringLiteral("frmOptimizeProgress"));
  setModal(false);
  setWindowIcon(resources::AppIcon());

  Image1_ = new QLabel(this);
  Image1_->setObjectName(QStringLiteral("Image1"));
  // The icon is rendered at the window's device pixel ratio, so its pixmap matches the screen's
  // scale.
  Image1_->setPixmap(
      resources::Icon(15).pixmap(QSize(Twips(480), Twips(480)), devicePixelRatioF()));
  lblLabel_[0] = AutoSizeLabel(strings::kProgressProcessedObjects, this, "lblLabel0");
  lblLabel_[1] = AutoSizeLabel(strings::kProgressWarnings, this, "lblLabel1");
  lblLabel_[2] = AutoSizeLabel(strings::kProgressErrors, this, "lblLabel2");
  lblProcObjs_ = AutoSizeLabel(strings::kProgressCounterStart, this, "lblProcObjs");
  lblWarns_ = AutoSizeLabel(strings::kProgressCounterStart, this, "lblWarns");
  lblErrs_ = AutoSizeLabel(strings::kProgressCounterStart, this, "lblErrs");
  Bar_ = new ProgressBar(this);
  Bar_->setObjectName(QStringLiteral("Bar"));
  cmdOK_ = new QPushButton(Text(strings::kProgressStart), this);
  cmdOK_->setObjectName(QStringLiteral("cmdOK"));
  cmdOK_->setDefault(true);

  lvwObjects_ = new QTreeView(this);
  lvwObjects_->setObjectName(QStringLiteral("lvwObjects"));
  lvwObjects_->setModel(&model_);
  lvwObjects_->setRootIsDecorated(false);
  lvwObjects_->setItemsExpandable(false);
  lvwObjects_->setUniformRowHeights(true);
  lvwObjects_->setAllColumnsShowFocus(true);
  lvwObjects_->setSelectionBehavior(QAbstractItemView::SelectRows);
  lvwObjects_->setSelectionMode(QAbstractItemView::SingleSelection);
  lvwObjects_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lvwObjects_->setIconSize(QSize(16, 16));
  // Right clicks are handled in eventFilter instead, through the viewport filter installed below.
  lvwObjects_->setContextMenuPolicy(Qt::PreventContextMenu);
  lvwObjects_->header()->setStretchLastSection(false);
  lvwObjects_->header()->setSectionsClickable(true);
  lvwObjects_->viewport()->installEventFilter(this);

  BuildMenu();
  // Both calls come after every widget exists, because LayOut reads label and button sizes.
  LayOut();

  connect(cmdOK_, &QPushButton::clicked, this, &FrmOptimizeProgress::OnOkClicked);
  connect(lvwObjects_, &QAbstractItemView::clicked, this, &FrmOptimizeProgress::OnRowClicked);
  connect(lvwObjects_, &QAbstractItemView::doubleClicked, this,
          &FrmOptimizeProgress::OnRowDoubleClicked);
  // Each header click makes the model sort, then shows the model's direction on that column.
  connect(lvwObjects_->header(), &QHeaderView::sectionClicked, this, [this](int column) {
    model_.SortByHeaderClick(column);
    lvwObjects_->header()->setSortIndicatorShown(true);
    lvwObjects_->header()->setSortIndicator(column, model_.Direction());
  });
}

FrmOptimizeProgress::~FrmOptimizeProgress() {
  // The wait cursor is application-wide, so a window destroyed while busy still removes it.
  if (busy_) QApplication::restoreOverrideCursor();
}

void FrmOptimizeProgress::LayOut() {
  Image1_->setGeometry(Twips(240), Twips(120), Twips(480), Twips(480));

  // The captions end just before the counters; a wider font pushes the
  // counters right instead of letting a caption run into them.
  constexpr int kGap = 8;
  int label_width = 0;
  for (const QLabel* label : lblLabel_) label_width = std::max(label_width, label->width());
  // Counters start at 2640 twips unless the image, the widest caption and two gaps need more room.
  const int counters_x =
      std::max(Twips(2640), Image1_->geometry().right() + 1 + kGap + label_width + kGap);
  const std::array<int, 3> rows = {Twips(120), Twips(600), Twips(960)};
  const std::array<QLabel*, 3> counters = {lblProcObjs_, lblWarns_, lblErrs_};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // Each caption is right-aligned to end kGap before its counter.
    lblLabel_[i]->move(counters_x - kGap - lblLabel_[i]->width(), rows[i]);
    counters[i]->move(counters_x, rows[i]);
  }

  const int right = Twips(120 + 6735);
  // The button keeps its design size unless its text needs more. It is right-aligned, and the bar
  // fills from 1080 twips to 105 twips left of it.
  const QSize button(std::max(Twips(1095), cmdOK_->sizeHint().width()),
                     std::max(Twips(340), cmdOK_->sizeHint().height()));
  const int button_x = right - button.width();
  cmdOK_->setGeometry(button_x, Twips(1320), button.width(), button.height());
  Bar_->setGeometry(Twips(1080), Twips(1320), button_x - Twips(105) - Twips(1080), Twips(255));

  // The list starts below the button, lower if the button grew, and ends at a fixed line.
  const int list_top = std::max(Twips(1800), cmdOK_->geometry().bottom() + 1 + kGap);
  const int list_bottom = Twips(1800 + 3375);
  lvwObjects_->setGeometry(Twips(120), list_top, right - Twips(120), list_bottom - list_top);
  for (int column = 0; column < ResultsModel::kColumnCount; ++column) {
    // Every column starts at a fifth of the list width.
    lvwObjects_->setColumnWidth(column, lvwObjects_->width() / 5);
  }

  setFixedSize(Twips(6975), Twips(5310));
  // Centring comes after setFixedSize so that the final size is used.
  CentreOnScreen(this);
}

void FrmOptimizeProgress::BuildMenu() {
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
  // Repair is the action the menu shows as its default.
  menuOptimizer_->setDefaultAction(itemRepair_);

  // Each row action emits for menu_row_, the row saved when the menu opened.
  connect(itemAutoRepair_, &QAction::triggered, this,
          [this] { EmitForMenuRow(&FrmOptimizeProgress::autoRepairRequested); });
  connect(itemRepair_, &QAction::triggered, this,
          [this] { EmitForMenuRow(&FrmOptimizeProgress::repairRequested); });
  connect(itemReplaceWith_, &QAction::triggered, this,
          [this] { EmitForMenuRow(&FrmOptimizeProgress::replaceWithRequested); });
  connect(itemEdit_, &QAction::triggered, this,
          [this] { EmitForMenuRow(&FrmOptimizeProgress::editRequested); });
  connect(itemCopyURL_, &QAction::triggered, this, &FrmOptimizeProgress::CopyUrl);
}

std::size_t FrmOptimizeProgress::AddRow(const LinkObject& object) {
  return model_.AddEntry(object);
}

void FrmOptimizeProgress::UpdateRow(std::size_t index, const LinkObject& object) {
  model_.ReplaceEntry(index, object);
}

void FrmOptimizeProgress::IncrementProcessedObjects() {
  // The caption is the count: it is read back and written one higher.
  const qlonglong count = lblProcObjs_->text().toLongLong();
  lblProcObjs_->setText(QString::number(count + 1));
  // adjustSize lets the label widen as digits are added; SetTotals does the same.
  lblProcObjs_->adjustSize();
}

void FrmOptimizeProgress::SetTotals(std::int64_t warnings, std::int64_t errors) {
  lblWarns_->setText(QString::number(warnings));
  lblWarns_->adjustSize();
  lblErrs_->setText(QString::number(errors));
  lblErrs_->adjustSize();
}

void FrmOptimizeProgress::SetProgress(int percent) {
  Bar_->SetPercent(percent);
  // The run holds the event loop; let the window paint but take no input.
  QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void FrmOptimizeProgress::SetBusy(bool busy) {
  // Ignoring repeats keeps each setOverrideCursor matched by exactly one restoreOverrideCursor.
  if (busy == busy_) return;
  busy_ = busy;
  if (busy) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
  } else {
    QApplication::restoreOverrideCursor();
  }
}

int FrmOptimizeProgress::CurrentRow() const {
  // -1 until a row has been left-clicked.
  return current_row_.isValid() ? current_row_.row() : -1;
}

void FrmOptimizeProgress::MarkRepaired(int row, std::uint64_t size) {
  model_.MarkRepaired(row, size);
}

// Escape calls reject; sending it through close lets closeEvent refuse during a run and emit
// closed otherwise.
void FrmOptimizeProgress::reject() { close(); }

void FrmOptimizeProgress::closeEvent(QCloseEvent* event) {
  if (running_) {
    // During a run the window stays open, and the close request is dropped, not deferred.
    event->ignore();
    return;
  }
  event->accept();
  emit closed();
}

bool FrmOptimizeProgress::eventFilter(QObject* watched, QEvent* event) {
  if (watched == lvwObjects_->viewport()) {
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease) {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() == Qt::RightButton) {
        // The right button never moves the selection: the menu acts on the
        // row the user last clicked.
        if (event->type() == QEvent::MouseButtonRelease) {
          OnListButtonReleased(mouse->globalPosition().toPoint());
        }
        // Both the press and the release of the right button are consumed, so the view never sees
        // them; the menu opens on release.
        return true;
      }
    }
  }
  return QDialog::eventFilter(watched, event);
}

void FrmOptimizeProgress::OnOkClicked() {
  // The caption holds the state: it reads kProgressStart before the run, and after the run the
  // button closes the window.
  if (cmdOK_->text() != Text(strings::kProgressStart)) {
    close();
    return;
  }
  running_ = true;
  // An empty callback skips the run but still turns the button into OK.
  if (run_page_) run_page_(*this);
  running_ = false;
  cmdOK_->setText(Text(strings::kProgressOK));
}

void FrmOptimizeProgress::OnRowClicked(const QModelIndex& index) {
  if (!index.isValid()) return;
  // Stored against the name column; only its row is read back.
  current_row_ = model_.index(index.row(), ResultsModel::kName);
  // The list's tooltip shows the clicked row's link.
  lvwObjects_->setToolTip(QString::fromStdString(model_.EntryAt(index.row()).link));
}

void FrmOptimizeProgress::OnRowDoubleClicked() {
  const int row = CurrentRow();
  // A double click acts on the row set by the click before it, and only when OffersRepair allows a
  // repair.
  if (row < 0 || !OffersRepair(model_.EntryAt(row))) return;
  emit repairRequested(row);
}

void FrmOptimizeProgress::OnListButtonReleased(const QPoint& global_position) {
  // An empty list shows neither the menu nor a message.
  if (model_.rowCount() == 0) return;
  const int row = CurrentRow();
  if (row < 0) {
    prompts_.ShowMessage(MessageIcon::kExclamation, strings::kAppTitle,
                         strings::kProgressSelectItem);
    return;
  }
  const LinkObject& object = model_.EntryAt(row);
  // Each item is enabled or disabled for the entry it will act on.
  itemAutoRepair_->setEnabled(OffersRepair(object));
  itemRepair_->setEnabled(OffersRepair(object));
  itemReplaceWith_->setEnabled(OffersRepair(object));
  itemEdit_->setEnabled(OffersEdit(object));
  itemCopyURL_->setEnabled(true);
  // Saved so the chosen action applies to this row even if the current row changes before a choice
  // is made.
  menu_row_ = row;
  menuOptimizer_->popup(global_position);
}

void FrmOptimizeProgress::EmitForMenuRow(void (FrmOptimizeProgress::*request)(int)) {
  // Rows may be gone by the time an item fires; an index outside the model emits nothing.
  if (menu_row_ < 0 || menu_row_ >= model_.rowCount()) return;
  // request points at one of the row signals, emitted through the member pointer.
  emit(this->*request)(menu_row_);
}

void FrmOptimizeProgress::CopyUrl() {
  // Makes the same bounds check as EmitForMenuRow before reading the link.
  if (menu_row_ < 0 || menu_row_ >= model_.rowCount()) return;
  QApplication::clipboard()->setText(QString::fromStdString(model_.EntryAt(menu_row_).link));
}

}  // namespace quorvel
