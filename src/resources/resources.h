#pragma once

#include <QCursor>
#include <QIcon>
#include <QPixmap>
#include <QSize>

/// The program's own pictures.
namespace quorvel::resources {

/// The icons of panels, menus and dialogs, named by where they appear. The
/// value is the number in the picture's file name, which is also how the
/// prompts interface (plain C++, no pictures) passes an icon: 0 is none.
enum class Picture : int {
  kNone = 0,
  kOpenPanel = 7,
  kOpenMenu = 8,
  kRecent = 9,    ///< the Recent menu item; saving the Recent list
  kObjects = 11,  ///< the Objects menu item and panel; saving size limits
  kBrowserViewer = 12,
  kLogMenu = 13,
  kLogPanel = 14,
  kRunProgress = 15,
  kLayout = 16,
  kAutoRepair = 17,
  kRecentPanel = 18,
  kTemplateWizard = 250,
  kTemplateWizardStep2 = 251,
  kRepair = 252,
  kTextViewer = 253,
  kTip = 254,
  kShutDown = 255,
};

/// The picture's icon; a null icon for kNone.
QIcon Icon(Picture picture);
/// The picture a prompts interface passed as a number; a null icon for 0 and
/// for numbers of no picture.
QIcon IconNumbered(int number);
/// The program's own icon (main window, task bar, desktop entry).
QIcon AppIcon();
/// The larger pictures, drawn at a size.
enum class Artwork : int { kWizardBanner = 300, kProduct = 301 };
/// The artwork drawn at `size` device pixels; an empty size gives the
/// picture's own size.
QPixmap Bitmap(Artwork artwork, QSize size = {});
/// The pointing hand over links of the About box.
QCursor HandCursor();
/// The 16x16 pictures of result rows, 1 to 8 (broken link ... executable).
QIcon RowPicture(int number);
/// The picture of a row of the Recent list.
QIcon RecentRowPicture();

}  // namespace quorvel::resources
