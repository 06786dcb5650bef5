/*
 * Drives a MainWindow built on recording fakes (prompts, shell, desktop), an in-memory settings
 * store and temporary folders, then checks its widgets, the prompts it raised, the settings it
 * stored and the RunProgressWindow it opens on Optimize. Each test builds its window through
 * MakeWindow, which wires the fixture's fakes into MainWindowServices and loads settings before
 * any control is read. TearDown closes any progress window a test left open and runs deferred
 * deletes, so no stray top-level window reaches the next test. Site tests run the quorvel-check
 * program through popen and compare the window's rows and saved reports with its output. Two
 * SettingsStore wrappers forward to a MemorySettingsStore: one refuses writes of one key, the
 * other records what the shut-down dialog last painted at each write.
 */
#include "gui/main_window.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>

#include "fakes.h"
#include "foundation/memory_settings_store.h"
#include "foundation/shell.h"
#include "gui/application_setup.h"
#include "gui/auto_repair_dialog.h"
#include "gui/desktop_services.h"
#include "gui/layout_expectations.h"
#include "gui/pages_model.h"
#include "gui/results_model.h"
#include "gui/run_progress_window.h"
#include "gui/sorting_tree.h"
#include "gui/template_wizard.h"
#include "gui/vertical_menu.h"
#include "recording_desktop.h"
#include "reports/row_texts.h"
#include "run/page_discovery.h"
#include "run/page_run.h"
#include "temp_folder.h"
#include "web/loopback_http_server.h"

namespace quorvel {
namespace {

using testing::RecordingDesktop;
using testing::RecordingPrompts;
using testing::RecordingShell;
using testing::TempFolder;

// Fixture holding the fakes and folders every window shares; tests read the fakes back to see what
// the window asked, opened or stored.
class MainWindowTest : public ::testing::Test {
 protected:
  // A null store means the fixture's store_; tests that need a failing or private store pass their
  // own, while prompts, shell and desktop stay the fixture's recorders.
  MainWindowServices Services(SettingsStore* store = nullptr) {
    MainWindowServices services;
    services.store = store != nullptr ? store : &store_;
    services.prompts = &prompts_;
    services.shell = &shell_;
    services.desktop = &desktop_;
    // The first-start pair gives the state folder under app_ and the site folder; the log folder
    // and the page dialog's fallback folder are expected from these two.
    services.first_start = {app_ / "state", site_.path()};
    // Both folders end in a slash, so later code can append names to them directly.
    services.data_folder = app_.path() + "/Data/";
    services.templates_folder = app_.path() + "/Templates/";
    return services;
  }

  // LoadSettings must follow construction before any test reads a control, since defaults and
  // stored options only reach the widgets there.
  std::unique_ptr<MainWindow> MakeWindow(SettingsStore* store = nullptr) {
    auto window = std::make_unique<MainWindow>(Services(store));
    window->LoadSettings();
    return window;
  }

  // Reads top-level items in display order, so after a sort the list is in sorted order; child
  // items are not read.
  static QStringList Column(QTreeWidget* tree, int column) {
    QStringList cells;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
      cells << tree->topLevelItem(i)->text(column);
    return cells;
  }

