/*
 * Tests that drive RunProgressWindow through its widgets, found by object name, and through the
 * ResultsView calls a run makes. The fixture owns one window whose run page calls the test's run_
 * and then EndRun, so most runs finish on the window's thread before the Start click returns. One
 * test instead runs a DesktopRun on a worker thread against a loopback server that never answers
 * in time, to check that Cancel and closing stop the web requests. The rest cover the Start/OK
 * cycle, the row menu and its signals, sorting, filtering, resizing and saving and restoring
 * column state.
 */
#include "gui/run_progress_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include "checker/object_display.h"
#include "checker/optimization_run.h"
#include "fakes.h"
#include "foundation/memory_settings_store.h"
#include "gui/desktop_run.h"
#include "gui/layout_expectations.h"
#include "gui/progress_bar.h"
#include "run/page_discovery.h"
#include "temp_folder.h"
#include "web/loopback_http_server.h"

namespace quorvel {
namespace {

using testing::RecordingPrompts;
using testing::RecordingShell;
using testing::TempFolder;

// Rows get the "docs/" path unless told otherwise, so tooltips and Copy URL show it as a prefix,
// e.g. Row("a.htm", "1") shows "docs/a.htm"; web rows pass "-" and show only the address.
LinkObject Row(const std::string& name, const std::string& tag, const std::string& path = "docs/") {
  return testing::TaggedRow(name, tag, path);
}

// Compares rows by the name DisplayTexts gives them, the same text the list shows.
std::string Name(const LinkObject& object) { return DisplayTexts(object).name; }

class RunProgressWindowTest : public ::testing::Test {
 protected:
  // Closes the window so that no test leaves it on screen for the next one.
  ~RunProgressWindowTest() override { window_.close(); }

  // A missing name records a failure that names it, but the null pointer is still returned to the
  // caller.
  template <typename T>
  T* Child(const char* name) {
    T* child = window_.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
  }

  QString Caption(const char* label) { return Child<QLabel>(label)->text(); }
  QTreeView* List() { return Child<QTreeView>("objectsList"); }
  // The centre of the row's cell in column 1, in viewport coordinates, which is what mouse events
  // sent to the viewport expect.
  QPoint RowCentre(int row) { return List()->visualRect(List()->model()->index(row, 1)).center(); }
  void ClickRow(int row) {
    QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, RowCentre(row));
  }
  // Only a release is sent: the row menu opens on the right button's release.
  void ReleaseRightButton(int row) {
    QTest::mouseRelease(List()->viewport(), Qt::RightButton, {}, RowCentre(row));
  }
  QMenu* Menu() { return Child<QMenu>("menuOptimizer"); }
  QAction* Item(const char* name) { return Child<QAction>(name); }

  // Rows are added before showing, and the wait for exposure makes sure that later clicks land on
  // laid-out rows.
  void ShowWithRows(const std::vector<LinkObject>& rows) {
    for (const LinkObject& row : rows) window_.AddRow(row);
    window_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
  }

