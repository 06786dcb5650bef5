/*
 * Tests AutoRepairDialog against a real TemplateStore in a temporary folder, an in-memory settings
 * store and recording fakes for prompts, shell and desktop. Open builds a fresh dialog from what
 * the store holds now; Stored plays the caller, saving Rules() only after OK and deleting
 * RemovedCriteria() after any close, then reads the section back. The tests drive the widgets
 * through the dialog's accessors and real mouse and key events, then check the rows, the combo,
 * the criteria field, the programs opened and the stored pairs.
 */
#include "gui/auto_repair_dialog.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QCursor>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "fakes.h"
#include "foundation/memory_settings_store.h"
#include "gui/layout_expectations.h"
#include "gui/sorting_tree.h"
#include "gui/template_wizard.h"
#include "recording_desktop.h"
#include "temp_folder.h"

namespace quorvel {
namespace {

using testing::OpenedProgram;
using testing::RecordingDesktop;
using testing::RecordingPrompts;
using testing::RecordingShell;
using testing::TempFolder;
using Pairs = SettingsStore::Pairs;

class AutoRepairDialogTest : public ::testing::Test {
 protected:
  // Three templates: two with a description in their .dat file, one written with a blank after the
  // colon, and one with a page only and no .dat.
  AutoRepairDialogTest() {
    temp_.Write("Templates/base/base.dat", "@Description:Fallback page\r\n");
    temp_.Write("Templates/news/news.dat", "@Description: News sheet\r\n");
    temp_.Write("Templates/shop/shop.voz", "<html></html>");
  }
  ~AutoRepairDialogTest() override {
    // Closes the dialog before the members it refers to are destroyed.
    if (dialog_) dialog_->close();
  }

  /// Opens the dialog over what the store and the templates folder hold now.
  AutoRepairDialog& Open(const std::string& templates_folder = {}) {
    // The old dialog goes first, because it refers to the TemplateStore about to be replaced.
    dialog_.reset();
    templates_ = std::make_unique<TemplateStore>(
        templates_folder.empty() ? temp_ / "Templates" : templates_folder, temp_ / "Data");
    dialog_ = std::make_unique<AutoRepairDialog>(
        LoadAutoRepairRules(store_), store_, *templates_, prompts_, shell_, desktop_, editor_,
        last_path2_, "/opt/quorvel", [this](const NewTemplate& request) {
          created_.push_back(request.name);
          return templates_->Create(request);
        });
    dialog_->show();
    // Waiting for exposure gives the widgets real geometry before mouse clicks are aimed at them.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog_.get()));
    return *dialog_;
  }

  void Store(const Pairs& rules) {
    // Writes straight into the store, as rules saved by an earlier session.
    for (const auto& [criteria, name] : rules)
      EXPECT_TRUE(store_.SaveSetting("AutoRepair", criteria, name));
  }
  /// What the main window stores once the dialog has closed.
  Pairs Stored() {
    // While the dialog is open nothing is saved, so the store shows what the dialog did not write.
    if (!dialog_->isVisible()) {
      const std::vector<AutoRepairRule> rules =
          dialog_->result() == QDialog::Accepted ? dialog_->Rules() : std::vector<AutoRepairRule>();
      // Deletes the removed criteria even after Cancel, and expects StoreAutoRepairRules to report
      // nothing.
      EXPECT_TRUE(StoreAutoRepairRules(store_, rules, dialog_->RemovedCriteria()).empty());
    }
    return store_.GetAllSettings("AutoRepair");
  }
  QList<QStringList> Rows() const { return dialog_->repairRulesList()->Rows(); }

