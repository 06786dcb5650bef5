/*
 * A non-modal window that starts a check run, shows counters and progress while rows arrive, and
 * lets the user filter, sort and act on the results. Rows go to a ResultsModel. During a run they
 * are added held, and a 250 ms timer flushes them together with the processed count. A site run
 * also fills a pages list above the rows in a splitter, and choosing a page filters the rows and
 * recounts the toggles. The one OK button acts as Start, Cancel or OK by its text. A close during
 * a run is refused, or turned into a cancel that closes once EndRun comes. The row menu and
 * double-click emit requests carrying the view row.
 */
#include "gui/run_progress_window.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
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
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>
#include <set>
#include <utility>

#include "gui/column_controls.h"
#include "gui/dialog_look.h"
#include "gui/progress_bar.h"
#include "gui/saved_report.h"
#include "resources/resources.h"
#include "resources/strings.h"

namespace quorvel {

namespace {

// All captions come from UTF-8 string constants.
QString Text(const char* text) { return QString::fromUtf8(text); }

}  // namespace

// CustomizeWindowHint limits the frame to the hints listed: title, system menu and close button.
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
  // Rows added during a run reach the view about four times a second, not one by one.
  show_timer_->setInterval(250);
  connect(show_timer_, &QTimer::timeout, this, &RunProgressWindow::ShowHeldRows);
  connect(objects_list_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          &RunProgressWindow::OnCurrentRowChanged);
  connect(objects_list_, &QAbstractItemView::doubleClicked, this,
          &RunProgressWindow::OnRowDoubleClicked);
  // Sorting is not enabled on this view, so a header click sorts through the model's own click
  // order and the indicator is set to match by hand.
  connect(objects_list_->header(), &QHeaderView::sectionClicked, this, [this](int column) {
    model_.SortByHeaderClick(column);
    objects_list_->header()->setSortIndicatorShown(true);
    objects_list_->header()->setSortIndicator(column, model_.Direction());
  });
  for (QPushButton* toggle : {errors_toggle_, warnings_toggle_, web_toggle_}) {
    connect(toggle, &QPushButton::toggled, this, &RunProgressWindow::ApplyFilter);
  }
  // The row filter is applied again on every keystroke.
  connect(filter_edit_, &QLineEdit::textChanged, this, &RunProgressWindow::ApplyFilter);
  // Ctrl+F goes to the text filter.
  auto* find = new QShortcut(QKeySequence::Find, this);
  connect(find, &QShortcut::activated, this, [this] {
    filter_edit_->setFocus(Qt::ShortcutFocusReason);
    filter_edit_->selectAll();
  });
  // The pages list filters in the proxy, on the page column, ignoring case.
  connect(pages_filter_edit_, &QLineEdit::textChanged, pages_view_,
          &QSortFilterProxyModel::setFilterFixedString);
  // Choosing a page narrows the rows to it and recounts the toggles for that page.
  connect(pages_list_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
    ApplyFilter();
    ShowToggleCounts();
  });
  connect(save_button_, &QPushButton::clicked, this, &RunProgressWindow::saveReportRequested);
  connect(page_log_button_, &QPushButton::clicked, this, &RunProgressWindow::OpenPageLog);
  connect(index_button_, &QPushButton::clicked, this,
          [this] { emit openFileRequested(QString::fromStdString(index_)); });
  connect(sort_button_, &QPushButton::clicked, this, [this] {
    columns_->SortMenu()->popup(sort_button_->mapToGlobal(QPoint(0, sort_button_->height())));
  });
}

