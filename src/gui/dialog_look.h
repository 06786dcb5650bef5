#pragma once

#include <QFont>

class QFrame;
class QLabel;
class QPushButton;
class QWidget;

namespace quorvel {

/// The desktop font scaled as `points` compares with the 8.25-point font the
/// windows were drawn for: 8.25 gives the desktop font itself.
QFont DesignFont(const QFont& desktop, double points, bool bold = false);

/// The hourglass for as long as the object lives, however the work ends.
class BusyCursor final {
 public:
  BusyCursor();
  ~BusyCursor();
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;
};

/// Moves a top-level `window` to the middle of the screen it is on.
void CentreOnScreen(QWidget* window);

/// An etched horizontal rule (a grey line over a white one) at (x, y),
/// `width` long, all in twips.
QFrame* EtchedRule(QWidget* parent, int x, int y, int width);

/// A label showing `text`, found by tests under the object name `name`.
QLabel* AddLabel(QWidget* parent, const char* name, const char* text,
                 Qt::TextFormat format = Qt::AutoText);

/// A button that Enter does not press unless it is made the default.
QPushButton* AddButton(QWidget* parent, const char* name, const char* text);

/// A control keeps its drawn top unless the one `above` needs more room in
/// the desktop font; then it moves down to `gap` pixels below it. Below gives
/// that top in pixels for a control drawn at `top` twips; KeepBelow moves
/// `widget` there.
int Below(const QWidget* above, int top, int gap = 0);
void KeepBelow(QWidget* widget, const QWidget* above, int gap);

/// The same sideways: `widget` moves right to `gap` pixels beyond `left`
/// when that control grew into it.
void KeepRightOf(QWidget* widget, const QWidget* left, int gap);

/// Wraps `label`'s text in a column `width` twips wide from `x` twips and
/// `y_pixels`, at least `height` twips high and as high as the text needs.
void PlaceWrapped(QLabel* label, int x, int y_pixels, int width, int height = 0);

}  // namespace quorvel
