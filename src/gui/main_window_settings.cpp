// Loading the main window from the settings store and saving it back.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "foundation/text_utils.h"
#include "gui/main_window.h"
#include "gui/sorting_tree.h"
#include "resources/resources.h"

namespace quorvel {

namespace {

// Converts with QString::fromStdString, which reads UTF-8.
QString Q(const std::string& text) { return QString::fromStdString(text); }
std::string S(const QString& text) { return text.toStdString(); }

// Pairs a pointer to a MainWindow check box member with the option it shows. ValueIn finds that
// option in a DesktopOptions, whether it is a run option or a desktop one.
struct BoxBinding {
  QCheckBox* MainWindow::*box;
  FlagField option;
};

struct TextBinding {
  QLineEdit* MainWindow::*box;
  TextField option;
  // Trimming happens only when the text is read back into the options, not when it is shown.
  bool trimmed = false;
};

}  // namespace

/// Each check box and text box beside the option it shows.
struct MainWindow::OptionBindings {
  // ShowOptions and CurrentOptions both walk these tables. A single entry therefore makes a
  // control both load and save.
  static constexpr BoxBinding kBoxes[] = {
      {&MainWindow::layout_box_, &RunOptions::layout},
      {&MainWindow::local_use_box_, &RunOptions::opt_for_local},
      {&MainWindow::erase_empty_lines_box_, &RunOptions::erase_empty_lines},
      {&MainWindow::every_link_box_, &RunOptions::every_link},
      {&MainWindow::check_anchors_box_, &RunOptions::check_anchors},
      {&MainWindow::strict_case_box_, &RunOptions::strict_case},
      {&MainWindow::check_web_box_, &RunOptions::check_web},
      {&MainWindow::show_log_box_, &RunOptions::show_log},
      {&MainWindow::remove_log_box_, &DesktopOptions::remove_log},
      {&MainWindow::trash_box_, &DesktopOptions::send_to_trash},
      {&MainWindow::web_log_box_, &RunOptions::web_log},
  };
  static constexpr TextBinding kTexts[] = {
      {&MainWindow::site_root_edit_, &RunOptions::site_root, true},
      {&MainWindow::log_folder_edit_, &RunOptions::log_folder},
      {&MainWindow::viewer_edit_, &RunOptions::default_viewer},
  };
};

void MainWindow::LoadSettings() {
  options_ = LoadDesktopOptions(*services_.store, services_.first_start);
  ShowOptions();
}

// Combo index 1 means AutoRepair and any other action shows as index 0. The settings button is
// enabled only under AutoRepair.
void MainWindow::ShowOptions() {
  const bool repairs = options_.run.action_bl == BrokenLinkAction::kAutoRepair;
  broken_link_action_combo_->setCurrentIndex(repairs ? 1 : 0);
  broken_link_settings_button_->setEnabled(repairs);
  for (const BoxBinding& binding : OptionBindings::kBoxes) {
    (this->*binding.box)->setChecked(ValueIn(options_, binding.option));
  }
  for (const TextBinding& binding : OptionBindings::kTexts) {
    (this->*binding.box)->setText(Q(ValueIn(options_, binding.option)));
  }
  ShowRecentPages();
  ShowSizeLimits();

  // web_log_ is taken from the box as loaded, and the log file is derived from it. Later clicks on
  // the box change it.
  web_log_ = web_log_box_->isChecked();
  DeriveLogFile();
}

void MainWindow::ShowRecentPages() {
  recents_->clear();
  for (const std::string& page : options_.recent_pages) {
    QTreeWidgetItem* item = recents_->AddRow({Q(FileTitle(page)), Q(FolderOf(page))});
    item->setIcon(0, resources::RecentRowPicture());
  }
}

// The row order follows options_.run.ext_max_sizes. Each row's UserRole holds its index into that
// vector.
void MainWindow::ShowSizeLimits() {
  size_limits_list_->clear();
  const std::vector<SizeLimit>& limits = options_.run.ext_max_sizes;
  for (std::size_t i = 0; i < limits.size(); ++i) {
    const SizeLimit& limit = limits[i];
    QTreeWidgetItem* item = size_limits_list_->AddRow({Q(limit.extension), Q(limit.max_size)});
    // A sort moves rows, so each carries the place of its limit.
    item->setData(0, Qt::UserRole, static_cast<qulonglong>(i));
  }
}

// Starts from options_, so the lists and options without a control are copied unchanged.
DesktopOptions MainWindow::CurrentOptions() const {
  DesktopOptions o = options_;
  // Only index 1 saves as AutoRepair; any other index saves as Ignore.
  o.run.action_bl = broken_link_action_combo_->currentIndex() == 1 ? BrokenLinkAction::kAutoRepair
                                                                   : BrokenLinkAction::kIgnore;
  for (const BoxBinding& binding : OptionBindings::kBoxes) {
    ValueIn(o, binding.option) = (this->*binding.box)->isChecked();
  }
  for (const TextBinding& binding : OptionBindings::kTexts) {
    const QString text = (this->*binding.box)->text();
    ValueIn(o, binding.option) = S(binding.trimmed ? text.trimmed() : text);
  }
  // The log file is worked out again from the folder box and the web log box as they stand now.
  o.run.log_file = LogFileFor(o.run.log_folder, o.run.web_log);
  return o;
}

// Adapts the store's std::string keys to the QString callback.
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