  // Closing every RunProgressWindow still on screen keeps one test's run window from being found
  // by another's topLevelWidgets scan.
  void TearDown() override {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (auto* progress = qobject_cast<RunProgressWindow*>(widget)) progress->close();
    }
    // Runs pending deleteLater calls now, so windows closed above are destroyed before the next
    // test's window exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // app_ holds the state, Data and Templates folders; site_ holds the pages a test writes.
  TempFolder app_, site_;
  MemorySettingsStore store_;
  RecordingPrompts prompts_;
  RecordingShell shell_;
  RecordingDesktop desktop_;
};

// Optimize is enabled only while the page box has text: typing one letter enables it and deleting
// it disables it again.
TEST_F(MainWindowTest, StartsOnTheOpenPanelAndTheMenuSwitchesPanels) {
  auto window = MakeWindow();
  EXPECT_EQ(window->bannerLabel()->text(), QStringLiteral("  Open"));
  EXPECT_EQ(window->tabs()->currentIndex(), 0);
  EXPECT_FALSE(window->optimizeButton()->isEnabled());
  QTest::keyClick(window->pageEdit(), Qt::Key_A);
  EXPECT_TRUE(window->optimizeButton()->isEnabled());
  QTest::keyClick(window->pageEdit(), Qt::Key_Backspace);
  EXPECT_FALSE(window->optimizeButton()->isEnabled());

  struct Case {
    int bar, item, panel;
    const char* banner;
  };
  // Each case chooses item `item` of bar `bar` and expects panel index `panel`; for example bar 2
  // item 2 shows panel 3 with the banner "  Objects".
  const Case cases[] = {{2, 2, 3, "  Objects"},
                        {1, 2, 1, "  Recent"},
                        {3, 1, 4, "  Log"},
                        {2, 1, 2, "  Layout"},
                        {1, 1, 0, "  Open"}};
  for (const Case& c : cases) {
    window->verticalMenu()->ChooseItem(c.bar, c.item);
    EXPECT_EQ(window->tabs()->currentIndex(), c.panel) << c.banner;
    EXPECT_EQ(window->bannerLabel()->text(), QString::fromUtf8(c.banner));
  }
  // Bar 3 item 2 has no panel here: the banner keeps only its two leading spaces and the panel
  // stays at 0, where the last case left it.
  window->verticalMenu()->ChooseItem(3, 2);
  EXPECT_EQ(window->bannerLabel()->text(), QStringLiteral("  "));
  EXPECT_EQ(window->tabs()->currentIndex(), 0);
}

// A page that does not exist gives one OK-only information box, icon 7, whose message starts with
// a quote around the path, and no run starts.
TEST_F(MainWindowTest, OptimizeReportsAMissingPageUnlessSilenced) {
  auto window = MakeWindow();
  window->pageEdit()->setText(QString::fromStdString(site_ / "none.htm"));
  window->Optimize();
  ASSERT_EQ(prompts_.info_boxes.size(), 1u);
  EXPECT_EQ(prompts_.info_boxes[0].message.substr(0, 1), "\"");
  EXPECT_NE(prompts_.info_boxes[0].message.find("none.htm\" is not found. May be"),
            std::string::npos);
  EXPECT_EQ(prompts_.info_boxes[0].icon, 7);
  EXPECT_TRUE(prompts_.info_boxes[0].ok_only);
  EXPECT_EQ(window->ProgressWindow(), nullptr);

  // The flag is written to the store after the window loaded, and the second Optimize raises no
  // new box, so Optimize reads InfoNoPage from the store when it runs.
  EXPECT_TRUE(store_.SaveSetting("General", "InfoNoPage", "1"));
  window->Optimize();
  EXPECT_EQ(prompts_.info_boxes.size(), 1u);
}

// The viewer question depends on the log kind: an HTML log with a text viewer asks, and a text log
// with a browser asks; the recorded desktop browser is "firefox".
TEST_F(MainWindowTest, OptimizeOffersTheBrowserForHtmlLogsAndNotepadForText) {
  const std::string page = site_.Write("index.htm", "<a href=\"gone.htm\">\r\n");
  desktop_.browser = "firefox";
  struct Case {
    bool web_log;
    const char* viewer;
    int answer;
    int icon;  // 0: no question
    const char* viewer_after;
  };
  // Traced: web log with notepad.exe asks with icon 12; answer 1 swaps in the browser, answer 2
  // keeps notepad; a text log with "/usr/bin/FireFox" asks with icon 253 and answer 1 sets
  // "Notepad", so the browser match ignores case and path.
  const Case cases[] = {
      {true, "notepad.exe", 1, 12, "firefox"},
      {true, "notepad.exe", 2, 12, "notepad.exe"},
      {true, "firefox", 1, 0, "firefox"},
      {false, "/usr/bin/FireFox", 1, 253, "Notepad"},
      {false, "notepad.exe", 1, 0, "notepad.exe"},
      // The desktop's opener shows either log as it should: nothing to ask.
      {true, "xdg-open", 1, 0, "xdg-open"},
      {false, "/usr/bin/xdg-open", 1, 0, "/usr/bin/xdg-open"},
  };
  for (const Case& c : cases) {
    auto window = MakeWindow();
    window->webLogBox()->setChecked(c.web_log);
    window->viewerEdit()->setText(QString::fromUtf8(c.viewer));
    window->pageEdit()->setText(QString::fromStdString(page));
    prompts_.info_boxes.clear();
    // One queued answer per run; the box count check below fails if Optimize asks more than once.
    prompts_.info_answers = {InfoBoxAnswer{c.answer, false}};
    window->Optimize();
    ASSERT_EQ(prompts_.info_boxes.size(), c.icon == 0 ? 0u : 1u) << c.viewer;
    if (c.icon != 0) {
      EXPECT_EQ(prompts_.info_boxes[0].icon, c.icon);
    }
    EXPECT_EQ(window->viewerEdit()->text(), QString::fromUtf8(c.viewer_after));
    // Even when a question was asked the run window opens, and the main window hides behind it.
    ASSERT_NE(window->ProgressWindow(), nullptr);
    EXPECT_FALSE(window->isVisible());
    window->ProgressWindow()->close();
  }
}

// On a fresh store the viewer and template editor are the desktop opener, and the log folder is
// the first-start state folder with a plain-text log.txt.
TEST_F(MainWindowTest, AFreshStartUsesTheDesktopsOpenerAndTheUsersFolders) {
  auto window = MakeWindow();
  EXPECT_EQ(window->viewerEdit()->text(), QStringLiteral("xdg-open"));
  EXPECT_EQ(window->TemplateEditor(), "xdg-open");
  EXPECT_EQ(window->logFolderEdit()->text(), QString::fromStdString(app_ / "state"));
  EXPECT_EQ(window->LogFile(), app_ / "state/log.txt");

  // The page dialog starts in the page's folder, else the site root, else
  // where it last opened (the home folder at first).
  const std::string page = site_.Write("docs/index.htm", "<p>");
  const std::string root = site_ / "docs";
  struct Case {
    std::string page;
    std::string root;
    std::string starts_in;
  };
  // Traced: an existing page starts in its folder with a trailing slash; a blank page with a root
  // starts at the root; a missing page falls to the root, trimmed of its spaces; a missing root
  // falls to site_.path(), the second first-start folder.
  const Case cases[] = {{page, "", root + "/"},
                        {"", root, root},
                        {site_ / "gone/page.htm", " " + root + " ", root},
                        {"", site_ / "gone", site_.path()}};
  for (const Case& c : cases) {
    window->pageEdit()->setText(QString::fromStdString(c.page));
    window->siteRootEdit()->setText(QString::fromStdString(c.root));
    window->choosePageItem()->trigger();
    ASSERT_FALSE(desktop_.file_dialogs.empty());
    EXPECT_EQ(desktop_.file_dialogs.back().initial_folder, c.starts_in) << c.page << c.root;
  }
  // The log folder's Browse starts at the typed folder exactly as typed.
  window->logFolderEdit()->setText(QStringLiteral("/var/log/mine"));
  window->browseLogFolderButton()->click();
  EXPECT_EQ(desktop_.folder_dialogs, std::vector<std::string>{"/var/log/mine"});

  // Browse offers a folder too, which becomes the page box's site; the site
  // root has its own Browse, starting at the root, else where pages are.
  desktop_.chosen_folder = root;
  window->pageEdit()->setText(QString::fromStdString(page));
  window->siteRootEdit()->clear();
  window->browseButton()->click();
  // Browse pops a menu named browseMenu instead of a dialog; the test hides it to go on.
  auto* menu = window->findChild<QMenu*>(QStringLiteral("browseMenu"));
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(menu->isVisible());
  menu->hide();
  // The chosen folder goes into the page box without a trailing slash.
  window->chooseFolderItem()->trigger();
  EXPECT_EQ(window->pageEdit()->text().toStdString(), root);
  // The site root's Browse sees an empty root, so it starts where pages are: the page box now
  // holds root, and the dialog starts there.
  desktop_.chosen_folder = site_.path();
  window->browseSiteRootButton()->click();
  EXPECT_EQ(window->siteRootEdit()->text().toStdString(), site_.path());
  // The second Browse starts at the root the first one set, site_.path().
  window->browseSiteRootButton()->click();
  // Four dialogs in order: the log folder, Choose Folder at the page's folder with a slash, then
  // the two site root dialogs.
  EXPECT_EQ(desktop_.folder_dialogs,
            (std::vector<std::string>{"/var/log/mine", root + "/", root, site_.path()}));
}

// A typed log folder changes LogFile at once, before any run, and a folder that cannot be made
// stops Optimize with one critical message.
TEST_F(MainWindowTest, ATypedLogFolderCountsAtOnceAndOneThatCannotBeWrittenIsToldFirst) {
  const std::string page = site_.Write("index.htm", "<a href=\"gone.htm\">\r\n");
  site_.Write("blocker", "a file where a folder should be");
  auto window = MakeWindow();
  window->pageEdit()->setText(QString::fromStdString(page));
  struct Case {
    std::string folder;
    bool runs;
  };
  // "blocker" is a file, so a folder below it cannot be made; a blank folder is refused too; a new
  // nested folder is created by the run.
  const Case cases[] = {{site_ / "blocker/logs", false}, {"  ", false}, {site_ / "new/logs", true}};
  for (const Case& c : cases) {
    prompts_.messages.clear();
    window->logFolderEdit()->setText(QString::fromStdString(c.folder));
    // The window's log path follows the same rule as LogFileFor with the second argument false,
    // the web log being off here.
    EXPECT_EQ(window->LogFile(), LogFileFor(c.folder, false));
    window->Optimize();
    EXPECT_EQ(window->ProgressWindow() != nullptr, c.runs) << c.folder;
    if (c.runs) {
      EXPECT_TRUE(prompts_.messages.empty());
      // The run created the whole new folder chain before the window opened.
      EXPECT_TRUE(std::filesystem::is_directory(c.folder));
      window->ProgressWindow()->close();
    } else {
      ASSERT_EQ(prompts_.messages.size(), 1u) << c.folder;
      EXPECT_EQ(prompts_.messages[0].icon, MessageIcon::kCritical);
      // The message starts with "cannot write the log", so the user learns the cause before any
      // page is read.
      EXPECT_TRUE(prompts_.messages[0].text.starts_with("cannot write the log"))
          << prompts_.messages[0].text;
    }
  }
}

// A one-page run: the page links to an existing page and a missing one, so the run finds two links
// and one error.
TEST_F(MainWindowTest, StartRunsThePageIntoTheProgressWindow) {
  site_.Write("about.htm", "hello");
  const std::string page =
      site_.Write("index.htm", "<a href=\"about.htm\">\r\n<a href=\"gone.htm\">\r\n");
  auto window = MakeWindow();
  window->logFolderEdit()->setText(QString::fromStdString(site_.path()));
  window->webLogBox()->click();  // derives the log file again
  // The second click turns the web log back off, so the log is log.txt in the site folder.
  window->webLogBox()->click();
  window->pageEdit()->setText(QString::fromStdString(page));
  window->Optimize();
  RunProgressWindow* progress = window->ProgressWindow();
  ASSERT_NE(progress, nullptr);
  // The window title names the page's file, not its path.
  EXPECT_EQ(progress->windowTitle(), QStringLiteral("Optimizing Process - index.htm"));

  QPushButton* start = nullptr;
  // The Start button is found by its caption, as the test has no object name for it.
  for (QPushButton* button : progress->findChildren<QPushButton*>()) {
    if (button->text() == QStringLiteral("&Start")) start = button;
  }
  ASSERT_NE(start, nullptr);
  start->click();  // the run goes on on a worker thread
  // QTRY_COMPARE spins the event loop until the worker's result reaches the button, which then
  // reads OK.
  QTRY_COMPARE(start->text(), QStringLiteral("OK"));
  // One row per link: about.htm and gone.htm.
  EXPECT_EQ(progress->Results().rowCount(), 2);
  // The log names exactly one error, the link to gone.htm.
  EXPECT_NE(site_.Read("log.txt").find("Number of errors: 1"), std::string::npos);

  start->click();  // OK closes and brings the main window back
  EXPECT_EQ(window->ProgressWindow(), nullptr);
  EXPECT_TRUE(window->isVisible());
  window->hide();
  // After the run the page stands in the recents list by its file name.
  EXPECT_EQ(Column(window->recents(), 0), QStringList{QStringLiteral("index.htm")});
}

/// What quorvel-check writes to standard output for `arguments`.
std::string QuorvelCheck(const std::string& arguments) {
  // The program path is single-quoted so a path with spaces reaches the shell as one word; callers
  // quote their own path arguments.
  const std::string command = std::string("'") + QUORVEL_CHECK_PATH + "' " + arguments;
  std::string out;
  // Only standard output is read; a failed popen gives an empty string, which the caller's
  // comparisons then fail on.
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  // Reads in 4096-byte chunks until fread returns 0 at the end of the output; the exit status from
  // pclose is not looked at.
  char buffer[4096];
  std::size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, got);
  ::pclose(pipe);
  return out;
}

// A folder in the page box is a site, checked as quorvel-check checks it:
// the same rows in the same order, the pages' logs and their index below
// the log folder, and a report saved from the window that is the command
// line's report of the same site.
TEST_F(MainWindowTest, AFolderIsCheckedAsASiteAsQuorvelCheckChecksIt) {
  // The example site's path comes from a build-time macro.
  const std::string site = QUORVEL_EXAMPLES_DIR "/site";
  TempFolder logs, reports;
  // --no-settings keeps the command from reading stored options, so only --check-anchors and the
  // log folder match the window's settings.
  const std::string tsv =
      QuorvelCheck("--no-settings --check-anchors --format tsv -j 2 --log-folder '" + logs.path() +
                   "' '" + site + "'");
  std::vector<std::string> expected;
  std::set<std::string> pages;
  // Each tab-separated line splits at its first tab: "index.htm\tA\tB" gives the page index.htm
  // and the row "A\tB" the window should show.
  for (std::size_t at = 0; at < tsv.size();) {
    const std::size_t end = tsv.find('\n', at);
    const std::string line = tsv.substr(at, end - at);
    pages.insert(line.substr(0, line.find('\t')));
    expected.push_back(line.substr(line.find('\t') + 1));
    at = end + 1;
  }
  // The later sort and filter checks need at least three pages.
  ASSERT_GE(pages.size(), 3u) << tsv;

  auto window = MakeWindow();
  window->checkAnchorsBox()->setChecked(true);
  window->logFolderEdit()->setText(QString::fromStdString(logs.path()));
  // A command-line path with a trailing slash reaches the page box without it.
  window->TakeCommandLine(QString::fromStdString(site + "/"));
  EXPECT_EQ(window->pageEdit()->text().toStdString(), site);
  window->Optimize();
  RunProgressWindow* progress = window->ProgressWindow();
  ASSERT_NE(progress, nullptr);
  // The run window's okButton starts the run, and the same button later reads Cancel or closes.
  auto* button = progress->findChild<QPushButton*>(QStringLiteral("okButton"));
  button->click();
  // A whole site may take longer than QTRY's default, so the wait is raised to 30 seconds.
  QTRY_VERIFY_WITH_TIMEOUT(!progress->running(), 30000);
  // The test's data folder has no report template, which is all it says.
  for (const auto& message : prompts_.messages) {
    // Any message the run raised must be the note about the missing display template.
    EXPECT_NE(message.text.find("template used for display"), std::string::npos) << message.text;
  }

  std::vector<std::string> shown;
  // TsvRow renders an entry as the command line does, so both order and content are compared row
  // by row.
  for (int row = 0; row < progress->Results().rowCount(); ++row) {
    shown.push_back(reports::TsvRow(progress->Results().EntryAt(row)));
  }
  EXPECT_EQ(shown, expected);
  // Site logs go into a quorvel-site subfolder of the log folder, with an index and a log per
  // page.
  const std::string index = logs.Read("quorvel-site/index.txt");
  EXPECT_NE(index.find("Pages: " + std::to_string(pages.size())), std::string::npos) << index;
  // Compares against the text TempFolder::Read gives for an absent file.
  EXPECT_NE(logs.Read("quorvel-site/index.htm.log.txt"), "<missing>");
  // After a full run the counter shows the last page, for example "Page 3 of 3".
  const QString count = QStringLiteral("Page %1 of %1").arg(pages.size());
  EXPECT_EQ(progress->findChild<QLabel*>(QStringLiteral("pageCountLabel"))->text(), count);

  // The page list: a row a page; the highlighted page shows its rows alone.
  QTreeView* list = progress->PageList();
  ASSERT_TRUE(list->isVisibleTo(progress));
  ASSERT_EQ(list->model()->rowCount(), static_cast<int>(pages.size()));
  // Choosing a page narrows the results to that page's rows.
  progress->ChoosePage(0);
  const std::string first = list->model()->index(0, 0).data().toString().toStdString();
  // Counts every line of the command's output, the rows of all pages, so the first page alone must
  // show fewer.
  const std::size_t first_rows = static_cast<std::size_t>(
      std::count_if(tsv.begin(), tsv.end(), [](char c) { return c == '\n'; }));
  EXPECT_LT(static_cast<std::size_t>(progress->Results().rowCount()), first_rows);
  for (int row = 0; row < progress->Results().rowCount(); ++row) {
    const std::string line = reports::TsvRow(progress->Results().EntryAt(row));
    // Each shown row must appear in the command's output prefixed by the page's name and a tab.
    EXPECT_NE(tsv.find(first + "\t" + line), std::string::npos) << line;
  }

  // Pages sort by their counts as numbers, and a name filter narrows them.
  list->sortByColumn(PagesModel::kErrors, Qt::DescendingOrder);
  EXPECT_EQ(list->model()->index(0, PagesModel::kPage).data().toString(), "index.htm");
  EXPECT_EQ(list->model()->index(0, PagesModel::kErrors).data().toString(), "2");
  // The filter ignores case: "ABOUT" keeps about.htm alone.
  progress->findChild<QLineEdit*>(QStringLiteral("pagesFilterEdit"))->setText("ABOUT");
  ASSERT_EQ(list->model()->rowCount(), 1);
  EXPECT_EQ(list->model()->index(0, PagesModel::kPage).data().toString(), "about.htm");
  progress->findChild<QLineEdit*>(QStringLiteral("pagesFilterEdit"))->clear();
  // Column -1 restores the model's own order, so the first row is again the page whose log is
  // expected below.
  list->sortByColumn(-1, Qt::AscendingOrder);
  progress->ChoosePage(0);

  // Its commands: the page's log and the index in the viewer, and the
  // command line's report.
  const std::size_t opened = shell_.opened.size();
  progress->findChild<QPushButton*>(QStringLiteral("pageLogButton"))->click();
  progress->findChild<QPushButton*>(QStringLiteral("indexButton"))->click();
  ASSERT_EQ(shell_.opened.size(), opened + 2);
  EXPECT_EQ(shell_.opened[opened].argument, logs.path() + "/quorvel-site/" + first + ".log.txt");
  EXPECT_EQ(shell_.opened[opened + 1].argument, logs.path() + "/quorvel-site/index.txt");
  // A name without extension and filter 0 saves a .tsv file, which must equal the command's
  // tab-separated output byte for byte.
  desktop_.chosen_save_file = reports / "site";
  desktop_.chosen_save_filter = 0;
  progress->findChild<QPushButton*>(QStringLiteral("saveReportButton"))->click();
  EXPECT_EQ(reports.Read("site.tsv"), tsv);
  // The .json extension chooses JSON though filter 0 is still set.
  desktop_.chosen_save_file = reports / "site.json";
  progress->findChild<QPushButton*>(QStringLiteral("saveReportButton"))->click();
  EXPECT_EQ(reports.Read("site.json"),
            QuorvelCheck("--no-settings --check-anchors --format json -j 2 --log-folder '" +
                         logs.path() + "' '" + site + "'"));
  progress->close();
}

// Checking a site again reads only the pages that changed since the last
// check, and shows what a full run of the site as it is now shows: the
// command line's report, saved from the window.
TEST_F(MainWindowTest, CheckingASiteAgainReadsOnlyThePagesThatChanged) {
  // Separate log folders keep the command-line runs from touching the window's logs and the state
  // of its previous check.
  TempFolder site, logs, reports, cli_logs;
  // index.htm links to a.htm, to an anchor in b.htm, and to a missing page.
  site.Write("index.htm", "<a href=\"a.htm\">\n<a href=\"b.htm#top\">\n<a href=\"gone.htm\">\n");
  site.Write("a.htm", "<a href=\"b.htm\">\n<img src=\"pic.gif\">\n");
  site.Write("b.htm", "<a name=\"top\">\n<a href=\"index.htm\">\n");
  site.Write("pic.gif", "GIF89a");
  // No page links to it, so its change concerns no other page.
  site.Write("c.htm", "<a href=\"a.htm\">\n");
  auto window = MakeWindow();
  window->checkAnchorsBox()->setChecked(true);
  window->logFolderEdit()->setText(QString::fromStdString(logs.path()));
  window->pageEdit()->setText(QString::fromStdString(site.path()));
  // The viewer a run leaves in its box, as the logs are plain text here (no
  // report template): a changed viewer would be a changed option.
  window->viewerEdit()->setText(QString::fromUtf8(kDefaultViewer));
  struct Checked {
    std::string report;
    QString said;
  };
  // Fills `checked`; a lambda that returns nothing, as QTRY_ needs.
  const auto check = [&](Checked& checked) {
    window->Optimize();
    RunProgressWindow* progress = window->ProgressWindow();
    ASSERT_NE(progress, nullptr);
    progress->findChild<QPushButton*>(QStringLiteral("okButton"))->click();
    QTRY_VERIFY_WITH_TIMEOUT(!progress->running(), 30000);
    std::filesystem::remove(reports / "site.tsv");
    desktop_.chosen_save_file = reports / "site.tsv";
    progress->findChild<QPushButton*>(QStringLiteral("saveReportButton"))->click();
    // webPendingLabel carries the note on pages that were not read again.
    checked = {reports.Read("site.tsv"),
               progress->findChild<QLabel*>(QStringLiteral("webPendingLabel"))->text()};
    progress->close();
  };
  // Each full run is compared with the window's report of the site as it is at that moment.
  const auto full_run = [&] {
    return QuorvelCheck("--no-settings --check-anchors --format tsv -j 2 --log-folder '" +
                        cli_logs.path() + "' '" + site.path() + "'");
  };

  Checked first;
  check(first);
  EXPECT_EQ(first.report, full_run());
  // The first check reads every page, so nothing is said about pages skipped.
  EXPECT_EQ(first.said.indexOf("not read again"), -1) << first.said.toStdString();
  // Kept to show that an unchanged page's log is not written again.
  const std::string kept_log = logs.Read("quorvel-site/a.htm.log.txt");

  // Only c.htm changes; no page links to it, so the other pages' results stay valid.
  site.Write("c.htm", "<a href=\"a.htm\">\n<a href=\"missing.htm\">\n");
  Checked again;
  check(again);
  EXPECT_EQ(again.report, full_run());
  EXPECT_NE(again.report, first.report);
  // Of the four pages, index.htm, a.htm and b.htm were unchanged, giving the count of 3; pic.gif
  // is not a page.
  EXPECT_EQ(
      again.said,
      QStringLiteral("3 pages had not changed since the last check and were not read again."));
  // The kept log is identical, so a.htm was not reread, while c.htm's new log names the new
  // missing link.
  EXPECT_EQ(logs.Read("quorvel-site/a.htm.log.txt"), kept_log);
  EXPECT_NE(logs.Read("quorvel-site/c.htm.log.txt").find("missing.htm"), std::string::npos);
}

// Cancel keeps what was done: the pages checked stay with their rows, the
// pages never reached are listed as not checked, and the window, the index
// and the log of the page that was cut short say so.
TEST_F(MainWindowTest, ACancelledSiteKeepsWhatWasDoneAndNamesWhatWasNot) {
  // A server that would keep every answer for a minute.
  const auto started = web::LoopbackHttpServer::Start(web::AnswerAfter(std::chrono::seconds(60)));
  // Start returns a result that holds either the server or an error with a message.
  ASSERT_TRUE(started.ok()) << started.error().Message();
  const auto& server = *started;
  TempFolder site, logs;
  // Only a.htm has a web link, pointing at the slow server.
  site.Write("a.htm", "<a href=\"" + server->Url("/slow") + "\">\n");
  // 40 pages: a.htm plus 39 pages named p100.htm to p138.htm.
  constexpr int kPages = 40;
  for (int i = 0; i < kPages - 1; ++i) site.Write("p" + std::to_string(100 + i) + ".htm", "<p>");

  MainWindowServices services = Services();
  // The timeout is longer than the server's 60-second delay, so the link cannot fail by timing out
  // before the cancel; the proxy is off so the request goes straight to the loopback server.
  services.web.timeout = std::chrono::seconds(120);
  services.web.use_environment_proxy = false;
  MainWindow window(services);
  window.LoadSettings();
  window.checkWebBox()->setChecked(true);
  window.logFolderEdit()->setText(QString::fromStdString(logs.path()));
  window.pageEdit()->setText(QString::fromStdString(site.path()));
  window.Optimize();
  RunProgressWindow* progress = window.ProgressWindow();
  ASSERT_NE(progress, nullptr);
  auto* button = progress->findChild<QPushButton*>(QStringLiteral("okButton"));
  button->click();
  // Cancel once the first page waits for its answer.
  QTRY_VERIFY_WITH_TIMEOUT(server->TotalCount() >= 1 && button->text() == "Cancel", 30000);
  button->click();
  QTRY_VERIFY_WITH_TIMEOUT(!progress->running(), 30000);

  const QAbstractItemModel* pages = progress->PageList()->model();
  // Every page stays in the list after a cancel, checked or not.
  ASSERT_EQ(pages->rowCount(), kPages);
  int not_checked = 0;
  for (int row = 0; row < kPages; ++row) {
    // The comparison yields a bool that adds 0 or 1 to the count.
    not_checked += pages->index(row, PagesModel::kRating).data().toString() == "Not checked";
  }
  EXPECT_GT(not_checked, 0);
  EXPECT_EQ(pages->index(0, PagesModel::kPage).data().toString(), "a.htm");
  // a.htm is rated 5/5 although its web link was never answered; that link's row shows "Not
  // checked".
  EXPECT_EQ(pages->index(0, PagesModel::kRating).data().toString(), "5/5");
  // The label counts the pages never reached plus the single web link that was cut short.
  EXPECT_EQ(progress->findChild<QLabel*>(QStringLiteral("webPendingLabel"))->text(),
            QStringLiteral("The run was cut short: %1 pages and 1 web links were not checked.")
                .arg(not_checked));
  EXPECT_EQ(progress->Results().index(0, ResultsModel::kStatus).data().toString(), "Not checked");
  const std::string index = logs.Read("quorvel-site/index.txt");
  EXPECT_NE(index.find("The run was cut short"), std::string::npos) << index;
  EXPECT_NE(logs.Read("quorvel-site/a.htm.log.txt").find("The run was cut short"),
            std::string::npos);
  progress->close();
}

// Keys 1 and 3 load; the entry under key 12 does not appear in the list.
TEST_F(MainWindowTest, RecentPagesAddedInARunStandOnTopInTheirOrder) {
  EXPECT_TRUE(store_.SaveSetting("RecentFiles", "1", "/old/one.htm"));
  EXPECT_TRUE(store_.SaveSetting("RecentFiles", "3", "/old/two.htm"));
  EXPECT_TRUE(store_.SaveSetting("RecentFiles", "12", "/old/never.htm"));
  auto window = MakeWindow();
  window->RecordPage(QStringLiteral("/new/a.htm"));
  window->RecordPage(QStringLiteral("/new/b.htm"));
  window->RecordPage(QStringLiteral("/old/one.htm"));
  window->RecordPage(QStringLiteral("/OLD/one.htm"));
  // /old/one.htm, already listed, gets no second row, while /OLD/one.htm differs by case and gets
  // its own.
  EXPECT_EQ(Column(window->recents(), 0),
            (QStringList{"a.htm", "b.htm", "one.htm", "one.htm", "two.htm"}));
  EXPECT_EQ(Column(window->recents(), 1),
            (QStringList{"/new/", "/new/", "/OLD/", "/old/", "/old/"}));

  QTreeWidgetItem* row = window->recents()->topLevelItem(4);
  // Emitting itemClicked acts as a user's click on row 4, two.htm: the page box, title and
  // Optimize follow it.
  emit window->recents()->itemClicked(row, 0);
  EXPECT_EQ(window->pageEdit()->text(), QStringLiteral("/old/two.htm"));
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Tavrolin Quorvel 98 - two.htm"));
  EXPECT_TRUE(window->optimizeButton()->isEnabled());
}

// gif starts in the store at 900 and is overwritten, not added, by a second Set of the same name.
TEST_F(MainWindowTest, SetAndRemoveEditTheSizeTable) {
  EXPECT_TRUE(store_.SaveSetting("ObjectsSizes", "gif", "900"));
  auto window = MakeWindow();
  const auto set = [&](const char* ext, const char* size) {
    window->fileExtensionEdit()->setText(QString::fromUtf8(ext));
    window->maxSizeEdit()->setText(QString::fromUtf8(size));
    window->setButton()->click();
  };
  set("GIF", "5000");
  set("gif", "800");
  set("", "1");
  set("JPG", "");
  EXPECT_EQ(Column(window->sizeLimitsList(), 0), (QStringList{"gif", "GIF", "JPG"}));
  EXPECT_EQ(Column(window->sizeLimitsList(), 1), (QStringList{"800", "5000", ""}));
  // A successful Set clears the extension box for the next entry.
  EXPECT_TRUE(window->fileExtensionEdit()->text().isEmpty());

  window->removeButton()->click();  // nothing clicked yet: nothing goes
  EXPECT_EQ(window->sizeLimitsList()->topLevelItemCount(), 3);
  // Highlighting a row copies its extension into the box.
  window->sizeLimitsList()->setCurrentItem(window->sizeLimitsList()->topLevelItem(0));
  EXPECT_EQ(window->fileExtensionEdit()->text(), QStringLiteral("gif"));
  window->removeButton()->click();
  EXPECT_EQ(Column(window->sizeLimitsList(), 0), (QStringList{"GIF", "JPG"}));
  // Deleted from the store at once, not at exit.
  EXPECT_EQ(store_.GetSetting("ObjectsSizes", "gif", "gone"), "gone");
}

// Headers sort on click and every click flips the direction, even on another column.
TEST_F(MainWindowTest, HeaderClicksFlipTheSortDirection) {
  auto window = MakeWindow();
  SortingTree* sizes = window->sizeLimitsList();
  for (const char* ext : {"b", "a", "c"})
    sizes->AddRow({QString::fromUtf8(ext), QStringLiteral("1")});
  // The first click sorts descending: c, b, a.
  sizes->ClickHeader(0);
  EXPECT_EQ(Column(sizes, 0), (QStringList{"c", "b", "a"}));
  sizes->ClickHeader(0);
  EXPECT_EQ(Column(sizes, 0), (QStringList{"a", "b", "c"}));
  // A row added later is placed by the current sort, not at the end.
  sizes->AddRow({QStringLiteral("ab"), QStringLiteral("100")});
  EXPECT_EQ(Column(sizes, 0), (QStringList{"a", "ab", "b", "c"}));
  sizes->ClickHeader(1);  // another column: the direction still flips
  EXPECT_EQ(Column(sizes, 1).first(), QStringLiteral("100"));
  // Sizes compare as numbers.
  sizes->AddRow({QStringLiteral("d"), QStringLiteral("20")});
  sizes->ClickHeader(1);
  EXPECT_EQ(Column(sizes, 1), (QStringList{"1", "1", "1", "20", "100"}));
}

// One window sets options and closes, which saves them; a second window over the same store must
// load them.
TEST_F(MainWindowTest, SettingsSurviveCloseAndReopen) {
  {
    auto window = MakeWindow();
    window->show();
    window->brokenLinkActionCombo()->setCurrentIndex(1);
    window->layoutBox()->setChecked(true);
    window->eraseEmptyLinesBox()->setChecked(true);
    window->logFolderEdit()->setText(QStringLiteral("/var/tmp/logs"));
    window->viewerEdit()->setText(QStringLiteral("firefox"));
    window->showLogBox()->setChecked(true);
    // The click turns the web log on, so the log file becomes log.html.
    window->webLogBox()->click();
    // Spaces around the extension and size are trimmed by Set.
    window->fileExtensionEdit()->setText(QStringLiteral(" gif "));
    window->maxSizeEdit()->setText(QStringLiteral(" 500 "));
    window->setButton()->click();
    window->RecordPage(QStringLiteral("/site/index.htm"));
    window->close();
    // A clean close raises no message.
    EXPECT_TRUE(prompts_.messages.empty());
  }
  auto window = MakeWindow();
  EXPECT_EQ(window->brokenLinkActionCombo()->currentIndex(), 1);
  // Broken-link action 1 enables its settings button after loading too.
  EXPECT_TRUE(window->brokenLinkSettingsButton()->isEnabled());
  EXPECT_TRUE(window->layoutBox()->isChecked());
  EXPECT_FALSE(window->localUseBox()->isChecked());
  EXPECT_TRUE(window->eraseEmptyLinesBox()->isChecked());
  EXPECT_EQ(window->logFolderEdit()->text(), QStringLiteral("/var/tmp/logs"));
  // Folder and HTML-log choice combine into /var/tmp/logs/log.html.
  EXPECT_EQ(window->LogFile(), "/var/tmp/logs/log.html");
  EXPECT_EQ(window->viewerEdit()->text(), QStringLiteral("firefox"));
  EXPECT_TRUE(window->showLogBox()->isChecked());
  EXPECT_EQ(Column(window->sizeLimitsList(), 0), QStringList{QStringLiteral("gif")});
  EXPECT_EQ(Column(window->sizeLimitsList(), 1), QStringList{QStringLiteral("500")});
  // The recorded page reappears by its file name.
  EXPECT_EQ(Column(window->recents(), 0), QStringList{QStringLiteral("index.htm")});
}

TEST_F(MainWindowTest, TheResultsWindowKeepsItsSizeAndColumnsBetweenSessions) {
  const std::string page = site_.Write("index.htm", "<a href=\"gone.htm\">\r\n");
  // Opens a run window for the same page in a given window and returns it.
  const auto open_results = [&](MainWindow& window) {
    window.pageEdit()->setText(QString::fromStdString(page));
    window.Optimize();
    EXPECT_NE(window.ProgressWindow(), nullptr);
    return window.ProgressWindow();
  };
  QSize left;
  {
    auto window = MakeWindow();
    RunProgressWindow* results = open_results(*window);
    results->findChild<QTreeView*>(QStringLiteral("objectsList"))
        ->setColumnHidden(ResultsModel::kPath, true);
    // Growing the window by 20 by 10 makes its size differ from the default one.
    results->resize(results->size() + QSize(20, 10));
    left = results->size();
    results->close();
    window->close();
  }
  // Closing stores the results columns under Options.
  EXPECT_FALSE(store_.GetSetting("Options", "ResultsColumns").empty());
  auto window = MakeWindow();
  RunProgressWindow* results = open_results(*window);
  EXPECT_EQ(results->size(), left);
  EXPECT_TRUE(results->findChild<QTreeView*>(QStringLiteral("objectsList"))
                  ->isColumnHidden(ResultsModel::kPath));
  results->close();
}

// A binding swapped between two boxes would survive a round trip; here each
// control must show, and save back, the stored key it is named for.
TEST_F(MainWindowTest, EachControlShowsAndSavesItsOwnStoredOption) {
  using Box = QCheckBox* (MainWindow::*)() const;
  using Text = QLineEdit* (MainWindow::*)() const;
  // Exactly one of box and text is set per control; the other is null.
  struct Control {
    Box box;
    Text text;
    const char* section;
    const char* key;
  };
  const Control controls[] = {
      {&MainWindow::layoutBox, nullptr, "Options", "LayoutChecks"},
      {&MainWindow::localUseBox, nullptr, "Options", "OptimizeLocal"},
      {&MainWindow::eraseEmptyLinesBox, nullptr, "Options", "EraseEmptyLines"},
      {&MainWindow::everyLinkBox, nullptr, "Options", "EveryLink"},
      {&MainWindow::checkAnchorsBox, nullptr, "Options", "CheckAnchors"},
      {&MainWindow::strictCaseBox, nullptr, "Options", "StrictCase"},
      {&MainWindow::checkWebBox, nullptr, "Options", "CheckWeb"},
      {&MainWindow::showLogBox, nullptr, "LogFile", "ShowLog"},
      {&MainWindow::removeLogBox, nullptr, "LogFile", "RemoveLog"},
      {&MainWindow::trashBox, nullptr, "LogFile", "SentToRecycleBin"},
      {&MainWindow::webLogBox, nullptr, "LogFile", "HTMLLog"},
      {nullptr, &MainWindow::siteRootEdit, "Options", "SiteRoot"},
      {nullptr, &MainWindow::logFolderEdit, "LogFile", "LogFilePath"},
      {nullptr, &MainWindow::viewerEdit, "LogFile", "DefaultViewer"},
  };
  // Check boxes read as "0" or "1", line edits as their text, in the order of controls.
  const auto shown = [&controls](const MainWindow& window) {
    QStringList values;
    for (const Control& c : controls) {
      values << (c.box != nullptr ? QString::number((window.*c.box)()->isChecked())
                                  : (window.*c.text)()->text());
    }
    return values;
  };
  // Defaults come from a window over the fixture's empty store.
  const QStringList first_start = shown(*MakeWindow());
  for (std::size_t i = 0; i < std::size(controls); ++i) {
    const Control& c = controls[i];
    MemorySettingsStore store;
    // A box gets the opposite of its default, for example "0" becomes "1"; a text box gets
    // "/changed".
    const QString changed = c.box != nullptr ? QString::number(first_start[i] == "0") : "/changed";
    EXPECT_TRUE(store.SaveSetting(c.section, c.key, changed.toStdString()));
    // A private store holding only this one key: any other control showing a change would expose a
    // crossed binding.
    auto window = MakeWindow(&store);
    QStringList expected = first_start;
    expected[i] = changed;
    EXPECT_EQ(shown(*window), expected) << c.key;

    // Each control is set away from the loaded value, so saving must write the key back with a
    // value differing from the one loaded.
    if (c.box != nullptr) {
      (window.get()->*c.box)()->setChecked(first_start[i] == "1");
    } else {
      (window.get()->*c.text)()->setText(QStringLiteral("/saved"));
    }
    // The callback is ignored; the test expects SaveSettings to return an empty collection of
    // failures.
    EXPECT_TRUE(window->SaveSettings([](const QString&, int) {}).empty());
    EXPECT_EQ(store.GetSetting(c.section, c.key),
              c.box != nullptr ? first_start[i].toStdString() : "/saved")
        << c.key;
  }
}

// A window told another instance runs must leave the store and the old log alone when it closes.
TEST_F(MainWindowTest, ClosingAfterFindingAnotherInstanceWritesNothing) {
  const std::string log = site_.Write("log.txt", "old log");
  auto window = MakeWindow();
  window->removeLogBox()->setChecked(true);
  window->logFolderEdit()->setText(QString::fromStdString(site_.path()));
  // Two clicks leave the web log off and make the log path follow the new folder, site_/log.txt.
  window->webLogBox()->click();
  window->webLogBox()->click();
  window->SetFoundOtherInstance(true);
  window->close();
  EXPECT_TRUE(store_.GetAllSettings("General").empty());
  EXPECT_EQ(site_.Read("log.txt"), "old log");

  // A second window with removal and trash set sends the old log to the desktop's trash on close.
  auto second = MakeWindow();
  second->removeLogBox()->setChecked(true);
  second->trashBox()->setChecked(true);
  second->logFolderEdit()->setText(QString::fromStdString(site_.path()));
  second->webLogBox()->click();
  second->webLogBox()->click();
  // quorvel98.gif in the log folder is deleted on close, not trashed.
  site_.Write("quorvel98.gif", "GIF");
  second->close();
  EXPECT_EQ(desktop_.trashed, std::vector<std::string>{log});
  EXPECT_EQ(site_.Read("quorvel98.gif"), "<missing>");
  // The removal option itself is saved at close.
  EXPECT_EQ(store_.GetSetting("LogFile", "RemoveLog"), "1");
}

TEST_F(MainWindowTest, ConfigureAndAboutOpenTheirDialogs) {
  auto window = MakeWindow();
  QStringList opened;
  // The runner replaces showing the dialog, so only its title is recorded.
  window->SetDialogRunner([&opened](QDialog& dialog) { opened << dialog.windowTitle(); });
  window->aboutButton()->click();
  // The broken-link settings button is enabled only while action 1 is chosen.
  EXPECT_FALSE(window->brokenLinkSettingsButton()->isEnabled());
  window->brokenLinkActionCombo()->setCurrentIndex(1);
  ASSERT_TRUE(window->brokenLinkSettingsButton()->isEnabled());
  window->brokenLinkSettingsButton()->click();
  window->brokenLinkActionCombo()->setCurrentIndex(0);
  EXPECT_FALSE(window->brokenLinkSettingsButton()->isEnabled());
  EXPECT_EQ(opened, (QStringList{"About Quorvel", "AutoRepair Configuration"}));
}

TEST_F(MainWindowTest, TheMainWindowStoresWhatTheAutoRepairDialogCollected) {
  // "old" is to be removed by the dialog, "keep" left as it is.
  EXPECT_TRUE(store_.SaveSetting("AutoRepair", "old", "base"));
  EXPECT_TRUE(store_.SaveSetting("AutoRepair", "keep", "base"));
  auto window = MakeWindow();
  window->brokenLinkActionCombo()->setCurrentIndex(1);
  struct Case {
    bool ok;
    SettingsStore::Pairs stored;
  };
  // Cancel: the removed rule goes all the same, the new one is not kept.
  // OK: the list is stored.
  const Case cases[] = {{false, {{"keep", "base"}}}, {true, {{"keep", "base"}, {"news", "x"}}}};
  for (const Case& c : cases) {
    // Captures the case by reference, valid for the click in this iteration.
    window->SetDialogRunner([&c](QDialog& dialog) {
      auto& rules = dynamic_cast<AutoRepairDialog&>(dialog);
      SortingTree* list = rules.repairRulesList();
      for (int i = 0; i < list->topLevelItemCount(); ++i) {
        if (list->topLevelItem(i)->text(0) == QStringLiteral("old")) {
          list->setCurrentItem(list->topLevelItem(i));
          // The click signal is emitted too, as the dialog may read the highlighted rule from it
          // before Remove.
          emit list->itemClicked(list->topLevelItem(i), 0);
          rules.removeButton()->click();
        }
      }
      list->AddRow({QStringLiteral(" news "), QStringLiteral("x")});
      c.ok ? rules.okButton()->click() : rules.cancelButton()->click();
    });
    window->brokenLinkSettingsButton()->click();
    EXPECT_EQ(store_.GetAllSettings("AutoRepair"), c.stored) << c.ok;
  }
}

TEST_F(MainWindowTest, TheMainWindowMakesTheTemplateTheWizardCollectedAndReportsAFailure) {
  // A base template in the templates folder lets the wizard start from it.
  app_.Write("Templates/base/base.dat", "@Description:x\r\n");
  const std::string page = site_.Write("index.htm", "<html></html>");
  auto window = MakeWindow();
  window->brokenLinkActionCombo()->setCurrentIndex(1);
  struct Case {
    const char* name;
    bool made;
  };
  // "fresh" is made; "a/b" fails with a critical message naming it.
  const Case cases[] = {{"fresh", true}, {"a/b", false}};
  for (const Case& c : cases) {
    prompts_.messages.clear();
    bool wizard_closed = false;
    window->SetDialogRunner([&](QDialog& dialog) {
      auto& rules = dynamic_cast<AutoRepairDialog&>(dialog);
      rules.itemNewTemplate()->trigger();
      auto* wizard = rules.findChild<TemplateWizard*>();
      ASSERT_NE(wizard, nullptr);
      wizard->templateNameEdit()->setText(QString::fromUtf8(c.name));
      wizard->webPageEdit()->setText(QString::fromStdString(page));
      // Two Next clicks pass the name and page steps, then Create makes the template.
      wizard->nextButton()->click();
      wizard->nextButton()->click();
      wizard->createButton()->click();
      // On success the wizard closes itself; on failure it stays open, so the test closes it.
      wizard_closed = !wizard->isVisible();
      wizard->close();
    });
    window->brokenLinkSettingsButton()->click();

    EXPECT_EQ(wizard_closed, c.made) << c.name;
    // The new template holds the page's HTML; in the failing case the file from the first case is
    // still there.
    EXPECT_EQ(app_.Read(std::string("Templates/fresh/fresh.voz")), "<html></html>") << c.name;
    if (c.made) {
      EXPECT_TRUE(prompts_.messages.empty());
    } else {
      ASSERT_EQ(prompts_.messages.size(), 1u);
      EXPECT_EQ(prompts_.messages[0].icon, MessageIcon::kCritical);
      EXPECT_TRUE(prompts_.messages[0].text.starts_with(
          "The template was not created.\r\ncannot make the template a/b: "))
          << prompts_.messages[0].text;
    }
  }
}

/// A store whose writes of one key fail, as a full disk would make them.
class StoreFailingOn final : public SettingsStore {
 public:
  // Keeps a reference, so the wrapped store must outlive this one.
  StoreFailingOn(MemorySettingsStore& inner, std::string key)
      : inner_(inner), key_(std::move(key)) {}
  std::string GetSetting(const std::string& section, const std::string& key,
                         const std::string& fallback) const override {
    return inner_.GetSetting(section, key, fallback);
  }
  Status SaveSetting(const std::string& section, const std::string& key,
                     const std::string& value) override {
    // Any section's write of the named key fails with this error; all other writes and reads go
    // through.
    if (key == key_) return Error{"cannot save setting " + section + "/" + key, "refused"};
    return inner_.SaveSetting(section, key, value);
  }
  Status DeleteSetting(const std::string& section, const std::string& key) override {
    return inner_.DeleteSetting(section, key);
  }
  Pairs GetAllSettings(const std::string& section) const override {
    return inner_.GetAllSettings(section);
  }

