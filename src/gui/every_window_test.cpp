// What holds for every window of the desktop program alike, in each
// desktop font: nothing clipped or overlapping, each letter underlined once
// among the controls on view, and a name for screen readers on every input
// and list.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "fakes.h"
#include "foundation/memory_settings_store.h"
#include "gui/about_dialog.h"
#include "gui/auto_repair_dialog.h"
#include "gui/info_box_dialog.h"
#include "gui/layout_expectations.h"
#include "gui/main_window.h"
#include "gui/progress_dialog.h"
#include "gui/repair_dialog.h"
#include "gui/run_progress_window.h"
#include "gui/template_wizard.h"
#include "gui/tip_of_day_dialog.h"
#include "recording_desktop.h"
#include "temp_folder.h"

namespace quorvel {
namespace {

using testing::RecordingDesktop;
using testing::RecordingPrompts;
using testing::RecordingShell;
using testing::TempFolder;

/// The Alt+letter a control answers to, or an empty key.
QKeySequence MnemonicOf(const QWidget& widget) {
  // A button answers to its own ampersand letter. A label counts only with a buddy, since without
  // one its letter has nothing to move focus to.
  if (const auto* button = qobject_cast<const QAbstractButton*>(&widget)) {
    return QKeySequence::mnemonic(button->text());
  }
  if (const auto* label = qobject_cast<const QLabel*>(&widget)) {
    if (label->buddy() != nullptr) return QKeySequence::mnemonic(label->text());
  }
  return {};
}

/// Letters that more than one control on view of `window` answers to.
std::vector<std::string> SharedLetters(const QWidget& window) {
  // Each key string collects the texts of the controls using that letter; std::map keeps the
  // report sorted, so comparisons stay stable.
  std::map<QString, std::vector<std::string>> users;
  for (const QWidget* widget : window.findChildren<QWidget*>()) {
    const QKeySequence key = MnemonicOf(*widget);
    // Controls hidden within the window are skipped, such as a hidden Cancel or a page of a
    // stacked widget not on view.
    if (key.isEmpty() || !widget->isVisibleTo(&window)) continue;
    // MnemonicOf gives a key only for buttons and labels, so a widget here that is not a button is
    // a label.
    const QString text = qobject_cast<const QAbstractButton*>(widget)
                             ? qobject_cast<const QAbstractButton*>(widget)->text()
                             : qobject_cast<const QLabel*>(widget)->text();
    users[key.toString()].push_back(text.toStdString());
  }
  std::vector<std::string> shared;
  for (const auto& [key, texts] : users) {
    if (texts.size() < 2) continue;
    // Each entry names the letter and the quoted texts that share it, e.g. Alt+O: "&Open"
    // "&Options".
    std::string line = key.toStdString() + ":";
    for (const std::string& text : texts) line += " \"" + text + "\"";
    shared.push_back(line);
  }
  return shared;
}

// For a menu, every action counts whether visible or not, and only the shared letters are
// reported.
std::vector<std::string> SharedLetters(const QMenu& menu) {
  std::map<QString, std::vector<std::string>> users;
  for (const QAction* item : menu.actions()) {
    const QKeySequence key = QKeySequence::mnemonic(item->text());
    if (!key.isEmpty()) users[key.toString()].push_back(item->text().toStdString());
  }
  std::vector<std::string> shared;
  for (const auto& [key, texts] : users) {
    if (texts.size() > 1) shared.push_back(key.toStdString());
  }
  return shared;
}

/// True for the parts a control is made of (a combo box's list, a line
/// edit's clear button, a list's header), which the control names.
bool PartOfAControl(const QWidget& widget, const QWidget& window) {
  // A header is named through the view that holds it.
  if (qobject_cast<const QHeaderView*>(&widget) != nullptr) return true;
  // The climb stops at the window, so only ancestors inside it can make a widget a part.
  for (const QWidget* up = widget.parentWidget(); up != nullptr && up != &window;
       up = up->parentWidget()) {
    if (qobject_cast<const QComboBox*>(up) || qobject_cast<const QLineEdit*>(up) ||
        qobject_cast<const QAbstractItemView*>(up)) {
      return true;
    }
  }
  return false;
}

/// Inputs and lists of `window` that a screen reader could not name.
std::vector<std::string> Unnamed(const QWidget& window) {
  std::vector<std::string> unnamed;
  for (QWidget* widget : window.findChildren<QWidget*>()) {
    // Line edits, combo boxes, buttons and item views must carry a name; other widgets are not
    // checked.
    const bool named_kind = qobject_cast<QLineEdit*>(widget) != nullptr ||
                            qobject_cast<QComboBox*>(widget) != nullptr ||
                            qobject_cast<QAbstractButton*>(widget) != nullptr ||
                            qobject_cast<QAbstractItemView*>(widget) != nullptr;
    if (!named_kind || PartOfAControl(*widget, window)) continue;
    const QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    // A widget with no accessible interface and one whose name is blank or only spaces both count
    // as unnamed; each is reported by class and object name.
    if (face == nullptr || face->text(QAccessible::Name).trimmed().isEmpty()) {
      unnamed.push_back(widget->metaObject()->className() + std::string(" ") +
                        widget->objectName().toStdString());
    }
  }
  return unnamed;
}

class EveryWindowTest : public ::testing::Test {
 protected:
  EveryWindowTest() {
    // The wizard and AutoRepair read templates, and the tip dialog reads tips.txt, so these files
    // must exist before those dialogs are built.
    temp_.Write("Templates/base/base.dat", "@Description:Plain page\r\n");
    temp_.Write("Templates/base/base.voz", "<html></html>");
    temp_.Write("tips.txt", "A tip.\r\n");
  }

