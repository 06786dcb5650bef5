/*
 * Drives TemplateWizard against a temporary folder that holds one template folder, "news", a plain
 * file "note" and a page. The fake creator records each request and returns `answer_`. The tests
 * walk the steps by clicks and by Enter, and check the layout in each desktop font. They also
 * cover Browse's results, every reason Create refuses, and the success and failure paths.
 */
#include "gui/template_wizard.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "fakes.h"
#include "foundation/memory_settings_store.h"
#include "gui/layout_expectations.h"
#include "gui/progress_bar.h"
#include "recording_desktop.h"
#include "resources/strings.h"
#include "temp_folder.h"

namespace quorvel {
namespace {

using testing::NamesIn;
using testing::RecordingDesktop;
using testing::RecordingPrompts;
using testing::TempFolder;

// Filters are reduced to their descriptions, so two lists compare by those alone.
std::vector<std::string> Descriptions(const std::vector<FileFilter>& filters) {
  std::vector<std::string> descriptions;
  for (const FileFilter& filter : filters) descriptions.push_back(filter.description);
  return descriptions;
}

class TemplateWizardTest : public ::testing::Test {
 protected:
  TemplateWizardTest() {
    // "news" holds a news.dat file, while "note" is a plain file that still takes its name.
    temp_.Write("Templates/news/news.dat", "@Description:News\r\n");
    temp_.Write("Templates/note", "a file, not a template");
    page_ = temp_.Write("site/index.htm", "<html>\r\n</html>\r\n");
  }
  // Closing the wizard keeps any window from outliving the test.
  ~TemplateWizardTest() override { wizard_.close(); }

  std::string TemplatesFolder() const { return temp_ / "Templates"; }

  TempFolder temp_;
  std::string page_;
  MemorySettingsStore settings_;
  RecordingPrompts prompts_;
  RecordingDesktop desktop_;
  // Members are built in declaration order, so the folder, stores and creator all exist before
  // `wizard_`, which is declared last, takes references to them.
  TemplateStore templates_{temp_ / "Templates", temp_ / "Data"};
  /// What the wizard asked its creator for; the creator answers `answer`.
  std::vector<NewTemplate> requests_;
  Status answer_;
  // The creator reads `answer_` at call time, so a test can set the answer after the wizard is
  // built.
  TemplateWizard::Creator create_ = [this](const NewTemplate& request) {
    requests_.push_back(request);
    return answer_;
  };
  // The pages folder given here is what the Browse test expects as the dialog's initial folder.
  TemplateWizard wizard_{settings_, templates_, prompts_, desktop_, "/opt/quorvel", create_};
};

// As a wizard of the desktop does: Cancel on every step, Create in Next's
// place on the last as the default button, and the focus where typing goes.
TEST_F(TemplateWizardTest, NextAndBackWalkTheStepsWithoutTestingTheInputs) {
  // One row per action, giving the step reached, whether Back is enabled, which of Next or Create
  // is the visible default button, and where the focus is.
  struct State {
    const char* action;
    int step;
    bool back_enabled;
    QPushButton* default_button;
    QWidget* focused;
  };
  QPushButton* next = wizard_.nextButton();
  QPushButton* create = wizard_.createButton();
  // The walk goes forward to the end, back to the start and forward again, so each transition is
  // checked in both directions.
  const State walk[] = {
      {"open", 1, false, next, wizard_.templateNameEdit()},
      {"next", 2, true, next, wizard_.webPageEdit()},
      {"next", 3, true, create, create},
      {"back", 2, true, next, wizard_.webPageEdit()},
      {"back", 1, false, next, wizard_.templateNameEdit()},
      {"next", 2, true, next, wizard_.webPageEdit()},
      {"next", 3, true, create, create},
  };
  wizard_.show();
  wizard_.activateWindow();
  // The window must be active before focusWidget means anything.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&wizard_));
  for (const State& s : walk) {
    // Actions are compared as strings because `action` is a char pointer; "open" clicks nothing.
    if (s.action == std::string("next")) next->click();
    if (s.action == std::string("back")) wizard_.backButton()->click();
    EXPECT_EQ(wizard_.Step(), s.step) << s.action;
    EXPECT_EQ(wizard_.steps()->currentIndex(), s.step - 1) << s.action;
    EXPECT_EQ(wizard_.backButton()->isEnabled(), s.back_enabled) << s.action << s.step;
    EXPECT_EQ(next->isVisible(), s.default_button == next) << s.step;
    EXPECT_EQ(create->isVisible(), s.default_button == create) << s.step;
    EXPECT_TRUE(s.default_button->isDefault()) << s.step;
    EXPECT_TRUE(wizard_.cancelButton()->isVisible()) << s.step;
    EXPECT_EQ(QApplication::focusWidget(), s.focused) << s.action << s.step;
  }
  // Create stands where Next stood.
  wizard_.backButton()->click();
  // Next is measured on step 2, then Next moves to step 3. The shared minimum width and ShowStep's
  // immediate layout pass are what keep Create's geometry equal to Next's.
  const QRect next_place = next->geometry();
  next->click();
  EXPECT_EQ(create->geometry(), next_place);

  // Cancel on the last step makes nothing either.
  wizard_.templateNameEdit()->setText(QStringLiteral("fresh"));
  // Valid inputs show that Cancel discards even a request that Create would accept.
  wizard_.webPageEdit()->setText(QString::fromStdString(page_));
  wizard_.cancelButton()->click();
  EXPECT_FALSE(wizard_.isVisible());
  EXPECT_EQ(wizard_.result(), QDialog::Rejected);
  EXPECT_TRUE(requests_.empty());
  // The folder still holds only its two entries.
  EXPECT_EQ(NamesIn(TemplatesFolder()), (std::vector<std::string>{"news", "note"}));
}

TEST_F(TemplateWizardTest, EnterGoesOnAndOnTheLastStepCreates) {
  wizard_.show();
  wizard_.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&wizard_));
  wizard_.templateNameEdit()->setText(QStringLiteral("product"));
  // Return in a line edit presses the dialog's default button, which is Next here.
  QTest::keyClick(wizard_.templateNameEdit(), Qt::Key_Return);
  EXPECT_EQ(wizard_.Step(), 2);
  wizard_.webPageEdit()->setText(QString::fromStdString(page_));
  QTest::keyClick(wizard_.webPageEdit(), Qt::Key_Return);
  EXPECT_EQ(wizard_.Step(), 3);
  // On step 3 the focus is on Create, which is also the default button.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  ASSERT_EQ(requests_.size(), 1u);
  EXPECT_EQ(requests_[0].name, "product");
  EXPECT_FALSE(wizard_.isVisible());
}

