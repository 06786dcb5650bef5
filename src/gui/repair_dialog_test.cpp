/*
 * Checks RepairDialog against a temporary folder holding three templates and one page, and drives
 * it only through the widgets it exposes. The fixture's Open builds the repairer the dialog calls.
 * It resolves the link against the page once, refuses targets that are not files, and otherwise
 * calls AutoRepair with the page's folder. The tests cover the listed templates and their
 * descriptions, a clean layout for several fonts and link lengths, and Suggest following the
 * AutoRepair setting. They also check that a successful repair writes the document and closes the
 * dialog, while a failed one reports and stays open.
 */
#include "gui/repair_dialog.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <memory>
#include <string>
#include <vector>

#include "checker/link_target.h"
#include "fakes.h"
#include "foundation/memory_settings_store.h"
#include "foundation/text_utils.h"
#include "gui/layout_expectations.h"
#include "temp_folder.h"
#include "templates/auto_repair.h"

namespace quorvel {
namespace {

using testing::RecordingPrompts;
using testing::TempFolder;

// Every test gets a fresh temporary folder, so documents written by one repair cannot affect
// another test.
class RepairDialogTest : public ::testing::Test {
 protected:
  // The .voz file of each template is what a repair writes into the new document, and the
  // @Description line of its .dat file is what the dialog shows. base and news have both files.
  RepairDialogTest() {
    root_.Write("Templates/base/base.voz", "<p>base</p>\r\n");
    root_.Write("Templates/base/base.dat", "@Description:Plain page\r\n");
    root_.Write("Templates/news/news.voz", "<p>news</p>\r\n");
    root_.Write("Templates/news/news.dat", "@Description:News item\r\n");
    // Listed, but its data index is missing, so every repair with it fails.
    root_.Write("Templates/broken/broken.voz", "<p>broken</p>\r\n");
    // page_ keeps the path Write returns. Links are resolved against it, and repaired documents
    // land under its folder, so "sub/dir/page.htm" becomes site/web/sub/dir/page.htm.
    page_ = root_.Write("site/web/index.htm", "<html></html>");
  }

  /// The dialog for a link of the page, as the results window opens it.
  std::unique_ptr<RepairDialog> Open(const std::string& link, const SettingsStore& settings,
                                     UserPrompts& prompts) {
    // Resolved once, outside the repairer; the lambda captures the result by value, so every press
    // of Repair in one dialog sees the same target.
    const LinkTarget target = ResolveLocalLink(link, {page_, ""});
    return std::make_unique<RepairDialog>(
        store_, settings, prompts, link, [this, link, target, &prompts](const std::string& name) {
          // A link such as "sub/" does not resolve to a file, so no template is tried. The
          // failed-repair test matches this error text after "Unable to repair sub/" and a CRLF.
          if (target.kind != TargetKind::kFile) {
            return Status(Error{"cannot repair " + link, "it names a folder or the page itself"});
          }
          // Any error AutoRepair returns, such as a template without a data index or a write that
          // fails, reaches the dialog unchanged as the Status.
          return AutoRepair(store_, prompts, link, name, target.path, FolderOf(page_));
        });
  }

  // The current text is what the user sees as chosen; Suggest is judged by it.
  QString Selected(const RepairDialog& dialog) { return dialog.templatesCombo()->currentText(); }
  void Select(const RepairDialog& dialog, const char* name) {
    QComboBox* list = dialog.templatesCombo();
    // findText gives -1 for a name the store does not list, which leaves nothing selected. The
    // ASSERT then records a fatal failure and leaves this helper, rather than letting the test go
    // on with the wrong template.
    list->setCurrentIndex(list->findText(QString::fromLatin1(name)));
    ASSERT_EQ(list->currentText(), QString::fromLatin1(name));
  }