RunProgressWindow::~RunProgressWindow() {
  // Restores the wait cursor if the window is destroyed while still busy, so the override does not
  // outlive it.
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

  show_label_ = AddLabel(this, "showLabel", strings::kProgressShow);
  const auto toggle = [this](const char* name) {
    auto* button = new QPushButton(this);
    button->setObjectName(QString::fromLatin1(name));
    button->setCheckable(true);
    // Not auto-default, so focusing a toggle does not take Enter away from the OK button.
    button->setAutoDefault(false);
    return button;
  };
  errors_toggle_ = toggle("errorsToggle");
  warnings_toggle_ = toggle("warningsToggle");
  web_toggle_ = toggle("webToggle");
  show_label_->setBuddy(errors_toggle_);
  contains_label_ = AddLabel(this, "containsLabel", strings::kProgressContains);
  filter_edit_ = new QLineEdit(this);
  filter_edit_->setObjectName(QStringLiteral("filterEdit"));
  filter_edit_->setAccessibleName(Text(strings::kProgressFilterName));
  filter_edit_->setClearButtonEnabled(true);
  filter_edit_->setMinimumWidth(fontMetrics().averageCharWidth() * 12);
  contains_label_->setBuddy(filter_edit_);
  sort_button_ = AddButton(this, "sortButton", strings::kProgressSortBy);
  save_button_ = AddButton(this, "saveReportButton", strings::kProgressSaveReport);
  page_log_button_ = AddButton(this, "pageLogButton", strings::kProgressOpenPageLog);
  index_button_ = AddButton(this, "indexButton", strings::kProgressOpenIndex);
  for (QPushButton* button : {save_button_, page_log_button_, index_button_}) {
    button->setAutoDefault(false);
    button->setEnabled(false);
  }
  // Hidden until BeginSite gets a non-empty index; the other three commands stay disabled until
  // ShowRunEnd.
  index_button_->hide();
  page_count_label_ = new QLabel(this);
  page_count_label_->setObjectName(QStringLiteral("pageCountLabel"));
  page_count_label_->hide();
  // The toggles get their captions with counts before the window is first shown.
  ShowToggleCounts();

  pages_panel_ = new QWidget(this);
  pages_panel_->setObjectName(QStringLiteral("pagesPanel"));
  pages_label_ = AddLabel(pages_panel_, "pagesLabel", strings::kProgressPages);
  pages_filter_edit_ = new QLineEdit(pages_panel_);
  pages_filter_edit_->setObjectName(QStringLiteral("pagesFilterEdit"));
  pages_filter_edit_->setAccessibleName(Text(strings::kProgressPagesFilterName));
  pages_filter_edit_->setClearButtonEnabled(true);
  pages_label_->setBuddy(pages_filter_edit_);
  pages_view_ = new QSortFilterProxyModel(this);
  pages_view_->setSourceModel(&pages_);
  pages_view_->setSortRole(PagesModel::kSortRole);
  pages_view_->setFilterKeyColumn(PagesModel::kPage);
  pages_view_->setFilterCaseSensitivity(Qt::CaseInsensitive);
  pages_list_ = new QTreeView(pages_panel_);
  pages_list_->setObjectName(QStringLiteral("pagesList"));
  pages_list_->setAccessibleName(Text(strings::kProgressPagesName));
  pages_list_->setModel(pages_view_);
  pages_list_->setRootIsDecorated(false);
  pages_list_->setItemsExpandable(false);
  pages_list_->setUniformRowHeights(true);
  pages_list_->setAllColumnsShowFocus(true);
  pages_list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  pages_list_->setSelectionMode(QAbstractItemView::SingleSelection);
  pages_list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  pages_list_->setIconSize(QSize(16, 16));
  pages_list_->setSortingEnabled(true);
  // Column -1 keeps the pages in the order they were added until a heading is clicked.
  pages_list_->sortByColumn(-1, Qt::AscendingOrder);
  new ColumnControls(*pages_list_);
  auto* pages_head = new QHBoxLayout;
  pages_head->addWidget(pages_label_);
  pages_head->addWidget(pages_filter_edit_, 1);
  auto* pages_layout = new QVBoxLayout(pages_panel_);
  pages_layout->setContentsMargins(0, 0, 0, 0);
  pages_layout->addLayout(pages_head);
  pages_layout->addWidget(pages_list_, 1);
  pages_panel_->hide();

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
  // The view receives the keys and its viewport the mouse, so both are watched.
  objects_list_->installEventFilter(this);
  objects_list_->viewport()->installEventFilter(this);
  // Kept for the sort menu and for saving and restoring the column state.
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
  filter->addWidget(errors_toggle_);
  filter->addWidget(warnings_toggle_);
  filter->addWidget(web_toggle_);
  filter->addWidget(contains_label_);
  filter->addWidget(filter_edit_, 1);
  filter->addWidget(sort_button_);
  auto* rows_panel = new QWidget(this);
  rows_panel->setObjectName(QStringLiteral("rowsPanel"));
  auto* rows_layout = new QVBoxLayout(rows_panel);
  rows_layout->setContentsMargins(0, 0, 0, 0);
  rows_layout->addLayout(filter);
  rows_layout->addWidget(objects_list_, 1);
  objects_list_->setParent(rows_panel);
  splitter_ = new QSplitter(Qt::Vertical, this);
  splitter_->setObjectName(QStringLiteral("resultsSplitter"));
  splitter_->setChildrenCollapsible(false);
  splitter_->addWidget(pages_panel_);
  splitter_->addWidget(rows_panel);
  // The rows panel takes two parts of any height change for each part the pages panel takes.
  splitter_->setStretchFactor(1, 2);

  // The commands on the run as a whole stand in a column right of the bar.
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(ok_button_);
  buttons->addWidget(save_button_);
  buttons->addWidget(page_log_button_);
  buttons->addWidget(index_button_);
  buttons->addStretch(1);

  auto* grid = new QGridLayout(this);
  grid->addWidget(picture_, 0, 0, Qt::AlignTop);
  grid->addLayout(counters, 0, 1);
  // The buttons span rows 0 to 3 beside the counters, bar and notes. The splitter fills row 4
  // across all columns and takes all spare height.
  grid->addLayout(buttons, 0, 2, 4, 1);
  grid->addWidget(progress_bar_, 1, 1, Qt::AlignVCenter);
  grid->addWidget(page_count_label_, 2, 1);
  grid->addWidget(web_pending_label_, 3, 1);
  grid->addWidget(splitter_, 4, 0, 1, 3);
  grid->setColumnStretch(1, 1);
  grid->setRowStretch(4, 1);
}

