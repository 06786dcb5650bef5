// quorvel-screenshots: opens every window of the desktop program on a real
// display with prepared data and saves a picture of each, so a person can
// check layouts without clicking through the program.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QFont>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QTreeWidget>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "checker/run_options.h"
#include "foundation/memory_settings_store.h"
#include "foundation/shell.h"
#include "foundation/text_utils.h"
#include "foundation/user_prompts.h"
#include "gui/about_dialog.h"
#include "gui/application_setup.h"
#include "gui/auto_repair_dialog.h"
#include "gui/desktop_services.h"
#include "gui/info_box_dialog.h"
#include "gui/main_window.h"
#include "gui/progress_dialog.h"
#include "gui/repair_dialog.h"
#include "gui/run_progress_window.h"
#include "gui/template_wizard.h"
#include "gui/tip_of_day_dialog.h"
#include "gui/vertical_menu.h"
#include "resources/resources.h"
#include "resources/strings.h"
#include "settings/auto_repair_rules.h"
#include "settings/desktop_options.h"
#include "settings/settings_catalogue.h"
#include "templates/template_store.h"

namespace {

using namespace quorvel;

/// Answers every question with its default, so the tour never waits.
class QuietPrompts final : public UserPrompts {
 public:
  // Any text question gets this fixed, non-empty answer, so a dialog that asks for a name carries
  // on as if the user had typed one.
  void ShowMessage(MessageIcon, const std::string&, const std::string&) override {}
  std::optional<std::string> AskText(const std::string&, const std::string&) override {
    return std::string("Sample answer");
  }
  // Returns a value-initialized InfoBoxAnswer, so every info box is answered with that type's
  // default fields.
  InfoBoxAnswer AskInfoBox(const std::string&, const std::string&, int, bool) override {
    return {};
  }
};

// Reports success for every open request while opening nothing, so windows that launch files or
// links carry on as if they had.
class NoShell final : public Shell {
 public:
  Status Open(const std::string&, const std::string&, const std::string&) override { return {}; }
};

// Every file or folder dialog yields an empty path and there is no default browser, so no system
// dialog can block the tour; moving to the trash always fails with an error instead.
class NoDesktop final : public DesktopServices {
 public:
  std::string OpenFileDialog(QWidget*, const std::vector<FileFilter>&,
                             const std::string&) override {
    return {};
  }
  std::string BrowseForFolder(const std::string&, QWidget*, const std::string&) override {
    return {};
  }
  std::string DefaultBrowser() override { return {}; }
  Status MoveToTrash(const std::string& path) override {
    return Error{"cannot move " + path + " to the trash", "the tour has no trash"};
  }
};

/// Prepares a setting of the tour, whose store lives in memory and takes
/// every value.
void Seed(SettingsStore& store, const std::string& section, const std::string& key,
          const std::string& value) {
  static_cast<void>(store.SaveSetting(section, key, value));
}

class Tour {
 public:
  Tour(QString out, std::string app_folder) : out_(std::move(out)), app_(std::move(app_folder)) {}

  void Save(QWidget* window, const QString& name) {
    window->show();
    window->raise();
    // Ten rounds of event processing let a newly shown window lay itself out and paint before grab
    // reads it.
    for (int i = 0; i < 10; ++i) QApplication::processEvents();
    const QString path = out_ + "/" + name + ".png";
    // A failed save is only reported on stderr; the path is still printed on stdout and the tour
    // goes on.
    if (!window->grab().save(path)) std::cerr << "cannot save " << path.toStdString() << '\n';
    std::cout << path.toStdString() << '\n';
  }

  /// What the screen shows around `window`, pop-up menus included.
  void SaveScreen(QWidget* window, const QSize& extra, const QString& name) {
    for (int i = 0; i < 10; ++i) QApplication::processEvents();
    const QRect frame = window->frameGeometry();
    // Grabbing the screen instead of the widget takes in separate pop-up windows such as menus;
    // `extra` stretches the area past the frame's right and bottom edges, e.g. 120 by 40 pixels
    // for the options menu.
    const QPixmap shot = window->screen()->grabWindow(
        0, frame.x(), frame.y(), frame.width() + extra.width(), frame.height() + extra.height());
    const QString path = out_ + "/" + name + ".png";
    if (!shot.save(path)) std::cerr << "cannot save " << path.toStdString() << '\n';
    std::cout << path.toStdString() << '\n';
  }