TEST_F(TemplateWizardTest, EveryStepIsLaidOutCleanlyInTheDesktopFonts) {
  for (const QFont& font : testing::DesktopFonts()) {
    // A fresh wizard is built under each font, since the fonts are derived while the wizard is
    // built.
    const testing::AppFont desktop_font(font);
    TemplateWizard wizard(settings_, templates_, prompts_, desktop_, "/opt/quorvel", create_);
    wizard.show();
    const std::string size = std::to_string(font.pointSize()) + " pt";
    testing::ExpectLaidOutCleanly(wizard, "wizard " + size,
                                  {{"backButton", "nextButton"}, {"backButton", "createButton"}});
    for (int step = 0; step < wizard.steps()->count(); ++step) {
      // Only the current panel of a stack is shown, so each step is checked on its own.
      wizard.steps()->setCurrentIndex(step);
      testing::ExpectLaidOutCleanly(*wizard.steps()->currentWidget(),
                                    "step " + std::to_string(step + 1) + " " + size);
    }
    wizard.close();
  }
}

TEST_F(TemplateWizardTest, BrowseFillsThePageFieldAndACancelEmptiesIt) {
  // With one file offered, the second Browse gets the empty answer that a cancel gives.
  desktop_.chosen_files = {"/home/me/site/page.htm"};
  wizard_.nextButton()->click();
  wizard_.browseButton()->click();
  EXPECT_EQ(wizard_.webPageEdit()->text(), QStringLiteral("/home/me/site/page.htm"));
  wizard_.browseButton()->click();
  EXPECT_EQ(wizard_.webPageEdit()->text(), QString());

  ASSERT_EQ(desktop_.file_dialogs.size(), 2u);
  EXPECT_EQ(Descriptions(desktop_.file_dialogs[0].filters), Descriptions(PageFilters()));
  EXPECT_EQ(desktop_.file_dialogs[0].initial_folder, "/opt/quorvel");
}

