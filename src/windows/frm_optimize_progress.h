#pragma once

#include <QDialog>
#include <QPersistentModelIndex>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "foundation/user_prompts.h"
#include "optimizer/run_interfaces.h"
#include "windows/results_model.h"

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QTreeView;

namespace quorvel {

class ProgressBar;

/// The window where one run is started and watched, and where its results
/// stay on view: counters, a progress bar, the results list and the row menu
/// whose commands repair broken links. One window serves one run.
class FrmOptimizeProgress final : public QDialog, public ResultsView {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(FrmOptimizeProgress)

 public:
  /// Runs the page with the window as its results view; returns when the run
  /// is over.
  using RunPage = std::function<void(FrmOptimizeProgress&)>;

  /// `prompts` must outlive the window.
  FrmOptimizeProgress(UserPrompts& prompts, RunPage run_page, QWidget* parent = nullptr);
  ~FrmOptimizeProgress() override;

  // ResultsView
  std::size_t AddRow(const LinkObject& object) override;
  void UpdateRow(std::size_t index, const LinkObject& object) override;
  void IncrementProcessedObjects() override;
  void SetTotals(std::int64_t warnings, std::int64_t errors) override;
  void SetProgress(int percent) override;
  void SetBusy(bool busy) override;

  /// The results list's rows; a row number is a place in it as shown.
  const ResultsModel& Results() const { return model_; }
  /// The row the user last clicked, or -1 before the first click.
  int CurrentRow() const;
  /// Picture 2 and the new size; status and tag stay, so the row can be
  /// repaired again.
  void MarkRepaired(int row, std::uint64_t size);

 signals:
  void autoRepairRequested(int row);
  void repairRequested(int row);
  void replaceWithRequested(int row);
  void editRequested(int row);
  /// The window closed, by its button or its close box.
  void closed();

 public slots:
  /// Escape closes the window the way the close box does.
  void reject() override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void LayOut();
  void BuildMenu();
  void OnOkClicked();
  void OnRowClicked(const QModelIndex& index);
  void OnRowDoubleClicked();
  void OnListButtonReleased(const QPoint& global_position);
  /// Emits `request` for the row the menu was opened on.
  void EmitForMenuRow(void (FrmOptimizeProgress::*request)(int));
  void CopyUrl();

  UserPrompts& prompts_;
  RunPage run_page_;
  ResultsModel model_;
  bool running_ = false;
  bool busy_ = false;
  QPersistentModelIndex current_row_;
  int menu_row_ = -1;

  QLabel* Image1_ = nullptr;
  std::array<QLabel*, 3> lblLabel_{};
  QLabel* lblProcObjs_ = nullptr;
  QLabel* lblWarns_ = nullptr;
  QLabel* lblErrs_ = nullptr;
  ProgressBar* Bar_ = nullptr;
  QPushButton* cmdOK_ = nullptr;
  QTreeView* lvwObjects_ = nullptr;
  QMenu* menuOptimizer_ = nullptr;
  QAction* itemAutoRepair_ = nullptr;
  QAction* itemRepair_ = nullptr;
  QAction* itemReplaceWith_ = nullptr;
  QAction* itemEdit_ = nullptr;
  QAction* itemCopyURL_ = nullptr;
};

}  // namespace quorvel