  RecordingPrompts prompts_;
  // Left empty, the page runs nothing, but EndRun is still called, so the window ends up in its OK
  // state.
  std::function<void(RunProgressWindow&)> run_;
  // The runs here are made on the window's thread, over when run_ returns.
  RunProgressWindow window_{prompts_, [this](RunProgressWindow& w) {
                              if (run_) run_(w);
                              w.EndRun();
                            }};
};

// The first click runs the page once and turns Start into OK; the second click only closes the
// window and emits closed, with no second run.
TEST_F(RunProgressWindowTest, StartRunsThePageOnceThenTheButtonCloses) {
  int runs = 0;
  run_ = [&](RunProgressWindow& w) {
    ++runs;
    EXPECT_EQ(&w, &window_);
    // Inside the run, close() is refused and returns false.
    EXPECT_FALSE(w.close()) << "the window cannot close during its run";
  };
  QSignalSpy closed(&window_, &RunProgressWindow::closed);
  window_.show();
  QPushButton* ok = Child<QPushButton>("okButton");
  EXPECT_EQ(ok->text(), "&Start");

  ok->click();
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(ok->text(), "OK");
  EXPECT_TRUE(window_.isVisible());
  EXPECT_EQ(closed.count(), 0);

  ok->click();
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(window_.isVisible());
  EXPECT_EQ(closed.count(), 1);
}

// Escape goes through reject, which closes the window as the close box does, so closed is emitted
// and the page never runs.
TEST_F(RunProgressWindowTest, ClosingBeforeStartRunsNothing) {
  bool ran = false;
  run_ = [&](RunProgressWindow&) { ran = true; };
  QSignalSpy closed(&window_, &RunProgressWindow::closed);
  window_.show();
  QTest::keyClick(&window_, Qt::Key_Escape);
  EXPECT_FALSE(window_.isVisible());
  EXPECT_EQ(closed.count(), 1);
  EXPECT_FALSE(ran);
}

// The page holds one missing local link, one picture that is there and one web link, so the
// counters come to 2 local objects, 1 web link and 1 error, which is the missing link.
TEST_F(RunProgressWindowTest, ARealRunFillsTheListCountersAndBar) {
  TempFolder site, data, logs, app;
  data.Write("Log.voz", "<html>#%LogCore%#</html>\r\n");
  site.Write("pic.gif", "GIF89a");
  const std::string page =
      site.Write("index.htm",
                 "<a href=\"missing.htm\">gone</a>\r\n<img src=\"pic.gif\">\r\n"
                 "<a href=\"http://example.com/\">web</a>\r\n");
  RunOptions options;
  options.log_folder = logs.path();
  options.log_file = LogFileFor(logs.path(), false);
  RecordingShell shell;
  run_ = [&](RunProgressWindow& w) {
    RunServices services;
    services.data_folder = data.path() + "/";
    services.view = &w;
    services.shell = &shell;
    ProcessPage(page, options, services);
  };
  window_.show();
  Child<QPushButton>("okButton")->click();

  // Each counter names what it counts.
  EXPECT_EQ(Caption("processedObjectsCaption"), "Local objects:");
  EXPECT_EQ(Caption("processedObjectsLabel"), "2");
  EXPECT_EQ(Caption("webLinksCaption"), "Web links:");
  EXPECT_EQ(Caption("webLinksLabel"), "1");
  EXPECT_EQ(Caption("warningsLabel"), "0");
  EXPECT_EQ(Caption("errorsLabel"), "1");
  const ResultsModel& rows = window_.Results();
  ASSERT_EQ(rows.rowCount(), 3);
  EXPECT_EQ(Name(rows.EntryAt(0)), "missing.htm");
  EXPECT_EQ(rows.EntryAt(0).kind, ObjectKind::kBrokenLink);
  EXPECT_EQ(Name(rows.EntryAt(1)), "pic.gif");
  EXPECT_EQ(Name(rows.EntryAt(2)), "http://example.com/");
  // The bar's rightmost pixel has the fill colour, so the run drove the bar all the way to its
  // end.
  const QImage& bar = Child<ProgressBar>("Bar")->Image();
  EXPECT_EQ(bar.pixel(bar.width() - 1, 0), qRgb(0, 0, 128));
  // Once the run is over, the busy state leaves no override cursor behind.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// Every answer would take 60 seconds and the client's timeout is 120, so both requests are still
// pending when Cancel is pressed; the 30-second wait below only passes if cancelling stops them at
// once.
TEST_F(RunProgressWindowTest, CancelAndClosingStopTheWebRequestsAtOnce) {
  // A server that would keep every answer for a minute.
  const auto started = web::LoopbackHttpServer::Start(web::AnswerAfter(std::chrono::seconds(60)));
  ASSERT_TRUE(started.ok()) << started.error().Message();
  const auto& server = *started;
  TempFolder site, data, logs, app;
  data.Write("Log.voz", "<html>#%LogCore%#</html>\r\n");
  const std::string page =
      site.Write("index.htm", "<a href=\"" + server->Url("/a") + "\">\n<a href=\"" +
                                  server->Url("/b") + "\">\n");
  RunOptions options;
  options.check_web = true;
  options.log_folder = logs.path();
  options.log_file = LogFileFor(logs.path(), false);
  RecordingShell shell;
  MemorySettingsStore settings;
  run::ServiceParts parts;
  parts.data_folder = data.path() + "/";
  parts.templates_folder = app.path() + "/";
  parts.settings = &settings;
  parts.shell = &shell;
  parts.web.emplace();
  parts.web->timeout = std::chrono::seconds(120);
  // The proxy from the environment is left out, so requests go straight to the loopback server.
  parts.web->use_environment_proxy = false;
  // The desktop program's run: on a worker thread, shown through queued
  // signals, so Start returns at once.
  const RunProgressWindow::RunPage run = [&](RunProgressWindow& w) {
    auto* desktop_run = new DesktopRun(w, prompts_, true);
    desktop_run->Start(
        std::make_unique<run::ListedPages>(std::vector<run::SitePage>{{page, "index.htm"}}), 1,
        options, parts, {});
  };
  // Cancel is pressed, or the window closed, once it says links are being
  // asked; a window serves one run, so each case has its own.
  for (const bool by_closing : {false, true}) {
    RunProgressWindow window(prompts_, run);
    window.show();
    auto* pending = window.findChild<QLabel*>(QStringLiteral("webPendingLabel"));
    auto* button = window.findChild<QPushButton*>(QStringLiteral("okButton"));
    ASSERT_NE(pending, nullptr);
    QSignalSpy closed(&window, &RunProgressWindow::closed);
    bool pressed = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      // The press waits for the pending label and for both requests to have reached the server: 2
      // in the first pass, and 2 + 2 = 4 in the second, because the first window's two requests
      // are still counted.
      if (pressed || !pending->isVisible() || server->TotalCount() < 2 * (by_closing ? 2 : 1)) {
        return;
      }
      pressed = true;
      EXPECT_EQ(pending->text(), "Web links still being asked: 2");
      EXPECT_EQ(button->text(), "Cancel");
      if (by_closing) {
        window.close();
        // While the run still uses the window, the close is held back; the window closes when the
        // run ends, which is why closed counts 1 only in this case.
        EXPECT_TRUE(window.isVisible());  // not while the run still uses it
      } else {
        button->click();
      }
    });
    poll.start(10);
    button->click();  // Start
    // Waits up to 30 seconds for the press and for the end of the run.
    QTRY_VERIFY_WITH_TIMEOUT(pressed && !window.running(), 30000);

    EXPECT_TRUE(pressed);
    EXPECT_EQ(closed.count(), by_closing ? 1 : 0);
    // What was never answered says so, in the rows, the window and the log.
    EXPECT_EQ(pending->text(), "The run was cut short: 0 pages and 2 web links were not checked.");
    const ResultsModel& rows = window.Results();
    ASSERT_EQ(rows.rowCount(), 2);
    for (int row = 0; row < rows.rowCount(); ++row) {
      EXPECT_EQ(rows.EntryAt(row).kind, ObjectKind::kWebLink) << row;
      EXPECT_EQ(rows.index(row, ResultsModel::kStatus).data().toString(), "Not checked");
      // Every unchecked row still gets an icon in its Name cell.
      EXPECT_FALSE(rows.index(row, ResultsModel::kName).data(Qt::DecorationRole).isNull());
    }
    EXPECT_EQ(window.Totals().web_links.not_checked, 2);
    EXPECT_TRUE(window.Totals().cut_short);
    EXPECT_NE(logs.Read("log.txt").find("The run was cut short: 2 web links were not checked."),
              std::string::npos)
        << logs.Read("log.txt");
    // Links that went unanswered are not counted as errors.
    EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("errorsLabel"))->text(), "0");
    // After Cancel the window stays open with OK, so the test closes it itself.
    if (!by_closing) {
      EXPECT_EQ(button->text(), "OK");
      window.close();
    }
  }
}

