/*
 * Checks how tips files are split, then drives the dialog with a three-tip file in a temporary
 * folder and a settings store held in memory. The tests find the dialog's widgets by object name.
 * One store serves every opening in a test, so each opening starts from the tip number that the
 * one before it saved.
 */
#include "gui/tip_of_day_dialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <string>
#include <vector>

#include "foundation/memory_settings_store.h"
#include "gui/tips_file.h"
#include "temp_folder.h"

namespace quorvel {
namespace {

TEST(SplitTipsTest, OneTipPerLineAsWritten) {
  using Tips = std::vector<std::string>;
  struct Case {
    const char* content;
    Tips tips;
  };
  // Each case covers one rule: CRLF ends a line, a final line end adds no tip, a lone CR stays
  // inside its line, and blanks are kept.
  const Case cases[] = {
      {"", {}},
      {"one\r\ntwo\r\nthree", {"one", "two", "three"}},
      {"one\r\ntwo\r\n", {"one", "two"}},
      {"one\r\n\r\n", {"one", ""}},
      {"\r\n", {""}},
      {"lf only\nnext", {"lf only", "next"}},
      {"  kept blanks \r\nlone\rCR\r\n", {"  kept blanks ", "lone\rCR"}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitTips(c.content), c.tips) << c.content;
}

class TipOfDayDialogTest : public ::testing::Test {
 protected:
  /// Opens the window as start-up would, notes the tip on view, and closes
  /// it the way `close` does.
  template <typename Close>
  QString OpenAndClose(Close close) {
    // Each opening builds a new window on the stack, as start-up does; it is destroyed on return.
    TipOfDayDialog window(settings_, tips_file_);
    window.show();
    const QString tip = Tip(window);
    close(window);
    EXPECT_FALSE(window.isVisible());
    return tip;
  }
  static QString Tip(TipOfDayDialog& window) {
    return window.findChild<QLabel*>(QStringLiteral("tipLabel"))->text();
  }
  static void PressClose(TipOfDayDialog& window) {
    window.findChild<QPushButton*>(QStringLiteral("closeButton"))->click();
  }

  testing::TempFolder folder_;
  std::string tips_file_ = folder_.Write("tips.txt", "first\r\nsecond\r\nthird\r\n");
  MemorySettingsStore settings_;
};

TEST_F(TipOfDayDialogTest, EachOpeningShowsTheTipAfterTheLastOne) {
  std::vector<QString> shown;
  // The store starts without LastTip, so the first opening shows tip 1. The fourth opening wraps
  // back to "first" and saves "1".
  for (int i = 0; i < 4; ++i) shown.push_back(OpenAndClose(PressClose));
  EXPECT_EQ(shown, (std::vector<QString>{"first", "second", "third", "first"}));
  EXPECT_EQ(settings_.GetSetting("General", "LastTip"), "1");

  struct Case {
    const char* last_tip;
    const char* shown;
  };
  // The stored number is overwritten before each opening. "9" steps to 10, which is past the three
  // tips and wraps to 1. "-4" steps to -3, which falls below 1. "abc" and " 1 " show how text that
  // is not a plain number is taken.
  const Case cases[] = {{"2", "third"},  {"3", "first"},   {"9", "first"},
                        {"-4", "first"}, {"abc", "first"}, {" 1 ", "second"}};
  for (const Case& c : cases) {
    EXPECT_TRUE(settings_.SaveSetting("General", "LastTip", c.last_tip));
    EXPECT_EQ(OpenAndClose(PressClose), QString::fromUtf8(c.shown)) << c.last_tip;
  }
}

TEST_F(TipOfDayDialogTest, NextTipWrapsAndTheTipOnViewIsRemembered) {
  // Stored tip 2 means the window opens on the third tip, so the first click wraps to tip 1.
  EXPECT_TRUE(settings_.SaveSetting("General", "LastTip", "2"));
  TipOfDayDialog window(settings_, tips_file_);
  window.show();
  auto* next = window.findChild<QPushButton*>(QStringLiteral("nextTipButton"));
  EXPECT_EQ(Tip(window), "third");
  next->click();
  EXPECT_EQ(Tip(window), "first");
  next->click();
  EXPECT_EQ(Tip(window), "second");
  // The title bar's close box counts as well as the Close button.
  window.close();
  EXPECT_FALSE(window.isVisible());
  // The tip on view at closing is the one saved, not the one the window opened on.
  EXPECT_EQ(settings_.GetSetting("General", "LastTip"), "2");
}

TEST_F(TipOfDayDialogTest, OnlyCloseWithTheBoxTickedTurnsTheWindowOff) {
  const auto tick = [](TipOfDayDialog& window) {
    window.findChild<QCheckBox*>(QStringLiteral("dontShowBox"))->setChecked(true);
  };
  // A ticked box followed by the title bar's close box writes nothing to ShowTips, but LastTip is
  // saved all the same.
  OpenAndClose([&](TipOfDayDialog& window) {
    tick(window);
    window.close();
  });
  EXPECT_EQ(settings_.GetSetting("General", "ShowTips", "<absent>"), "<absent>");
  EXPECT_EQ(settings_.GetSetting("General", "LastTip"), "1");

  // Close with the box clear leaves ShowTips untouched as well.
  OpenAndClose([&](TipOfDayDialog& window) { PressClose(window); });
  EXPECT_EQ(settings_.GetSetting("General", "ShowTips", "<absent>"), "<absent>");

  OpenAndClose([&](TipOfDayDialog& window) {
    tick(window);
    PressClose(window);
  });
  EXPECT_EQ(settings_.GetSetting("General", "ShowTips"), "1");
}

TEST_F(TipOfDayDialogTest, MissingOrEmptyFileShowsANoticeInPlaceOfATip) {
  // The first path is never written, so the file is missing; the second file exists but is empty.
  for (const std::string& file : {folder_ / "none.txt", folder_.Write("empty.txt", "")}) {
    EXPECT_TRUE(settings_.SaveSetting("General", "LastTip", "2"));
    TipOfDayDialog window(settings_, file);
    window.show();
    EXPECT_EQ(Tip(window), "Tips' file not found, empty or improperly modified!") << file;
    EXPECT_FALSE(window.findChild<QPushButton*>(QStringLiteral("nextTipButton"))->isEnabled());
    PressClose(window);
    EXPECT_FALSE(window.isVisible());
    // No tip was shown, so the stored number comes back unchanged.
    EXPECT_EQ(settings_.GetSetting("General", "LastTip"), "2") << file;
  }
}

}  // namespace
}  // namespace quorvel
