/*
 * Tests the four row commands end to end. The fixture builds a site, templates and a data folder
 * in temporary folders. It runs ProcessPage on index.htm to fill a real RunProgressWindow, then
 * attaches RepairCommands with recording prompts, shell and desktop. Each test emits the window's
 * signals directly and checks files on disk, the row's display texts and what the fakes recorded.
 * The run's tags decide which commands a row offers: 1 for the broken links, 3 for the existing
 * document and none for the picture.
 */
#include "gui/repair_commands.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <filesystem>
#include <string>
#include <vector>

#include "checker/object_display.h"
#include "checker/optimization_run.h"
#include "fakes.h"
#include "foundation/memory_settings_store.h"
#include "foundation/text_utils.h"
#include "gui/repair_dialog.h"
#include "gui/run_progress_window.h"
#include "recording_desktop.h"
#include "temp_folder.h"

namespace quorvel {
namespace {

using testing::RecordingDesktop;
using testing::RecordingPrompts;
using testing::RecordingShell;
using testing::TempFolder;

// Keeps only the patterns of the file filters, so the test compares them without their labels.
std::vector<std::string> Patterns(const std::vector<FileFilter>& filters) {
  std::vector<std::string> patterns;
  for (const FileFilter& filter : filters) patterns.push_back(filter.pattern);
  return patterns;
}

class RepairCommandsTest : public ::testing::Test {
 protected:
  // Two templates, base and news, each a .voz body with a .dat description the dialog shows.
  RepairCommandsTest() {
    templates_.Write("base/base.voz", "<p>made</p>\r\n");
    templates_.Write("base/base.dat", "@Description:Plain page\r\n");
    templates_.Write("news/news.voz", "<p>news</p>\r\n");
    templates_.Write("news/news.dat", "@Description:News item\r\n");
    data_.Write("Log.voz", "<html>#%LogCore%#</html>\r\n");
    site_.Write("web/pic.gif", "GIF89a");
    site_.Write("web/Docs/Intro.htm", "<p>intro</p>\r\n");
    // The references cover each case the tests need: a missing nested page, a missing page with a
    // fragment, a path climbing above web/, an existing document, an existing picture and an
    // external web link.
    page_ = site_.Write("web/index.htm",
                        "<a href=\"sub/dir/page.htm\">a</a>\r\n"
                        "<a href=\"gone.htm#part\">b</a>\r\n"
                        "<a href=\"a/../../out.htm\">c</a>\r\n"
                        "<a href=\"Docs/Intro.htm\">d</a>\r\n"
                        "<img src=\"pic.gif\">\r\n"
                        "<a href=\"http://example.com/\">e</a>\r\n");

    RunOptions options;
    options.log_folder = logs_.path();
    options.log_file = LogFileFor(logs_.path(), false);
    RunServices services;
    services.data_folder = data_.path() + "/";
    services.view = &window_;
    services.shell = &shell_;
    // The run fills window_ with the rows every test acts on.
    ProcessPage(page_, options, services);

    // The window becomes the parent and owns the commands, so this raw pointer is never deleted
    // here.
    commands_ =
        new RepairCommands(window_, FolderOf(page_), TemplateStore(templates_.path(), data_.path()),
                           settings_, prompts_, desktop_, shell_, editor_);
  }
  ~RepairCommandsTest() override { window_.close(); }

