/*
 * Tests of the run window driven through its real widgets, found by object name, with Qt test
 * mouse and key events and signal spies. The fixture owns one window whose run page calls the
 * per-test function `run_` at click time, so a test sets its page after the window exists and
 * before it clicks Start. User prompts are recorded rather than shown, so a test can check which
 * messages appeared. The tests cover the Start/OK button, closing before a start, a real page run,
 * which menu items each row tag enables, where the command signals go, and sorting together with
 * MarkRepaired.
 */
#include "windows/frm_optimize_progress.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>

#include "fakes.h"
#include "optimizer/object_display.h"
#include "optimizer/optimization_run.h"
#include "temp_folder.h"
#include "windows/progress_bar.h"

namespace quorvel {
namespace {

using testing::RecordingPrompts;
using testing::RecordingShell;
using testing::TempFolder;

// Every row gets the path "docs/" unless told otherwise; the tooltip cases expect that path joined
// to the name.
LinkObject Row(const std::string& name, const std::string& tag, const std::string& path = "docs/") {
  return testing::TaggedRow(name, tag, path);
}

// Compares rows by the name as displayed, not by a raw field of the object.
std::string Name(const LinkObject& object) { return DisplayTexts(object).name; }

class FrmOptimizeProgressTest : public ::testing::Test {
 protected:
  // Closes the window at the end of each test, whatever state the test left it in.
  ~FrmOptimizeProgressTest() override { window_.close(); }

  // Finds a widget by its object name; a missing one fails the test with that name in the message.
  template <typename T>
  T* Child(const char* name) {
    T* child = window_.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
  }

  QString Caption(const char* label) { return Child<QLabel>(label)->text(); }
  QTreeView* List() { return Child<QTreeView>("lvwObjects"); }
  // Aims at the centre of the row's cell in column 1.
  QPoint RowCentre(int row) { return List()->visualRect(List()->model()->index(row, 1)).center(); }
  void ClickRow(int row) {
    QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, RowCentre(row));
  }
  void ReleaseRightButton(int row) {
    QTest::mouseRelease(List()->viewport(), Qt::RightButton, {}, RowCentre(row));
  }
  QMenu* Menu() { return Child<QMenu>("menuOptimizer"); }
  QAction* Item(const char* name) { return Child<QAction>(name); }

  void ShowWithRows(const std::vector<LinkObject>& rows) {
    for (const LinkObject& row : rows) window_.AddRow(row);
    window_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
  }