TEST_F(TemplateWizardTest, CreateRefusesMissingInputAndNamesAlreadyTaken) {
  struct Case {
    std::string name;
    bool page_exists;
    bool notice_silenced;
    std::size_t info_boxes;
    std::size_t messages;
  };
  // In order: an empty name, a missing page, an empty name with the notice silenced, a taken
  // template, the same name in other case, and a name held by a plain file.
  const Case cases[] = {
      {"", true, false, 1, 0},     {"fresh", false, false, 1, 0}, {"", true, true, 0, 0},
      {"news", true, false, 0, 1}, {"NEWS", true, false, 0, 1},   {"note", true, false, 0, 1},
  };
  for (const Case& c : cases) {
    // Fresh settings and prompts for each case let the counts start at zero.
    MemorySettingsStore settings;
    if (c.notice_silenced) {
      // Storing "1" under this key silences the missing-input notice.
      EXPECT_TRUE(settings.SaveSetting("General", "InfoOnTemplWiz", "1"));
    }
    RecordingPrompts prompts;
    TemplateWizard wizard(settings, templates_, prompts, desktop_, "/opt/quorvel", create_);
    wizard.show();
    wizard.templateNameEdit()->setText(QString::fromStdString(c.name));
    wizard.webPageEdit()->setText(
        QString::fromStdString(c.page_exists ? page_ : temp_ / "site/gone.htm"));
    wizard.nextButton()->click();
    wizard.nextButton()->click();
    // The spy starts after the walk, so only emissions from Create are counted.
    QSignalSpy created(&wizard, &TemplateWizard::templateCreated);
    wizard.createButton()->click();

    ASSERT_EQ(prompts.info_boxes.size(), c.info_boxes) << c.name;
    if (c.info_boxes > 0) {
      EXPECT_EQ(prompts.info_boxes[0].message, strings::kWizardMissingInput);
      EXPECT_EQ(prompts.info_boxes[0].title, strings::kAppTitle);
      EXPECT_EQ(prompts.info_boxes[0].icon, 250);
      EXPECT_TRUE(prompts.info_boxes[0].ok_only);
    }
    ASSERT_EQ(prompts.messages.size(), c.messages) << c.name;
    if (c.messages > 0) {
      EXPECT_EQ(prompts.messages[0].icon, MessageIcon::kExclamation);
      EXPECT_EQ(prompts.messages[0].text, strings::kWizardAlreadyExists);
    }
    EXPECT_TRUE(wizard.isVisible()) << c.name;
    EXPECT_EQ(wizard.Step(), 3);
    // A refusal leaves the inputs as they were typed.
    EXPECT_EQ(wizard.templateNameEdit()->text().toStdString(), c.name);
    EXPECT_EQ(created.count(), 0);
    // The creator is called in none of the cases.
    EXPECT_TRUE(requests_.empty()) << c.name;
    wizard.close();
  }
}

TEST_F(TemplateWizardTest, CreateHandsTheInputsToTheCreatorAndClosesWhenItSucceeded) {
  wizard_.show();
  wizard_.templateNameEdit()->setText(QStringLiteral("product"));
  wizard_.webPageEdit()->setText(QString::fromStdString(page_));
  // Punctuation in the description must reach the creator unchanged.
  wizard_.templateDescriptionEdit()->setText(QStringLiteral("Sheet: size=10"));
  wizard_.nextButton()->click();
  wizard_.nextButton()->click();
  QSignalSpy created(&wizard_, &TemplateWizard::templateCreated);
  wizard_.createButton()->click();

  ASSERT_EQ(requests_.size(), 1u);
  EXPECT_EQ(requests_[0].name, "product");
  EXPECT_EQ(requests_[0].page, page_);
  EXPECT_EQ(requests_[0].description, "Sheet: size=10");
  EXPECT_FALSE(wizard_.isVisible());
  EXPECT_EQ(wizard_.result(), QDialog::Accepted);
  ASSERT_EQ(created.count(), 1);
  EXPECT_EQ(created[0][0].toString(), QStringLiteral("product"));
  // The bar is still shown in the closed wizard, as success leaves it.
  EXPECT_TRUE(wizard_.Bar()->isVisibleTo(&wizard_));
  EXPECT_TRUE(prompts_.messages.empty());
  // No busy cursor is left behind.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// The creator reports its own failure; the wizard only stays where it was.
TEST_F(TemplateWizardTest, AFailedCreateLeavesTheWizardOpenOnTheLastStep) {
  // Setting the answer before Create makes the creator fail.
  answer_ = Error{"cannot make the template fresh", "disk full"};
  wizard_.show();
  wizard_.templateNameEdit()->setText(QStringLiteral("fresh"));
  wizard_.webPageEdit()->setText(QString::fromStdString(page_));
  wizard_.nextButton()->click();
  wizard_.nextButton()->click();
  QSignalSpy created(&wizard_, &TemplateWizard::templateCreated);
  wizard_.createButton()->click();

  EXPECT_EQ(requests_.size(), 1u);
  EXPECT_EQ(created.count(), 0);
  EXPECT_TRUE(wizard_.isVisible());
  EXPECT_EQ(wizard_.Step(), 3);
  EXPECT_EQ(wizard_.templateNameEdit()->text(), QStringLiteral("fresh"));
  // A failed Create hides the bar again.
  EXPECT_FALSE(wizard_.Bar()->isVisibleTo(&wizard_));
  // The wizard shows no message of its own, since the creator reports its failure itself.
  EXPECT_TRUE(prompts_.messages.empty());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

}  // namespace
}  // namespace quorvel
