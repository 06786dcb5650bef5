#pragma once

// Test helper: what "nothing clipped, nothing touching" means for a window,
// whatever font and scale its layout was given.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>
#include <QFrame>
#include <QPushButton>
#include <QSizeGrip>
#include <QWidget>
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace quorvel::testing {

/// Every visible control directly inside `container` lies wholly inside it.
/// With `overlaps` checked, no two of them overlap (etched rules may run
/// under a caption), and buttons side by side keep a gap unless they are a
/// pair drawn together (`joined`, object names, e.g. Back and Next).
inline void ExpectLaidOutCleanly(
    const QWidget& container, const std::string& label,
    const std::vector<std::pair<std::string, std::string>>& joined = {}, bool overlaps = true) {
  std::vector<const QWidget*> shown;
  for (const QWidget* child : container.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    // A size grip lies over the corner in every resizable dialog.
    if (qobject_cast<const QSizeGrip*>(child) != nullptr) continue;
    if (!child->isWindow() && child->isVisibleTo(&container)) shown.push_back(child);
  }
  const auto rule = [](const QWidget* widget) {
    const auto* frame = qobject_cast<const QFrame*>(widget);
    return frame != nullptr && frame->frameShape() == QFrame::HLine;
  };
  const auto name = [](const QWidget* widget) {
    return widget->objectName().isEmpty() ? std::string(widget->metaObject()->className())
                                          : widget->objectName().toStdString();
  };
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const QRect place = shown[i]->geometry();
    EXPECT_TRUE(container.rect().contains(place)) << label << ": " << name(shown[i]);
    for (std::size_t j = i + 1; overlaps && j < shown.size(); ++j) {
      if (rule(shown[i]) || rule(shown[j])) continue;
      const QRect other = shown[j]->geometry();
      EXPECT_FALSE(place.intersects(other))
          << label << ": " << name(shown[i]) << " overlaps " << name(shown[j]) << " (" << place.x()
          << "," << place.y() << " " << place.width() << "x" << place.height() << " / " << other.x()
          << "," << other.y() << " " << other.width() << "x" << other.height() << ")";
      const bool buttons = qobject_cast<const QPushButton*>(shown[i]) != nullptr &&
                           qobject_cast<const QPushButton*>(shown[j]) != nullptr;
      const bool pair = std::find(joined.begin(), joined.end(),
                                  std::pair{name(shown[i]), name(shown[j])}) != joined.end() ||
                        std::find(joined.begin(), joined.end(),
                                  std::pair{name(shown[j]), name(shown[i])}) != joined.end();
      if (buttons && !pair && place.top() <= other.bottom() && other.top() <= place.bottom()) {
        EXPECT_FALSE(place.adjusted(-2, 0, 2, 0).intersects(other))
            << label << ": " << name(shown[i]) << " touches " << name(shown[j]);
      }
    }
  }
}

/// The desktop fonts the windows are checked with.
inline std::vector<QFont> DesktopFonts() {
  std::vector<QFont> fonts;
  for (const int points : {8, 10}) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(points);
    fonts.push_back(font);
  }
  return fonts;
}

/// Sets the application font while it lives.
class AppFont final {
 public:
  explicit AppFont(const QFont& font) : saved_(QApplication::font()) {
    QApplication::setFont(font);
  }
  ~AppFont() { QApplication::setFont(saved_); }
  AppFont(const AppFont&) = delete;
  AppFont& operator=(const AppFont&) = delete;

 private:
  QFont saved_;
};

}  // namespace quorvel::testing