  // Finds a row by its link text, not its number, adding a test failure and returning -1 when none
  // matches.
  int RowOf(const std::string& link) const {
    const ResultsModel& rows = window_.Results();
    for (int row = 0; row < rows.rowCount(); ++row) {
      if (rows.EntryAt(row).link == link) return row;
    }
    ADD_FAILURE() << "no row for " << link;
    return -1;
  }
  const LinkObject& Entry(const std::string& link) const {
    return window_.Results().EntryAt(RowOf(link));
  }
  // A repaired row shows the repaired icon, the written document's byte size and the Repaired link
  // status, and keeps tag 1.
  void ExpectMarkedRepaired(const std::string& link, std::size_t size) const {
    const ObjectTexts entry = DisplayTexts(Entry(link));
    EXPECT_EQ(entry.icon, RowIcon::kRepairedLink) << link;
    EXPECT_EQ(entry.size, std::to_string(size)) << link;
    EXPECT_EQ(entry.status, "Repaired link") << link;
    EXPECT_EQ(entry.tag, "1") << link;
  }
  // Exactly one critical message must appear, its first line naming the link and a non-empty
  // reason following.
  void ExpectOnlyFailure(const std::string& link) const {
    ASSERT_EQ(prompts_.messages.size(), 1u) << link;
    EXPECT_EQ(prompts_.messages[0].icon, MessageIcon::kCritical);
    EXPECT_EQ(prompts_.messages[0].title, "Quorvel 98");
    // The reason follows on the next line.
    const std::string lead = "Unable to repair " + link + "\r\n";
    EXPECT_TRUE(prompts_.messages[0].text.starts_with(lead)) << prompts_.messages[0].text;
    EXPECT_GT(prompts_.messages[0].text.size(), lead.size());
  }

