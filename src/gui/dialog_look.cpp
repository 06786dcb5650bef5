/*
 * Supplies the pieces the dialogs share: fonts and sizes scaled from the 8.25-point, 11-pixel
 * design the windows were drawn for, placement of a window on its current screen, and labels,
 * buttons and rules that tests can find by object name. Every widget helper creates its widget as
 * a child of `parent`, so Qt deletes it with that parent. ScaledForFont also sizes the artwork of
 * AddArtwork. EnterFilter is reached only through EnterPresses, which ties one edit to one button.
 */
#include "gui/dialog_look.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace quorvel {

namespace {

/// The pixel height of the 8.25-point font at 96 dpi the windows were drawn for.
constexpr double kDesignFontPixels = 11.0;

/// Presses its button on Enter in the edit it watches.
class EnterFilter final : public QObject {
 public:
  // The filter is a child of the edit, so Qt deletes it with the edit. The button is held only by
  // a plain pointer, so it must live for as long as the edit receives keys.
  EnterFilter(QLineEdit* edit, QAbstractButton* button) : QObject(edit), button_(button) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Only key presses are examined; every other event, key releases included, passes on to the
    // edit unchanged.
    if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // Only a bare Return or Enter is taken. KeypadModifier is masked out because the keypad's
    // Enter carries it, so Shift+Enter or Ctrl+Return still go on to the edit.
    if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
        (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
      return QObject::eventFilter(watched, event);
    }
    // The key is swallowed even while the button is disabled, so Enter never falls through to the
    // dialog's default button.
    if (button_->isEnabled()) button_->click();
    return true;
  }

 private:
  QAbstractButton* button_;
};

}  // namespace

QFont DesignFont(const QFont& desktop, double points, bool bold) {
  QFont font = desktop;
  // A font sized in pixels reports a point size of -1, and then only the weight changes. Example:
  // a 10-point desktop font asked for 12 points gives 10 × 12 / 8.25 ≈ 14.5 points.
  if (desktop.pointSizeF() > 0) font.setPointSizeF(desktop.pointSizeF() * points / 8.25);
  font.setBold(bold);
  return font;
}

QSize ScaledForFont(const QWidget& widget, QSize design) {
  // The scale never drops below 1, so a small font never shrinks a picture. Example: a 14-pixel
  // font gives 14 / 11 ≈ 1.27, and a 100×50 design becomes 127×64.
  const double scale = std::max(1.0, QFontInfo(widget.font()).pixelSize() / kDesignFontPixels);
  return {static_cast<int>(std::lround(design.width() * scale)),
          static_cast<int>(std::lround(design.height() * scale))};
}

// Qt stacks override cursors, so nested BusyCursors each undo only their own.
BusyCursor::BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }

BusyCursor::~BusyCursor() { QApplication::restoreOverrideCursor(); }

void CentreOnScreen(QWidget* window) {
  const QScreen* screen = window->screen();
  if (screen == nullptr) return;
  QRect frame = window->frameGeometry();
  // The frame, title bar included, is what gets centred, not just the client area.
  frame.moveCenter(screen->availableGeometry().center());
  window->move(frame.topLeft());
}

void KeepOnScreen(QWidget* window) {
  const QScreen* screen = window->screen();
  if (screen == nullptr) return;
  const QRect room = screen->availableGeometry();
  // The frame is known once the window was shown; before, it is the window.
  const QSize frame = window->frameGeometry().size() - window->size();
  const QSize fitting = window->size().boundedTo(room.size() - frame);
  // The window keeps its minimum size even when that does not fit, so it can still be larger than
  // the room.
  if (fitting != window->size()) window->resize(fitting.expandedTo(window->minimumSize()));
  QRect placed = window->frameGeometry();
  // Right and bottom edges are pulled in first, then left and top. A window still wider than the
  // room therefore ends with its left edge on screen, and its right edge runs off the screen.
  placed.moveRight(std::min(placed.right(), room.right()));
  placed.moveBottom(std::min(placed.bottom(), room.bottom()));
  placed.moveLeft(std::max(placed.left(), room.left()));
  placed.moveTop(std::max(placed.top(), room.top()));
  window->move(placed.topLeft());
}

QFrame* HorizontalRule(QWidget* parent, const char* name) {
  auto* rule = new QFrame(parent);
  if (name != nullptr) rule->setObjectName(QString::fromUtf8(name));
  rule->setFrameShape(QFrame::HLine);
  rule->setFrameShadow(QFrame::Sunken);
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
  // Without this, a QPushButton inside a dialog becomes the default while it has focus and takes
  // Enter.
  button->setAutoDefault(false);
  return button;
}

QLabel* AddPicture(QWidget* parent, const char* name, resources::Picture picture) {
  auto* label = new QLabel(parent);
  label->setObjectName(QString::fromUtf8(name));
  // Drawn at the device pixel ratio, so the 32-pixel picture stays sharp on scaled screens.
  label->setPixmap(resources::Icon(picture).pixmap(QSize(32, 32), parent->devicePixelRatioF()));
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  return label;
}

QLabel* AddArtwork(QWidget* parent, const char* name, resources::Artwork artwork) {
  auto* label = new QLabel(parent);
  label->setObjectName(QString::fromUtf8(name));
  const QSize drawn = resources::Bitmap(artwork).size();
  const QSize size = ScaledForFont(*parent, drawn);
  const qreal ratio = parent->devicePixelRatioF();
  // The bitmap is drawn in device pixels and then marked with the ratio, so it shows at the
  // logical size. Example: at ratio 2, a 127×64 size is drawn as 254×128 pixels.
  QPixmap pixmap = resources::Bitmap(artwork, size * ratio);
  pixmap.setDevicePixelRatio(ratio);
  label->setPixmap(pixmap);
  label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  return label;
}

void EnterPresses(QLineEdit* edit, QAbstractButton* button) {
  edit->installEventFilter(new EnterFilter(edit, button));
}

}  // namespace quorvel