  TempFolder root_;
  // Declared after root_, so the folder exists before the store is built from paths below it.
  TemplateStore store_{root_ / "Templates", root_ / "Data"};
  MemorySettingsStore settings_;
  RecordingPrompts prompts_;
  std::string page_;
};

// The combo must mirror TemplateStore::List item for item, start at index 0, and show that
// template's description.
TEST_F(RepairDialogTest, ListsTheTemplatesAndDescribesTheSelectedOne) {
  const auto open = Open("sub/dir/page.htm", settings_, prompts_);
  RepairDialog& dialog = *open;
  EXPECT_EQ(dialog.windowTitle(), "Select a template...");
  EXPECT_EQ(dialog.brokenLinkLabel()->text(), "sub/dir/page.htm");
  EXPECT_TRUE(dialog.brokenLinkLabel()->font().bold());

  // The expected order comes from the store itself, so this test does not fix how templates are
  // ordered, only that the dialog keeps it.
  const std::vector<std::string> names = store_.List().value();
  ASSERT_EQ(dialog.templatesCombo()->count(), static_cast<int>(names.size()));
  for (std::size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(dialog.templatesCombo()->itemText(static_cast<int>(i)).toStdString(), names[i]);
  }
  EXPECT_EQ(dialog.templatesCombo()->currentIndex(), 0);
  EXPECT_EQ(dialog.templateDescriptionLabel()->text().toStdString(), store_.Description(names[0]));

  Select(dialog, "news");
  EXPECT_EQ(dialog.templateDescriptionLabel()->text(), "News item");
  Select(dialog, "broken");
  // broken has no .dat file, so its description is empty rather than kept from the previous
  // choice.
  EXPECT_EQ(dialog.templateDescriptionLabel()->text(), "");
  Select(dialog, "base");
  EXPECT_EQ(dialog.templateDescriptionLabel()->text(), "Plain page");
}

// The long description needs word wrap at any of the desktop fonts tried. The longest link must
// still show whole in its bold label.
TEST_F(RepairDialogTest, EveryControlFitsInsideTheDialogWhateverTheLink) {
  root_.Write("Templates/long/long.dat",
              "@Description:A product sheet with a picture, a price table, the order form and "
              "the shop's footer\r\n");
  // Three runs: a short link at the first and at the last desktop font, then a long nested link at
  // the last font.
  for (const auto& [link, font] : {
           std::pair<std::string, QFont>{"new.htm", testing::DesktopFonts().front()},
           {"new.htm", testing::DesktopFonts().back()},
           {"a/rather/long/path/that/goes/on/and/on/into/folders/below/the/page.htm",
            testing::DesktopFonts().back()},
       }) {
    const testing::AppFont desktop_font(font);
    const auto open = Open(link, settings_, prompts_);
    RepairDialog& dialog = *open;
    Select(dialog, "long");
    testing::ExpectLaidOutCleanly(dialog, link + " " + std::to_string(font.pointSize()) + " pt");
    // The label must not be squeezed below its size hint, or the link would be cut off.
    EXPECT_GE(dialog.brokenLinkLabel()->width(), dialog.brokenLinkLabel()->sizeHint().width());

    // The description is drawn whole inside its box, as the label lays it out.
    const QLabel* description = dialog.templateDescriptionLabel();
    // The label's text area is its contents rect shrunk by its margin on every side.
    const QRect room =
        description->contentsRect().adjusted(description->margin(), description->margin(),
                                             -description->margin(), -description->margin());
    // A 10000-pixel height leaves the text free to take as many lines as wrapping to the room's
    // width needs. If it wraps to three lines, needed.height() is about three line spacings, and
    // room must be at least that tall.
    const QRect needed = description->fontMetrics().boundingRect(
        QRect(0, 0, room.width(), 10000), description->wordWrap() ? Qt::TextWordWrap : 0,
        description->text());
    EXPECT_LE(needed.width(), room.width()) << link;
    EXPECT_LE(needed.height(), room.height()) << link;
  }
}

// In the first three cases before and after differ, so a click that did nothing would fail. In the
// last case the rule names a template the store does not list, so the choice stays at "news".
TEST_F(RepairDialogTest, SuggestSelectsTheRuleTemplateWhenItIsListed) {
  struct Case {
    const char* criteria;  // nullptr: no rule at all
    const char* rule_template;
    const char* link;
    const char* before;
    const char* after;
  };
  const Case cases[] = {
      {nullptr, nullptr, "new.htm", "news", "base"},
      {"news", "news", "news/today.htm", "base", "news"},
      // The rules see the link as written, anchor included.
      {"part", "news", "page.htm#part", "base", "news"},
      {"gone", "nosuch", "gone/x.htm", "news", "news"},
  };
  for (const Case& c : cases) {
    // Fresh settings for each case, so a rule saved in one case cannot steer the next.
    MemorySettingsStore settings;
    if (c.criteria != nullptr) {
      EXPECT_TRUE(settings.SaveSetting("AutoRepair", c.criteria, c.rule_template));
    }
    const auto open = Open(c.link, settings, prompts_);
    RepairDialog& dialog = *open;
    Select(dialog, c.before);
    dialog.suggestButton()->click();
    EXPECT_EQ(Selected(dialog), c.after) << c.link;
  }
}

TEST_F(RepairDialogTest, RepairWritesTheDocumentFromTheChosenTemplateAndCloses) {
  const auto open = Open("sub/dir/page.htm", settings_, prompts_);
  RepairDialog& dialog = *open;
  // Shown first, so isVisible() after the click proves the dialog closed itself.
  dialog.show();
  Select(dialog, "news");
  dialog.repairButton()->click();

  // The news body followed by one more CRLF: the document is made from the chosen template, not
  // from the first one listed.
  EXPECT_EQ(root_.Read("site/web/sub/dir/page.htm"), "<p>news</p>\r\n\r\n");
  EXPECT_TRUE(dialog.Repaired());
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_FALSE(dialog.isVisible());
  // A successful repair shows no message at all.
  EXPECT_TRUE(prompts_.messages.empty());
}

TEST_F(RepairDialogTest, FailedRepairNamesTheLinkAndStaysOpenForAnotherChoice) {
  struct Case {
    const char* link;
    const char* chosen;
    const char* reason;
  };
  const Case cases[] = {
      {"sub/new.htm", "broken", "cannot read the data index "},
      {"a/../../out.htm", "base", "cannot write "},  // would land beside the page's folder
      {"sub/", "base", "cannot repair sub/: it names a folder"},  // no document to make
  };
  for (const Case& c : cases) {
    // Prompts for each case alone, so the size check below counts only this case's message.
    RecordingPrompts prompts;
    const auto open = Open(c.link, settings_, prompts);
    RepairDialog& dialog = *open;
    dialog.show();
    Select(dialog, c.chosen);
    dialog.repairButton()->click();

    // Exactly one critical message: the error is reported once and not repeated by the dialog.
    ASSERT_EQ(prompts.messages.size(), 1u) << c.link;
    EXPECT_EQ(prompts.messages[0].icon, MessageIcon::kCritical);
    EXPECT_EQ(prompts.messages[0].title, "Quorvel 98");
    EXPECT_TRUE(prompts.messages[0].text.starts_with(std::string("Unable to repair ") + c.link +
                                                     "\r\n" + c.reason))
        << prompts.messages[0].text;
    // The dialog stays open after a failure, so another template can be tried.
    EXPECT_TRUE(dialog.isVisible()) << c.link;
    EXPECT_FALSE(dialog.Repaired());

    // Cancel after a failed repair rejects the dialog, and Repaired() stays false.
    dialog.cancelButton()->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
  }
  // Read returns "<missing>" for an absent file, so no failed case may leave a document behind.
  EXPECT_EQ(root_.Read("site/web/sub/new.htm"), "<missing>");
  EXPECT_EQ(root_.Read("site/out.htm"), "<missing>");
}

}  // namespace
}  // namespace quorvel
