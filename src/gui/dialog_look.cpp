#include "gui/dialog_look.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QWidget>
#include <algorithm>

#include "gui/twips.h"

namespace quorvel {

QFont DesignFont(const QFont& desktop, double points, bool bold) {
  QFont font = desktop;
  if (desktop.pointSizeF() > 0) font.setPointSizeF(desktop.pointSizeF() * points / 8.25);
  font.setBold(bold);
  return font;
}

BusyCursor::BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }

BusyCursor::~BusyCursor() { QApplication::restoreOverrideCursor(); }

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
  rule->setGeometry(Twips(x), Twips(y), Twips(width), 2);
  return rule;
}

QLabel* AddLabel(QWidget* parent, const char* name, const char* text, Qt::TextFormat format) {
  auto* label = new QLabel(QString::fromUtf8(text), parent);
  label->setObjectName(QString::fromUtf8(name));
  label->setTextFormat(format);
  return label;
}

QPushButton* AddButton(QWidget* parent, const char* name, const char* text) {
  auto* button = new QPushButton(QString::fromUtf8(text), parent);
  button->setObjectName(QString::fromUtf8(name));
  button->setAutoDefault(false);
  return button;
}

int Below(const QWidget* above, int top, int gap) {
  return std::max(Twips(top), above->geometry().bottom() + 1 + gap);
}

void KeepBelow(QWidget* widget, const QWidget* above, int gap) {
  widget->move(widget->x(), std::max(widget->y(), above->geometry().bottom() + 1 + gap));
}

void KeepRightOf(QWidget* widget, const QWidget* left, int gap) {
  widget->move(std::max(widget->x(), left->geometry().right() + 1 + gap), widget->y());
}

void PlaceWrapped(QLabel* label, int x, int y_pixels, int width, int height) {
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->setGeometry(Twips(x), y_pixels, Twips(width),
                     std::max(Twips(height), label->heightForWidth(Twips(width))));
}

}  // namespace quorvel
