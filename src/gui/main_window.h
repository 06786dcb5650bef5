#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "checker/layout_checks.h"
#include "checker/run_options.h"
#include "settings/desktop_options.h"

class QCheckBox;
class QDialog;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QShortcut;
class QStackedWidget;
class QTreeWidgetItem;

namespace quorvel {

class DesktopServices;
class RunProgressWindow;
class SettingsStore;
class Shell;
class SortingTree;
class UserPrompts;
class VerticalMenu;

/// What the main window needs from the program around it.
struct MainWindowServices {
  SettingsStore* store = nullptr;
  UserPrompts* prompts = nullptr;
  Shell* shell = nullptr;
  DesktopServices* desktop = nullptr;
  /// Without a trailing '/'.
  std::string application_folder;
  /// Both end in '/'.
  std::string data_folder;
  std::string templates_folder;
};

/// The main window: the page to optimize, the options of the run, the
/// Recent list and the object size table, and the Optimize button that
/// opens the progress window.
class MainWindow final : public QWidget {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(MainWindow)

 public:
  explicit MainWindow(MainWindowServices services, QWidget* parent = nullptr);
  ~MainWindow() override;

  /// Loads the options from the settings store and shows them.
  void LoadSettings();
  /// One step of the save at exit: the key being written and the percentage
  /// after it.
  using SaveProgress = std::function<void(const QString& key, int percent)>;
  /// Writes every setting; a failing write gives an error in the result and
  /// the save goes on with the next.
  std::vector<Error> SaveSettings(const SaveProgress& progress);
  /// The options as the controls hold them now.
  DesktopOptions CurrentOptions() const;

  /// The log file path of the next run.
  const std::string& LogFile() const { return log_file_; }
  /// The options of a run as the controls hold them now.
  RunOptions CurrentRunOptions() const;

  /// The page of the command line: into the page box and the caption.
  void TakeCommandLine(const QString& command_line);
  /// The Optimize button's flow.
  void Optimize();
  /// Puts a page at the top of the Recent list unless it is there already.
  void RecordPage(const QString& page);
  /// Brings the panel of a menu item to the front, as choosing it does.
  void ChooseMenuItem(int bar, int item);

  /// True when another instance was found at start: the shut-down then
  /// leaves the log and the settings alone.
  void SetFoundOtherInstance(bool found) { found_other_instance_ = found; }
  bool FoundOtherInstance() const { return found_other_instance_; }

  /// The progress window of the current optimization, if one is open.
  RunProgressWindow* ProgressWindow() const { return progress_window_; }

  // The controls, by the names users and tests know them.
  QLabel* lblBanner() const { return lblBanner_; }
  VerticalMenu* verticalMenu() const { return menu_; }
  QStackedWidget* tabs() const { return tabs_; }
  QLineEdit* txtPage() const { return txtPage_; }
  QPushButton* cmdOptimize() const { return cmdOptimize_; }
  QPushButton* cmdBrowse() const { return cmdBrowse_; }
  QComboBox* cmbActionBL() const { return cmbActionBL_; }
  QPushButton* cmdCfgBL() const { return cmdCfgBL_; }
  QCheckBox* chkLayout() const { return chkLayout_; }
  QCheckBox* chkOptForLocal() const { return chkOptForLocal_; }
  QCheckBox* chkEraseEL() const { return chkEraseEL_; }
  QCheckBox* chkEveryLink() const { return chkEveryLink_; }
  QCheckBox* chkCheckWeb() const { return chkCheckWeb_; }
  QCheckBox* chkCheckAnchors() const { return chkCheckAnchors_; }
  QCheckBox* chkStrictCase() const { return chkStrictCase_; }
  QLineEdit* txtSiteRoot() const { return txtSiteRoot_; }
  QLineEdit* txtLogFolder() const { return txtLogFolder_; }
  QPushButton* cmdBrowseLFF() const { return cmdBrowseLFF_; }
  QLineEdit* txtDefaultViewer() const { return txtDefaultViewer_; }
  QPushButton* cmdBrowseDV() const { return cmdBrowseDV_; }
  QCheckBox* chkShowLog() const { return chkShowLog_; }
  QCheckBox* chkRemoveLog() const { return chkRemoveLog_; }
  QCheckBox* chkSentRecycleBin() const { return chkSentRecycleBin_; }
  QCheckBox* chkWebLog() const { return chkWebLog_; }
  SortingTree* recents() const { return recents_; }
  QLineEdit* txtFileExt() const { return txtFileExt_; }
  QLineEdit* txtMaxSize() const { return txtMaxSize_; }
  QPushButton* cmdSet() const { return cmdSet_; }
  QPushButton* cmdRemove() const { return cmdRemove_; }
  SortingTree* lvwExtMaxSizes() const { return lvwExtMaxSizes_; }
  QPushButton* cmdAbout() const { return cmdAbout_; }
  QPushButton* cmdCancel() const { return cmdCancel_; }

