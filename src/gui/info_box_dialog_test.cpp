/*
 * Tests the info-box path at three levels. ShowInfoBox is run against an in-memory settings store
 * and a RecordingPrompts fake; each test queues one {button, ticked} answer per box it expects to
 * be shown, and the fake records every box it shows. The InfoBoxDialog widget is then checked for
 * its geometry, its button layout and the ways it can be closed. Last, QtUserPrompts::AskInfoBox
 * is driven through a real modal dialog.
 */
#include "gui/info_box_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <optional>
#include <string>

#include "fakes.h"
#include "foundation/memory_settings_store.h"
#include "gui/info_box.h"
#include "gui/qt_user_prompts.h"

namespace quorvel {
namespace {

using testing::RecordingPrompts;

// The stored value under General/InfoOnBrowser decides whether the box is shown. Absent, "0",
// empty or non-numeric text shows it; "1", " 2 " with blanks around it and "-1" silence it. A
// silenced call returns true, as OK would.
TEST(ShowInfoBoxTest, NonZeroStoredNumberSilencesTheNotice) {
  struct Case {
    std::optional<std::string> stored;
    bool shown;
  };
  const Case cases[] = {
      {std::nullopt, true}, {"0", true},    {"", true},    {"abc", true},
      {"1", false},         {" 2 ", false}, {"-1", false},
  };
  for (const Case& c : cases) {
    MemorySettingsStore settings;
    if (c.stored) {
      EXPECT_TRUE(settings.SaveSetting("General", "InfoOnBrowser", *c.stored));
    }
    RecordingPrompts prompts;
    // Button 2 is Cancel with the box left unticked, so a shown box makes ShowInfoBox return false
    // while a silenced one returns true; that is what lets ok tell the two cases apart.
    prompts.info_answers.push_back({2, false});
    const bool ok =
        ShowInfoBox(settings, prompts, "Set the browser?", resources::Picture::kBrowserViewer,
                    "InfoOnBrowser", InfoBoxButtons::kOkCancel);
    // Names the case in failure messages, with "<absent>" standing for the nullopt row.
    const std::string label = c.stored.value_or("<absent>");
    EXPECT_EQ(prompts.info_boxes.size(), c.shown ? 1u : 0u) << label;
    EXPECT_EQ(ok, !c.shown) << label;
  }
}

// Cancel with the box ticked still stores "1" under the key. The next call then returns true
// without showing anything, which is why only one answer is queued for two calls.
TEST(ShowInfoBoxTest, TickedBoxStoresTheWishWhicheverButtonClosedIt) {
  MemorySettingsStore settings;
  RecordingPrompts prompts;
  prompts.info_answers.push_back({2, true});

  EXPECT_FALSE(ShowInfoBox(settings, prompts, "Set Notepad?", resources::Picture::kTextViewer,
                           "InfoOnTxtViewer", InfoBoxButtons::kOkCancel));
  EXPECT_EQ(settings.GetSetting("General", "InfoOnTxtViewer"), "1");
  // Silenced by the "1" stored above: info_boxes stays at one entry and no queued answer is used.
  EXPECT_TRUE(ShowInfoBox(settings, prompts, "Set Notepad?", resources::Picture::kTextViewer,
                          "InfoOnTxtViewer", InfoBoxButtons::kOkCancel));
  ASSERT_EQ(prompts.info_boxes.size(), 1u);
  const RecordingPrompts::ShownInfoBox& shown = prompts.info_boxes[0];
  // Without a title argument the box takes the program title; kOkCancel gives ok_only false.
  EXPECT_EQ(shown.title, "Quorvel 98");
  EXPECT_EQ(shown.message, "Set Notepad?");
  EXPECT_EQ(shown.icon, 253);
  EXPECT_FALSE(shown.ok_only);

  // Untouched box: nothing stored, so the next call asks again.
  prompts.info_answers.push_back({1, false});
  // Button 1 is OK with the box unticked: the call returns true and stores nothing, so reading the
  // key with a default gives back the default.
  EXPECT_TRUE(ShowInfoBox(settings, prompts, "Missing input", resources::Picture::kTemplateWizard,
                          "InfoOnTemplWiz", InfoBoxButtons::kOkOnly, "Wiz"));
  EXPECT_EQ(settings.GetSetting("General", "InfoOnTemplWiz", "<absent>"), "<absent>");
  ASSERT_EQ(prompts.info_boxes.size(), 2u);
  EXPECT_EQ(prompts.info_boxes[1].title, "Wiz");
  EXPECT_TRUE(prompts.info_boxes[1].ok_only);
}

// Finds a named descendant of the given type. A missing name records a non-fatal failure that
// names it and returns null.
template <typename T>
T* Control(QWidget& window, const char* name) {
  T* control = window.findChild<T*>(QString::fromUtf8(name));
  EXPECT_NE(control, nullptr) << name;
  return control;
}

// Compares a one-line message with one that must wrap. The extra height of the whole box must
// equal the label's growth exactly. Every control below the label must move down by that same
// amount, the label must end above OK, and the check box must stay inside the box.
TEST(InfoBoxDialogTest, LongMessageGrowsTheBoxAndMovesEverythingBelowIt) {
  InfoBoxDialog one_line(QStringLiteral("T"), QStringLiteral("Short."), 7, false);
  const QString long_text = QStringLiteral(
      "\"/home/someone/web/sites/a/rather/deep/folder/index.html\" is not found. "
      "May be you've changed the page location. Please press Browse.");
  InfoBoxDialog several(QStringLiteral("T"), long_text, 7, false);
  // Shown so that both dialogs have their laid-out geometry before it is measured.
  one_line.show();
  several.show();

  const int grow = several.height() - one_line.height();
  EXPECT_GT(grow, 0);
  EXPECT_EQ(Control<QLabel>(several, "messageLabel")->height() -
                Control<QLabel>(one_line, "messageLabel")->height(),
            grow);
  // OK, Cancel and the check box must each shift by exactly grow, neither more nor less.
  for (const char* name : {"okButton", "cancelButton", "dontShowBox"}) {
    EXPECT_EQ(Control<QWidget>(several, name)->y() - Control<QWidget>(one_line, name)->y(), grow)
        << name;
  }
  EXPECT_LT(Control<QLabel>(several, "messageLabel")->geometry().bottom(),
            Control<QWidget>(several, "okButton")->y());
  EXPECT_LE(Control<QWidget>(several, "dontShowBox")->geometry().bottom(), several.height());
  one_line.hide();
  several.hide();
}

// The last argument true hides Cancel and puts OK where Cancel stands in a two-button box.
// Clicking OK hides the box with answer 1. Cancel gives answer 2 and reports the ticked box.
TEST(InfoBoxDialogTest, OkOnlyBoxShowsOneButtonWhereCancelWouldBe) {
  InfoBoxDialog both(QStringLiteral("T"), QStringLiteral("Question?"), 12, false);
  InfoBoxDialog ok_only(QStringLiteral("T"), QStringLiteral("Notice."), 250, true);
  both.show();
  ok_only.show();

  EXPECT_TRUE(Control<QWidget>(both, "cancelButton")->isVisible());
  EXPECT_FALSE(Control<QWidget>(ok_only, "cancelButton")->isVisible());
  EXPECT_EQ(Control<QWidget>(ok_only, "okButton")->pos(),
            Control<QWidget>(both, "cancelButton")->pos());
  // The icon number must load a picture; a null pixmap would leave the icon area blank.
  EXPECT_FALSE(Control<QLabel>(ok_only, "iconPicture")->pixmap().isNull());

  Control<QPushButton>(ok_only, "okButton")->click();
  EXPECT_FALSE(ok_only.isVisible());
  EXPECT_EQ(ok_only.Answer(), 1);
  EXPECT_FALSE(ok_only.DontShowAgain());

  // Neither the close command nor Escape closes the box: it must end with an answer.
  both.close();
  // Sent straight to the dialog, so the Escape key reaches it even though no window has keyboard
  // focus in the test.
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(&both, &escape);
  EXPECT_TRUE(both.isVisible());
  Control<QCheckBox>(both, "dontShowBox")->setChecked(true);
  Control<QPushButton>(both, "cancelButton")->click();
  EXPECT_FALSE(both.isVisible());
  EXPECT_EQ(both.Answer(), 2);
  EXPECT_TRUE(both.DontShowAgain());
}

// AskInfoBox blocks in the dialog's modal loop, so a zero-delay timer is the only place the test
// can act on the open box. It checks that "\r\n" in the message became "\n", ticks the box and
// presses Cancel. Afterwards no modal widget may remain.
TEST(QtUserPromptsTest, InfoBoxAnswersWithTheButtonAndTheTickedBox) {
  QTimer::singleShot(0, [] {
    auto* box = qobject_cast<InfoBoxDialog*>(QApplication::activeModalWidget());
    // An ASSERT here only leaves the lambda; the answer checks below still run and fail.
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Title"));
    EXPECT_EQ(Control<QLabel>(*box, "messageLabel")->text(), QStringLiteral("Line one\nLine two"));
    Control<QCheckBox>(*box, "dontShowBox")->setChecked(true);
    Control<QPushButton>(*box, "cancelButton")->click();
  });
  QtUserPrompts prompts;
  const InfoBoxAnswer answer = prompts.AskInfoBox("Title", "Line one\r\nLine two", 12, false);
  EXPECT_EQ(answer.button, 2);
  EXPECT_TRUE(answer.dont_show_again);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace
}  // namespace quorvel
