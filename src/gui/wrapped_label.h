#pragma once

#include <QLabel>

namespace quorvel {

/// A label whose text wraps at a measure of so many average characters of
/// its font, the way a page is set: a layout gives it that width and the
/// height its lines need, so a longer translation or a larger font grows the
/// window downwards instead of clipping the text.
class WrappedLabel final : public QLabel {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(WrappedLabel)

 public:
  WrappedLabel(const QString& text, int measure, QWidget* parent = nullptr);

  QSize sizeHint() const override;
  /// As wide as the measure and as tall as the text is there: a window is
  /// never made so small that the text would be cut off.
  QSize minimumSizeHint() const override;

 private:
  int MeasureWidth() const;

  int measure_;
};

}  // namespace quorvel