 private:
  MemorySettingsStore& inner_;
  std::string key_;
};

// One refused key at exit gives one critical message, and every other setting is still saved.
TEST_F(MainWindowTest, AFailedWriteAtExitIsReportedOnceAndTheRestIsSaved) {
  StoreFailingOn failing(store_, "LastPath2");
  auto window = MakeWindow(&failing);
  window->layoutBox()->setChecked(true);
  window->close();
  ASSERT_EQ(prompts_.messages.size(), 1u);
  EXPECT_EQ(prompts_.messages[0].icon, MessageIcon::kCritical);
  EXPECT_EQ(prompts_.messages[0].text,
            "These could not be removed or saved:\r\ncannot save General/LastPath2");
  EXPECT_EQ(store_.GetSetting("General", "LastPath2", "absent"), "absent");
  EXPECT_EQ(store_.GetSetting("Options", "LayoutChecks"), "1");
  // HTML log is off by default and saved as "0".
  EXPECT_EQ(store_.GetSetting("LogFile", "HTMLLog"), "0");
}

TEST_F(MainWindowTest, EveryPanelIsLaidOutCleanlyOnTheScreenInTheDesktopFonts) {
  // Each desktop font is applied for one iteration; AppFont sets it as the application font while
  // in scope.
  for (const QFont& font : testing::DesktopFonts()) {
    const testing::AppFont desktop_font(font);
    auto window = MakeWindow();
    window->show();
    const std::string size = std::to_string(font.pointSize()) + " pt";
    // The whole window first, then each panel made current in turn.
    testing::ExpectLaidOutCleanly(*window, "main window " + size);
    for (int panel = 0; panel < window->tabs()->count(); ++panel) {
      window->tabs()->setCurrentIndex(panel);
      testing::ExpectLaidOutCleanly(*window->tabs()->currentWidget(),
                                    "panel " + std::to_string(panel) + " " + size);
    }
    const QRect screen = window->screen()->availableGeometry();
    // The window with its frame must fit the screen's available area.
    EXPECT_TRUE(screen.contains(window->frameGeometry())) << size;
    const auto* hint = window->findChild<QLabel*>(QStringLiteral("objectsHintLabel"));
    ASSERT_NE(hint, nullptr);
    // The objects hint label must end above both the size list and the extension box.
    EXPECT_LT(hint->geometry().bottom(), window->sizeLimitsList()->geometry().top()) << size;
    EXPECT_LT(hint->geometry().bottom(), window->fileExtensionEdit()->geometry().top()) << size;
    window->hide();
  }
}

TEST_F(MainWindowTest, CaptionsStandAsWrittenAndTheWindowIsCentred) {
  // SetUpApplication sets the names that the next check compares.
  SetUpApplication();
  // A display name would be appended to every window's caption.
  EXPECT_EQ(QGuiApplication::applicationDisplayName(), QGuiApplication::applicationName());

  auto window = MakeWindow();
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  const QRect screen = window->screen()->availableGeometry();
  // Centred to within 4 pixels of Manhattan distance.
  EXPECT_LE((window->frameGeometry().center() - screen.center()).manhattanLength(), 4);
}

TEST_F(MainWindowTest, EnterPressesTheFocusedButtonElseOptimize) {
  auto window = MakeWindow();
  window->show();
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  // The page box has the focus from the start.
  ASSERT_EQ(QApplication::focusWidget(), window->pageEdit());
  QTest::keyClicks(window->pageEdit(), QString::fromStdString(site_ / "none.htm"));
  QTest::keyClick(window->pageEdit(), Qt::Key_Return);
  // Return in the page box ran Optimize, which reported the missing page.
  ASSERT_EQ(prompts_.info_boxes.size(), 1u);  // Optimize looked for the page

  QStringList opened;
  window->SetDialogRunner([&opened](QDialog& dialog) { opened << dialog.windowTitle(); });
  window->aboutButton()->setFocus();
  // Enter on a focused button presses that button instead: About opens and no second info box
  // appears.
  QTest::keyClick(window->aboutButton(), Qt::Key_Enter);
  EXPECT_EQ(opened, QStringList{"About Quorvel"});
  EXPECT_EQ(prompts_.info_boxes.size(), 1u);
}

// Enter in a box beside a Set button sets what was typed there; it must not
// run Optimize, which would take the half-typed limit away.
TEST_F(MainWindowTest, EnterInTheSizeLimitBoxesSetsTheLimit) {
  const std::string page = site_.Write("index.htm", "<p>");
  auto window = MakeWindow();
  window->pageEdit()->setText(QString::fromStdString(page));
  window->show();
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  // Bar 2 item 2 shows the Objects panel with the size table.
  window->ChooseMenuItem(2, 2);
  // First pass: no extension, type "gif" in the extension box and press Return; second: extension
  // "png", type "300" in the size box and press Return.
  for (QLineEdit* box : {window->fileExtensionEdit(), window->maxSizeEdit()}) {
    window->fileExtensionEdit()->setText(box == window->maxSizeEdit() ? "png" : "");
    box->setFocus();
    QTest::keyClicks(box,
                     box == window->maxSizeEdit() ? QStringLiteral("300") : QStringLiteral("gif"));
    QTest::keyClick(box, Qt::Key_Return);
  }
  // Both limits are set: gif with no size, png with 300.
  EXPECT_EQ(Column(window->sizeLimitsList(), 0), (QStringList{"gif", "png"}));
  EXPECT_EQ(Column(window->sizeLimitsList(), 1), (QStringList{"", "300"}));
  // Return in these boxes started no run and did not hide the window.
  EXPECT_EQ(window->ProgressWindow(), nullptr);
  EXPECT_TRUE(window->isVisible());
}

TEST_F(MainWindowTest, TheKeyboardReachesTheMenuAndEveryPanel) {
  auto window = MakeWindow();
  window->show();
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));

  // Tab reaches the menu's items, and Space chooses one.
  window->pageEdit()->setFocus();
  QWidget* reached = nullptr;
  // At most 20 Tab presses to reach bar 1 item 2; the assertion below fails if none does.
  for (int i = 0; i < 20 && reached == nullptr; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    if (QApplication::focusWidget() == window->verticalMenu()->ItemButton(1, 2)) {
      reached = QApplication::focusWidget();
    }
  }
  ASSERT_NE(reached, nullptr);
  QTest::keyClick(reached, Qt::Key_Space);
  EXPECT_EQ(window->tabs()->currentIndex(), 1);

  // A hidden panel's underlined letter brings the panel forward and acts.
  struct Case {
    Qt::Key key;
    int panel;
    QWidget* focused;
  };
  // Alt with a panel's letter shows that panel and acts on the control: P toggles the layout box,
  // H the web log box, M focuses the size box, F the page box.
  const Case cases[] = {{Qt::Key_P, 2, window->layoutBox()},
                        {Qt::Key_H, 4, window->webLogBox()},
                        {Qt::Key_M, 3, window->maxSizeEdit()},
                        {Qt::Key_F, 0, window->pageEdit()}};
  for (const Case& c : cases) {
    QTest::keyClick(QApplication::focusWidget(), c.key, Qt::AltModifier);
    EXPECT_EQ(window->tabs()->currentIndex(), c.panel) << c.key;
    EXPECT_EQ(QApplication::focusWidget(), c.focused) << c.key;
  }
  // Both check boxes were toggled by their letters.
  EXPECT_TRUE(window->layoutBox()->isChecked());
  EXPECT_TRUE(window->webLogBox()->isChecked());
  // Three hidden panels share B: a press brings one forward with the focus
  // on its control and presses nothing, so a guess changes no option.
  window->ChooseMenuItem(1, 2);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_B, Qt::AltModifier);
  const std::map<int, QWidget*> sharing = {{0, window->browseButton()},
                                           {2, window->brokenLinkActionCombo()},
                                           {4, window->browseLogFolderButton()}};
  // Whichever panel B brings forward, the focus must be on its own control.
  ASSERT_TRUE(sharing.contains(window->tabs()->currentIndex()));
  EXPECT_EQ(QApplication::focusWidget(), sharing.at(window->tabs()->currentIndex()));
  // No file or folder dialog opened, so nothing was pressed.
  EXPECT_TRUE(desktop_.file_dialogs.empty());
  EXPECT_TRUE(desktop_.folder_dialogs.empty());
}

