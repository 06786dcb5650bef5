#include <gtest/gtest.h>

#include <QApplication>

// Widgets need an application object; the offscreen platform keeps the tests
// off any screen and lets them run without a display.
int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
