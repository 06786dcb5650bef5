/*
 * Checks, through a recording shell, that clicking the picture, the home-page label and the mail
 * label opens the product page, the home page and a mail address in that order, all with empty
 * arguments, and that OK hides the box.
 */
#include "gui/about_dialog.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QtTest/QTest>

#include "fakes.h"

namespace quorvel {
namespace {

TEST(AboutDialogTest, PictureAndLinksOpenTheMakersPagesAndANewMail) {
  testing::RecordingShell shell;
  AboutDialog about(shell);
  about.show();
  for (const char* name : {"productPicture", "homePageLabel", "mailLabel"}) {
    // The widgets are found by the object names set in the constructor.
    QTest::mouseClick(about.findChild<QWidget*>(QString::fromUtf8(name)), Qt::LeftButton);
  }
  ASSERT_EQ(shell.opened.size(), 3u);
  EXPECT_EQ(shell.opened[0].program, "https://www.tavrolin.example/quorvel/");
  EXPECT_EQ(shell.opened[1].program, "https://www.tavrolin.example/");
  EXPECT_EQ(shell.opened[2].program, "mailto:support@tavrolin.example");
  for (const testing::OpenedProgram& opened : shell.opened) EXPECT_EQ(opened.argument, "");

  about.findChild<QPushButton*>(QStringLiteral("okButton"))->click();
  EXPECT_FALSE(about.isVisible());
}

}  // namespace
}  // namespace quorvel
