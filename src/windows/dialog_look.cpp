#include "windows/dialog_look.h"

#include <QScreen>
#include <QWidget>

namespace quorvel {

QFont DesignFont(const QFont& desktop, double points, bool bold) {
  QFont font = desktop;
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

}  // namespace quorvel
