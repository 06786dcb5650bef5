// Loading the main window from the settings store and saving it back.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "app/frm_main.h"
#include "foundation/app_paths.h"
#include "foundation/text_utils.h"
#include "resources/resources.h"
#include "windows/sorting_tree.h"

namespace quorvel {

namespace {

// Q turns option strings into QString for the widgets; S turns widget text back into std::string
// for the options.
QString Q(const std::string& text) { return QString::fromStdString(text); }
std::string S(const QString& text) { return text.toStdString(); }

}  // namespace

void FrmMain::LoadSettings() {
  // The loaded options replace options_ entirely; ShowOptions must follow so the widgets show the
  // same values.
  options_ = LoadDesktopOptions(*services_.store, {UserTempFolder(), services_.application_folder});
  ShowOptions();
}

void FrmMain::ShowOptions() {
  const DesktopOptions& o = options_;
  // Combo index 1 stands for auto repair and index 0 for every other action; CurrentOptions maps
  // the index back the same way, so the two must agree. The configure button is enabled only for
  // auto repair.
  cmbActionBL_->setCurrentIndex(o.broken_links == BrokenLinkAction::kAutoRepair ? 1 : 0);
  cmdCfgBL_->setEnabled(o.broken_links == BrokenLinkAction::kAutoRepair);
  chkLayout_->setChecked(o.layout);
  chkOptForLocal_->setChecked(o.opt_for_local);
  chkEraseEL_->setChecked(o.erase_empty_lines);
  chkEveryLink_->setChecked(o.every_link);
  chkCheckAnchors_->setChecked(o.check_anchors);
  chkStrictCase_->setChecked(o.strict_case);
  chkCheckWeb_->setChecked(o.check_web);
  txtSiteRoot_->setText(Q(o.site_root));

  ShowRecentPages();

  txtLogFolder_->setText(Q(o.log_folder));
  txtDefaultViewer_->setText(Q(o.default_viewer));
  chkShowLog_->setChecked(o.show_log);
  chkRemoveLog_->setChecked(o.remove_log);
  chkSentRecycleBin_->setChecked(o.send_to_trash);
  chkWebLog_->setChecked(o.html_log);

  ShowSizeLimits();

  // Read from the check box only after it has been set above; DeriveLogFile is called after
  // web_log_ is set.
  web_log_ = chkWebLog_->isChecked();
  DeriveLogFile();
}

void FrmMain::ShowRecentPages() {
  // Clearing first keeps a second call from adding the rows twice; each page shows its file title
  // and its folder.
  recents_->clear();
  for (const std::string& page : options_.recent_pages) {
    QTreeWidgetItem* item = recents_->AddRow({Q(FileTitle(page)), Q(FolderOf(page))});
    item->setIcon(0, resources::RecentRowPicture());
  }
}

void FrmMain::ShowSizeLimits() {
  lvwExtMaxSizes_->clear();
  for (std::size_t i = 0; i < options_.size_limits.size(); ++i) {
    const SizeLimit& limit = options_.size_limits[i];
    QTreeWidgetItem* item = lvwExtMaxSizes_->AddRow({Q(limit.extension), Q(limit.max_size)});
    // A sort moves rows, so each carries the place of its limit.
    item->setData(0, Qt::UserRole, static_cast<qulonglong>(i));
  }
}

DesktopOptions FrmMain::CurrentOptions() const {
  // Starts from a copy of options_, so fields with no widget here, such as the recent pages and
  // size limits, keep their loaded values.
  DesktopOptions o = options_;
  o.broken_links =
      cmbActionBL_->currentIndex() == 1 ? BrokenLinkAction::kAutoRepair : BrokenLinkAction::kIgnore;
  o.layout = chkLayout_->isChecked();
  o.opt_for_local = chkOptForLocal_->isChecked();
  o.erase_empty_lines = chkEraseEL_->isChecked();
  o.every_link = chkEveryLink_->isChecked();
  o.check_anchors = chkCheckAnchors_->isChecked();
  o.strict_case = chkStrictCase_->isChecked();
  o.check_web = chkCheckWeb_->isChecked();
  // Only the site root is trimmed; the log folder and viewer are kept exactly as typed.
  o.site_root = S(txtSiteRoot_->text().trimmed());
  o.log_folder = S(txtLogFolder_->text());
  o.default_viewer = S(txtDefaultViewer_->text());
  o.show_log = chkShowLog_->isChecked();
  o.remove_log = chkRemoveLog_->isChecked();
  o.send_to_trash = chkSentRecycleBin_->isChecked();
  o.html_log = chkWebLog_->isChecked();
  return o;
}

std::vector<Error> FrmMain::SaveSettings(const SaveProgress& progress) {
  // Passes on the errors that SaveDesktopOptions returns; each progress report's key is converted
  // to QString before it reaches the caller's callback.
  return SaveDesktopOptions(
      *services_.store, CurrentOptions(),
      [&progress](const std::string& key, int percent) { progress(Q(key), percent); });
}

RunOptions FrmMain::CurrentRunOptions() const {
  // Built from what the widgets show now, not from the stored options.
  RunOptions options = ToRunOptions(CurrentOptions());
  // The log form and file follow the check box only when it is clicked.
  options.web_log = web_log_;
  options.log_file = log_file_;
  return options;
}

}  // namespace quorvel