  TempFolder site_, templates_, data_, logs_, app_;
  MemorySettingsStore settings_;
  RecordingPrompts prompts_;
  RecordingShell shell_;
  RecordingDesktop desktop_;
  std::string editor_ = "myeditor";
  // Declared after prompts_, so it is built after the prompts it holds by reference and destroyed
  // before them.
  RunProgressWindow window_{prompts_, {}};
  std::string page_;
  RepairCommands* commands_ = nullptr;
};

// The run alone must repair, report and open nothing; the tags it leaves set the ground for every
// later test.
TEST_F(RepairCommandsTest, TheRunLeavesBrokenLinksToRepair) {
  EXPECT_EQ(TagOf(Entry("sub/dir/page.htm")), "1");
  EXPECT_EQ(TagOf(Entry("gone.htm#part")), "1");
  EXPECT_EQ(TagOf(Entry("a/../../out.htm")), "1");
  EXPECT_EQ(TagOf(Entry("Docs/Intro.htm")), "3");
  EXPECT_EQ(TagOf(Entry("pic.gif")), "");
  EXPECT_TRUE(prompts_.messages.empty());
  EXPECT_TRUE(shell_.opened.empty());
}

TEST_F(RepairCommandsTest, AutoRepairWritesWhereTheRunLookedAndMarksTheRow) {
  // The rules see the link lower-cased, as the run's own repair does.
  EXPECT_TRUE(settings_.SaveSetting("AutoRepair", "gone.htm", "news"));
  struct Case {
    const char* link;
    const char* document;
    const char* contents;
  };
  // Each written document is the template body plus one more CRLF: base's 13-byte
  // "<p>made</p>\r\n" becomes 15 bytes. The fragment is dropped, so gone.htm#part writes
  // web/gone.htm, with news chosen by the rule above.
  const Case cases[] = {
      {"sub/dir/page.htm", "web/sub/dir/page.htm", "<p>made</p>\r\n\r\n"},
      {"gone.htm#part", "web/gone.htm", "<p>news</p>\r\n\r\n"},
  };
  for (const Case& c : cases) {
    // Both objects live on this thread, so the slot runs during emit and the file can be read
    // straight after.
    emit window_.autoRepairRequested(RowOf(c.link));
    EXPECT_EQ(site_.Read(c.document), c.contents);
    ExpectMarkedRepaired(c.link, std::string(c.contents).size());
  }
  EXPECT_TRUE(prompts_.messages.empty());
}

TEST_F(RepairCommandsTest, FailedAutoRepairNamesTheLinkAndLeavesTheRow) {
  struct Case {
    const char* link;
    const char* rule;  // criteria sending the link to a template that does not exist
  };
  // The first link leaves the site and fails without any rule; a rule sends the second to a
  // template named nosuch that is not there.
  const Case cases[] = {{"a/../../out.htm", nullptr}, {"sub/dir/page.htm", "page"}};
  for (const Case& c : cases) {
    prompts_.messages.clear();
    if (c.rule != nullptr) {
      EXPECT_TRUE(settings_.SaveSetting("AutoRepair", c.rule, "nosuch"));
    }
    const LinkObject before = Entry(c.link);
    emit window_.autoRepairRequested(RowOf(c.link));
    ExpectOnlyFailure(c.link);
    // The whole row must compare equal to its earlier copy, not just its tag.
    EXPECT_EQ(Entry(c.link), before);
  }
  // Neither the escaped target at the site root nor the nested page may have been written.
  EXPECT_EQ(site_.Read("out.htm"), "<missing>");
  EXPECT_EQ(site_.Read("web/sub/dir/page.htm"), "<missing>");
}

TEST_F(RepairCommandsTest, RepairDialogActsOnTheRowsLinkAndMarksItWhenItRepaired) {
  std::vector<std::string> shown;
  bool press_repair = true;
  // The runner stands in for exec: it records the shown link, picks news and presses Repair or
  // Cancel by the flag.
  commands_->SetDialogRunner([&](RepairDialog& dialog) {
    shown.push_back(dialog.brokenLinkLabel()->text().toStdString());
    EXPECT_EQ(dialog.parentWidget(), &window_);
    QComboBox* list = dialog.templatesCombo();
    list->setCurrentIndex(list->findText(QStringLiteral("news")));
    (press_repair ? dialog.repairButton() : dialog.cancelButton())->click();
  });

  emit window_.repairRequested(RowOf("sub/dir/page.htm"));
  EXPECT_EQ(site_.Read("web/sub/dir/page.htm"), "<p>news</p>\r\n\r\n");
  // 15 bytes: news's 13-byte body plus the added CRLF.
  ExpectMarkedRepaired("sub/dir/page.htm", 15);

  press_repair = false;
  const LinkObject before = Entry("gone.htm#part");
  emit window_.repairRequested(RowOf("gone.htm#part"));
  // Cancel leaves both the row and the disk as they were.
  EXPECT_EQ(Entry("gone.htm#part"), before);
  EXPECT_EQ(site_.Read("web/gone.htm"), "<missing>");

  EXPECT_EQ(shown, (std::vector<std::string>{"sub/dir/page.htm", "gone.htm#part"}));
  EXPECT_TRUE(prompts_.messages.empty());
}

TEST_F(RepairCommandsTest, RepairDialogIsModalOverTheResults) {
  window_.show();
  bool answered = false;
  // The timer fires inside the dialog's modal loop, which proves the default runner blocks with
  // the dialog as the active modal widget.
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<RepairDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    answered = true;
    dialog->repairButton()->click();
  });
  emit window_.repairRequested(RowOf("sub/dir/page.htm"));

  EXPECT_TRUE(answered);
  // No modal widget remains after the click, so the dialog closed.
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  ExpectMarkedRepaired("sub/dir/page.htm", 15);
}