// The tag decides the commands: "1" allows the three repair commands, "2" allows those and Edit,
// "3" allows only Edit, and the web row's empty tag allows none of them. Copy URL is always
// enabled, and Repair stays the default action.
TEST_F(RunProgressWindowTest, MenuOffersWhatTheRowsTagAllows) {
  ShowWithRows({Row("a.htm", "1"), Row("b.htm", "2"), Row("c.htm", "3"),
                Row("http://example.com/", "", "-")});
  struct Case {
    int row;
    bool repair;  // AutoRepair, Repair and Replace With
    bool edit;
    const char* tooltip;
  };
  const Case cases[] = {{0, true, false, "docs/a.htm"},
                        {1, true, true, "docs/b.htm"},
                        {2, false, true, "docs/c.htm"},
                        {3, false, false, "http://example.com/"}};
  for (const Case& c : cases) {
    ClickRow(c.row);
    EXPECT_EQ(window_.CurrentRow(), c.row);
    EXPECT_EQ(List()->toolTip(), c.tooltip);
    ReleaseRightButton(c.row);
    ASSERT_TRUE(Menu()->isVisible()) << c.row;
    EXPECT_EQ(Item("itemAutoRepair")->isEnabled(), c.repair) << c.row;
    EXPECT_EQ(Item("itemRepair")->isEnabled(), c.repair) << c.row;
    EXPECT_EQ(Item("itemReplaceWith")->isEnabled(), c.repair) << c.row;
    EXPECT_EQ(Item("itemEdit")->isEnabled(), c.edit) << c.row;
    EXPECT_TRUE(Item("itemCopyURL")->isEnabled()) << c.row;
    EXPECT_EQ(Menu()->defaultAction(), Item("itemRepair"));
    Menu()->hide();
  }
  // A row was highlighted every time, so no prompt was needed.
  EXPECT_TRUE(prompts_.messages.empty());
}