  /// Checks `window` as shown now, under `label`.
  static void Check(QWidget& window, const std::string& label) {
    window.show();
    // The point size in the label tells which desktop font a failure came from.
    const std::string shown = label + ", " + std::to_string(window.font().pointSize()) + " pt";
    // Only the pairs in kJoined may touch without counting as overlapping.
    testing::ExpectLaidOutCleanly(window, shown, kJoined);
    EXPECT_EQ(SharedLetters(window), std::vector<std::string>()) << shown;
    EXPECT_EQ(Unnamed(window), std::vector<std::string>()) << shown;
  }

  /// Buttons drawn together as one control.
  static inline const std::vector<std::pair<std::string, std::string>> kJoined = {
      {"backButton", "nextButton"}, {"backButton", "createButton"}};

  void CheckDialogs();

  // Each window gets the fixture's fakes, and the fixture outlives every window a test makes.
  std::unique_ptr<MainWindow> MakeMainWindow() {
    MainWindowServices services;
    services.store = &store_;
    services.prompts = &prompts_;
    services.shell = &shell_;
    services.desktop = &desktop_;
    services.data_folder = temp_ / "Data/";
    services.templates_folder = temp_ / "Templates/";
    services.first_start = {temp_ / "state", temp_.path()};
    auto window = std::make_unique<MainWindow>(services);
    window->LoadSettings();
    return window;
  }

  TempFolder temp_;
  MemorySettingsStore store_;
  RecordingPrompts prompts_;
  RecordingShell shell_;
  RecordingDesktop desktop_;
  // Declared after temp_, so members initialised in order find the folder already made.
  TemplateStore templates_{temp_ / "Templates", temp_ / "Data"};
  std::string editor_ = "xdg-open";
  std::string editor_folder_ = "/usr/bin";
};

TEST_F(EveryWindowTest, TheMainWindowOnEachPanel) {
  // Each desktop font gets a fresh window, so sizes stored under one font do not carry into the
  // next.
  for (const QFont& font : testing::DesktopFonts()) {
    const testing::AppFont desktop_font(font);
    auto window = MakeMainWindow();
    // Every panel is checked as part of the whole window and again on its own.
    for (int panel = 0; panel < window->tabs()->count(); ++panel) {
      window->tabs()->setCurrentIndex(panel);
      Check(*window, "main window, panel " + std::to_string(panel));
      testing::ExpectLaidOutCleanly(*window->tabs()->currentWidget(),
                                    "panel " + std::to_string(panel));
    }
    window->hide();
  }
}

TEST_F(EveryWindowTest, TheResultsWindowAndItsMenus) {
  for (const QFont& font : testing::DesktopFonts()) {
    const testing::AppFont desktop_font(font);
    RunProgressWindow window(prompts_, {});
    Check(window, "results window");
    // The menus are not on view with the window, so their letters are checked one menu at a time.
    for (QMenu* menu : window.findChildren<QMenu*>()) {
      EXPECT_EQ(SharedLetters(*menu), std::vector<std::string>())
          << menu->objectName().toStdString();
    }
    window.close();
  }
}

TEST_F(EveryWindowTest, TheDialogs) {
  for (const QFont& font : testing::DesktopFonts()) {
    const testing::AppFont desktop_font(font);
    CheckDialogs();
  }
}

void EveryWindowTest::CheckDialogs() {
  AutoRepairDialog rules({}, store_, templates_, prompts_, shell_, desktop_, editor_,
                         editor_folder_, temp_.path(), nullptr);
  Check(rules, "AutoRepair");
  // The options menu is checked apart from the dialog, since its actions are not widgets on view.
  EXPECT_EQ(SharedLetters(*rules.menuOptions()), std::vector<std::string>());
  rules.close();

  TemplateWizard wizard(store_, templates_, prompts_, desktop_, temp_.path(), nullptr);
  // Each step is checked before Next moves on; the third click happens after the last check.
  for (int step = 1; step <= 3; ++step) {
    Check(wizard, "wizard, step " + std::to_string(step));
    wizard.nextButton()->click();
  }
  wizard.close();

  RepairDialog repair(templates_, store_, prompts_, "news/a.htm",
                      [](const std::string&) { return Status(); });
  Check(repair, "Repair");
  repair.close();

  AboutDialog about(shell_);
  Check(about, "About");
  about.close();
  // done(0) ends the box because its close and Escape do nothing.
  InfoBoxDialog info(QStringLiteral("Quorvel 98"), QStringLiteral("A notice."), 7, false);
  Check(info, "info box");
  info.done(0);
  TipOfDayDialog tip(store_, temp_ / "tips.txt");
  Check(tip, "tip of the day");
  tip.close();
  ProgressDialog shutdown;
  Check(shutdown, "shut-down");
  shutdown.close();
}

}  // namespace
}  // namespace quorvel
