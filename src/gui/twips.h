#pragma once

#include <QWidget>

namespace quorvel {

/// Window layouts are drawn up in twips: 15 to a pixel at 96 dpi. Qt scales
/// logical pixels to the screen.
constexpr int Twips(int twips) { return (twips + 7) / 15; }

/// Places `widget` at (x, y) with the size (w, h), all in twips. A control
/// whose text would not fit grows to its size hint, so no caption is clipped
/// whatever the desktop's font; w or h of 0 takes the hint.
inline void PlaceTwips(QWidget* widget, int x, int y, int w = 0, int h = 0) {
  const QSize hint = widget->sizeHint();
  const int width = std::max(w > 0 ? Twips(w) : 0, hint.width());
  const int height = std::max(h > 0 ? Twips(h) : 0, hint.height());
  widget->setGeometry(Twips(x), Twips(y), width, height);
}

}  // namespace quorvel
