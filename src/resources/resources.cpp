/*
 * Loads the program's SVG pictures from compiled-in Qt resources. Each lookup first makes sure the
 * resources are registered, which happens once. Icons come from resource paths built from a
 * number, and bitmaps and the cursor are drawn into transparent pixmaps. A missing or unreadable
 * file gives a null icon or pixmap rather than an error.
 */
#include "resources/resources.h"

#include <QFile>
#include <QPainter>
#include <QString>
#include <QSvgRenderer>

// Resources compiled into a static library must be registered by hand.
static void RegisterResources() { Q_INIT_RESOURCE(resources); }

namespace quorvel::resources {

namespace {

// The fingertip of the hand cursor, in the cursor picture's own 32x32 grid.
constexpr int kHandHotX = 11;
constexpr int kHandHotY = 2;

// Registers on the first call only; a function-local static is initialised once, even when threads
// reach it together.
void EnsureRegistered() {
  static const bool registered = [] {
    RegisterResources();
    return true;
  }();
  (void)registered;
}

QIcon SvgIcon(const QString& path) {
  EnsureRegistered();
  // Checking that the file exists first makes a number with no picture give a null icon.
  if (!QFile::exists(path)) return {};
  return QIcon(path);
}

QPixmap RenderSvg(const QString& path, QSize size) {
  EnsureRegistered();
  QSvgRenderer renderer(path);
  if (!renderer.isValid()) return {};
  // An empty size falls back to the SVG's own size.
  if (size.isEmpty()) size = renderer.defaultSize();
  QPixmap pixmap(size);
  // The fill keeps whatever the SVG does not cover transparent, since a new QPixmap's contents are
  // undefined.
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  renderer.render(&painter);
  return pixmap;
}

}  // namespace

QIcon IconNumbered(int number) {
  // 0 is kNone, so it gives a null icon without looking for a file.
  if (number == 0) return {};
  return SvgIcon(QStringLiteral(":/quorvel/icons/icon_%1.svg").arg(number));
}

QIcon Icon(Picture picture) { return IconNumbered(static_cast<int>(picture)); }

QIcon AppIcon() { return SvgIcon(QStringLiteral(":/quorvel/icons/quorvel.svg")); }

QPixmap Bitmap(Artwork artwork, QSize size) {
  return RenderSvg(QStringLiteral(":/quorvel/bitmaps/bitmap_%1.svg").arg(static_cast<int>(artwork)),
                   size);
}

QCursor HandCursor() {
  const QPixmap picture =
      RenderSvg(QStringLiteral(":/quorvel/cursors/cursor_500.svg"), QSize(32, 32));
  // If the picture cannot be drawn, the system's pointing hand is used instead.
  if (picture.isNull()) return QCursor(Qt::PointingHandCursor);
  return QCursor(picture, kHandHotX, kHandHotY);
}

QIcon RowPicture(int number) {
  return SvgIcon(QStringLiteral(":/quorvel/icons/row_%1.svg").arg(number));
}

QIcon RecentRowPicture() { return SvgIcon(QStringLiteral(":/quorvel/icons/recent_row.svg")); }

}  // namespace quorvel::resources
