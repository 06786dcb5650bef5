/*
 * Tests the template wizard against a temporary folder that holds a templates store with one
 * template folder, "news", and a plain file, "note", next to it, plus a source page. Settings live
 * in memory, and prompts and file dialogs are recorded. The wizard is driven through its own
 * buttons and fields. The checks cover step navigation, Browse, refusals of missing or taken
 * input, creation of the folder with its two files, and failures that must leave nothing half
 * made. One failure is forced by lowering the process's file-size limit around the Create click.
 */
#include "windows/frm_template_wizard.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <algorithm>
#include <csignal>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "fakes.h"
#include "foundation/memory_settings_store.h"
#include "recording_desktop.h"
#include "resources/strings.h"
#include "temp_folder.h"
#include "windows/progress_bar.h"

namespace quorvel {
namespace {

using testing::RecordingDesktop;
using testing::RecordingPrompts;
using testing::TempFolder;

// File filters are compared by their descriptions only.
std::vector<std::string> Descriptions(const std::vector<FileFilter>& filters) {
  std::vector<std::string> descriptions;
  for (const FileFilter& filter : filters) descriptions.push_back(filter.description);
  return descriptions;
}

/// Names in `folder`, sorted; empty when the folder is missing.
std::vector<std::string> Listing(const std::string& folder) {
  std::vector<std::string> names;
  // With the error_code form, a missing folder ends the loop at once instead of throwing.
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

/// While it lives, no file may grow beyond `bytes`: writes past that fail
/// (even for root) instead of raising a signal.
class FileSizeLimit final {
 public:
  // Only the soft limit is lowered, so the destructor may raise it back without privilege. SIGXFSZ
  // is ignored, so a write past the limit returns an error instead of ending the process.
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
    saved_handler_ = std::signal(SIGXFSZ, SIG_IGN);
  }
  // Restores the limit first, then the signal handler that was saved.
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, saved_handler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  void (*saved_handler_)(int) = SIG_DFL;
};

class FrmTemplateWizardTest : public ::testing::Test {
 protected:
  // "note" is a file in the templates folder, not a template folder; the refusal cases check that
  // its name counts as taken.
  FrmTemplateWizardTest() {
    temp_.Write("Templates/news/news.dat", "@Description:News\r\n");
    temp_.Write("Templates/note", "a file, not a template");
    page_ = temp_.Write("site/index.htm", "<html>\r\n</html>\r\n");
  }
  ~FrmTemplateWizardTest() override { wizard_.close(); }

  std::string TemplatesFolder() const { return temp_ / "Templates"; }