// On an empty list the right button does nothing. A left release alone, with no press, highlights
// no row, so the next right release asks for an item and no menu opens.
TEST_F(RunProgressWindowTest, RightButtonBeforeAnyClickAsksForAnItem) {
  window_.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
  ReleaseRightButton(0);  // an empty list: nothing at all
  EXPECT_TRUE(prompts_.messages.empty());

  window_.AddRow(Row("a.htm", "1"));
  QTest::mouseRelease(List()->viewport(), Qt::LeftButton, {}, RowCentre(0));
  EXPECT_TRUE(prompts_.messages.empty());
  ReleaseRightButton(0);
  ASSERT_EQ(prompts_.messages.size(), 1u);
  EXPECT_EQ(prompts_.messages[0].icon, MessageIcon::kExclamation);
  EXPECT_EQ(prompts_.messages[0].title, "Quorvel 98");
  EXPECT_EQ(prompts_.messages[0].text, "Please select an item.");
  EXPECT_FALSE(Menu()->isVisible());
}

TEST_F(RunProgressWindowTest, CommandsReachTheirRow) {
  ShowWithRows({Row("a.htm", "1"), Row("b.htm", "2"), Row("c.htm", "3"),
                Row("http://example.com/", "", "-")});
  QSignalSpy auto_repair(&window_, &RunProgressWindow::autoRepairRequested);
  QSignalSpy repair(&window_, &RunProgressWindow::repairRequested);
  QSignalSpy replace_with(&window_, &RunProgressWindow::replaceWithRequested);
  QSignalSpy edit(&window_, &RunProgressWindow::editRequested);

  // Double clicks repair broken and repaired links only.
  for (int row = 0; row < 4; ++row) {
    ClickRow(row);
    QTest::mouseDClick(List()->viewport(), Qt::LeftButton, {}, RowCentre(row));
    QTest::mouseRelease(List()->viewport(), Qt::LeftButton, {}, RowCentre(row));
  }
  ASSERT_EQ(repair.count(), 2);
  EXPECT_EQ(repair[0][0].toInt(), 0);
  EXPECT_EQ(repair[1][0].toInt(), 1);

  // Each menu command emits its own signal for row 1, so repair goes from 2 to 3 and the other
  // spies see one call each.
  ClickRow(1);
  ReleaseRightButton(1);
  Item("itemAutoRepair")->trigger();
  Item("itemRepair")->trigger();
  Item("itemReplaceWith")->trigger();
  Item("itemEdit")->trigger();
  for (QSignalSpy* spy : {&auto_repair, &replace_with, &edit}) {
    ASSERT_EQ(spy->count(), 1);
    EXPECT_EQ((*spy)[0][0].toInt(), 1);
  }
  EXPECT_EQ(repair.count(), 3);

  ClickRow(3);
  ReleaseRightButton(3);
  // On a web row, Copy URL copies the address alone.
  Item("itemCopyURL")->trigger();
  EXPECT_EQ(QApplication::clipboard()->text(), "http://example.com/");
  Menu()->hide();
}