  void RepairWindows(SettingsStore& store, UserPrompts& prompts, Shell& shell,
                     DesktopServices& desktop, const std::string& sample_page) {
    const TemplateStore templates(app_ + "/Templates/", app_ + "/Data/");
    // These rules go into the store before LoadAutoRepairRules reads it, so the configuration
    // dialog opens with two entries to show.
    Seed(store, settings::kAutoRepair, "news", "news");
    Seed(store, settings::kAutoRepair, "products/", "product");
    std::string editor = kDefaultViewer;
    std::string last_path2 = app_;
    AutoRepairDialog configuration(LoadAutoRepairRules(store), store, templates, prompts, shell,
                                   desktop, editor, last_path2, app_, nullptr);
    Save(&configuration, "autorepair-configuration");
    // The dialog is placed at a known spot and shown again so its frame geometry is settled before
    // the screen grab.
    configuration.move(100, 100);
    configuration.show();
    for (int i = 0; i < 10; ++i) QApplication::processEvents();
    // Clicking the button opens the options menu, which the following screen grab catches; the
    // menu is hidden before the dialog itself.
    configuration.optionsButton()->click();
    SaveScreen(&configuration, QSize(120, 40), "autorepair-configuration-options");
    configuration.menuOptions()->hide();
    configuration.hide();

    // The callback reports success for any path, so the repair dialog never fails on it.
    RepairDialog repair(templates, store, prompts, "products/vase.htm",
                        [](const std::string&) { return Status(); });
    // Suggest is clicked before the picture is taken.
    repair.suggestButton()->click();
    Save(&repair, "repair");
    repair.hide();

    TemplateWizard wizard(store, templates, prompts, desktop, app_, nullptr);
    Save(&wizard, "wizard-step-1");
    // Step 1 needs a template name and a page before Next; the sample page given on the command
    // line fills the page field.
    wizard.templateNameEdit()->setText("catalogue");
    wizard.webPageEdit()->setText(QString::fromStdString(sample_page));
    wizard.nextButton()->click();
    wizard.templateDescriptionEdit()->setText("Catalogue page with the studio's house style");
    Save(&wizard, "wizard-step-2");
    wizard.nextButton()->click();
    Save(&wizard, "wizard-step-3");
    wizard.hide();
  }