void RunProgressWindow::RestoreSize(const QSize& size) {
  if (size.isEmpty()) return;  // never closed before: the opening size stays
  // A saved size is never allowed below what the layout needs.
  resize(size.expandedTo(minimumSizeHint()));
  KeepOnScreen(this);
  CentreOnScreen(this);
}

std::string RunProgressWindow::SavedColumns() const { return columns_->SavedState(); }

void RunProgressWindow::RestoreColumns(const std::string& state) { columns_->Restore(state); }

void RunProgressWindow::ApplyFilter() {
  // Every toggle, the text and the chosen page go to the model together on each change.
  ResultsModel::Filter filter;
  filter.errors = errors_toggle_->isChecked();
  filter.warnings = warnings_toggle_->isChecked();
  filter.web = web_toggle_->isChecked();
  filter.text = filter_edit_->text().toStdString();
  filter.page = CurrentPage();
  model_.SetFilter(filter);
  // A current row that stays on view is scrolled into sight after the rows change.
  if (const QModelIndex current = objects_list_->currentIndex(); current.isValid()) {
    objects_list_->scrollTo(current);
  }
}

void RunProgressWindow::ShowToggleCounts() {
  const ResultsModel::Counts counts = model_.CountsOf(CurrentPage());
  const auto show = [](QPushButton* toggle, const char* caption, std::size_t count) {
    // The shown text keeps the caption's & mnemonic; the accessible name drops it. A caption
    // "&Errors" with count 3 gives "&Errors (3)" and "Errors (3)".
    toggle->setText(QStringLiteral("%1 (%2)").arg(Text(caption)).arg(count));
    toggle->setAccessibleName(QStringLiteral("%1 (%2)").arg(
        QString(Text(caption)).remove(QLatin1Char('&')), QString::number(count)));
  };
  show(errors_toggle_, strings::kProgressToggleErrors, counts.errors);
  show(warnings_toggle_, strings::kProgressToggleWarnings, counts.warnings);
  show(web_toggle_, strings::kProgressToggleWeb, counts.web);
}

int RunProgressWindow::CurrentPage() const {
  // Without a site there is no pages list; -1 stands for all pages.
  if (!site_) return -1;
  const QModelIndex current = pages_list_->currentIndex();
  // A current row that is not selected, as after a Ctrl-click, counts as no page.
  if (!current.isValid() || !pages_list_->selectionModel()->isRowSelected(current.row())) {
    return -1;
  }
  // The proxy row is mapped back to the row in pages_, which is the page number the rows and the
  // model use.
  return pages_view_->mapToSource(current).row();
}

