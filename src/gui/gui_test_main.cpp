#include <gtest/gtest.h>

#include <QApplication>

// Widgets need an application object; the offscreen platform keeps the tests
// off any screen and lets them run without a display. A run may bring its
// own offscreen screen (and QT_SCALE_FACTOR), as the run at 2x does.
int main(int argc, char** argv) {
  if (!qEnvironmentVariable("QT_QPA_PLATFORM").startsWith(QLatin1String("offscreen"))) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
