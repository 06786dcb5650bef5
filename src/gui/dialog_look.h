#pragma once

#include <QFont>
#include <QSize>

#include "resources/resources.h"

class QAbstractButton;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace quorvel {

/// The desktop font scaled as `points` compares with the 8.25-point font the
/// windows were drawn for: 8.25 gives the desktop font itself.
QFont DesignFont(const QFont& desktop, double points, bool bold = false);

/// `design`, a size the windows were drawn with for the 8.25-point font,
/// grown or shrunk as `widget`'s font compares with that one, so pictures
/// keep their proportions to the text beside them.
QSize ScaledForFont(const QWidget& widget, QSize design);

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

/// Shrinks a top-level `window` that is larger than its screen's free area
/// (a size remembered at another scale) and moves it wholly onto it.
void KeepOnScreen(QWidget* window);

/// An etched horizontal rule (a grey line over a white one) for a layout.
QFrame* HorizontalRule(QWidget* parent, const char* name = nullptr);

/// A label showing `text`, found by tests under the object name `name`.
QLabel* AddLabel(QWidget* parent, const char* name, const char* text,
                 Qt::TextFormat format = Qt::AutoText);

/// A button that Enter does not press unless it is made the default.
QPushButton* AddButton(QWidget* parent, const char* name, const char* text);

/// A label showing one of the program's 32-pixel pictures.
QLabel* AddPicture(QWidget* parent, const char* name, resources::Picture picture);

/// A label showing a larger picture at its drawn size, scaled for the font.
QLabel* AddArtwork(QWidget* parent, const char* name, resources::Artwork artwork);

/// Enter in `edit` presses `button` and goes no further, so a dialog's
/// default button does not take what was typed for `button`.
void EnterPresses(QLineEdit* edit, QAbstractButton* button);

}  // namespace quorvel
