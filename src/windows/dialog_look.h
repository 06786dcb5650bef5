#pragma once

#include <QFont>

class QFrame;
class QWidget;

namespace quorvel {

/// The desktop font scaled as `points` compares with the 8.25-point font the
/// windows were drawn for: 8.25 gives the desktop font itself.
QFont DesignFont(const QFont& desktop, double points, bool bold = false);

/// Moves a top-level `window` to the middle of the screen it is on.
void CentreOnScreen(QWidget* window);

/// An etched horizontal rule (a grey line over a white one) at (x, y),
/// `width` long, all in twips.
QFrame* EtchedRule(QWidget* parent, int x, int y, int width);

}  // namespace quorvel
