#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "checker/layout_checks.h"
#include "checker/run_options.h"
#include "settings/desktop_options.h"
#include "web/web_link_checker.h"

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

namespace run {
class PageSource;
}

class DesktopServices;
struct DesktopRunEnd;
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
  /// Both end in '/'.
  std::string data_folder;
  std::string templates_folder;
  /// How web links are asked when the options ask for them.
  web::WebCheckOptions web;
  /// The first-start log folder and the folder the page dialog first opens.
  OptionFolders first_start;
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

  /// Checks `pages` on a worker thread, shown in `window`, with the options
  /// as the controls hold them; returns at once. `single_page` as
  /// DiscoverPages says: a folder's pages take this path as one page does.
  void RunPages(RunProgressWindow& window, std::unique_ptr<run::PageSource> pages,
                bool single_page);

  /// The progress window of the current optimization, if one is open.
  RunProgressWindow* ProgressWindow() const { return progress_window_; }

  // The controls, by the names users and tests know them.
  QLabel* bannerLabel() const { return banner_label_; }
  VerticalMenu* verticalMenu() const { return menu_; }
  QStackedWidget* tabs() const { return tabs_; }
  QLineEdit* pageEdit() const { return page_edit_; }
  QPushButton* optimizeButton() const { return optimize_button_; }
  QPushButton* browseButton() const { return browse_button_; }
  QComboBox* brokenLinkActionCombo() const { return broken_link_action_combo_; }
  QPushButton* brokenLinkSettingsButton() const { return broken_link_settings_button_; }
  QCheckBox* layoutBox() const { return layout_box_; }
  QCheckBox* localUseBox() const { return local_use_box_; }
  QCheckBox* eraseEmptyLinesBox() const { return erase_empty_lines_box_; }
  QCheckBox* everyLinkBox() const { return every_link_box_; }
  QCheckBox* checkWebBox() const { return check_web_box_; }
  QCheckBox* checkAnchorsBox() const { return check_anchors_box_; }
  QCheckBox* strictCaseBox() const { return strict_case_box_; }
  QLineEdit* siteRootEdit() const { return site_root_edit_; }
  QLineEdit* logFolderEdit() const { return log_folder_edit_; }
  QPushButton* browseLogFolderButton() const { return browse_log_folder_button_; }
  QLineEdit* viewerEdit() const { return viewer_edit_; }
  QPushButton* browseViewerButton() const { return browse_viewer_button_; }
  QCheckBox* showLogBox() const { return show_log_box_; }
  QCheckBox* removeLogBox() const { return remove_log_box_; }
  QCheckBox* trashBox() const { return trash_box_; }
  QCheckBox* webLogBox() const { return web_log_box_; }
  SortingTree* recents() const { return recents_; }
  QLineEdit* fileExtensionEdit() const { return file_extension_edit_; }
  QLineEdit* maxSizeEdit() const { return max_size_edit_; }
  QPushButton* setButton() const { return set_button_; }
  QPushButton* removeButton() const { return remove_button_; }
  SortingTree* sizeLimitsList() const { return size_limits_list_; }
  QPushButton* aboutButton() const { return about_button_; }
  QPushButton* cancelButton() const { return cancel_button_; }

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

  void ShowOptions();
  /// Fill the lists from options_, which holds the recent pages and the
  /// size limits; the lists only show them.
  void ShowRecentPages();
  void ShowSizeLimits();
  void SetPageCaption(const QString& page);
  void DeriveLogFile();
  /// Where dialogs that choose a page start: the page's folder, else the
  /// site root, else where the page dialog last opened.
  std::string PagesFolder() const;
  void BrowsePage();
  void BrowseLogFolder();
  void BrowseViewer();
  void RecentClicked(int row);
  void SizeRowChosen(const QTreeWidgetItem* item);
  void SetLimit();
  void RemoveLimit();
  void OpenProgressWindow(const QString& page);
  void RunPage(RunProgressWindow& window, const std::string& page);
  /// The run's messages, once it is over, and the viewer its log went to.
  void ShowRunEnd(const DesktopRunEnd& end);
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

  QLabel* banner_label_ = nullptr;
  VerticalMenu* menu_ = nullptr;
  QStackedWidget* tabs_ = nullptr;
  QLineEdit* page_edit_ = nullptr;
  QPushButton* browse_button_ = nullptr;
  SortingTree* recents_ = nullptr;
  QComboBox* broken_link_action_combo_ = nullptr;
  QPushButton* broken_link_settings_button_ = nullptr;
  QCheckBox* layout_box_ = nullptr;
  QCheckBox* local_use_box_ = nullptr;
  QCheckBox* erase_empty_lines_box_ = nullptr;
  QCheckBox* every_link_box_ = nullptr;
  QCheckBox* check_web_box_ = nullptr;
  QCheckBox* check_anchors_box_ = nullptr;
  QCheckBox* strict_case_box_ = nullptr;
  QLineEdit* site_root_edit_ = nullptr;
  QLineEdit* file_extension_edit_ = nullptr;
  QLineEdit* max_size_edit_ = nullptr;
  QPushButton* set_button_ = nullptr;
  QPushButton* remove_button_ = nullptr;
  SortingTree* size_limits_list_ = nullptr;
  QLineEdit* log_folder_edit_ = nullptr;
  QPushButton* browse_log_folder_button_ = nullptr;
  QLineEdit* viewer_edit_ = nullptr;
  QPushButton* browse_viewer_button_ = nullptr;
  QCheckBox* show_log_box_ = nullptr;
  QCheckBox* remove_log_box_ = nullptr;
  QCheckBox* trash_box_ = nullptr;
  QCheckBox* web_log_box_ = nullptr;
  QPushButton* about_button_ = nullptr;
  QPushButton* optimize_button_ = nullptr;
  QPushButton* cancel_button_ = nullptr;
};

}  // namespace quorvel
