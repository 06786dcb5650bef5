// quorvel: the desktop program. Wires the windows to the engine and the
// desktop, then hands over to the event loop.
#include <QApplication>
#include <QStringList>

#include "foundation/app_paths.h"
#include "foundation/memory_settings_store.h"
#include "foundation/shell.h"
#include "gui/application_setup.h"
#include "gui/desktop_services.h"
#include "gui/main_window.h"
#include "gui/qt_user_prompts.h"
#include "gui/single_instance.h"
#include "gui/tip_of_day_dialog.h"
#include "resources/strings.h"
#include "settings/app_folders.h"
#include "settings/settings_catalogue.h"
#include "settings/sqlite_settings_store.h"

int main(int argc, char** argv) {
  using namespace quorvel;
  QApplication app(argc, argv);
  SetUpApplication();

  QtUserPrompts prompts;
  auto opened = SqliteSettingsStore::Open(SqliteSettingsStore::DefaultPath());
  std::unique_ptr<SettingsStore> store;
  if (opened) {
    store = std::move(opened).value();
  } else {
    prompts.ShowMessage(
        MessageIcon::kCritical, strings::kAppTitle,
        opened.error().Message() + "\r\nOptions will not be kept after this session.");
    store = std::make_unique<MemorySettingsStore>();
  }
  SystemShell shell;
  QtDesktopServices desktop;
  const AppFolders folders = ProgramFolders();

  MainWindowServices services;
  services.store = store.get();
  services.prompts = &prompts;
  services.shell = &shell;
  services.desktop = &desktop;
  services.data_folder = folders.data;
  services.templates_folder = folders.templates;
  services.first_start = {UserStateFolder(), UserHomeFolder()};
  MainWindow main_window(services);

  // A second start while the first one's main window shows the bare caption
  // ends at once, leaving the log and the settings alone.
  const QString beacon_name = InstanceBeacon::DefaultServerName();
  if (InstanceBeacon::RunningCaption(beacon_name) == QString::fromUtf8(strings::kMainCaption)) {
    main_window.SetFoundOtherInstance(true);
    main_window.close();
    return 0;
  }
  InstanceBeacon beacon(beacon_name, [&main_window] { return main_window.windowTitle(); });
  // Without the beacon a second start opens a second window, which is no
  // reason to stop this one.
  static_cast<void>(beacon.Listen());

  main_window.LoadSettings();
  main_window.show();

  // The platform has split the command line already; join it back.
  const QString command_line = QApplication::arguments().mid(1).join(QLatin1Char(' '));
  if (!command_line.isEmpty()) {
    main_window.TakeCommandLine(command_line);
  } else if (ReadStoredNumber(store->GetSetting(settings::kGeneral, settings::kShowTips, "0")) ==
             0) {
    TipOfDayDialog tip(*store, folders.application + "/" + kTipsFileName, &main_window);
    tip.exec();
  }
  return QApplication::exec();
}