// One click on the Name header sorts descending. The highlighted a.htm moves from row 0 to row 2
// and stays current.
TEST_F(RunProgressWindowTest, SortingKeepsTheCurrentRowWhichMarkRepairedChanges) {
  ShowWithRows({Row("a.htm", "1"), Row("b.htm", "1"), Row("c.htm", "1")});
  ClickRow(0);
  QHeaderView* header = List()->header();
  QTest::mouseClick(
      header->viewport(), Qt::LeftButton, {},
      QPoint(header->sectionViewportPosition(ResultsModel::kName) + 5, header->height() / 2));
  const ResultsModel& rows = window_.Results();
  EXPECT_EQ(rows.Direction(), Qt::DescendingOrder);
  ASSERT_EQ(window_.CurrentRow(), 2);
  EXPECT_EQ(Name(rows.EntryAt(2)), "a.htm");

  // MarkRepaired sets size 42, the repaired icon and status, and keeps tag "1"; other rows keep
  // "-" for their size.
  window_.MarkRepaired(window_.CurrentRow(), 42);
  const ObjectTexts repaired = DisplayTexts(rows.EntryAt(2));
  EXPECT_EQ(repaired.size, "42");
  EXPECT_EQ(repaired.icon, RowIcon::kRepairedLink);
  EXPECT_EQ(repaired.status, "Repaired link");
  EXPECT_EQ(repaired.tag, "1");
  EXPECT_EQ(DisplayTexts(rows.EntryAt(0)).size, "-");
}

// Up moves the highlight from row 1 to row 0. The right button released over row 1 still opens the
// menu for row 0, the highlighted row and not the one under the pointer.
TEST_F(RunProgressWindowTest, TheMenuActsOnTheHighlightedRowHoweverItWasReached) {
  ShowWithRows({Row("news.htm", "1"), Row("vase.htm", "1")});
  window_.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
  ClickRow(1);
  QTest::keyClick(List(), Qt::Key_Up);
  EXPECT_EQ(window_.CurrentRow(), 0);
  EXPECT_EQ(List()->toolTip(), "docs/news.htm");

  // The right button, the Menu key and Shift+F10 all open the menu there.
  QSignalSpy repair(&window_, &RunProgressWindow::repairRequested);
  ReleaseRightButton(1);
  ASSERT_TRUE(Menu()->isVisible());
  Item("itemCopyURL")->trigger();
  EXPECT_EQ(QApplication::clipboard()->text(), "docs/news.htm");
  Menu()->hide();
  for (const auto& [key, modifiers] :
       {std::pair{Qt::Key_Menu, Qt::KeyboardModifiers()},
        std::pair{Qt::Key_F10, Qt::KeyboardModifiers(Qt::ShiftModifier)}}) {
    QTest::keyClick(List(), key, modifiers);
    ASSERT_TRUE(Menu()->isVisible()) << key;
    Item("itemRepair")->trigger();
    Menu()->hide();
  }
  ASSERT_EQ(repair.count(), 2);
  EXPECT_EQ(repair[0][0].toInt(), 0);
  EXPECT_EQ(repair[1][0].toInt(), 0);
}

