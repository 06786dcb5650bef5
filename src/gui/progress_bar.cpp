/*
 * Draws a percentage bar into a kept QImage the size of the frame's inside, and each paintEvent
 * paints that image. SetPercent and resizeEvent redraw the image. SetFillColor redraws only once a
 * percentage has been set, so until then the bar shows background only.
 */
#include "gui/progress_bar.h"

#include <QPainter>
#include <algorithm>

namespace quorvel {

ProgressBar::ProgressBar(QWidget* parent) : QFrame(parent) {
  setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize ProgressBar::sizeHint() const {
  const int frame = 2 * frameWidth();
  // Twenty average characters wide and one line high, plus the frame on both sides.
  return {fontMetrics().averageCharWidth() * 20 + frame, fontMetrics().height() + frame};
}

QSize ProgressBar::minimumSizeHint() const {
  const QSize hint = sizeHint();
  // The bar may shrink to a quarter of that width, but never below one text line's height.
  return {hint.width() / 4, hint.height()};
}

void ProgressBar::SetPercent(int percent) {
  percent_ = percent;
  Draw();
}

void ProgressBar::SetFillColor(const QColor& color) {
  fill_color_ = color;
  if (percent_) Draw();
}

void ProgressBar::Draw() {
  const QSize size = contentsRect().size();
  // The image is made again only when the size of the inside changes.
  if (image_.size() != size) image_ = QImage(size, QImage::Format_RGB32);
  const QColor background = palette().color(backgroundRole());
  image_.fill(background);
  if (percent_ && !image_.isNull()) {
    const int w = image_.width();
    const int h = image_.height();
    // The filled box includes column x, so even 0 % shows the first column.
    const long long x = static_cast<long long>(*percent_) * w / 100;
    // A negative percentage gives x below zero, and no fill is drawn.
    if (x >= 0) {
      QPainter painter(&image_);
      painter.fillRect(0, 0, static_cast<int>(std::min<long long>(x, w - 1)) + 1, h, fill_color_);
    }
  }
  // Schedules a repaint that shows the new image.
  update();
}

void ProgressBar::paintEvent(QPaintEvent* event) {
  QFrame::paintEvent(event);
  QPainter painter(this);
  painter.drawImage(contentsRect().topLeft(), image_);
}

void ProgressBar::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  Draw();
}

}  // namespace quorvel
