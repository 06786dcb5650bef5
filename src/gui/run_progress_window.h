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
#include "gui/results_model.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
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

 signals:
  void autoRepairRequested(int row);
  void repairRequested(int row);
  void replaceWithRequested(int row);
  void editRequested(int row);
  /// The window closed, by its button or its close box.
  void closed();
  /// The run is over (EndRun).
  void runEnded();
  /// Cancel was pressed, or the window asked to close, while web links were
  /// being asked.
  void cancelRequested();

 public slots:
  /// Escape closes the window the way the close box does.
  void reject() override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Build();
  void ApplyFilter();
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
  QLabel* show_label_ = nullptr;
  QComboBox* show_combo_ = nullptr;
  QLineEdit* filter_edit_ = nullptr;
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