TEST_F(MainWindowTest, RemoveAfterSortingRemovesTheHighlightedRow) {
  EXPECT_TRUE(store_.SaveSetting("ObjectsSizes", "gif", "900"));
  EXPECT_TRUE(store_.SaveSetting("ObjectsSizes", "jpg", "800"));
  EXPECT_TRUE(store_.SaveSetting("ObjectsSizes", "png", "700"));
  auto window = MakeWindow();
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  window->ChooseMenuItem(2, 2);
  SortingTree* sizes = window->sizeLimitsList();
  // A real mouse click at the centre of the row, as the highlight must come from the view.
  const auto click = [sizes](int row) {
    QTest::mouseClick(sizes->viewport(), Qt::LeftButton, {},
                      sizes->visualItemRect(sizes->topLevelItem(row)).center());
  };
  click(0);
  EXPECT_EQ(window->fileExtensionEdit()->text(), QStringLiteral("gif"));
  // gif is now the last of three rows; Remove must take it, not row 0.
  sizes->ClickHeader(0);  // png, jpg, gif: the highlight moves with gif
  window->removeButton()->click();
  EXPECT_EQ(Column(sizes, 0), (QStringList{"png", "jpg"}));
  EXPECT_EQ(store_.GetSetting("ObjectsSizes", "gif", "gone"), "gone");
  // The other limits stay in the store.
  EXPECT_EQ(store_.GetSetting("ObjectsSizes", "png", "gone"), "700");

  // Arrow keys move the highlight too.
  click(0);
  // Down from png, the first row, highlights jpg and copies it into the box.
  QTest::keyClick(sizes, Qt::Key_Down);
  EXPECT_EQ(window->fileExtensionEdit()->text(), QStringLiteral("jpg"));
  window->removeButton()->click();
  EXPECT_EQ(Column(sizes, 0), QStringList{"png"});
}