// gone.htm is made an error and big.gif a warning by the findings that AddCheckedPage matches to
// them; the toggle captions count 1 of each.
TEST_F(RunProgressWindowTest, TheFilterHidesRowsAndTheCountersStay) {
  LinkObject big = Row("big.gif", "");
  big.kind = ObjectKind::kPresentSrc;
  big.attribute = LinkAttribute::kSrc;
  big.over_size_limit = true;
  big.line = 12;
  LinkObject broken = Row("gone.htm", "1");
  broken.line = 3;
  ShowWithRows({broken, Row("ok.htm", "3"), big, Row("http://example.com/", "", "-")});
  window_.IncrementProcessedObjects();
  window_.SetTotals(1, 1);
  // The run's findings: the broken link is an error, the big picture a
  // warning.
  CheckedPageRecord record;
  record.findings = {{FindingKind::kBrokenLink, Severity::kError, 3, 1, "gone.htm", "", 0},
                     {FindingKind::kSizeLimit, Severity::kWarning, 12, 1, "big.gif", "", 2}};
  window_.AddCheckedPage(record);
  auto* errors = Child<QPushButton>("errorsToggle");
  auto* warnings = Child<QPushButton>("warningsToggle");
  auto* web = Child<QPushButton>("webToggle");
  auto* text = Child<QLineEdit>("filterEdit");
  EXPECT_EQ(errors->text(), "&Errors (1)");
  EXPECT_EQ(warnings->text(), "&Warnings (1)");
  EXPECT_EQ(web->text(), "Web lin&ks (1)");

  const auto names = [this] {
    std::vector<std::string> shown;
    for (int row = 0; row < window_.Results().rowCount(); ++row) {
      shown.push_back(Name(window_.Results().EntryAt(row)));
    }
    return shown;
  };
  // The highlighted row stays highlighted while the filter shows it.
  ClickRow(2);
  warnings->click();
  errors->click();
  EXPECT_EQ(names(), (std::vector<std::string>{"gone.htm", "big.gif"}));
  ASSERT_EQ(window_.CurrentRow(), 1);
  EXPECT_EQ(Name(window_.Results().EntryAt(1)), "big.gif");
  text->setText(QStringLiteral("BIG"));
  ASSERT_EQ(window_.CurrentRow(), 0);
  errors->click();
  warnings->click();
  web->click();
  text->setText(QStringLiteral("EXAMPLE"));
  EXPECT_EQ(names(), (std::vector<std::string>{"http://example.com/"}));
  // The web-only filter hides big.gif, so no row is current any more.
  EXPECT_EQ(window_.CurrentRow(), -1);
  web->click();
  // "existing" is not in the text "ok.htm", yet that row matches, so the text filter looks at more
  // than the name column.
  text->setText(QStringLiteral("existing"));
  EXPECT_EQ(names(), (std::vector<std::string>{"ok.htm"}));
  text->clear();
  EXPECT_EQ(names().size(), 4u);
  // The filter only hides rows: the model still holds 4 entries and the counters keep their
  // values.
  EXPECT_EQ(window_.Results().EntryCount(), 4u);
  EXPECT_EQ(Caption("processedObjectsLabel"), "1");
  EXPECT_EQ(Caption("errorsLabel"), "1");

  // The Line column shows the row's line and sorts as a number.
  const QAbstractItemModel* model = List()->model();
  EXPECT_EQ(model->headerData(ResultsModel::kLine, Qt::Horizontal).toString(), "Line");
  EXPECT_EQ(model->index(0, ResultsModel::kLine).data().toString(), "3");
  window_.AddRow(Row("late.htm", "3"));  // line 0
  // Results() is const, so the sort needs a cast.
  const_cast<ResultsModel&>(window_.Results()).sort(ResultsModel::kLine, Qt::DescendingOrder);
  EXPECT_EQ(model->index(0, ResultsModel::kLine).data().toString(), "12");
  EXPECT_EQ(model->index(1, ResultsModel::kLine).data().toString(), "3");
}

// All the added room goes to the list: its top-left stays put, and the OK button moves 100 right
// but not down.
TEST_F(RunProgressWindowTest, GrowsGivesTheRoomToTheListAndStaysOnTheScreen) {
  window_.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
  const QSize opened = window_.size();
  EXPECT_GT(window_.maximumWidth(), opened.width());
  const QRect list = List()->geometry();
  const QRect button = Child<QPushButton>("okButton")->geometry();

  window_.RestoreSize(opened + QSize(100, 80));
  EXPECT_EQ(window_.size(), opened + QSize(100, 80));
  EXPECT_EQ(List()->geometry().size(), list.size() + QSize(100, 80));
  EXPECT_EQ(List()->geometry().topLeft(), list.topLeft());
  EXPECT_EQ(Child<QPushButton>("okButton")->geometry(), button.translated(100, 0));

  // A request for 10×10 is clamped up to minimumSizeHint.
  window_.RestoreSize(QSize(10, 10));  // never below what the layout needs
  EXPECT_EQ(window_.size(), window_.minimumSizeHint());
  testing::ExpectLaidOutCleanly(window_, "smallest");

  // A size remembered on a larger screen, or at a smaller scale, is cut
  // down to this screen.
  window_.RestoreSize(QSize(20000, 15000));
  const QRect screen = window_.screen()->availableGeometry();
  EXPECT_TRUE(screen.contains(window_.frameGeometry()))
      << window_.frameGeometry().width() << "x" << window_.frameGeometry().height() << " on "
      << screen.width() << "x" << screen.height();
}

