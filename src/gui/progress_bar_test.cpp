/*
 * Checks that ProgressBar fills its kept image from the left up to the expected column, for both
 * rising and falling percentages. It also checks that a real repaint of the widget shows that
 * image.
 */
#include "gui/progress_bar.h"

#include <gtest/gtest.h>

#include <QImage>

namespace quorvel {
namespace {

TEST(ProgressBarTest, FillsTheLeftPercentAndKeepsItsDrawing) {
  ProgressBar bar;
  // ASSERT_GT below checks that the inside stays wider than 100 pixels after the frame is taken
  // off.
  bar.resize(204, 14);
  const QRect inside = bar.contentsRect();
  const int w = inside.width();
  ASSERT_GT(w, 100);
  const QRgb fill = qRgb(0, 0, 128);
  const QRgb background = bar.palette().color(bar.backgroundRole()).rgb();
  EXPECT_EQ(bar.FillColor().rgb(), fill);

  struct Case {
    int percent;
    int last_filled;  // the column at percent * w / 100, clipped to the bar
  };
  // 100 % after 50 %, then lower percentages shorten the bar again.
  const Case cases[] = {{0, 0}, {50, 50 * w / 100}, {100, w - 1}, {10, 10 * w / 100}, {0, 0}};
  for (const Case& c : cases) {
    bar.SetPercent(c.percent);
    const QImage& image = bar.Image();
    ASSERT_EQ(image.width(), w);
    const int y = image.height() / 2;
    EXPECT_EQ(image.pixel(0, y), fill) << c.percent;
    EXPECT_EQ(image.pixel(c.last_filled, y), fill) << c.percent;
    // At 100 % the last filled column is the last column, so there is no background column left to
    // check.
    if (c.last_filled + 1 < w) {
      EXPECT_EQ(image.pixel(c.last_filled + 1, y), background) << c.percent;
      EXPECT_EQ(image.pixel(w - 1, y), background) << c.percent;
    }
  }

  // A repaint shows the kept drawing.
  bar.SetPercent(50);
  // grab() renders the widget through paintEvent, so this checks that the kept image appears at
  // the inside's offsets.
  const QImage shown = bar.grab().toImage();
  const int y = inside.center().y();
  EXPECT_EQ(shown.pixel(inside.left() + 10, y), fill);
  EXPECT_EQ(shown.pixel(inside.right() - 10, y), background);
}

}  // namespace
}  // namespace quorvel
