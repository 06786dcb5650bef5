#pragma once

#include <QDialog>
#include <QTimer>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "checker/run_interfaces.h"
#include "foundation/user_prompts.h"
#include "gui/pages_model.h"
#include "gui/results_model.h"
#include "gui/window_run_events.h"
#include "run/page_run.h"
#include "settings/option_table.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSortFilterProxyModel;
class QSplitter;
class QTreeView;

namespace quorvel {

class ColumnControls;
class ProgressBar;

/// The window where one run is started and watched, and where its results
/// stay on view: counters, a progress bar, the results list and the row menu
/// whose commands repair broken links. One window serves one run. It can be
/// made larger; the list takes the room.
class RunProgressWindow final : public QDialog, public ResultsView {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(RunProgressWindow)

 public:
  /// Starts the run of the page with the window as its results view and
  /// returns; whoever runs it calls EndRun once the run is over.
  using RunPage = std::function<void(RunProgressWindow&)>;

  /// `prompts` must outlive the window.
  RunProgressWindow(UserPrompts& prompts, RunPage run_page, QWidget* parent = nullptr);
  ~RunProgressWindow() override;

  // ResultsView
  std::size_t AddRow(const LinkObject& object) override;
  void UpdateRow(std::size_t index, const LinkObject& object) override;
  void IncrementProcessedObjects() override;
  void SetTotals(std::int64_t warnings, std::int64_t errors) override;
  void SetProgress(int percent) override;
  void SetBusy(bool busy) override;
  void SetWebLinksPending(std::size_t pending) override;

  /// The run checks a site whose logs' index is `index`: the window shows
  /// the list of its pages above the rows of the highlighted one.
  void BeginSite(const std::string& index);
  /// A page is done: its rows, when they did not come one by one, and its
  /// findings, which the filter's toggles go by.
  void AddCheckedPage(const CheckedPageRecord& record);
  /// How many pages are done, and how many the run has found so far (all of
  /// them, with `all`).
  void SetPagesDone(std::int64_t done);
  void SetPagesFound(std::int64_t found, bool all);
  /// Lists the pages of `found` that were not checked, as a cancelled run
  /// left them.
  void MarkPagesNotChecked(const std::vector<run::SitePage>& found);
  /// The run's end: when it was cut short, the window says what was left.
  void ShowRunEnd(const run::RunResult& result);

  /// The run is over: every row is on view, and the button closes the
  /// window, or the window closes if it was asked to meanwhile.
  void EndRun();
  bool running() const { return running_; }

  /// The results list's rows; a row number is a place in it as shown.
  const ResultsModel& Results() const { return model_; }
  /// The highlighted row, however it was reached (click, arrow keys), or -1
  /// when none is.
  int CurrentRow() const;
  /// Opens the window at `size` (a size it had before), never smaller than
  /// its layout needs nor larger than the screen.
  void RestoreSize(const QSize& size);
  /// The results list's column widths, order, hidden columns and sort, as
  /// text for the settings store; RestoreColumns puts them back.
  std::string SavedColumns() const;
  void RestoreColumns(const std::string& state);
  /// Opens the row menu for the highlighted row, as the Menu key does.
  void OpenRowMenu();
  /// The repaired picture, status and new size; the tag stays, so the row
  /// can be repaired again.
  void MarkRepaired(int row, std::uint64_t size);

  /// The page list of a site run; none is highlighted at first, and then
  /// every page's rows are on view.
  QTreeView* PageList() const { return pages_list_; }
  /// Highlights the `number`th page as the list shows it now.
  void ChoosePage(int number);
  /// The checked pages' report, as the command line writes it.
  Status SaveReport(const std::string& path, OutputFormat format) const;
  /// The totals of the checked pages.
  const run::SiteTotals& Totals() const { return totals_; }

 signals:
  void autoRepairRequested(int row);
  void repairRequested(int row);
  void replaceWithRequested(int row);
  void editRequested(int row);
  /// The window closed, by its button or its close box.
  void closed();
  /// The run is over (EndRun).
  void runEnded();
  /// Cancel was pressed, or the window asked to close, while the run went
  /// on.
  void cancelRequested();
  /// A log or the index is to be opened in the viewer.
  void openFileRequested(const QString& path);
  /// Save report as was chosen.
  void saveReportRequested();

 public slots:
  /// Escape closes the window the way the close box does.
  void reject() override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Build();
  void ApplyFilter();
  /// The toggles' counts, for the highlighted page or the whole run.
  void ShowToggleCounts();
  void ShowPagesDone();
  /// The page highlighted in the page list, or -1.
  int CurrentPage() const;
  void OpenPageLog();
  /// Puts the rows and the count the run added since the last time on view.
  void ShowHeldRows();
  void BuildMenu();
  void OnOkClicked();
  void OnCurrentRowChanged(const QModelIndex& current);
  void OnRowDoubleClicked();
  void PopUpMenu(const QPoint& global_position);
  /// Emits `request` for the row the menu was opened on.
  void EmitForMenuRow(void (RunProgressWindow::*request)(int));
  void CopyUrl();

  UserPrompts& prompts_;
  PagesModel pages_;
  QSortFilterProxyModel* pages_view_ = nullptr;
  bool site_ = false;
  std::string index_;
  run::SiteTotals totals_;
  std::int64_t pages_done_ = 0;
  std::int64_t pages_found_ = 0;
  bool all_found_ = false;
  RunPage run_page_;
  ResultsModel model_;
  bool running_ = false;
  /// Objects processed since the counter was last shown.
  qlonglong held_count_ = 0;
  /// During a run, rows go on view in batches, a few times a second.
  QTimer* show_timer_ = nullptr;
  bool busy_ = false;
  bool asking_web_ = false;
  bool close_after_run_ = false;
  int menu_row_ = -1;

  QLabel* picture_ = nullptr;
  std::array<QLabel*, 4> captions_{};
  QLabel* processed_objects_label_ = nullptr;
  QLabel* web_links_label_ = nullptr;
  QLabel* warnings_label_ = nullptr;
  QLabel* errors_label_ = nullptr;
  ProgressBar* progress_bar_ = nullptr;
  QLabel* web_pending_label_ = nullptr;
  QPushButton* ok_button_ = nullptr;
  QLabel* pages_label_ = nullptr;
  QLabel* page_count_label_ = nullptr;
  QLabel* show_label_ = nullptr;
  QPushButton* errors_toggle_ = nullptr;
  QPushButton* warnings_toggle_ = nullptr;
  QPushButton* web_toggle_ = nullptr;
  QLabel* contains_label_ = nullptr;
  QLineEdit* filter_edit_ = nullptr;
  QLineEdit* pages_filter_edit_ = nullptr;
  QTreeView* pages_list_ = nullptr;
  QWidget* pages_panel_ = nullptr;
  QSplitter* splitter_ = nullptr;
  QPushButton* save_button_ = nullptr;
  QPushButton* page_log_button_ = nullptr;
  QPushButton* index_button_ = nullptr;
  QPushButton* sort_button_ = nullptr;
  QTreeView* objects_list_ = nullptr;
  ColumnControls* columns_ = nullptr;
  QMenu* menuOptimizer_ = nullptr;
  QAction* itemAutoRepair_ = nullptr;
  QAction* itemRepair_ = nullptr;
  QAction* itemReplaceWith_ = nullptr;
  QAction* itemEdit_ = nullptr;
  QAction* itemCopyURL_ = nullptr;
};

}  // namespace quorvel
