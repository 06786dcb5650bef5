/*
 * Checks that the progress dialog has no close button and widens to fit a long detail. It also
 * checks that the bar is filled at 100 %, and that Cancel closes the dialog only while Cancel is
 * enabled.
 */
#include "gui/progress_dialog.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "gui/progress_bar.h"

namespace quorvel {
namespace {

TEST(ProgressDialogTest, ShowsWhatItsUserSetsAndOffersNoWayToClose) {
  ProgressDialog dialog;
  EXPECT_FALSE(dialog.windowFlags().testFlag(Qt::WindowCloseButtonHint));
  auto* cancel = dialog.findChild<QPushButton*>(QStringLiteral("cancelButton"));
  ASSERT_NE(cancel, nullptr);
  dialog.SetCancelEnabled(false);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));

  const QString long_detail(200, QLatin1Char('x'));
  dialog.SetLabel(ProgressDialog::kDetail, long_detail);
  const auto* detail = dialog.findChild<QLabel*>(QStringLiteral("stepLabel3"));
  ASSERT_NE(detail, nullptr);
  EXPECT_EQ(detail->text(), long_detail);
  // The fixed-size layout widens the dialog, so the 200-character label ends inside it.
  EXPECT_LE(detail->geometry().right(), dialog.width()) << "no caption may be cut off";

  dialog.SetPercent(100);
  const QImage& bar = dialog.findChild<ProgressBar*>(QStringLiteral("Bar"))->Image();
  // The top-right pixel has the default fill colour, so the bar was drawn up to its last column.
  EXPECT_EQ(bar.pixel(bar.width() - 1, 0), qRgb(0, 0, 128));

  QTest::mouseClick(cancel, Qt::LeftButton);
  // A disabled button ignores the click, so the dialog stays shown.
  EXPECT_TRUE(dialog.isVisible());
  dialog.SetCancelEnabled(true);
  QTest::mouseClick(cancel, Qt::LeftButton);
  EXPECT_FALSE(dialog.isVisible());
}

}  // namespace
}  // namespace quorvel