void RunProgressWindow::ChoosePage(int number) {
  // number is a row of the sorted, filtered pages view, not of pages_.
  const QModelIndex index = pages_view_->index(number, 0);
  pages_list_->selectionModel()->setCurrentIndex(
      index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void RunProgressWindow::OpenPageLog() {
  int page = CurrentPage();
  // A single page's run needs no choice: its one page is used.
  if (!site_ && pages_.rowCount() > 0) page = 0;
  if (page < 0) {
    prompts_.ShowMessage(MessageIcon::kExclamation, strings::kAppTitle,
                         strings::kProgressSelectItem);
    return;
  }
  const PagesModel::Page& chosen = pages_.PageAt(page);
  // An unchecked page, or one without a log file, opens nothing and says nothing.
  if (!chosen.checked || chosen.result.outcome.log_file.empty()) return;
  emit openFileRequested(QString::fromStdString(chosen.result.outcome.log_file));
}

void RunProgressWindow::BeginSite(const std::string& index) {
  site_ = true;
  totals_.index = index;
  // A site's run takes Cancel from its start.
  if (running_) ok_button_->setText(Text(strings::kProgressCancel));
  index_ = index;
  pages_panel_->show();
  // The rows of a page are what the user works on: they get most of the room.
  const int room = std::max(splitter_->height(), fontMetrics().lineSpacing() * 18);
  // A 450-pixel room gives 180 to the pages and 270 to the rows. The 18-line floor gives sensible
  // sizes before the splitter has a real height.
  splitter_->setSizes({room * 2 / 5, room - room * 2 / 5});
  index_button_->setVisible(!index.empty());
  page_count_label_->show();
  ShowPagesDone();
}

void RunProgressWindow::AddCheckedPage(const CheckedPageRecord& record) {
  PagesModel::Page page;
  page.result = record.result;
  page.findings = record.findings;
  const int number = pages_.rowCount();
  if (site_) {
    // A site page's rows take a contiguous run of ids from first_row on. Findings and SaveReport
    // both count on that.
    page.first_row = model_.EntryCount();
    // Held while running, so they reach the view with the next flush; each row carries its page
    // number.
    for (const LinkObject& row : record.rows) model_.AddEntry(row, running_, number);
    page.rows = record.rows.size();
    // The processed count is kept in the label's text: it is read back and raised by this page's
    // count.
    processed_objects_label_->setText(QString::number(
        processed_objects_label_->text().toLongLong() + record.result.outcome.processed));
  } else {
    // One page's rows came one by one: they are every row there is.
    page.rows = model_.EntryCount();
  }
  for (const Finding& finding : record.findings) {
    // A finding's row counts from the page's first row. Findings without a row, or past this
    // page's rows, mark no row.
    if (finding.row && *finding.row < page.rows) {
      model_.AddSeverity(page.first_row + *finding.row, finding.severity);
    }
  }
  // Totals gather every page's outcome; the site counters show them at once.
  totals_.Add(record.result.outcome);
  if (site_) {
    warnings_label_->setText(QString::number(totals_.findings.warnings));
    errors_label_->setText(QString::number(totals_.findings.errors));
  }
  pages_.AddPage(std::move(page));
  ShowToggleCounts();
}

void RunProgressWindow::SetPagesDone(std::int64_t done) {
  pages_done_ = done;
  // The pages found never fall below those done: done 12 with 10 found makes 12 found.
  pages_found_ = std::max(pages_found_, done);
  ShowPagesDone();
}

void RunProgressWindow::SetPagesFound(std::int64_t found, bool all) {
  pages_found_ = std::max(pages_found_, found);
  // Once every page is known to be found, that stays so.
  all_found_ = all_found_ || all;
  ShowPagesDone();
}

namespace {

/// 2000 as "2,000".
QString Grouped(std::int64_t count) {
  QString digits = QString::number(count);
  // Commas go in from the right in steps of three. "1234567" becomes "1234,567" and then
  // "1,234,567".
  for (qsizetype at = digits.size() - 3; at > 0; at -= 3) digits.insert(at, QLatin1Char(','));
  return digits;
}

}  // namespace

void RunProgressWindow::ShowPagesDone() {
  if (!site_) return;
  // The page being checked is one past those done.
  const std::int64_t page =
      std::min(pages_done_ + (running_ ? 1 : 0), std::max(pages_found_, pages_done_));
  page_count_label_->setText(
      all_found_ ? Text(strings::kProgressPageOf).arg(Grouped(page), Grouped(pages_found_))
                 : Text(strings::kProgressPage).arg(Grouped(page)));
  if (all_found_ && pages_found_ > 0) {
    // Integer percent of pages done, set only once the total is known: 3 of 8 gives 37.
    progress_bar_->SetPercent(static_cast<int>(pages_done_ * 100 / pages_found_));
  }
}

// Pages the site run found but never checked are added unchecked, matched by path, with first_row
// at the current entry count.
void RunProgressWindow::MarkPagesNotChecked(const std::vector<run::SitePage>& found) {
  std::set<std::string> checked;
  for (const PagesModel::Page& page : pages_.Pages()) checked.insert(page.result.page.path);
  for (const run::SitePage& site_page : found) {
    if (checked.count(site_page.path) != 0) continue;
    PagesModel::Page page;
    page.result.page = site_page;
    page.checked = false;
    page.first_row = model_.EntryCount();
    pages_.AddPage(std::move(page));
  }
}

void RunProgressWindow::ShowRunEnd(const run::RunResult& result) {
  // Saving and the page log need at least one page.
  save_button_->setEnabled(pages_.rowCount() > 0);
  page_log_button_->setEnabled(pages_.rowCount() > 0);
  // The index can be opened after a run that finished, or after a cancelled one that got at least
  // one page.
  index_button_->setEnabled(!index_.empty() && (!result.cancelled || pages_.rowCount() > 0));
  totals_.cut_short = result.cancelled;
  if (!result.cancelled) {
    // A check again that took a moment says why.
    if (result.pages_kept > 0) {
      web_pending_label_->setText(
          Text(strings::kProgressPagesKept).arg(Grouped(result.pages_kept)));
      web_pending_label_->show();
    }
    return;
  }
  std::int64_t pages_left = 0;
  // Only pages MarkPagesNotChecked added are unchecked, so this counts the pages the cancel left
  // out.
  for (const PagesModel::Page& page : pages_.Pages()) pages_left += page.checked ? 0 : 1;
  web_pending_label_->setText(Text(strings::kProgressCutShort)
                                  .arg(Grouped(pages_left))
                                  .arg(Grouped(totals_.web_links.not_checked)));
  web_pending_label_->show();
}

Status RunProgressWindow::SaveReport(const std::string& path, OutputFormat format) const {
  std::vector<ReportedPage> pages;
  for (const PagesModel::Page& page : pages_.Pages()) {
    if (!page.checked) continue;
    // Pointers into pages_'s stored pages; they are used only during this call.
    ReportedPage reported{&page.result, {}, &page.findings};
    reported.rows.reserve(page.rows);
    // The page's ids run from first_row up to, but not including, first_row + rows.
    for (std::size_t id = page.first_row; id < page.first_row + page.rows; ++id) {
      reported.rows.push_back(model_.EntryById(id));
    }
    pages.push_back(std::move(reported));
  }
  // !site_ marks a report of a single page.
  return quorvel::SaveReport(path, format, !site_, pages, totals_);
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
  // Repair is the default action, the same one a double-click asks for.
  menuOptimizer_->setDefaultAction(itemRepair_);

  // Each request carries menu_row_, the row under the menu when it opened, not whatever row is
  // current when the action fires.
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
  // Outside a run the count is shown at once; during one it waits for the timer.
  if (!running_) ShowHeldRows();
}

void RunProgressWindow::ShowHeldRows() {
  model_.ShowHeldEntries();
  web_links_label_->setText(QString::number(model_.WebLinkCount()));
  // The web link count is refreshed on every flush, even when no objects were counted.
  if (held_count_ == 0) return;
  // The caption is the count: it is read back and written that much higher.
  const qlonglong count = processed_objects_label_->text().toLongLong();
  processed_objects_label_->setText(QString::number(count + held_count_));
  held_count_ = 0;
}

void RunProgressWindow::SetTotals(std::int64_t warnings, std::int64_t errors) {
  // Held rows are flushed first, so the list and the counters agree.
  ShowHeldRows();
  warnings_label_->setText(QString::number(warnings));
  errors_label_->setText(QString::number(errors));
}

void RunProgressWindow::SetProgress(int percent) {
  ShowHeldRows();
  progress_bar_->SetPercent(percent);
}

void RunProgressWindow::SetBusy(bool busy) {
  // Repeated calls are ignored, so each pushed override cursor is popped exactly once.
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
  // Same rule as CurrentPage: the current row must also be selected.
  if (!current.isValid() || !objects_list_->selectionModel()->isRowSelected(current.row())) {
    return -1;
  }
  return current.row();
}

void RunProgressWindow::MarkRepaired(int row, std::uint64_t size) {
  model_.MarkRepaired(row, size);
}

// Escape closes through close(), so closeEvent alone decides whether the window may go.
void RunProgressWindow::reject() { close(); }

void RunProgressWindow::SetWebLinksPending(std::size_t pending) {
  ShowHeldRows();
  const bool asking = pending > 0;
  model_.SetAsking(asking);
  if (asking) {
    // The count is written on every call while asking; whether the label shows changes only when
    // asking starts or stops.
    web_pending_label_->setText(Text(strings::kProgressWebPending) + QString::number(pending));
  }
  // Everything below runs only when asking starts or stops.
  if (asking == asking_web_) return;
  asking_web_ = asking;
  web_pending_label_->setVisible(asking);
  // While the answers come in the window takes input again, so Cancel can
  // be pressed.
  ok_button_->setText(Text(asking || site_ ? strings::kProgressCancel : strings::kProgressStart));
  // The wait cursor is popped while answers come in, so Cancel can be clicked, and pushed again
  // afterwards. busy_ stays as it was, so SetBusy(false) later pops it once.
  if (asking && busy_) QApplication::restoreOverrideCursor();
  if (!asking && busy_) QApplication::setOverrideCursor(Qt::WaitCursor);
}

void RunProgressWindow::closeEvent(QCloseEvent* event) {
  // A single page's run that is asking nothing just refuses to close.
  if (running_) {
    // The run still uses the window: stop the web requests, then close once
    // the run is over.
    if (asking_web_ || site_) {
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
    // The right button's press and release never reach the view, so the current row does not move.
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
  // Key presses and context-menu events are caught on both the view and its viewport.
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
  // With no current row the menu goes to the top-left corner of the list.
  QRect place = row >= 0 ? objects_list_->visualRect(model_.index(row, ResultsModel::kName))
                         : QRect(QPoint(0, 0), QSize(1, 1));
  // A rect scrolled partly out to the left is pulled back to the viewport's edge.
  place.setLeft(std::max(place.left(), 0));
  PopUpMenu(objects_list_->viewport()->mapToGlobal(place.bottomLeft()));
}

void RunProgressWindow::OnOkClicked() {
  // Cancel works only while web links are asked or a site's pages are checked.
  if (running_ && (asking_web_ || site_)) {
    emit cancelRequested();
    return;
  }
  // The run takes no input but Cancel while web links are asked or a
  // site's pages are checked.
  if (running_) return;
  // After a run the button reads OK and closes the window.
  if (ok_button_->text() != Text(strings::kProgressStart)) {
    close();
    return;
  }
  running_ = true;
  show_timer_->start();
  // Without a run function the run ends at once.
  if (run_page_) {
    run_page_(*this);
  } else {
    EndRun();
  }
}

void RunProgressWindow::EndRun() {
  // Only the first call ends the run; later calls do nothing.
  if (!running_) return;
  running_ = false;
  show_timer_->stop();
  // Rows still held are put on view before the counts and the button change.
  ShowHeldRows();
  model_.SetAsking(false);
  ShowPagesDone();
  ShowToggleCounts();
  ok_button_->setText(Text(strings::kProgressOK));
  emit runEnded();
  // running_ is false by now, so a close asked for during the run is accepted.
  if (close_after_run_) close();
}

void RunProgressWindow::OnCurrentRowChanged(const QModelIndex& current) {
  // The tooltip shows the current row's link as written on its page.
  objects_list_->setToolTip(
      current.isValid() ? QString::fromStdString(model_.EntryAt(current.row()).link) : QString());
}

void RunProgressWindow::OnRowDoubleClicked() {
  const int row = CurrentRow();
  // Only rows that offer repair ask for one on double-click.
  if (row < 0 || !OffersRepair(model_.EntryAt(row))) return;
  emit repairRequested(row);
}

void RunProgressWindow::PopUpMenu(const QPoint& global_position) {
  // An empty list opens no menu and shows no message.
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
  // The row is remembered when the menu opens, because the actions fire later.
  menu_row_ = row;
  menuOptimizer_->popup(global_position);
}

void RunProgressWindow::EmitForMenuRow(void (RunProgressWindow::*request)(int)) {
  // A remembered row that is no longer on view is ignored.
  if (menu_row_ < 0 || menu_row_ >= model_.rowCount()) return;
  // request points to one of the row signals, which is emitted with the remembered row.
  emit(this->*request)(menu_row_);
}

void RunProgressWindow::CopyUrl() {
  if (menu_row_ < 0 || menu_row_ >= model_.rowCount()) return;
  // The link is copied as written on the page.
  QApplication::clipboard()->setText(QString::fromStdString(model_.EntryAt(menu_row_).link));
}

}  // namespace quorvel