// All widths together fit the viewport. The long address still gets at least a quarter, Status
// fits "Web link", Line fits "123456", and the last column stretches.
TEST_F(RunProgressWindowTest, ColumnsFitWhatTheyHoldUntilTheUserSetsAWidth) {
  LinkObject web = Row("http://example.com/a/rather/long/address/of/a/page.htm", "", "-");
  web.kind = ObjectKind::kWebLink;
  web.line = 123456;
  ShowWithRows({Row("a.htm", "1"), web});
  QCoreApplication::processEvents();
  QHeaderView* header = List()->header();
  const QFontMetrics metrics = List()->fontMetrics();
  // Every column is as wide as what it holds, and they all fit: a long
  // address gives way to the others.
  int total = 0;
  for (int column = 0; column < ResultsModel::kColumnCount; ++column) {
    total += header->sectionSize(column);
  }
  EXPECT_LE(total, List()->viewport()->width());
  EXPECT_GE(header->sectionSize(ResultsModel::kName), List()->viewport()->width() / 4);
  EXPECT_GE(header->sectionSize(ResultsModel::kStatus), metrics.horizontalAdvance("Web link"));
  EXPECT_GE(header->sectionSize(ResultsModel::kLine), metrics.horizontalAdvance("123456"));
  EXPECT_TRUE(header->stretchLastSection());

  // The user drags the column's edge.
  const int edge = header->sectionViewportPosition(ResultsModel::kName) +
                   header->sectionSize(ResultsModel::kName) - 1;
  const int middle = header->height() / 2;
  QTest::mousePress(header->viewport(), Qt::LeftButton, {}, QPoint(edge, middle));
  QTest::mouseMove(header->viewport(), QPoint(edge - 100, middle));
  QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, QPoint(edge - 100, middle));
  // Dragging makes this a width the user chose. Later rows and a wider window leave it as it is.
  const int dragged = header->sectionSize(ResultsModel::kName);
  EXPECT_LT(dragged, metrics.horizontalAdvance(QString::fromStdString(web.link)));
  window_.AddRow(Row("http://example.com/an/even/longer/address/than/the/one/before.htm", ""));
  window_.resize(window_.size() + QSize(50, 0));
  QCoreApplication::processEvents();
  EXPECT_EQ(header->sectionSize(ResultsModel::kName), dragged);
}

// Hiding Path works. Once Name, Size and Status are also hidden, Line is the only visible column,
// so its item is disabled, while Path can still be shown again.
TEST_F(RunProgressWindowTest, TheHeaderMenuHidesColumnsButNeverTheLast) {
  ShowWithRows({Row("a.htm", "1")});
  QHeaderView* header = List()->header();
  header->customContextMenuRequested(QPoint(5, 5));
  auto* menu = Child<QMenu>("columnMenu");
  ASSERT_TRUE(menu->isVisible());
  QStringList captions;
  for (const QAction* item : menu->actions()) captions << item->text();
  EXPECT_EQ(captions, (QStringList{"Name", "Path", "Size", "Status", "Line"}));
  menu->actions()[ResultsModel::kPath]->trigger();
  EXPECT_TRUE(header->isSectionHidden(ResultsModel::kPath));
  menu->hide();

  for (int column : {ResultsModel::kName, ResultsModel::kSize, ResultsModel::kStatus}) {
    List()->setColumnHidden(column, true);
  }
  header->customContextMenuRequested(QPoint(5, 5));
  EXPECT_FALSE(menu->actions()[ResultsModel::kLine]->isEnabled());
  EXPECT_TRUE(menu->actions()[ResultsModel::kPath]->isEnabled());
  menu->actions()[ResultsModel::kPath]->trigger();
  EXPECT_FALSE(header->isSectionHidden(ResultsModel::kPath));
  menu->hide();
}

