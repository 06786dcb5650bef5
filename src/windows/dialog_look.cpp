/*
 * Small helpers for dialogs laid out in twips: a font scaled from the desktop font, centring a
 * window, and an etched rule.
 */
#include "windows/dialog_look.h"

#include <QFrame>
#include <QScreen>
#include <QWidget>

#include "windows/twips.h"

namespace quorvel {

QFont DesignFont(const QFont& desktop, double points, bool bold) {
  QFont font = desktop;
  // A font sized in pixels reports a point size of -1 and keeps its size, so only bold changes. A
  // 10-point desktop font with points 12 gives about 14.5 points.
  if (desktop.pointSizeF() > 0) font.setPointSizeF(desktop.pointSizeF() * points / 8.25);
  font.setBold(bold);
  return font;
}

void CentreOnScreen(QWidget* window) {
  const QScreen* screen = window->screen();
  if (screen == nullptr) return;
  QRect frame = window->frameGeometry();
  frame.moveCenter(screen->availableGeometry().center());
  window->move(frame.topLeft());
}

QFrame* EtchedRule(QWidget* parent, int x, int y, int width) {
  auto* rule = new QFrame(parent);
  rule->setFrameShape(QFrame::HLine);
  rule->setFrameShadow(QFrame::Sunken);
  // The height is a fixed 2 pixels, not twips.
  rule->setGeometry(Twips(x), Twips(y), Twips(width), 2);
  return rule;
}

}  // namespace quorvel