  RecordingPrompts prompts_;
  std::function<void(FrmOptimizeProgress&)> run_;
  // Declared after `prompts_` and `run_`, so both exist before the window is built; the lambda
  // reads `run_` only when the page runs, so an unset page does nothing.
  FrmOptimizeProgress window_{prompts_, [this](FrmOptimizeProgress& w) {
                                if (run_) run_(w);
                              }};
};

// The first click runs the page synchronously and exactly once, then relabels the button; the
// second click only closes the window and sends `closed`.
TEST_F(FrmOptimizeProgressTest, StartRunsThePageOnceThenTheButtonCloses) {
  int runs = 0;
  run_ = [&](FrmOptimizeProgress& w) {
    ++runs;
    EXPECT_EQ(&w, &window_);
    // A close asked for from inside the run is refused, so the window outlives the page that
    // writes into it.
    EXPECT_FALSE(w.close()) << "the window cannot close during its run";
  };
  QSignalSpy closed(&window_, &FrmOptimizeProgress::closed);
  window_.show();
  QPushButton* ok = Child<QPushButton>("cmdOK");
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

TEST_F(FrmOptimizeProgressTest, ClosingBeforeStartRunsNothing) {
  bool ran = false;
  run_ = [&](FrmOptimizeProgress&) { ran = true; };
  QSignalSpy closed(&window_, &FrmOptimizeProgress::closed);
  window_.show();
  // Escape before Start closes the window and sends `closed` once, and the page never runs.
  QTest::keyClick(&window_, Qt::Key_Escape);
  EXPECT_FALSE(window_.isVisible());
  EXPECT_EQ(closed.count(), 1);
  EXPECT_FALSE(ran);
}

// Runs ProcessPage for real on a page with a link to a missing file, an image that exists and a
// web link; Log.voz in the data folder is the log template.
TEST_F(FrmOptimizeProgressTest, ARealRunFillsTheListCountersAndBar) {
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
  run_ = [&](FrmOptimizeProgress& w) {
    RunServices services;
    services.application_folder = app.path();
    services.data_folder = data.path() + "/";
    services.view = &w;
    services.shell = &shell;
    ProcessPage(page, options, services);
  };
  window_.show();
  Child<QPushButton>("cmdOK")->click();

  // One error for the missing link, none for the image.
  EXPECT_EQ(Caption("lblProcObjs"), "2");  // web links are not counted
  EXPECT_EQ(Caption("lblWarns"), "0");
  EXPECT_EQ(Caption("lblErrs"), "1");
  const ResultsModel& rows = window_.Results();
  ASSERT_EQ(rows.rowCount(), 3);
  EXPECT_EQ(Name(rows.EntryAt(0)), "missing.htm");
  EXPECT_EQ(rows.EntryAt(0).kind, ObjectKind::kBrokenLink);
  EXPECT_EQ(Name(rows.EntryAt(1)), "pic.gif");
  EXPECT_EQ(Name(rows.EntryAt(2)), "http://example.com/");
  const QImage& bar = Child<ProgressBar>("Bar")->Image();
  // The rightmost pixel of the bar's top row holds the fill colour, so the bar was drawn to its
  // end.
  EXPECT_EQ(bar.pixel(bar.width() - 1, 0), qRgb(0, 0, 128));
  // No override cursor is left once the run is over.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// Tag "1" enables only the three repair items, "2" the repair items and Edit, "3" only Edit, and
// an empty tag none of them; Copy URL is enabled for every row, and Repair is always the default
// item.
TEST_F(FrmOptimizeProgressTest, MenuOffersWhatTheRowsTagAllows) {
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
    // Hides the menu so the next case opens it afresh.
    Menu()->hide();
  }
  EXPECT_TRUE(prompts_.messages.empty());
}

// A left release with no press before it does not make a current row, so the right button then
// shows the "select an item" message instead of the menu.
TEST_F(FrmOptimizeProgressTest, RightButtonBeforeAnyClickAsksForAnItem) {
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

// Double clicks on rows 0 and 1 (tags "1" and "2") send repairRequested; rows 2 and 3 send
// nothing. The menu items then send their signals with row 1, which brings Repair to three
// emissions in all.
TEST_F(FrmOptimizeProgressTest, CommandsReachTheirRow) {
  ShowWithRows({Row("a.htm", "1"), Row("b.htm", "2"), Row("c.htm", "3"),
                Row("http://example.com/", "", "-")});
  QSignalSpy auto_repair(&window_, &FrmOptimizeProgress::autoRepairRequested);
  QSignalSpy repair(&window_, &FrmOptimizeProgress::repairRequested);
  QSignalSpy replace_with(&window_, &FrmOptimizeProgress::replaceWithRequested);
  QSignalSpy edit(&window_, &FrmOptimizeProgress::editRequested);

  // Double clicks repair broken and repaired links only.
  for (int row = 0; row < 4; ++row) {
    ClickRow(row);
    QTest::mouseDClick(List()->viewport(), Qt::LeftButton, {}, RowCentre(row));
    QTest::mouseRelease(List()->viewport(), Qt::LeftButton, {}, RowCentre(row));
  }
  ASSERT_EQ(repair.count(), 2);
  EXPECT_EQ(repair[0][0].toInt(), 0);
  EXPECT_EQ(repair[1][0].toInt(), 1);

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
  Item("itemCopyURL")->trigger();
  // Copy URL puts the row's web address on the clipboard.
  EXPECT_EQ(QApplication::clipboard()->text(), "http://example.com/");
  Menu()->hide();
}

// Three rows with the same tag; the first click on the Name header sorts descending and moves
// a.htm from row 0 to row 2.
TEST_F(FrmOptimizeProgressTest, SortingKeepsTheCurrentRowWhichMarkRepairedChanges) {
  ShowWithRows({Row("a.htm", "1"), Row("b.htm", "1"), Row("c.htm", "1")});
  ClickRow(0);
  QHeaderView* header = List()->header();
  QTest::mouseClick(
      header->viewport(), Qt::LeftButton, {},
      QPoint(header->sectionViewportPosition(ResultsModel::kName) + 5, header->height() / 2));
  const ResultsModel& rows = window_.Results();
  EXPECT_EQ(rows.Direction(), Qt::DescendingOrder);
  // The current row follows its entry through the sort.
  ASSERT_EQ(window_.CurrentRow(), 2);
  EXPECT_EQ(Name(rows.EntryAt(2)), "a.htm");

  // MarkRepaired sets the size to 42 and the repaired-link icon, keeps the status and the tag, and
  // leaves the other rows as they were.
  window_.MarkRepaired(window_.CurrentRow(), 42);
  const ObjectTexts repaired = DisplayTexts(rows.EntryAt(2));
  EXPECT_EQ(repaired.size, "42");
  EXPECT_EQ(repaired.icon, RowIcon::kRepairedLink);
  EXPECT_EQ(repaired.status, "Broken link");
  EXPECT_EQ(repaired.tag, "1");
  EXPECT_EQ(DisplayTexts(rows.EntryAt(0)).size, "-");
}

}  // namespace
}  // namespace quorvel
