// Loading the main window from the settings store and saving it back.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "foundation/app_paths.h"
#include "foundation/text_utils.h"
#include "gui/main_window.h"
#include "gui/sorting_tree.h"
#include "resources/resources.h"

namespace quorvel {

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }
std::string S(const QString& text) { return text.toStdString(); }

struct BoxBinding {
  QCheckBox* MainWindow::*box;
  FlagField option;
};

struct TextBinding {
  QLineEdit* MainWindow::*box;
  TextField option;
  bool trimmed = false;
};

}  // namespace

/// Each check box and text box beside the option it shows.
struct MainWindow::OptionBindings {
  static constexpr BoxBinding kBoxes[] = {
      {&MainWindow::chkLayout_, &RunOptions::layout},
      {&MainWindow::chkOptForLocal_, &RunOptions::opt_for_local},
      {&MainWindow::chkEraseEL_, &RunOptions::erase_empty_lines},
      {&MainWindow::chkEveryLink_, &RunOptions::every_link},
      {&MainWindow::chkCheckAnchors_, &RunOptions::check_anchors},
      {&MainWindow::chkStrictCase_, &RunOptions::strict_case},
      {&MainWindow::chkCheckWeb_, &RunOptions::check_web},
      {&MainWindow::chkShowLog_, &RunOptions::show_log},
      {&MainWindow::chkRemoveLog_, &DesktopOptions::remove_log},
      {&MainWindow::chkSentRecycleBin_, &DesktopOptions::send_to_trash},
      {&MainWindow::chkWebLog_, &RunOptions::web_log},
  };
  static constexpr TextBinding kTexts[] = {
      {&MainWindow::txtSiteRoot_, &RunOptions::site_root, true},
      {&MainWindow::txtLogFolder_, &RunOptions::log_folder},
      {&MainWindow::txtDefaultViewer_, &RunOptions::default_viewer},
  };
};

void MainWindow::LoadSettings() {
  options_ = LoadDesktopOptions(*services_.store, {UserTempFolder(), services_.application_folder});
  ShowOptions();
}

void MainWindow::ShowOptions() {
  const bool repairs = options_.run.action_bl == BrokenLinkAction::kAutoRepair;
  cmbActionBL_->setCurrentIndex(repairs ? 1 : 0);
  cmdCfgBL_->setEnabled(repairs);
  for (const BoxBinding& binding : OptionBindings::kBoxes) {
    (this->*binding.box)->setChecked(ValueIn(options_, binding.option));
  }
  for (const TextBinding& binding : OptionBindings::kTexts) {
    (this->*binding.box)->setText(Q(ValueIn(options_, binding.option)));
  }
  ShowRecentPages();
  ShowSizeLimits();

  web_log_ = chkWebLog_->isChecked();
  DeriveLogFile();
}

void MainWindow::ShowRecentPages() {
  recents_->clear();
  for (const std::string& page : options_.recent_pages) {
    QTreeWidgetItem* item = recents_->AddRow({Q(FileTitle(page)), Q(FolderOf(page))});
    item->setIcon(0, resources::RecentRowPicture());
  }
}

void MainWindow::ShowSizeLimits() {
  lvwExtMaxSizes_->clear();
  const std::vector<SizeLimit>& limits = options_.run.ext_max_sizes;
  for (std::size_t i = 0; i < limits.size(); ++i) {
    const SizeLimit& limit = limits[i];
    QTreeWidgetItem* item = lvwExtMaxSizes_->AddRow({Q(limit.extension), Q(limit.max_size)});
    // A sort moves rows, so each carries the place of its limit.
    item->setData(0, Qt::UserRole, static_cast<qulonglong>(i));
  }
}

DesktopOptions MainWindow::CurrentOptions() const {
  DesktopOptions o = options_;
  o.run.action_bl =
      cmbActionBL_->currentIndex() == 1 ? BrokenLinkAction::kAutoRepair : BrokenLinkAction::kIgnore;
  for (const BoxBinding& binding : OptionBindings::kBoxes) {
    ValueIn(o, binding.option) = (this->*binding.box)->isChecked();
  }
  for (const TextBinding& binding : OptionBindings::kTexts) {
    const QString text = (this->*binding.box)->text();
    ValueIn(o, binding.option) = S(binding.trimmed ? text.trimmed() : text);
  }
  o.run.log_file = LogFileFor(o.run.log_folder, o.run.web_log);
  return o;
}

std::vector<Error> MainWindow::SaveSettings(const SaveProgress& progress) {
  return SaveDesktopOptions(
      *services_.store, CurrentOptions(),
      [&progress](const std::string& key, int percent) { progress(Q(key), percent); });
}

RunOptions MainWindow::CurrentRunOptions() const {
  RunOptions options = CurrentOptions().run;
  // The log form and file follow the check box only when it is clicked.
  options.web_log = web_log_;
  options.log_file = log_file_;
  return options;
}

}  // namespace quorvel
