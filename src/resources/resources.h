#pragma once

#include <QCursor>
#include <QIcon>
#include <QPixmap>
#include <QSize>

/// The program's own pictures, addressed by the numbers the windows use.
namespace quorvel::resources {

/// Icons 7, 8, 9, 11 to 18 and 250 to 255; a null icon for other numbers.
QIcon Icon(int number);
/// The program's own icon (main window, task bar, desktop entry).
QIcon AppIcon();
/// Bitmaps 300 and 301, drawn at `size` device pixels; an empty size gives
/// the picture's own size. A null pixmap for other numbers.
QPixmap Bitmap(int number, QSize size = {});
/// Cursor 500, the pointing hand.
QCursor Cursor(int number);
/// The 16x16 pictures of result rows, 1 to 8 (broken link ... executable).
QIcon RowPicture(int number);
/// The picture of a row of the Recent list.
QIcon RecentRowPicture();

}  // namespace quorvel::resources