/// Notes, at every write, the detail the shut-down dialog last painted.
class StoreWatchingTheDialog final : public SettingsStore {
 public:
  // Keeps a reference; the wrapped store must outlive this one.
  explicit StoreWatchingTheDialog(MemorySettingsStore& inner) : inner_(inner) {}
  std::string GetSetting(const std::string& section, const std::string& key,
                         const std::string& fallback) const override {
    return inner_.GetSetting(section, key, fallback);
  }
  Status SaveSetting(const std::string& section, const std::string& key,
                     const std::string& value) override {
    // Watch runs before each write, so the spy is in place from the first write made while the
    // dialog is visible.
    Watch();
    // Pairs each written key with the last text painted before the write.
    painted_at_write.emplace_back(key, painted_);
    return inner_.SaveSetting(section, key, value);
  }
  Status DeleteSetting(const std::string& section, const std::string& key) override {
    return inner_.DeleteSetting(section, key);
  }
  Pairs GetAllSettings(const std::string& section) const override {
    return inner_.GetAllSettings(section);
  }

  std::vector<std::pair<std::string, std::string>> painted_at_write;

 private:
  class PaintSpy final : public QObject {
   public:
    explicit PaintSpy(std::string& painted) : painted_(painted) {}
    // Copies the label's text at each paint and returns false, so the paint still happens.
    bool eventFilter(QObject* watched, QEvent* event) override {
      if (event->type() == QEvent::Paint) {
        // The filter is installed only on the stepLabel3 label, which makes the cast hold.
        painted_ = static_cast<QLabel*>(watched)->text().toStdString();
      }
      return false;
    }