  const std::string& TemplateEditor() const { return options_.template_editor; }
  void SetTemplateEditor(const std::string& editor) { options_.template_editor = editor; }

  /// Shows a modal dialog and returns when it is closed; tests replace it so
  /// that nothing waits for a person.
  using DialogRunner = std::function<void(QDialog&)>;
  void SetDialogRunner(DialogRunner runner) { run_dialog_ = std::move(runner); }

 protected:
  void closeEvent(QCloseEvent* event) override;
  /// Enter presses the focused button, else Optimize, as in a dialog.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  struct OptionBindings;

  void BuildWindow();
  QWidget* BuildOpenPanel();
  QWidget* BuildRecentPanel();
  QWidget* BuildLayoutPanel();
  QWidget* BuildObjectsPanel();
  QWidget* BuildLogPanel();
  void ConfigureMenu();
  void BuildPanelShortcuts();
  void UpdatePanelShortcuts();
  void FitWidth(QWidget* rule);
  void FitHeight(QWidget* rule);
  void FitMenu();

  void ShowOptions();
  /// Fill the lists from options_, which holds the recent pages and the
  /// size limits; the lists only show them.
  void ShowRecentPages();
  void ShowSizeLimits();
  void SetPageCaption(const QString& page);
  void DeriveLogFile();
  void BrowsePage();
  void BrowseLogFolder();
  void BrowseViewer();
  void RecentClicked(int row);
  void SizeRowChosen(const QTreeWidgetItem* item);
  void SetLimit();
  void RemoveLimit();
  void OpenProgressWindow(const QString& page);
  void RunPage(RunProgressWindow& window, const std::string& page);
  void ShutDown();
  /// Removes the log and its banner; an error for each that stays.
  std::vector<Error> RemoveLog();
  void ShowAbout();
  void ShowAutoRepairConfiguration();

  MainWindowServices services_;
  /// The options between load and save. The lists (recent pages, size
  /// limits) and what has no control (folders last used, the template
  /// editor, the results window's size, the AutoRepair rules) live here;
  /// the other controls are read when needed.
  DesktopOptions options_;
  std::string log_file_;
  bool web_log_ = false;
  int pages_added_ = 0;
  /// A mnemonic of a control on a panel that is not on view: it brings the
  /// panel forward and acts as the control's own mnemonic would.
  struct PanelShortcut {
    QShortcut* shortcut;
    int panel;
  };
  std::vector<PanelShortcut> panel_shortcuts_;
  bool found_other_instance_ = false;
  bool shut_down_ = false;
  RunProgressWindow* progress_window_ = nullptr;
  DialogRunner run_dialog_;

  QLabel* lblBanner_ = nullptr;
  VerticalMenu* menu_ = nullptr;
  QStackedWidget* tabs_ = nullptr;
  QLineEdit* txtPage_ = nullptr;
  QPushButton* cmdBrowse_ = nullptr;
  SortingTree* recents_ = nullptr;
  QComboBox* cmbActionBL_ = nullptr;
  QPushButton* cmdCfgBL_ = nullptr;
  QCheckBox* chkLayout_ = nullptr;
  QCheckBox* chkOptForLocal_ = nullptr;
  QCheckBox* chkEraseEL_ = nullptr;
  QCheckBox* chkEveryLink_ = nullptr;
  QCheckBox* chkCheckWeb_ = nullptr;
  QCheckBox* chkCheckAnchors_ = nullptr;
  QCheckBox* chkStrictCase_ = nullptr;
  QLineEdit* txtSiteRoot_ = nullptr;
  QLineEdit* txtFileExt_ = nullptr;
  QLineEdit* txtMaxSize_ = nullptr;
  QPushButton* cmdSet_ = nullptr;
  QPushButton* cmdRemove_ = nullptr;
  SortingTree* lvwExtMaxSizes_ = nullptr;
  QLineEdit* txtLogFolder_ = nullptr;
  QPushButton* cmdBrowseLFF_ = nullptr;
  QLineEdit* txtDefaultViewer_ = nullptr;
  QPushButton* cmdBrowseDV_ = nullptr;
  QCheckBox* chkShowLog_ = nullptr;
  QCheckBox* chkRemoveLog_ = nullptr;
  QCheckBox* chkSentRecycleBin_ = nullptr;
  QCheckBox* chkWebLog_ = nullptr;
  QPushButton* cmdAbout_ = nullptr;
  QPushButton* cmdOptimize_ = nullptr;
  QPushButton* cmdCancel_ = nullptr;
};

}  // namespace quorvel