  void Run(const std::string& sample_page) {
    MemorySettingsStore store;
    // Settings start from defaults loaded from the empty memory store, get sample values, and are
    // written back so MainWindow::LoadSettings picks them up.
    DesktopOptions shown = LoadDesktopOptions(store, {"", app_});
    shown.recent_pages = {sample_page, "/home/user/web/products/index.htm"};
    shown.run.ext_max_sizes = {{"GIF", "2000"}, {"JPG", "40000"}};
    shown.run.layout = true;
    shown.run.log_folder = QDir::tempPath().toStdString() + "/quorvel-tour-log";
    // The log folder is created up front so the settings point at a folder that exists.
    std::filesystem::create_directories(shown.run.log_folder);
    // Errors from saving are printed, but the tour goes on with whatever was stored.
    for (const Error& error : SaveDesktopOptions(store, shown))
      std::cerr << error.Message() << '\n';
    QuietPrompts prompts;
    NoShell shell;
    NoDesktop desktop;

    MainWindowServices services;
    services.store = &store;
    services.prompts = &prompts;
    services.shell = &shell;
    services.desktop = &desktop;
    services.first_start = {shown.run.log_folder, app_};
    services.data_folder = app_ + "/Data/";
    services.templates_folder = app_ + "/Templates/";
    MainWindow main_window(services);
    main_window.LoadSettings();
    main_window.TakeCommandLine(QString::fromStdString(sample_page));

    const char* panels[] = {"main-1-open", "main-2-recent", "main-3-layout", "main-4-objects",
                            "main-5-log"};
    // Each pair is handed to ChooseItem and matched by index with a picture name, e.g. i = 2
    // chooses (2, 1) and saves main-3-layout; both arrays have five entries to match the loop
    // bound.
    const int bars[][2] = {{1, 1}, {1, 2}, {2, 1}, {2, 2}, {3, 1}};
    for (int i = 0; i < 5; ++i) {
      main_window.verticalMenu()->ChooseItem(bars[i][0], bars[i][1]);
      Save(&main_window, QString::fromUtf8(panels[i]));
    }

    main_window.Optimize();
    // Optimize may leave no progress window; then the run pictures are skipped.
    if (RunProgressWindow* progress = main_window.ProgressWindow()) {
      Save(progress, "progress-ready");
      QEventLoop run_over;
      // Connecting before Start is clicked means runEnded cannot be missed.
      QObject::connect(progress, &RunProgressWindow::runEnded, &run_over, &QEventLoop::quit);
      for (QPushButton* button : progress->findChildren<QPushButton*>()) {
        // The Start button is found by its caption, mnemonic ampersand included; if no button
        // carries that text, none is clicked.
        if (button->text() == QStringLiteral("&Start")) button->click();
      }
      // The loop is entered only while the run is still going; a run that ended within the click
      // would otherwise leave exec waiting forever.
      if (progress->running()) run_over.exec();
      Save(progress, "progress-after-run");
      progress->close();
    }

    InfoBoxDialog info(
        "Quorvel 98",
        "If you choose to generate the log file in HTML, the Default Viewer must be a "
        "Web Browser. Shold I set the defualt system browser as Default Viewer?",
        12, false);
    Save(&info, "info-box");
    // done(0) closes each info box once its picture is taken.
    info.done(0);
    InfoBoxDialog not_found(
        "Quorvel 98",
        "\"/home/user/web/indx.htm\" is not found. May be you've changed the page "
        "location or you're attempting to write a path that you don't remember "
        "correctly. Please press Browse and choose a file.",
        7, true);
    Save(&not_found, "info-box-ok-only");
    not_found.done(0);

    // Tips are read from tips.txt in the program folder.
    TipOfDayDialog tip(store, app_ + "/tips.txt");
    Save(&tip, "tip-of-the-day");
    tip.hide();
    AboutDialog about(shell);
    Save(&about, "about");
    about.hide();

    RepairWindows(store, prompts, shell, desktop, sample_page);

    // The shutdown progress window is filled in by hand with a sample setting name, a fixed 60
    // percent and cancel disabled, since no real shutdown takes place.
    ProgressDialog shutdown;
    shutdown.SetIcon(resources::AppIcon());
    shutdown.SetCaption(strings::kShutdownCaption);
    shutdown.SetLabel(ProgressDialog::kHeadline, strings::kShutdownHeadline);
    shutdown.SetLabel(ProgressDialog::kActivity, strings::kShutdownSavingSettings);
    shutdown.SetLabel(ProgressDialog::kDetailCaption, strings::kShutdownSetting);
    shutdown.SetLabel(ProgressDialog::kDetail, "DefaultViewer");
    shutdown.SetCancelEnabled(false);
    shutdown.SetPercent(60);
    Save(&shutdown, "shutdown");
    shutdown.hide();
  }

 private:
  QString out_;
  std::string app_;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // Application setup and the optional font both come before any window exists, so every window is
  // drawn with them.
  quorvel::SetUpApplication();
  // QUORVEL_TOUR_FONT="Family,points" draws every window in that font, to
  // see the layouts with a wider desktop font.
  if (const char* font = std::getenv("QUORVEL_TOUR_FONT")) {
    const QStringList parts = QString::fromUtf8(font).split(QLatin1Char(','));
    QFont chosen(parts.value(0));
    if (parts.size() > 1) chosen.setPointSizeF(parts[1].toDouble());
    QApplication::setFont(chosen);
  }
  // Both the output folder and the sample page are required; a missing argument ends with exit
  // code 2.
  if (argc < 3) {
    std::cerr << "usage: quorvel-screenshots OUTPUT_FOLDER SAMPLE_PAGE\n";
    return 2;
  }
  // The output folder is created if needed, parents included, before any picture is saved.
  QDir().mkpath(QString::fromLocal8Bit(argv[1]));
  const char* home = std::getenv("QUORVEL_HOME");
  // QUORVEL_HOME, when set, is taken as the program folder; otherwise the folder of the running
  // executable is used.
  const std::string app_folder =
      home != nullptr ? home : QCoreApplication::applicationDirPath().toStdString();
  Tour tour(QString::fromLocal8Bit(argv[1]), app_folder);
  // The sample page is made absolute before it goes into the recent pages, the command line and
  // the wizard.
  tour.Run(std::filesystem::absolute(argv[2]).string());
  return 0;
}