   private:
    std::string& painted_;
  };

  // Installs the spy once; with no visible window holding stepLabel3, nothing is installed and
  // writes record an empty text.
  void Watch() {
    if (spy_ != nullptr) return;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      auto* detail = widget->findChild<QLabel*>(QStringLiteral("stepLabel3"));
      if (detail == nullptr || !widget->isVisible()) continue;
      spy_ = std::make_unique<PaintSpy>(painted_);
      detail->installEventFilter(spy_.get());
      // repaint paints at once, so the text already shown is recorded before this write goes on.
      detail->repaint();
    }
  }

  MemorySettingsStore& inner_;
  std::unique_ptr<PaintSpy> spy_;
  // The last painted text, shared with the spy by reference.
  std::string painted_;
};

TEST_F(MainWindowTest, TheShutDownDialogPaintsEachStepBeforeItWaitsOnTheStore) {
  StoreWatchingTheDialog watching(store_);
  // Written before any window exists, so an AutoRepair rule is there to save at close.
  EXPECT_TRUE(watching.SaveSetting("AutoRepair", "news", "news"));
  auto window = MakeWindow(&watching);
  window->RecordPage(QStringLiteral("/site/index.htm"));
  // Drops entries from the setup writes and RecordPage, leaving only the close's writes.
  watching.painted_at_write.clear();
  window->close();
  // More than 10 writes at close, each checked below.
  ASSERT_GT(watching.painted_at_write.size(), 10u);
  for (const auto& [key, painted] : watching.painted_at_write) {
    // The detail label must show the key being written, except recent files written as "1" and the
    // "news" rule, which show their sections RecentFiles and AutoRepair.
    const std::string step = key == "1" ? "RecentFiles" : key == "news" ? "AutoRepair" : key;
    EXPECT_EQ(painted, step);
  }
}

}  // namespace
}  // namespace quorvel