// The menu opens at the button's bottom-left. Items 0 to 4 match the column numbers, 5 is a
// separator, 6 is Ascending and 7 is Descending.
TEST_F(RunProgressWindowTest, SortByMenuSortsFromTheKeyboardAndShowsTheOrder) {
  LinkObject small = Row("small.gif", "");
  small.kind = ObjectKind::kPresentSrc;
  small.size = 900;
  LinkObject large = small;
  large.link = "large.gif";
  large.size = 10000;
  ShowWithRows({large, Row("gone.htm", "1"), small});

  QPushButton* button = Child<QPushButton>("sortButton");
  EXPECT_EQ(QKeySequence::mnemonic(button->text()), QKeySequence(Qt::ALT | Qt::Key_B));
  button->click();
  QMenu* menu = Child<QMenu>("sortMenu");
  ASSERT_TRUE(menu->isVisible());
  EXPECT_EQ(menu->pos(), button->mapToGlobal(QPoint(0, button->height())));
  const QList<QAction*> items = menu->actions();
  ASSERT_EQ(items.size(), 8);  // five columns, a rule, two directions
  items[ResultsModel::kSize]->trigger();
  menu->hide();
  const auto names = [this] {
    std::vector<std::string> shown;
    for (int row = 0; row < window_.Results().rowCount(); ++row) {
      shown.push_back(Name(window_.Results().EntryAt(row)));
    }
    return shown;
  };
  // Sizes sort as numbers; a row without one comes first.
  EXPECT_EQ(names(), (std::vector<std::string>{"gone.htm", "small.gif", "large.gif"}));
  items[7]->trigger();  // Descending
  EXPECT_EQ(names(), (std::vector<std::string>{"large.gif", "small.gif", "gone.htm"}));
  EXPECT_EQ(List()->header()->sortIndicatorSection(), ResultsModel::kSize);
  EXPECT_EQ(List()->header()->sortIndicatorOrder(), Qt::DescendingOrder);

  // aboutToShow refreshes the check marks to match the current column and direction.
  emit menu->aboutToShow();
  EXPECT_TRUE(items[ResultsModel::kSize]->isChecked());
  EXPECT_FALSE(items[ResultsModel::kName]->isChecked());
  EXPECT_TRUE(items[7]->isChecked());
  EXPECT_FALSE(items[6]->isChecked());
}

// Saves a hidden Status column, Line moved to visual position 0, a Name width of 77 and an
// ascending sort by name.
TEST_F(RunProgressWindowTest, TheColumnsComeBackAsTheyWereLeft) {
  ShowWithRows({Row("b.htm", "1"), Row("a.htm", "1")});
  QHeaderView* header = List()->header();
  List()->setColumnHidden(ResultsModel::kStatus, true);
  header->moveSection(header->visualIndex(ResultsModel::kLine), 0);
  header->resizeSection(ResultsModel::kName, 77);
  const_cast<ResultsModel&>(window_.Results()).sort(ResultsModel::kName, Qt::AscendingOrder);
  header->setSortIndicatorShown(true);
  header->setSortIndicator(ResultsModel::kName, Qt::AscendingOrder);
  const std::string saved = window_.SavedColumns();
  EXPECT_FALSE(saved.empty());

  RunProgressWindow next(prompts_, {});
  // A string that is not a saved state is ignored, and the real state restored next still applies.
  next.RestoreColumns("not a saved state");  // ignored
  next.RestoreColumns(saved);
  next.AddRow(Row("z.htm", "1"));
  next.AddRow(Row("m.htm", "1"));
  QCoreApplication::processEvents();
  auto* list = next.findChild<QTreeView*>(QStringLiteral("objectsList"));
  EXPECT_TRUE(list->header()->isSectionHidden(ResultsModel::kStatus));
  EXPECT_EQ(list->header()->visualIndex(ResultsModel::kLine), 0);
  EXPECT_EQ(list->header()->sectionSize(ResultsModel::kName), 77);
  // The restored sort orders rows added afterwards, so m.htm comes before z.htm.
  EXPECT_EQ(Name(next.Results().EntryAt(0)), "m.htm");  // sorted as it was left
}

// Ctrl+F pressed in the list moves the focus to the text filter.
TEST_F(RunProgressWindowTest, CtrlFGoesToTheTextFilter) {
  ShowWithRows({Row("a.htm", "1")});
  window_.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
  List()->setFocus();
  QTest::keyClick(List(), Qt::Key_F, Qt::ControlModifier);
  auto* text = Child<QLineEdit>("filterEdit");
  EXPECT_EQ(QApplication::focusWidget(), text);
}

}  // namespace
}  // namespace quorvel