  TempFolder temp_;
  std::string page_;
  MemorySettingsStore settings_;
  RecordingPrompts prompts_;
  RecordingDesktop desktop_;
  // The store's templates folder is the one the fixture filled; the wizard's application folder is
  // the one Browse must start in.
  TemplateStore templates_{temp_ / "Templates", temp_ / "Data"};
  FrmTemplateWizard wizard_{settings_, templates_, prompts_, desktop_, "/opt/quorvel"};
};

// Next and Back move between steps even though every field is empty. Back is disabled on step 1,
// Next on step 3, and the close button reads Create only on step 3.
TEST_F(FrmTemplateWizardTest, NextAndBackWalkTheStepsWithoutTestingTheInputs) {
  struct State {
    const char* action;
    int step;
    bool back_enabled;
    bool next_enabled;
    const char* close_caption;
  };
  const State walk[] = {
      {"open", 1, false, true, strings::kWizardCancel},
      {"next", 2, true, true, strings::kWizardCancel},
      {"next", 3, true, false, strings::kWizardCreate},
      {"back", 2, true, true, strings::kWizardCancel},
      {"back", 1, false, true, strings::kWizardCancel},
      {"next", 2, true, true, strings::kWizardCancel},
  };
  wizard_.show();
  for (const State& s : walk) {
    if (s.action == std::string("next")) wizard_.cmdNext()->click();
    if (s.action == std::string("back")) wizard_.cmdBack()->click();
    EXPECT_EQ(wizard_.Step(), s.step) << s.action;
    EXPECT_EQ(wizard_.steps()->currentIndex(), s.step - 1) << s.action;
    EXPECT_EQ(wizard_.cmdBack()->isEnabled(), s.back_enabled) << s.action << s.step;
    EXPECT_EQ(wizard_.cmdNext()->isEnabled(), s.next_enabled) << s.action << s.step;
    EXPECT_EQ(wizard_.cmdClose()->text(), QString::fromUtf8(s.close_caption)) << s.step;
  }

  // Before the last step the button cancels: nothing is made.
  wizard_.txtTemplName()->setText(QStringLiteral("fresh"));
  // After the walk the wizard is on step 2, so this click cancels, even though a name was typed.
  wizard_.cmdClose()->click();
  EXPECT_FALSE(wizard_.isVisible());
  EXPECT_EQ(wizard_.result(), QDialog::Rejected);
  EXPECT_EQ(Listing(TemplatesFolder()), (std::vector<std::string>{"news", "note"}));
}

TEST_F(FrmTemplateWizardTest, BrowseFillsThePageFieldAndACancelEmptiesIt) {
  // The recording desktop hands out the one chosen file; the second Browse gets none, as from a
  // cancelled dialog, and the field is emptied.
  desktop_.chosen_files = {"/home/me/site/page.htm"};
  wizard_.cmdNext()->click();
  wizard_.cmdBrowse()->click();
  EXPECT_EQ(wizard_.txtWebPage()->text(), QStringLiteral("/home/me/site/page.htm"));
  wizard_.cmdBrowse()->click();
  EXPECT_EQ(wizard_.txtWebPage()->text(), QString());

  ASSERT_EQ(desktop_.file_dialogs.size(), 2u);
  EXPECT_EQ(Descriptions(desktop_.file_dialogs[0].filters), Descriptions(PageFilters()));
  EXPECT_EQ(desktop_.file_dialogs[0].initial_folder, "/opt/quorvel");
}

// An empty name or a missing page brings the missing-input notice, unless the setting silences it,
// and is refused either way. "news", "NEWS" and "note" are refused as already taken, so case does
// not matter and a plain file blocks its name too. In every case the wizard stays on step 3 with
// the typed name and creates nothing.
TEST_F(FrmTemplateWizardTest, CreateRefusesMissingInputAndNamesAlreadyTaken) {
  struct Case {
    std::string name;
    bool page_exists;
    bool notice_silenced;
    std::size_t info_boxes;
    std::size_t messages;
  };
  const Case cases[] = {
      {"", true, false, 1, 0},     {"fresh", false, false, 1, 0}, {"", true, true, 0, 0},
      {"news", true, false, 0, 1}, {"NEWS", true, false, 0, 1},   {"note", true, false, 0, 1},
  };
  for (const Case& c : cases) {
    MemorySettingsStore settings;
    // Setting this key under "General" to "1" silences the notice; the refusal stays.
    if (c.notice_silenced) settings.SaveSetting("General", "InfoOnTemplWiz", "1");
    RecordingPrompts prompts;
    // Each case gets its own settings, prompts and wizard, so no notice or message carries over
    // from one case to the next.
    FrmTemplateWizard wizard(settings, templates_, prompts, desktop_, "/opt/quorvel");
    wizard.show();
    wizard.txtTemplName()->setText(QString::fromStdString(c.name));
    wizard.txtWebPage()->setText(
        QString::fromStdString(c.page_exists ? page_ : temp_ / "site/gone.htm"));
    wizard.cmdNext()->click();
    wizard.cmdNext()->click();
    QSignalSpy created(&wizard, &FrmTemplateWizard::templateCreated);
    wizard.cmdClose()->click();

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
    EXPECT_EQ(wizard.txtTemplName()->text().toStdString(), c.name);
    EXPECT_EQ(created.count(), 0);
    EXPECT_EQ(Listing(TemplatesFolder()), (std::vector<std::string>{"news", "note"})) << c.name;
    wizard.close();
  }
}

// The description is written after "@Description:" exactly as typed, colon and equals sign
// included. An empty one gives "@Description:" alone. Either way the line ends in CR LF, and the
// store reads the same text back.
TEST_F(FrmTemplateWizardTest, CreateMakesTheFolderACopyOfThePageAndAOneLineDataIndex) {
  struct Case {
    std::string name;
    std::string description;
    std::string index;
  };
  const Case cases[] = {
      {"product", "Sheet: size=10", "@Description:Sheet: size=10\r\n"},
      {"bare", "", "@Description:\r\n"},
  };
  // Line ends of every kind, a NUL and bytes that are no UTF-8 must survive.
  const char raw[] = "<p>a\r\nb\nc\rd\0e\xFF\xFE</p>";
  // Minus 1 drops only the closing NUL; giving the length keeps the NUL in the middle, which a
  // C-string constructor would cut off.
  const std::string page_bytes(raw, sizeof raw - 1);
  const std::string page = temp_.Write("site/odd.htm", page_bytes);
  for (const Case& c : cases) {
    FrmTemplateWizard wizard(settings_, templates_, prompts_, desktop_, "/opt/quorvel");
    QSignalSpy created(&wizard, &FrmTemplateWizard::templateCreated);
    wizard.show();
    wizard.txtTemplName()->setText(QString::fromStdString(c.name));
    wizard.txtWebPage()->setText(QString::fromStdString(page));
    wizard.txtTmplDescr()->setText(QString::fromStdString(c.description));
    wizard.cmdNext()->click();
    wizard.cmdNext()->click();
    wizard.cmdClose()->click();

    EXPECT_FALSE(wizard.isVisible()) << c.name;
    EXPECT_EQ(wizard.result(), QDialog::Accepted);
    ASSERT_EQ(created.count(), 1);
    EXPECT_EQ(created[0][0].toString().toStdString(), c.name);
    // isVisibleTo is used because the wizard itself is hidden by now.
    EXPECT_TRUE(wizard.Bar()->isVisibleTo(&wizard));
    EXPECT_EQ(Listing(temp_ / ("Templates/" + c.name)),
              (std::vector<std::string>{c.name + ".dat", c.name + ".voz"}));
    EXPECT_EQ(temp_.Read("Templates/" + c.name + "/" + c.name + ".voz"), page_bytes);
    EXPECT_EQ(temp_.Read("Templates/" + c.name + "/" + c.name + ".dat"), c.index);
    EXPECT_EQ(templates_.Description(c.name), c.description);
  }
  EXPECT_TRUE(prompts_.messages.empty());
  EXPECT_TRUE(prompts_.info_boxes.empty());
}

// A missing store or a name with "/" stops at making the folder, a page that is a folder stops at
// the copy, and an empty page under a zero size limit copies but fails at writing the index. The
// message starts with the failing step's line and ends with the not-created line, joined by CR LF.
// Afterwards the listings are unchanged, no store folder was made and the bar is hidden.
TEST_F(FrmTemplateWizardTest, FailedCreateSaysWhatFailedAndLeavesNoHalfTemplate) {
  const std::string empty_page = temp_.Write("site/empty.htm", "");
  const std::string folder_page = temp_ / "site";
  const std::string missing_store = temp_ / "NoTemplates";
  struct Case {
    const char* label;
    std::string templates_folder;
    std::string name;
    std::string page;
    bool limit_file_size;
    const char* message;
  };
  const Case cases[] = {
      {"store missing", missing_store, "fresh", page_, false, strings::kWizardCannotMakeFolder},
      {"name with /", TemplatesFolder(), "news/inner", page_, false,
       strings::kWizardCannotMakeFolder},
      {"page is a folder", TemplatesFolder(), "fresh", folder_page, false,
       strings::kWizardCannotCopyPage},
      {"index not written", TemplatesFolder(), "fresh", empty_page, true,
       strings::kWizardCannotWriteIndex},
  };
  for (const Case& c : cases) {
    const TemplateStore templates(c.templates_folder, temp_ / "Data");
    RecordingPrompts prompts;
    FrmTemplateWizard wizard(settings_, templates, prompts, desktop_, "/opt/quorvel");
    QSignalSpy created(&wizard, &FrmTemplateWizard::templateCreated);
    wizard.show();
    wizard.txtTemplName()->setText(QString::fromStdString(c.name));
    wizard.txtWebPage()->setText(QString::fromStdString(c.page));
    wizard.txtTmplDescr()->setText(QStringLiteral("Never written"));
    wizard.cmdNext()->click();
    wizard.cmdNext()->click();
    {
      std::optional<FileSizeLimit> limit;
      // Copying an empty page writes no bytes, so only the data index hits the zero limit. The
      // limit ends with the block, before the checks and before the next case.
      if (c.limit_file_size) limit.emplace(0);
      wizard.cmdClose()->click();
    }

    ASSERT_EQ(prompts.messages.size(), 1u) << c.label;
    const testing::ShownMessage& shown = prompts.messages[0];
    EXPECT_EQ(shown.icon, MessageIcon::kCritical) << c.label;
    EXPECT_TRUE(shown.text.starts_with(std::string(c.message) + "\r\n")) << shown.text;
    EXPECT_TRUE(shown.text.ends_with(std::string("\r\n") + strings::kWizardNotCreated))
        << shown.text;
    EXPECT_EQ(created.count(), 0) << c.label;
    EXPECT_TRUE(wizard.isVisible()) << c.label;
    EXPECT_EQ(wizard.Step(), 3);
    EXPECT_FALSE(wizard.Bar()->isVisibleTo(&wizard));
    EXPECT_EQ(Listing(TemplatesFolder()), (std::vector<std::string>{"news", "note"})) << c.label;
    // "news/inner" must not leave anything inside the existing "news" template.
    EXPECT_EQ(Listing(temp_ / "Templates/news"), (std::vector<std::string>{"news.dat"}));
    EXPECT_FALSE(std::filesystem::exists(missing_store));
    wizard.close();
  }
}

}  // namespace
}  // namespace quorvel