  void ChooseTemplate(const QString& name) {
    const int index = dialog_->templatesCombo()->findText(name);
    ASSERT_GE(index, 0) << name.toStdString();
    dialog_->templatesCombo()->setCurrentIndex(index);
  }
  void Set(const QString& criteria, const QString& name) {
    dialog_->criteriaEdit()->setText(criteria);
    ChooseTemplate(name);
    dialog_->setButton()->click();
  }
  void ClickRow(int row) {
    SortingTree* list = dialog_->repairRulesList();
    // Clicks the centre of the row in viewport coordinates, so itemClicked fires as for a user
    // click.
    const QRect place = list->visualItemRect(list->topLevelItem(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, place.center());
  }
  // The first item is the one ResetFields selects.
  QString FirstTemplate() const { return dialog_->templatesCombo()->itemText(0); }

  TempFolder temp_;
  MemorySettingsStore store_;
  RecordingPrompts prompts_;
  RecordingShell shell_;
  RecordingDesktop desktop_;
  std::string editor_ = "notepad.exe";
  std::string last_path2_ = "/home/me/bin/";
  std::unique_ptr<TemplateStore> templates_;
  std::unique_ptr<AutoRepairDialog> dialog_;
  /// Names the wizard asked the caller to create.
  std::vector<std::string> created_;
};

TEST_F(AutoRepairDialogTest, LoadsTheRulesInStoreOrderAndTheTemplatesWithTheirDescriptions) {
  // missing names no template, yet its rule is still listed.
  Store({{"zeta", "news"}, {"alpha", "base"}, {"gone", "missing"}});
  AutoRepairDialog& dialog = Open();

  EXPECT_EQ(Rows(), (QList<QStringList>{{"zeta", "news"}, {"alpha", "base"}, {"gone", "missing"}}));
  QStringList names;
  for (int i = 0; i < dialog.templatesCombo()->count(); ++i) {
    names << dialog.templatesCombo()->itemText(i);
  }
  // Sorted because only the set of names is checked, not the order List returns.
  names.sort();
  EXPECT_EQ(names, (QStringList{"base", "news", "shop"}));
  EXPECT_EQ(dialog.templatesCombo()->currentIndex(), 0);

  const struct {
    const char* name;
    const char* tooltip;
  } descriptions[] = {{"news", " News sheet"}, {"shop", ""}, {"base", "Fallback page"}};
  for (const auto& d : descriptions) {
    ChooseTemplate(QString::fromUtf8(d.name));
    EXPECT_EQ(dialog.templatesCombo()->toolTip(), QString::fromUtf8(d.tooltip)) << d.name;
  }

  // Sorting the view leaves the store as it was, whatever OK writes back.
  QHeaderView* header = dialog.repairRulesList()->header();
  // A click on the first header section reorders the view.
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                    QPoint(header->sectionViewportPosition(0) + 5, header->height() / 2));
  EXPECT_EQ(Rows(), (QList<QStringList>{{"zeta", "news"}, {"gone", "missing"}, {"alpha", "base"}}));
  dialog.okButton()->click();
  // The pairs written back are the stored ones in another order, and the section keeps its own
  // order.
  EXPECT_EQ(Stored(), (Pairs{{"zeta", "news"}, {"alpha", "base"}, {"gone", "missing"}}));
}

TEST_F(AutoRepairDialogTest, ClickingARowFillsTheCriteriaAndSelectsItsTemplateWhenListed) {
  // gamma's template differs from news only by case, and beta's template does not exist.
  Store({{"alpha", "shop"}, {"beta", "missing"}, {"gamma", "News"}, {"delta", "news"}});
  AutoRepairDialog& dialog = Open();
  const struct {
    int row;
    const char* criteria;
    const char* selected;
  } clicks[] = {
      {0, "alpha", "shop"}, {1, "beta", "shop"}, {2, "gamma", "shop"}, {3, "delta", "news"}};
  for (const auto& c : clicks) {
    ClickRow(c.row);
    EXPECT_EQ(dialog.criteriaEdit()->text(), QString::fromUtf8(c.criteria));
    EXPECT_EQ(dialog.templatesCombo()->currentText(), QString::fromUtf8(c.selected)) << c.criteria;
  }
}

TEST_F(AutoRepairDialogTest, SetChangesTheRowOfTheSameCriteriaOrAddsOneAndStoresNothing) {
  Store({{"news", "base"}});
  AutoRepairDialog& dialog = Open();
  // Blanks alone would be stored under the empty key, which every link holds:
  // Set ignores them as it ignores an empty field.
  const struct {
    const char* criteria;
    const char* name;
    bool applied;
    QList<QStringList> rows;
  } sets[] = {
      {"news", "shop", true, {{"news", "shop"}}},
      {"News", "base", true, {{"news", "shop"}, {"News", "base"}}},
      {" news", "news", true, {{"news", "shop"}, {"News", "base"}, {" news", "news"}}},
      {"", "news", false, {{"news", "shop"}, {"News", "base"}, {" news", "news"}}},
      {"   ", "news", false, {{"news", "shop"}, {"News", "base"}, {" news", "news"}}},
  };
  for (const auto& s : sets) {
    Set(QString::fromUtf8(s.criteria), QString::fromUtf8(s.name));
    // After an applied Set the field empties and the combo returns to the first template; after an
    // ignored one both keep their values.
    const QString field = s.applied ? QString() : QString::fromUtf8(s.criteria);
    const QString selected = s.applied ? FirstTemplate() : QString::fromUtf8(s.name);
    EXPECT_EQ(Rows(), s.rows) << '"' << s.criteria << '"';
    EXPECT_EQ(dialog.criteriaEdit()->text(), field) << '"' << s.criteria << '"';
    EXPECT_EQ(dialog.templatesCombo()->currentText(), selected) << '"' << s.criteria << '"';
  }
  // Set never writes to the store itself.
  EXPECT_EQ(Stored(), (Pairs{{"news", "base"}}));

  // Cancel saves no rules and nothing was removed, so the store is as before.
  dialog.cancelButton()->click();
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(Stored(), (Pairs{{"news", "base"}}));
}

TEST_F(AutoRepairDialogTest, OkStoresEveryRowTrimmedAndTheLaterOfTwoEqualKeysWins) {
  Store({{"sport", " base "}});
  AutoRepairDialog& dialog = Open();
  // Traced: the rows become sport/ base , news /news, news/shop and   shop/base. Once OK trims the
  // keys and values, news appears twice and the later row, with shop, is what is stored.
  Set(QStringLiteral(" news "), QStringLiteral("news"));
  Set(QStringLiteral("news"), QStringLiteral("shop"));
  Set(QStringLiteral("  shop"), QStringLiteral("base"));
  dialog.okButton()->click();

  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(Stored(), (Pairs{{"sport", "base"}, {"news", "shop"}, {"shop", "base"}}));
}

TEST_F(AutoRepairDialogTest, RemovedRulesAreDeletedWhenTheDialogClosesEvenByCancel) {
  Store({{"news", "news"}, {"shop", "shop"}, {"sport", "base"}});
  AutoRepairDialog& dialog = Open();

  // Nothing clicked yet: only the fields are reset.
  dialog.criteriaEdit()->setText(QStringLiteral("typed"));
  // With no row clicked, Remove only resets the fields.
  dialog.removeButton()->click();
  EXPECT_EQ(Rows().size(), 3);
  EXPECT_EQ(dialog.criteriaEdit()->text(), QString());

  ClickRow(0);
  dialog.removeButton()->click();
  EXPECT_EQ(Stored(), (Pairs{{"news", "news"}, {"shop", "shop"}, {"sport", "base"}}))
      << "the dialog writes nothing itself";
  EXPECT_EQ(Rows(), (QList<QStringList>{{"shop", "shop"}, {"sport", "base"}}));
  EXPECT_EQ(dialog.criteriaEdit()->text(), QString());
  EXPECT_EQ(dialog.templatesCombo()->currentText(), FirstTemplate());

  // The removed row was the current one: a second Remove takes nothing.
  dialog.removeButton()->click();
  EXPECT_EQ(Rows().size(), 2);

  // A row added by Set goes under the key OK would have used for it.
  Set(QStringLiteral(" shop "), QStringLiteral("news"));
  // Row 2 is the   shop  row just added at the end.
  ClickRow(2);
  dialog.removeButton()->click();
  EXPECT_EQ(Rows(), (QList<QStringList>{{"shop", "shop"}, {"sport", "base"}}));
  // RemovedCriteria keeps  shop  untrimmed, as it stood in the list.
  EXPECT_EQ(dialog.RemovedCriteria(), (std::vector<std::string>{"news", " shop "}));

  // close() leaves the dialog rejected, so Stored saves no rules but deletes news and, under the
  // trimmed key, shop, leaving only sport.
  dialog.close();
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(Stored(), (Pairs{{"sport", "base"}}));
}

TEST_F(AutoRepairDialogTest, EditItemsOpenTheChosenTemplatesFilesInTheTemplateEditor) {
  AutoRepairDialog& dialog = Open();
  // The templates folder with a trailing slash, to which each template's folder and file name are
  // added.
  const std::string templates = temp_ / "Templates/";
  ChooseTemplate(QStringLiteral("base"));
  dialog.itemEditTemplate()->trigger();
  ChooseTemplate(QStringLiteral("news"));
  dialog.itemEditDAT()->trigger();

  // Both items ran the fixture's editor with the file and the template's folder.
  ASSERT_EQ(shell_.opened.size(), 2u);
  const OpenedProgram expected[] = {
      {"notepad.exe", templates + "base/base.voz", templates + "base"},
      {"notepad.exe", templates + "news/news.dat", templates + "news"},
  };
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(shell_.opened[i].program, expected[i].program);
    EXPECT_EQ(shell_.opened[i].argument, expected[i].argument);
    EXPECT_EQ(shell_.opened[i].working_folder, expected[i].working_folder);
  }

