/*
 * Sets the running application's name, desktop file name and window icon.
 */
#include "gui/application_setup.h"

#include <QApplication>

#include "resources/resources.h"

namespace quorvel {

void SetUpApplication() {
  QApplication::setApplicationName(QStringLiteral("Quorvel"));
  QApplication::setDesktopFileName(QStringLiteral("quorvel"));
  QApplication::setWindowIcon(resources::AppIcon());
}

}  // namespace quorvel
