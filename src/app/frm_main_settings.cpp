// Loading the main window from the settings store and saving it back.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "app/frm_main.h"
#include "app/settings_catalogue.h"
#include "foundation/app_paths.h"
#include "foundation/settings_store.h"
#include "foundation/text_utils.h"
#include "resources/resources.h"
#include "windows/sorting_tree.h"

namespace quorvel {

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }
std::string S(const QString& text) { return text.toStdString(); }

std::string Flag(const QCheckBox* box) { return box->isChecked() ? "1" : "0"; }

}  // namespace

void FrmMain::LoadSettings() {
  using namespace settings;
  const SettingsStore& store = *services_.store;
  const std::string app_folder = services_.application_folder;
  last_path1_ = store.GetSetting(kGeneral, "LastPath1", app_folder);
  LastPath2 = store.GetSetting(kGeneral, "LastPath2", app_folder);
  last_path3_ = store.GetSetting(kGeneral, "LastPath3", app_folder);

  int fill_mode = ReadStoredNumber(
      store.GetSetting(kOptions, kFillMode, std::to_string(cmbActionBL_->currentIndex())));
  if (fill_mode > 1 || fill_mode < 0) fill_mode = 0;
  cmbActionBL_->setCurrentIndex(fill_mode);
  cmdCfgBL_->setEnabled(fill_mode != 0);

  const auto load_flag = [&store](QCheckBox* box, const char* section, const char* key) {
    box->setChecked(ReadStoredNumber(store.GetSetting(section, key, "0")) != 0);
  };
  load_flag(chkLayout_, kOptions, kLayoutChecks);
  load_flag(chkOptForLocal_, kOptions, kOptimizeLocal);
  load_flag(chkEraseEL_, kOptions, kEraseEmptyLines);
  load_flag(chkEveryLink_, kOptions, kEveryLink);
  txtSiteRoot_->setText(Q(store.GetSetting(kOptions, kSiteRoot, "")));
  template_editor_ = store.GetSetting(kOptions, kARDefEditor, "notepad.exe");

  for (int key = 1; key <= 10; ++key) {
    const std::string page = store.GetSetting(kRecentFiles, std::to_string(key));
    if (page.empty()) continue;
    QTreeWidgetItem* item = recents_->AddRow({Q(FileTitle(page)), Q(FolderOf(page))});
    item->setIcon(0, resources::RecentRowPicture());
  }

  txtLogFolder_->setText(Q(store.GetSetting(kLogFile, kLogFilePath, UserTempFolder())));
  txtDefaultViewer_->setText(Q(store.GetSetting(kLogFile, kDefaultViewer, "notepad.exe")));
  load_flag(chkShowLog_, kLogFile, kShowLog);
  load_flag(chkRemoveLog_, kLogFile, kRemoveLog);
  load_flag(chkSentRecycleBin_, kLogFile, kSentToRecycleBin);
  load_flag(chkWebLog_, kLogFile, kHTMLLog);

  for (const auto& [extension, max_size] : store.GetAllSettings(kObjectsSizes)) {
    lvwExtMaxSizes_->AddRow({Q(extension), Q(max_size)});
  }

  web_log_ = chkWebLog_->isChecked();
  DeriveLogFile();
}

void FrmMain::SaveSettings(const SaveProgress& progress, QStringList* failures) {
  using namespace settings;
  SettingsStore& store = *services_.store;
  const auto save = [&](const char* section, const std::string& key, const std::string& value) {
    if (!store.SaveSetting(section, key, value)) {
      failures->append(QStringLiteral("%1/%2").arg(QString::fromUtf8(section), Q(key)));
    }
  };
  struct Step {
    const char* section;
    const char* key;
    std::string value;
    int percent;
  };
  const Step steps[] = {
      {kGeneral, "LastPath1", last_path1_, 15},
      {kGeneral, "LastPath2", LastPath2, 20},
      {kGeneral, "LastPath3", last_path3_, 25},
      {kOptions, kFillMode, std::to_string(cmbActionBL_->currentIndex()), 30},
      {kOptions, kLayoutChecks, Flag(chkLayout_), 35},
      {kOptions, kOptimizeLocal, Flag(chkOptForLocal_), 40},
      {kOptions, kEraseEmptyLines, Flag(chkEraseEL_), 45},
      {kOptions, kEveryLink, Flag(chkEveryLink_), 46},
      {kOptions, kSiteRoot, S(txtSiteRoot_->text().trimmed()), 47},
      {kOptions, kARDefEditor, template_editor_, 50},
      {kLogFile, kLogFilePath, S(txtLogFolder_->text()), 55},
      {kLogFile, kDefaultViewer, S(txtDefaultViewer_->text()), 60},
      {kLogFile, kShowLog, Flag(chkShowLog_), 65},
      {kLogFile, kRemoveLog, Flag(chkRemoveLog_), 70},
      {kLogFile, kSentToRecycleBin, Flag(chkSentRecycleBin_), 75},
      {kLogFile, kHTMLLog, Flag(chkWebLog_), 80},
  };
  for (const Step& step : steps) {
    progress(QString::fromUtf8(step.key), -1);
    save(step.section, step.key, step.value);
    progress(QString::fromUtf8(step.key), step.percent);
  }

  const QList<QStringList> recent = recents_->Rows();
  if (!recent.isEmpty()) {
    progress(QString::fromUtf8(kRecentFiles), -1);
    for (int i = 0; i < recent.size(); ++i) {
      save(kRecentFiles, std::to_string(i + 1), S(recent[i].value(1) + recent[i].value(0)));
    }
    progress(QString::fromUtf8(kRecentFiles), 85);
  }
  const QList<QStringList> sizes = lvwExtMaxSizes_->Rows();
  if (!sizes.isEmpty()) {
    progress(QString::fromUtf8(kObjectsSizes), -1);
    for (const QStringList& row : sizes) {
      save(kObjectsSizes, TrimBlanks(S(row.value(0))), TrimBlanks(S(row.value(1))));
    }
    progress(QString::fromUtf8(kObjectsSizes), 90);
  }
}

}  // namespace quorvel
