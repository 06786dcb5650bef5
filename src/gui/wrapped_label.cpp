/*
 * Wraps text at a width of measure average characters of the label's font, plus its margins. Both
 * size hints give that width and the height heightForWidth needs for it, so a layout never makes
 * the label narrower or shorter.
 */
#include "gui/wrapped_label.h"

#include <QFontMetrics>

namespace quorvel {

WrappedLabel::WrappedLabel(const QString& text, int measure, QWidget* parent)
    : QLabel(text, parent), measure_(measure) {
  setWordWrap(true);
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}

int WrappedLabel::MeasureWidth() const {
  const QMargins margins = contentsMargins();
  // With an average character of 7 pixels and a measure of 46, the text width is 322, and twice
  // margin() and the contents margins are added on top.
  return fontMetrics().averageCharWidth() * measure_ + 2 * margin() + margins.left() +
         margins.right();
}

QSize WrappedLabel::sizeHint() const { return minimumSizeHint(); }

QSize WrappedLabel::minimumSizeHint() const {
  const int width = MeasureWidth();
  return {width, heightForWidth(width)};
}

}  // namespace quorvel
