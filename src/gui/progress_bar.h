#pragma once

#include <QColor>
#include <QFrame>
#include <QImage>
#include <optional>

namespace quorvel {

/// A percentage bar that keeps its drawing in an image of its own, so what
/// was drawn survives repaints until the next percentage replaces it.
class ProgressBar final : public QFrame {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(ProgressBar)

 public:
  explicit ProgressBar(QWidget* parent = nullptr);

  /// Fills the left `percent` % of the bar with the fill colour and the rest
  /// with the background; a lower percentage later shortens the bar again.
  void SetPercent(int percent);
  void SetFillColor(const QColor& color);
  QColor FillColor() const { return fill_color_; }
  /// The drawing as it stands, one pixel per logical pixel of the inside.
  const QImage& Image() const { return image_; }

  /// A line of text high and twenty characters long; layouts stretch it.
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Draw();

  QColor fill_color_{0, 0, 128};
  QImage image_;
  /// Nothing drawn yet: the bar shows only its background.
  std::optional<int> percent_;
};

}  // namespace quorvel
