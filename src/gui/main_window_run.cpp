// The main window's hand-over to the progress window, and its shut-down.
#include <QApplication>
#include <QCheckBox>
#include <QEventLoop>
#include <QLineEdit>
#include <algorithm>
#include <thread>

#include "checker/link_target.h"
#include "checker/optimization_run.h"
#include "foundation/file_system.h"
#include "foundation/text_utils.h"
#include "foundation/user_prompts.h"
#include "gui/about_dialog.h"
#include "gui/auto_repair_dialog.h"
#include "gui/desktop_run.h"
#include "gui/desktop_services.h"
#include "gui/error_message.h"
#include "gui/main_window.h"
#include "gui/progress_dialog.h"
#include "gui/repair_commands.h"
#include "gui/run_progress_window.h"
#include "log/report.h"
#include "resources/resources.h"
#include "resources/strings.h"
#include "run/kept_state.h"
#include "run/page_discovery.h"
#include "run/page_run.h"
#include "settings/auto_repair_rules.h"
#include "templates/auto_repair.h"
#include "templates/template_store.h"

namespace quorvel {

namespace {

// Converts with QString::toStdString, which yields UTF-8.
std::string S(const QString& text) { return text.toStdString(); }

/// The desktop program's kept state of a site, in the site's log folder.
constexpr const char* kKeptStateName = "kept-state.db";

}  // namespace

// Builds a progress window for the page and wires up its repair commands, viewer, report saving
// and saved geometry, then shows it and keeps it in progress_window_ until it closes. Nothing runs
// until the window calls back into RunPage.
void MainWindow::OpenProgressWindow(const QString& page) {
  // The window has no parent and deletes itself on close through WA_DeleteOnClose, so the closed
  // handler below must clear progress_window_ before that pointer dangles.
  auto* window = new RunProgressWindow(
      *services_.prompts,
      // The run takes the page box as it is when Start is pressed.
      [this](RunProgressWindow& view) { RunPage(view, page_edit_->text().toStdString()); });
  window->setAttribute(Qt::WA_DeleteOnClose);
  // The window owns its repair commands. The page cannot change before Start:
  // the main window stays hidden while the progress window is open.
  // A site's rows are repaired below its root: the folder, unless one is set.
  std::string root = CurrentRunOptions().site_root;
  // With no site root set and a folder as the page, the folder's full path becomes the root. A
  // single file with no root passes an empty root on to SiteRootOf.
  if (root.empty() && FolderExists(S(page))) root = run::FullPath(S(page));
  // The object is created with new and no pointer to it is kept here; it is tied to the window it
  // is given.
  new RepairCommands(*window, SiteRootOf({S(page), root}),
                     TemplateStore(services_.templates_folder, services_.data_folder),
                     *services_.store, *services_.prompts, *services_.desktop, *services_.shell,
                     options_.template_editor);
  window->setWindowTitle(QString::fromUtf8(strings::kProgressCaptionPrefix) +
                         QString::fromStdString(FileTitle(page.toStdString())));
  // The viewer box is read when the request arrives, not when the window opens.
  connect(window, &RunProgressWindow::openFileRequested, this,
          [this](const QString& path) { OpenInViewer(S(path)); });
  connect(window, &RunProgressWindow::saveReportRequested, this,
          [this, window] { SaveReportOf(*window); });
  // Size and columns come from the last window that closed, through options_.
  window->RestoreSize(QSize(options_.results_width, options_.results_height));
  window->RestoreColumns(options_.results_columns);
  // Writes the geometry back into options_ so the save at exit keeps it, then shows the main
  // window again.
  connect(window, &RunProgressWindow::closed, this, [this, window] {
    options_.results_width = window->width();
    options_.results_height = window->height();
    options_.results_columns = window->SavedColumns();
    progress_window_ = nullptr;
    show();
  });
  progress_window_ = window;
  window->show();
}

// A path that is not a folder runs as a one-page list titled by its file title. It passes no count
// source, so CountPages is skipped for it.
void MainWindow::RunPage(RunProgressWindow& window, const std::string& page) {
  if (!FolderExists(page)) {
    std::vector<run::SitePage> pages = {{page, FileTitle(page)}};
    RunPages(window, std::make_unique<run::ListedPages>(std::move(pages)), true);
    return;
  }
  // A folder is a site, checked by the command line's rules: the same pages,
  // logs below the log folder's quorvel-site/ and their index.
  const RunOptions options = CurrentRunOptions();
  const std::string site = run::FullPath(page);
  const std::string root = options.site_root.empty() ? site : options.site_root;
  // The full path of the site log folder is what discovery is given to leave out, with an empty
  // second part.
  const run::LeftOut left_out{run::FullPath(run::SiteLogFolder(options.log_folder)), {}};
  // A run that may create pages gathers them first, so it never checks what
  // it made.
  const bool repairs = options.action_bl == BrokenLinkAction::kAutoRepair;
  // Two discoveries of the same site. `found` passes `!repairs` as its last argument, so it
  // differs from `counted` only under AutoRepair. `counted` always passes true and is handed over
  // only to count pages.
  Result<run::Discovery> found = run::DiscoverPages({site}, root, left_out, !repairs);
  Result<run::Discovery> counted = run::DiscoverPages({site}, root, left_out, true);
  // If either discovery fails, one error is shown, found's when it failed. EndRun then closes off
  // the window's run without starting one.
  if (!found || !counted) {
    ShowError(*services_.prompts, found ? counted.error() : found.error());
    window.EndRun();
    return;
  }
  RunPages(window, std::move(found->pages), false, std::move(counted->pages));
}

// The web part is filled only when check_web is on, so other runs get a default-constructed web
// part.
void MainWindow::RunPages(RunProgressWindow& window, std::unique_ptr<run::PageSource> pages,
                          bool single_page, std::unique_ptr<run::PageSource> count) {
  RunOptions options = CurrentRunOptions();
  run::ServiceParts parts;
  parts.data_folder = services_.data_folder;
  parts.templates_folder = services_.templates_folder;
  parts.settings = services_.store;
  parts.shell = services_.shell;
  if (options.check_web) parts.web = services_.web;
  // For a site, an empty root becomes the full path of the page box's text, read again here rather
  // than taken from discovery.
  if (!single_page && options.site_root.empty()) {
    // The folder is the site root unless the user set one.
    options.site_root = run::FullPath(S(page_edit_->text()));
  }
  auto* desktop_run = new DesktopRun(window, *services_.prompts, single_page);
  // Kept state is used only for folder runs, and only when WhyNotKept gives no reason. If MakePath
  // cannot create the site log folder, the run goes on without kept state.
  if (!single_page && !run::WhyNotKept(options, false)) {
    // The state says which logs still stand, so it lives beside them: one
    // state per set of logs, however many sites take turns in the folder,
    // and it goes when they go.
    const std::string logs = run::SiteLogFolder(options.log_folder);
    if (MakePath(logs)) desktop_run->KeepState(logs + "/" + kKeptStateName);
  }
  // Single pages pass no count, so none is set.
  if (count) desktop_run->CountPages(std::move(count));
  // hardware_concurrency may return 0 when it cannot tell, so the max keeps at least one job. On 8
  // hardware threads this gives 8 jobs.
  const int jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  // ShowRunEnd receives the end of the run once it is over.
  desktop_run->Start(std::move(pages), jobs, std::move(options), std::move(parts),
                     [this](const DesktopRunEnd& end) { ShowRunEnd(end); });
}

// A viewer box that is empty or only blanks falls back to kDefaultViewer. The file's own folder is
// passed as the third argument. A failure shows a critical message with the error text.
void MainWindow::OpenInViewer(const std::string& path) {
  const std::string viewer = TrimBlanks(S(viewer_edit_->text()));
  const Status opened =
      services_.shell->Open(viewer.empty() ? kDefaultViewer : viewer, path, FolderOf(path));
  if (!opened) {
    services_.prompts->ShowMessage(MessageIcon::kCritical, strings::kAppTitle,
                                   strings::kProgressLogNotOpened + opened.error().Message());
  }
}

// kFormats, kExtensions and the filters are in the same order, so one index picks the filter, the
// format and the extension.
void MainWindow::SaveReportOf(RunProgressWindow& window) {
  static constexpr OutputFormat kFormats[] = {OutputFormat::kTsv, OutputFormat::kJson,
                                              OutputFormat::kJunit, OutputFormat::kSarif};
  static constexpr const char* kExtensions[] = {".tsv", ".json", ".xml", ".sarif"};
  const std::vector<FileFilter> filters = {{"Tab-separated values", "*.tsv"},
                                           {"JSON", "*.json"},
                                           {"JUnit XML", "*.xml"},
                                           {"SARIF", "*.sarif"}};
  int chosen = 0;
  std::string path = services_.desktop->SaveFileDialog(&window, filters, PagesFolder(), chosen);
  if (path.empty()) return;
  // Keeps whatever index the dialog returns within the four formats.
  chosen = std::clamp(chosen, 0, 3);
  // The name's extension picks the format when it names one.
  const std::string lower = ToLowerAscii(path);
  bool named = false;
  // Matching is done on the lower-cased path and needs at least one character before the
  // extension. "Report.JSON" therefore saves as JSON whatever filter was chosen, while "report"
  // with the SARIF filter becomes "report.sarif". No extension is a suffix of another, so at most
  // one matches.
  for (int i = 0; i < 4; ++i) {
    const std::string extension = kExtensions[i];
    if (lower.size() > extension.size() &&
        lower.compare(lower.size() - extension.size(), extension.size(), extension) == 0) {
      chosen = i;
      named = true;
    }
  }
  if (!named) path += kExtensions[chosen];
  if (const Status saved = window.SaveReport(path, kFormats[chosen]); !saved) {
    services_.prompts->ShowMessage(MessageIcon::kCritical, strings::kAppTitle,
                                   strings::kProgressReportNotSaved + saved.error().Message());
  }
}

// If the web links could not be asked, that comes first as a critical message.
void MainWindow::ShowRunEnd(const DesktopRunEnd& end) {
  if (end.web_error) {
    services_.prompts->ShowMessage(MessageIcon::kCritical, strings::kAppTitle,
                                   "Web links were not asked: " + end.web_error->Message());
  }
  for (const RunNotice& notice : end.notices) {
    // Notices are shown one by one, in order. Each is critical unless its kind is one of the three
    // mapped below.
    MessageIcon icon = MessageIcon::kCritical;
    if (notice.kind == RunNotice::Kind::kReportTemplateMissing) icon = MessageIcon::kInformation;
    if (notice.kind == RunNotice::Kind::kBannerNotCopied ||
        notice.kind == RunNotice::Kind::kViewerNotStarted) {
      icon = MessageIcon::kExclamation;
    }
    services_.prompts->ShowMessage(icon, strings::kAppTitle, notice.text);
  }
  // A viewer reported by the run goes into the viewer box, and CurrentOptions then saves it as the
  // default viewer.
  if (end.viewer) viewer_edit_->setText(QString::fromStdString(*end.viewer));
}

void MainWindow::ShowAbout() {
  AboutDialog about(*services_.shell, this);
  // run_dialog_ must hold a runner here; calling an empty std::function throws
  // std::bad_function_call.
  run_dialog_(about);
}

void MainWindow::ShowAutoRepairConfiguration() {
  // The store lives only as long as the dialog. create_template reports a failed creation itself
  // and still returns the status to the dialog.
  const TemplateStore templates(services_.templates_folder, services_.data_folder);
  const auto create_template = [this, &templates](const NewTemplate& request) {
    const Status created = templates.Create(request);
    if (!created) ShowError(*services_.prompts, created.error(), strings::kWizardNotCreated);
    return created;
  };
  AutoRepairDialog dialog(options_.auto_repair_rules, *services_.store, templates,
                          *services_.prompts, *services_.shell, *services_.desktop,
                          options_.template_editor, options_.editor_folder, PagesFolder(),
                          create_template, this);
  run_dialog_(dialog);
  // Removed rules go whichever way the dialog closed; the list only on OK.
  const std::vector<AutoRepairRule> rules =
      dialog.result() == QDialog::Accepted ? dialog.Rules() : std::vector<AutoRepairRule>();
  // When the dialog is cancelled an empty list is stored, but the removed criteria are still
  // passed, so removals persist.
  const std::vector<Error> failures =
      StoreAutoRepairRules(*services_.store, rules, dialog.RemovedCriteria());
  // The store decides how rules of the same criteria merge.
  options_.auto_repair_rules = LoadAutoRepairRules(*services_.store);
  // Each failure goes on its own CRLF-separated line of one message.
  if (!failures.empty()) {
    std::string text = "These rules could not be saved:";
    for (const Error& failure : failures) text += "\r\n" + failure.Message();
    services_.prompts->ShowMessage(MessageIcon::kCritical, strings::kAppTitle, text);
  }
}

std::vector<Error> MainWindow::RemoveLog() {
  std::vector<Error> failures;
  // The log is touched only if it exists. The trash box picks moving it to the trash over deleting
  // it, and either failure is collected.
  if (FileExists(log_file_)) {
    if (trash_box_->isChecked()) {
      if (Status trashed = services_.desktop->MoveToTrash(log_file_); !trashed) {
        failures.push_back(trashed.error());
      }
    } else if (Status removed = RemoveFile(log_file_); !removed) {
      failures.push_back(removed.error());
    }
  }
  // The banner the HTML log copied beside it goes for good either way.
  const std::string banner = FolderOf(log_file_) + std::string(kBannerName);
  if (FileExists(banner)) {
    if (Status removed = RemoveFile(banner); !removed) failures.push_back(removed.error());
  }
  return failures;
}

// shut_down_ is set and the window hidden before anything is removed or saved.
void MainWindow::ShutDown() {
  shut_down_ = true;
  hide();
  ProgressDialog dialog;
  dialog.SetIcon(windowIcon());
  dialog.SetCaption(QString::fromUtf8(strings::kShutdownCaption));
  dialog.SetLabel(ProgressDialog::kHeadline, QString::fromUtf8(strings::kShutdownHeadline));
  dialog.SetLabel(ProgressDialog::kActivity, QString::fromUtf8(strings::kShutdownGettingReady));
  // Cancel is disabled because the shut-down always runs to the end.
  dialog.SetCancelEnabled(false);
  dialog.show();
  // Lets the dialog paint while keeping user input out during the shut-down.
  QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

  std::vector<Error> failures;
  // With another instance found, both the log removal and the settings save are skipped, and the
  // bar jumps straight to 100.
  if (!found_other_instance_) {
    if (remove_log_box_->isChecked()) {
      dialog.SetIcon(resources::Icon(resources::Picture::kShutDown));
      dialog.SetLabel(ProgressDialog::kActivity, QString::fromUtf8(strings::kShutdownDeletingLog));
      failures = RemoveLog();
      // Removing the log counts as the first 10 percent.
      dialog.SetPercent(10);
    }
    dialog.SetIcon(windowIcon());
    dialog.SetLabel(ProgressDialog::kActivity, QString::fromUtf8(strings::kShutdownSavingSettings));
    dialog.SetLabel(ProgressDialog::kDetailCaption, QString::fromUtf8(strings::kShutdownSetting));
    // A call with a negative percent comes before a key is written: it names the key and shows the
    // list icon for RecentFiles or ObjectsSizes. A call with a percent moves the bar and puts the
    // window icon back after those two keys.
    std::vector<Error> unsaved = SaveSettings([&](const QString& key, int percent) {
      const bool recent = key == QLatin1String("RecentFiles");
      const bool sizes = key == QLatin1String("ObjectsSizes");
      if (percent < 0) {
        if (recent) dialog.SetIcon(resources::Icon(resources::Picture::kRecent));
        if (sizes) dialog.SetIcon(resources::Icon(resources::Picture::kObjects));
        dialog.SetLabel(ProgressDialog::kDetail, key);
        return;
      }
      if (recent || sizes) dialog.SetIcon(windowIcon());
      dialog.SetPercent(percent);
    });
    failures.insert(failures.end(), unsaved.begin(), unsaved.end());
  }
  dialog.SetPercent(100);
  dialog.close();

  // Removal and save failures are reported together in one message once the dialog has closed.
  if (!failures.empty()) {
    std::string text = "These could not be removed or saved:";
    for (const Error& failure : failures) text += "\r\n" + failure.Message();
    services_.prompts->ShowMessage(MessageIcon::kCritical, strings::kAppTitle, text);
  }
}

}  // namespace quorvel