TEST_F(RepairCommandsTest, ReplaceWithCopiesTheChosenFileAndAddsOneLineEnd) {
  // A text ending in CRLF, one without a line end and an empty file each get exactly one CRLF
  // added, so the size grows by 2.
  const char* const texts[] = {"<p>copy</p>\r\n", "no line end", ""};
  for (const char* text : texts) {
    desktop_.chosen_files = {app_.Write("chosen.htm", text)};
    emit window_.replaceWithRequested(RowOf("sub/dir/page.htm"));
    EXPECT_EQ(site_.Read("web/sub/dir/page.htm"), std::string(text) + "\r\n");
    ExpectMarkedRepaired("sub/dir/page.htm", std::string(text).size() + 2);
  }
  ASSERT_FALSE(desktop_.file_dialogs.empty());
  EXPECT_EQ(desktop_.file_dialogs.front().owner, &window_);
  // The dialog starts where the row's document belongs: in the site.
  EXPECT_EQ(desktop_.file_dialogs.front().initial_folder, FolderOf(page_));
  // PageFilters' patterns, in this order, reach the file dialog.
  EXPECT_EQ(Patterns(desktop_.file_dialogs.back().filters),
            (std::vector<std::string>{"*.htm;*.html", "*.htx;*.asp", "*.txt", "*.htt", "*.*"}));
  EXPECT_TRUE(prompts_.messages.empty());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(RepairCommandsTest, ReplaceWithChangesNothingWithoutAFileOrAPlaceToWrite) {
  struct Case {
    const char* link;
    const char* choice;  // relative to the application folder; empty: cancelled
    bool blocked;        // a folder stands where the document would go
    bool fails;
    bool asks;
  };
  // A folder made at web/gone.htm makes the write fail after the user chose a file; the
  // out-of-site link fails before any dialog opens.
  const Case cases[] = {
      {"sub/dir/page.htm", "", false, false, true},
      {"sub/dir/page.htm", "none.htm", false, false, true},
      {"gone.htm#part", "chosen.htm", true, true, true},
      {"a/../../out.htm", "chosen.htm", false, true, false},
  };
  app_.Write("chosen.htm", "text");
  for (const Case& c : cases) {
    prompts_.messages.clear();
    desktop_.file_dialogs.clear();
    desktop_.chosen_files.clear();
    // none.htm is never written, so the chosen path names a file that does not exist.
    if (*c.choice != '\0') desktop_.chosen_files.push_back(app_ / c.choice);
    if (c.blocked) std::filesystem::create_directories(site_ / "web/gone.htm");
    const LinkObject before = Entry(c.link);
    emit window_.replaceWithRequested(RowOf(c.link));

    EXPECT_EQ(Entry(c.link), before) << c.link;
    EXPECT_EQ(desktop_.file_dialogs.size(), c.asks ? 1u : 0u) << c.link;
    if (c.fails) {
      ExpectOnlyFailure(c.link);
    } else {
      EXPECT_TRUE(prompts_.messages.empty()) << c.link;
    }
  }
  EXPECT_EQ(site_.Read("web/sub/dir/page.htm"), "<missing>");
  EXPECT_EQ(site_.Read("out.htm"), "<missing>");
  // The busy cursor must be gone even after a failed copy.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// Links in the site that lead out of it take neither command with them.
TEST_F(RepairCommandsTest, RepairsNeverWriteThroughLinksOutOfTheSite) {
  TempFolder outside;
  // Symlinks make web/sub and web/gone.htm resolve to a folder outside the site while their paths
  // still lie inside it.
  ASSERT_EQ(::symlink(outside.path().c_str(), (site_ / "web/sub").c_str()), 0);
  ASSERT_EQ(::symlink((outside / "gone.htm").c_str(), (site_ / "web/gone.htm").c_str()), 0);
  const std::string chosen = app_.Write("chosen.htm", "text");
  for (const char* link : {"sub/dir/page.htm", "gone.htm#part"}) {
    for (const bool replace : {false, true}) {
      prompts_.messages.clear();
      desktop_.chosen_files = {chosen};
      const LinkObject before = Entry(link);
      if (replace) {
        emit window_.replaceWithRequested(RowOf(link));
      } else {
        emit window_.autoRepairRequested(RowOf(link));
      }
      ExpectOnlyFailure(link);
      EXPECT_EQ(Entry(link), before) << link;
    }
  }
  // Nothing may have been written through either link.
  EXPECT_TRUE(std::filesystem::is_empty(outside.path()));
}

TEST_F(RepairCommandsTest, EditOpensTheDocumentInTheTemplateEditor) {
  site_.Write("web/fixed.htm", "<p>fixed</p>\r\n");
  // Adds a row for fixed.htm by hand, as the run never met that document.
  window_.AddRow(testing::TaggedRow("fixed.htm", "2", "-", site_ / "web/"));

  emit window_.editRequested(RowOf("Docs/Intro.htm"));
  editor_ = "othereditor";  // a program set meanwhile counts at once
  emit window_.editRequested(RowOf("fixed.htm"));

  ASSERT_EQ(shell_.opened.size(), 2u);
  // The run found the document without regard to case; the editor gets its real name.
  EXPECT_EQ(shell_.opened[0].program, "myeditor");
  EXPECT_EQ(shell_.opened[0].argument, site_ / "web/Docs/Intro.htm");
  // The working folder is the document's own folder, with a trailing slash.
  EXPECT_EQ(shell_.opened[0].working_folder, site_ / "web/Docs/");
  EXPECT_EQ(shell_.opened[1].program, "othereditor");
  EXPECT_EQ(shell_.opened[1].argument, site_ / "web/fixed.htm");
  EXPECT_EQ(shell_.opened[1].working_folder, site_ / "web/");
  EXPECT_TRUE(prompts_.messages.empty());

  // A document gone since the run is reported, not handed to the editor.
  std::filesystem::remove(site_ / "web/fixed.htm");
  emit window_.editRequested(RowOf("fixed.htm"));
  // The count stays at two: the shell was not called for the missing document.
  EXPECT_EQ(shell_.opened.size(), 2u);
  ASSERT_EQ(prompts_.messages.size(), 1u);
  EXPECT_EQ(prompts_.messages[0].text, "Unable to open fixed.htm\r\ncannot open " +
                                           site_ / "web/fixed.htm" + ": it does not exist");
}

TEST_F(RepairCommandsTest, RowsWhoseTagDoesNotOfferTheCommandAreLeftAlone) {
  int dialogs = 0;
  commands_->SetDialogRunner([&](RepairDialog& dialog) {
    ++dialogs;
    dialog.repairButton()->click();
  });
  desktop_.chosen_files = {app_.Write("chosen.htm", "text")};
  std::vector<LinkObject> before;
  for (int row = 0; row < window_.Results().rowCount(); ++row) {
    before.push_back(window_.Results().EntryAt(row));
  }

  // These rows' tags offer no repair: the existing document, the picture and the external link.
  for (const char* link : {"Docs/Intro.htm", "pic.gif", "http://example.com/"}) {
    const int row = RowOf(link);
    emit window_.autoRepairRequested(row);
    emit window_.repairRequested(row);
    emit window_.replaceWithRequested(row);
  }
  // Edit is refused for a broken link as well as for the picture and the external link.
  for (const char* link : {"sub/dir/page.htm", "pic.gif", "http://example.com/"}) {
    emit window_.editRequested(RowOf(link));
  }
  // Out-of-range rows must stop at TakeRow's bounds check.
  for (const int row : {-1, 99}) {
    emit window_.autoRepairRequested(row);
    emit window_.repairRequested(row);
    emit window_.replaceWithRequested(row);
    emit window_.editRequested(row);
  }

  for (int row = 0; row < window_.Results().rowCount(); ++row) {
    EXPECT_EQ(window_.Results().EntryAt(row), before[static_cast<std::size_t>(row)]) << row;
  }
  EXPECT_EQ(site_.Read("web/Docs/Intro.htm"), "<p>intro</p>\r\n");
  EXPECT_EQ(site_.Read("web/pic.gif"), "GIF89a");
  // No row offering nothing may reach the dialog, the file dialog, the shell or a message.
  EXPECT_EQ(dialogs, 0);
  EXPECT_TRUE(desktop_.file_dialogs.empty());
  EXPECT_TRUE(shell_.opened.empty());
  EXPECT_TRUE(prompts_.messages.empty());
}

}  // namespace
}  // namespace quorvel