  // The menu opens under its button, wherever the mouse is.
  QCursor::setPos(0, 0);
  dialog.optionsButton()->click();
  EXPECT_TRUE(dialog.menuOptions()->isVisible());
  const QPushButton* options = dialog.optionsButton();
  EXPECT_EQ(dialog.menuOptions()->pos(), options->mapToGlobal(QPoint(0, options->height())));
  // The menu and the dialog are closed before the next Open replaces the dialog.
  dialog.menuOptions()->close();
  dialog.close();

  // With no template to choose there is no file to open.
  AutoRepairDialog& empty = Open(temp_ / "NoTemplates");
  EXPECT_EQ(empty.templatesCombo()->count(), 0);
  // With no template, the Edit item and Set both do nothing: no program opens and no row appears.
  empty.itemEditTemplate()->trigger();
  empty.criteriaEdit()->setText(QStringLiteral("news"));
  empty.setButton()->click();
  EXPECT_EQ(shell_.opened.size(), 2u);
  EXPECT_TRUE(Rows().isEmpty());
}

TEST_F(AutoRepairDialogTest, SetDefaultEditorTakesTheChosenProgramAndRemembersItsFolder) {
  AutoRepairDialog& dialog = Open();
  // The recording desktop returns these in turn: first an empty answer, as a cancel, then a
  // program.
  desktop_.chosen_files = {"", "/usr/local/bin/geany"};

  dialog.itemSetEditor()->trigger();
  // The cancelled choice leaves the editor and its folder alone.
  EXPECT_EQ(editor_, "notepad.exe");
  EXPECT_EQ(last_path2_, "/home/me/bin/");

  dialog.itemSetEditor()->trigger();
  EXPECT_EQ(editor_, "/usr/local/bin/geany");
  EXPECT_EQ(last_path2_, "/usr/local/bin/");

  // Both file dialogs started in the old folder, since it changes only after the second choice.
  ASSERT_EQ(desktop_.InitialFolders(),
            (std::vector<std::string>{"/home/me/bin/", "/home/me/bin/"}));
  const std::vector<FileFilter>& filters = desktop_.file_dialogs[0].filters;
  ASSERT_EQ(filters.size(), ProgramFilters().size());
  for (std::size_t i = 0; i < filters.size(); ++i) {
    EXPECT_EQ(filters[i].pattern, ProgramFilters()[i].pattern);
  }

  // The next edit runs the newly chosen editor.
  ChooseTemplate(QStringLiteral("shop"));
  dialog.itemEditTemplate()->trigger();
  ASSERT_EQ(shell_.opened.size(), 1u);
  EXPECT_EQ(shell_.opened[0].program, "/usr/local/bin/geany");
}

TEST_F(AutoRepairDialogTest, ATemplateMadeByTheWizardJoinsTheEndOfTheTemplateList) {
  // A page written into the temporary folder for the wizard to work from.
  const std::string page = temp_.Write("site/index.htm", "<html></html>");
  AutoRepairDialog& dialog = Open();
  const int before = dialog.templatesCombo()->count();
  // open() does not block, so the test goes on while the wizard is shown.
  dialog.itemNewTemplate()->trigger();

  auto* wizard = dialog.findChild<TemplateWizard*>();
  ASSERT_NE(wizard, nullptr);
  EXPECT_TRUE(wizard->isVisible());
  EXPECT_TRUE(wizard->isModal());
  wizard->templateNameEdit()->setText(QStringLiteral("aaa"));
  wizard->webPageEdit()->setText(QString::fromStdString(page));
  // Steps through the wizard to its Create button.
  wizard->nextButton()->click();
  wizard->nextButton()->click();
  wizard->createButton()->click();

  EXPECT_EQ(created_, std::vector<std::string>{"aaa"});
  EXPECT_TRUE(templates_->Has("aaa"));
  // The new name is appended at the end of the combo, not sorted in.
  ASSERT_EQ(dialog.templatesCombo()->count(), before + 1);
  EXPECT_EQ(dialog.templatesCombo()->itemText(before), QStringLiteral("aaa"));
  // Runs the pending deferred deletion so the wizard's delete-on-close has taken effect.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(dialog.findChild<TemplateWizard*>(), nullptr);
}

TEST_F(AutoRepairDialogTest, IsLaidOutCleanlyInTheDesktopFonts) {
  // Each desktop font applies while its AppFont exists, and Open builds a new dialog in it; the
  // message names the point size.
  for (const QFont& font : testing::DesktopFonts()) {
    const testing::AppFont desktop_font(font);
    testing::ExpectLaidOutCleanly(Open(), std::to_string(font.pointSize()) + " pt");
  }
}

TEST_F(AutoRepairDialogTest, EnterInTheCriteriaSetsTheRuleAndElsewherePressesOk) {
  AutoRepairDialog& dialog = Open();
  // Key presses reach the focused widget and the default button only in an active window.
  dialog.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  ChooseTemplate(QStringLiteral("news"));
  dialog.criteriaEdit()->setFocus();
  QTest::keyClicks(dialog.criteriaEdit(), QStringLiteral("news"));
  // Return in the criteria field clicks Set, so the dialog stays open and the rule is added.
  QTest::keyClick(dialog.criteriaEdit(), Qt::Key_Return);
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(Rows(), (QList<QStringList>{{"news", "news"}}));
  EXPECT_TRUE(dialog.criteriaEdit()->text().isEmpty());

  // With nothing typed Enter sets nothing, and stays in the box.
  QTest::keyClick(dialog.criteriaEdit(), Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_TRUE(dialog.isVisible());
  dialog.templatesCombo()->setFocus();
  // Return in the combo reaches the default OK button and accepts.
  QTest::keyClick(dialog.templatesCombo(), Qt::Key_Return);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(Stored(), (Pairs{{"news", "news"}}));
}

TEST(ProgramFiltersTest, ListExecutableFilesFirstThenAll) {
  const std::vector<FileFilter> filters = ProgramFilters();
  ASSERT_EQ(filters.size(), 2u);
  EXPECT_EQ(filters[0].description, "Programs (executable files)");
  EXPECT_TRUE(filters[0].executables_only);
  EXPECT_FALSE(filters[1].executables_only);

  TempFolder folder;
  // The script is made executable with chmod; notes.exe is not executable whatever its extension.
  const std::string program = folder.Write("geany", "#!/bin/sh\n");
  const std::string text = folder.Write("notes.exe", "not a program here");
  ASSERT_EQ(std::system(("chmod 755 '" + program + "'").c_str()), 0);
  EXPECT_TRUE(ShownAsProgram(program));
  EXPECT_FALSE(ShownAsProgram(text));
  // A folder is shown as a program; a path that does not exist is not.
  EXPECT_TRUE(ShownAsProgram(folder.path()));
  EXPECT_FALSE(ShownAsProgram(folder / "absent"));
}

}  // namespace
}  // namespace quorvel
