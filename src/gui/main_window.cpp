/*
 * Builds the program's main window: a banner, a vertical menu of three bars, a stack of five
 * panels, and About, Optimize and Close buttons. The menu's (bar, item) pairs map to stack indexes
 * in ChooseMenuItem and in kPanelItems, and both must follow the order of the addWidget calls in
 * BuildWindow. Window-level shortcuts let the mnemonic of a control on a hidden panel switch to
 * that panel first. Optimize checks the page, may offer to change the log viewer, makes the log
 * folder, then hides the window and opens the progress window.
 */
#include "gui/main_window.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <initializer_list>
#include <utility>

#include "foundation/file_system.h"
#include "foundation/settings_store.h"
#include "foundation/shell.h"
#include "foundation/text_utils.h"
#include "foundation/user_prompts.h"
#include "gui/desktop_services.h"
#include "gui/dialog_look.h"
#include "gui/error_message.h"
#include "gui/info_box.h"
#include "gui/sorting_tree.h"
#include "gui/vertical_menu.h"
#include "gui/wrapped_label.h"
#include "resources/resources.h"
#include "resources/strings.h"
#include "settings/settings_catalogue.h"

namespace quorvel {

namespace {

// Shorthand conversions between std::string, taken as UTF-8, and QString.
QString Q(const std::string& text) { return QString::fromStdString(text); }
std::string S(const QString& text) { return text.toStdString(); }

// The buddy matters beyond focus: MnemonicOf only treats a label as carrying a mnemonic when it
// has one.
QLabel* Label(QWidget* parent, const char* text, QWidget* buddy) {
  auto* label = new QLabel(QString::fromUtf8(text), parent);
  label->setBuddy(buddy);
  return label;
}

QPushButton* Button(QWidget* parent, const char* text) {
  return new QPushButton(QString::fromUtf8(text), parent);
}

QCheckBox* Check(QWidget* parent, const char* text) {
  return new QCheckBox(QString::fromUtf8(text), parent);
}

/// A panel's bold heading with an etched rule running on to its right edge.
QHBoxLayout* Heading(QWidget* parent, const char* text) {
  // Trimmed so blanks around the string do not push the heading off the panel's edge; the rule
  // gets stretch 1 so it fills the rest of the row.
  auto* label = new QLabel(QString(QString::fromUtf8(text)).trimmed(), parent);
  QFont font = label->font();
  font.setBold(true);
  label->setFont(font);
  auto* row = new QHBoxLayout;
  row->addWidget(label);
  row->addWidget(HorizontalRule(parent), 1);
  return row;
}

/// A panel's picture beside its controls, both at the top.
QHBoxLayout* BesidePicture(QWidget* parent, resources::Picture picture, QLayout* controls) {
  auto* row = new QHBoxLayout;
  // Aligned to the top so a tall control column does not centre the picture beside it.
  row->addWidget(AddPicture(parent, "", picture), 0, Qt::AlignTop);
  row->addLayout(controls, 1);
  return row;
}

/// The log folder, made when it is missing, ready to take a log.
Status MakeLogFolder(const std::string& folder) {
  const std::string what = "cannot write the log in \"" + folder + "\"";
  if (TrimBlanks(folder).empty()) return Error{"cannot write the log", "no folder is given"};
  if (Status made = MakePath(folder); !made) return Rephrase(what, made.error());
  if (!IsWritableFolder(folder)) return Error{what, "the folder cannot be written"};
  return {};
}

/// Check boxes one under the other, as close as a list.
QVBoxLayout* CheckList(std::initializer_list<QCheckBox*> boxes) {
  auto* list = new QVBoxLayout;
  // Tighter than the default spacing, so the boxes read as one list.
  list->setSpacing(2);
  for (QCheckBox* box : boxes) list->addWidget(box);
  return list;
}

QVBoxLayout* PanelLayout(QWidget* panel) {
  // No margins, so every panel lines up with the edges of the grid cell that holds the stack.
  auto* layout = new QVBoxLayout(panel);
  layout->setContentsMargins(0, 0, 0, 0);
  return layout;
}

}  // namespace

// The order of calls matters. ConfigureMenu uses the banner, the stack and page_edit_, which
// BuildWindow creates. BuildPanelShortcuts needs every panel built, and UpdatePanelShortcuts needs
// the shortcuts. run_dialog_ starts as a modal exec.
MainWindow::MainWindow(MainWindowServices services, QWidget* parent)
    : QWidget(parent),
      services_(std::move(services)),
      run_dialog_([](QDialog& dialog) { dialog.exec(); }) {
  BuildWindow();
  ConfigureMenu();
  BuildPanelShortcuts();
  UpdatePanelShortcuts();
  // The page box takes the first keystrokes; Enter there runs Optimize.
  page_edit_->setFocus();
}

MainWindow::~MainWindow() = default;

void MainWindow::BuildWindow() {
  setWindowTitle(strings::kMainCaption);
  setWindowIcon(resources::AppIcon());

  banner_label_ = new QLabel(this);
  banner_label_->setObjectName(QStringLiteral("bannerLabel"));
  banner_label_->setFrameShape(QFrame::Box);
  banner_label_->setAutoFillBackground(true);
  QPalette banner = banner_label_->palette();
  // Dark fill with white text, taken from the palette's own dark colour so it follows the desktop
  // theme.
  banner.setColor(QPalette::Window, banner.color(QPalette::Dark));
  banner.setColor(QPalette::WindowText, Qt::white);
  banner_label_->setPalette(banner);
  banner_label_->setFont(DesignFont(banner_label_->font(), 9.75, true));

  menu_ = new VerticalMenu(3, this);
  menu_->setObjectName(QStringLiteral("verticalMenu"));
  menu_->setToolTip(QString::fromUtf8(strings::kMainMenuToolTip));
  connect(menu_, &VerticalMenu::itemChosen, this, &MainWindow::ChooseMenuItem);

  tabs_ = new QStackedWidget(this);
  tabs_->setObjectName(QStringLiteral("panels"));
  tabs_->addWidget(BuildOpenPanel());
  tabs_->addWidget(BuildRecentPanel());
  tabs_->addWidget(BuildLayoutPanel());
  tabs_->addWidget(BuildObjectsPanel());
  tabs_->addWidget(BuildLogPanel());

  about_button_ = Button(this, strings::kMainAbout);
  about_button_->setObjectName(QStringLiteral("aboutButton"));
  optimize_button_ = Button(this, strings::kMainOptimize);
  optimize_button_->setObjectName(QStringLiteral("optimizeButton"));
  cancel_button_ = Button(this, strings::kMainClose);
  cancel_button_->setObjectName(QStringLiteral("closeButton"));
  // Marked default for the look; Enter is actually routed by keyPressEvent.
  optimize_button_->setDefault(true);

  // The menu runs down the left beside the panels; About stands under the
  // menu, Optimize and Close under the panels, below a rule.
  auto* grid = new QGridLayout(this);
  grid->addWidget(banner_label_, 0, 0, 1, 2);
  // The menu spans rows 1 and 2, so the rule in row 2 runs under the panels only.
  grid->addWidget(menu_, 1, 0, 2, 1);
  grid->addWidget(tabs_, 1, 1);
  grid->addWidget(HorizontalRule(this, "buttonsRule"), 2, 1);
  grid->addWidget(about_button_, 3, 0);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(optimize_button_);
  buttons->addWidget(cancel_button_);
  grid->addLayout(buttons, 3, 1);
  // Only the panel column and the panel row stretch, so extra window size goes to the panels.
  grid->setColumnStretch(1, 1);
  grid->setRowStretch(1, 1);

  connect(about_button_, &QPushButton::clicked, this, &MainWindow::ShowAbout);
  connect(optimize_button_, &QPushButton::clicked, this, &MainWindow::Optimize);
  connect(cancel_button_, &QPushButton::clicked, this, &QWidget::close);
  // The size is settled before the window is kept on screen and centred, since both work from the
  // window's final size.
  adjustSize();
  KeepOnScreen(this);
  CentreOnScreen(this);
}

QWidget* MainWindow::BuildOpenPanel() {
  auto* panel = new QWidget;
  page_edit_ = new QLineEdit(panel);
  page_edit_->setObjectName(QStringLiteral("pageEdit"));
  browse_button_ = Button(panel, strings::kMainBrowse);
  browse_button_->setObjectName(QStringLiteral("browseButton"));
  auto* controls = new QVBoxLayout;
  controls->addWidget(Label(panel, strings::kMainFromFile, page_edit_));
  controls->addWidget(page_edit_);
  controls->addWidget(browse_button_, 0, Qt::AlignRight);
  QVBoxLayout* layout = PanelLayout(panel);
  layout->addLayout(BesidePicture(panel, resources::Picture::kOpenPanel, controls));
  layout->addStretch(1);
  // Optimize is enabled only while the page box holds text; ConfigureMenu sets the starting state,
  // since this signal only fires on later changes.
  connect(page_edit_, &QLineEdit::textChanged, this,
          [this](const QString& text) { optimize_button_->setEnabled(!text.isEmpty()); });
  connect(browse_button_, &QPushButton::clicked, this, &MainWindow::BrowsePage);
  return panel;
}

QWidget* MainWindow::BuildRecentPanel() {
  auto* panel = new QWidget;
  recents_ = new SortingTree(panel);
  recents_->setObjectName(QStringLiteral("recentPagesList"));
  recents_->setAccessibleName(QString::fromUtf8(strings::kRecentListName));
  recents_->setHeaderLabels({QString::fromUtf8(strings::kRecentColumnFile),
                             QString::fromUtf8(strings::kRecentColumnFolder)});
  recents_->header()->setStretchLastSection(true);
  recents_->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  recents_->setIconSize(QSize(16, 16));
  auto* row = new QHBoxLayout;
  row->addWidget(recents_);
  QVBoxLayout* layout = PanelLayout(panel);
  layout->addLayout(BesidePicture(panel, resources::Picture::kRecentPanel, row));
  connect(recents_, &QTreeWidget::itemClicked, this,
          [this](QTreeWidgetItem* item) { RecentClicked(recents_->indexOfTopLevelItem(item)); });
  // A double click is preceded by the click that fills the page box, so Optimize runs on the
  // chosen page.
  connect(recents_, &QTreeWidget::itemDoubleClicked, this, [this] { Optimize(); });
  return panel;
}

QWidget* MainWindow::BuildLayoutPanel() {
  auto* panel = new QWidget;
  broken_link_action_combo_ = new QComboBox(panel);
  broken_link_action_combo_->setObjectName(QStringLiteral("brokenLinkActionCombo"));
  broken_link_action_combo_->addItems({QString::fromUtf8(strings::kMainActionIgnore),
                                       QString::fromUtf8(strings::kMainActionAutoRepair)});
  broken_link_settings_button_ = Button(panel, strings::kMainConfigure);
  broken_link_settings_button_->setObjectName(QStringLiteral("configureButton"));
  layout_box_ = Check(panel, strings::kMainPerformLayout);
  every_link_box_ = Check(panel, strings::kMainEveryLink);
  check_anchors_box_ = Check(panel, strings::kMainCheckAnchors);
  strict_case_box_ = Check(panel, strings::kMainStrictCase);
  check_web_box_ = Check(panel, strings::kMainCheckWeb);
  local_use_box_ = Check(panel, strings::kMainOptForLocal);
  erase_empty_lines_box_ = Check(panel, strings::kMainEraseEmptyLines);
  site_root_edit_ = new QLineEdit(panel);
  site_root_edit_->setObjectName(QStringLiteral("siteRootEdit"));
  site_root_edit_->setPlaceholderText(QStringLiteral("(the page's folder)"));

  auto* controls = new QVBoxLayout;
  controls->addWidget(Label(panel, strings::kMainOnBrokenLinks, broken_link_action_combo_));
  // Configure stands beside the list, so every page option fits below.
  auto* action = new QHBoxLayout;
  action->addWidget(broken_link_action_combo_);
  action->addWidget(broken_link_settings_button_);
  action->addStretch(1);
  controls->addLayout(action);
  controls->addLayout(CheckList({layout_box_, every_link_box_, check_anchors_box_, strict_case_box_,
                                 check_web_box_, local_use_box_, erase_empty_lines_box_}));
  auto* site_root = new QHBoxLayout;
  site_root->addWidget(Label(panel, strings::kMainSiteRoot, site_root_edit_));
  site_root->addWidget(site_root_edit_, 1);
  controls->addLayout(site_root);

  QVBoxLayout* layout = PanelLayout(panel);
  layout->addLayout(Heading(panel, strings::kMainLayoutHeading));
  layout->addLayout(BesidePicture(panel, resources::Picture::kLayout, controls));
  layout->addStretch(1);
  // Index 0 is Ignore, which has nothing to configure.
  connect(broken_link_action_combo_, &QComboBox::currentIndexChanged, this,
          [this](int index) { broken_link_settings_button_->setEnabled(index != 0); });
  connect(broken_link_settings_button_, &QPushButton::clicked, this, [this] {
    // Only Auto-repair, index 1, has a configuration dialog.
    if (broken_link_action_combo_->currentIndex() == 1) ShowAutoRepairConfiguration();
  });
  // The combo already sits at index 0 before the connection above exists, so the starting state is
  // set by hand.
  broken_link_settings_button_->setEnabled(false);
  return panel;
}

QWidget* MainWindow::BuildObjectsPanel() {
  auto* panel = new QWidget;
  auto* intro = new WrappedLabel(QString::fromUtf8(strings::kObjectsHint), 50, panel);
  intro->setObjectName(QStringLiteral("objectsHintLabel"));
  file_extension_edit_ = new QLineEdit(panel);
  file_extension_edit_->setObjectName(QStringLiteral("fileExtensionEdit"));
  max_size_edit_ = new QLineEdit(panel);
  max_size_edit_->setObjectName(QStringLiteral("maxSizeEdit"));
  set_button_ = Button(panel, strings::kObjectsSet);
  set_button_->setObjectName(QStringLiteral("setButton"));
  remove_button_ = Button(panel, strings::kObjectsRemove);
  remove_button_->setObjectName(QStringLiteral("removeButton"));
  size_limits_list_ = new SortingTree(panel);
  size_limits_list_->setObjectName(QStringLiteral("sizeLimitsList"));
  size_limits_list_->setAccessibleName(QString::fromUtf8(strings::kObjectsListName));
  size_limits_list_->setHeaderLabels({QString::fromUtf8(strings::kObjectsColumnExtension),
                                      QString::fromUtf8(strings::kObjectsColumnMaxSize)});
  size_limits_list_->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);

  auto* fields = new QVBoxLayout;
  fields->addWidget(Label(panel, strings::kObjectsExtension, file_extension_edit_));
  fields->addWidget(file_extension_edit_);
  fields->addWidget(Label(panel, strings::kObjectsMaxSize, max_size_edit_));
  fields->addWidget(max_size_edit_);
  fields->addWidget(HorizontalRule(panel));
  fields->addWidget(set_button_);
  fields->addWidget(remove_button_);
  fields->addStretch(1);
  auto* table = new QHBoxLayout;
  table->addLayout(fields);
  table->addWidget(size_limits_list_, 1);
  auto* hint = new QHBoxLayout;
  hint->addWidget(intro, 1);

  QVBoxLayout* layout = PanelLayout(panel);
  layout->addLayout(Heading(panel, strings::kObjectsHeading));
  layout->addLayout(BesidePicture(panel, resources::Picture::kObjects, hint));
  layout->addLayout(table, 1);
  // Enter in either box sets the limit typed there, not Optimize.
  EnterPresses(file_extension_edit_, set_button_);
  EnterPresses(max_size_edit_, set_button_);
  // Clicking the row that is already current does not change the current item, so itemClicked is
  // also needed to refill the boxes.
  connect(size_limits_list_, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem* item) { SizeRowChosen(item); });
  connect(size_limits_list_, &QTreeWidget::itemClicked, this,
          [this](QTreeWidgetItem* item) { SizeRowChosen(item); });
  connect(set_button_, &QPushButton::clicked, this, &MainWindow::SetLimit);
  connect(remove_button_, &QPushButton::clicked, this, &MainWindow::RemoveLimit);
  return panel;
}

QWidget* MainWindow::BuildLogPanel() {
  auto* panel = new QWidget;
  log_folder_edit_ = new QLineEdit(panel);
  log_folder_edit_->setObjectName(QStringLiteral("logFolderEdit"));
  browse_log_folder_button_ = Button(panel, strings::kMainBrowse);
  browse_log_folder_button_->setObjectName(QStringLiteral("browseLogFolderButton"));
  viewer_edit_ = new QLineEdit(panel);
  viewer_edit_->setObjectName(QStringLiteral("viewerEdit"));
  browse_viewer_button_ = Button(panel, strings::kMainBrowseViewer);
  browse_viewer_button_->setObjectName(QStringLiteral("browseViewerButton"));
  show_log_box_ = Check(panel, strings::kMainShowLog);
  remove_log_box_ = Check(panel, strings::kMainRemoveLog);
  trash_box_ = Check(panel, strings::kMainSentRecycleBin);
  web_log_box_ = Check(panel, strings::kMainWebLog);

  auto* grid = new QGridLayout;
  grid->addWidget(Label(panel, strings::kMainSaveToFolder, log_folder_edit_), 0, 0, 1, 2);
  grid->addWidget(log_folder_edit_, 1, 0);
  grid->addWidget(browse_log_folder_button_, 1, 1);
  grid->addWidget(Label(panel, strings::kMainDefaultViewer, viewer_edit_), 2, 0, 1, 2);
  grid->addWidget(viewer_edit_, 3, 0);
  grid->addWidget(browse_viewer_button_, 3, 1);
  grid->addLayout(CheckList({show_log_box_, remove_log_box_, trash_box_, web_log_box_}), 4, 0, 1,
                  2);
  grid->setColumnStretch(0, 1);

  QVBoxLayout* layout = PanelLayout(panel);
  layout->addLayout(Heading(panel, strings::kMainLogHeading));
  layout->addLayout(BesidePicture(panel, resources::Picture::kLogPanel, grid));
  layout->addStretch(1);
  connect(browse_log_folder_button_, &QPushButton::clicked, this, &MainWindow::BrowseLogFolder);
  connect(browse_viewer_button_, &QPushButton::clicked, this, &MainWindow::BrowseViewer);
  // A folder typed in takes effect for the next run at once.
  connect(log_folder_edit_, &QLineEdit::textChanged, this, &MainWindow::DeriveLogFile);
  connect(web_log_box_, &QCheckBox::clicked, this, [this] {
    // web_log_ must be updated before DeriveLogFile reads it.
    web_log_ = web_log_box_->isChecked();
    DeriveLogFile();
  });
  return panel;
}

// Fills the menu from a table. A bar's caption is set only on its first item; a null caption
// leaves the bar as it is. The function ends on bar 1, item 1, which is panel 0, and sets the
// banner, the stack and Optimize's enabled state to match.
void MainWindow::ConfigureMenu() {
  struct Item {
    int bar;
    const char* bar_caption;
    int item;
    const char* caption;
    resources::Picture icon;
  };
  const Item items[] = {
      {1, strings::kMainBarDocuments, 1, strings::kMainItemOpen, resources::Picture::kOpenMenu},
      {1, nullptr, 2, strings::kMainItemRecent, resources::Picture::kRecent},
      {2, strings::kMainBarPage, 1, strings::kMainItemLayout, resources::Picture::kLayout},
      {2, nullptr, 2, strings::kMainItemObjects, resources::Picture::kObjects},
      {3, strings::kMainBarOptions, 1, strings::kMainItemLog, resources::Picture::kLogMenu},
  };
  for (const Item& item : items) {
    menu_->SetCurrentBar(item.bar);
    if (item.bar_caption != nullptr) menu_->SetBarCaption(QString::fromUtf8(item.bar_caption));
    menu_->SetCurrentItem(item.item);
    menu_->SetItemCaption(QString::fromUtf8(item.caption));
    menu_->SetItemIcon(resources::Icon(item.icon));
  }
  menu_->SetCurrentBar(1);
  menu_->SetCurrentItem(1);
  banner_label_->setText(QString::fromUtf8(strings::kTwoBlanks) + menu_->ItemCaption());
  tabs_->setCurrentIndex(0);
  optimize_button_->setEnabled(!page_edit_->text().isEmpty());
}

// An unknown pair only clears the banner to its leading blanks, leaving the panel and menu as they
// were. A known one opens the bar, switches the panel and re-marks the menu. The banner then shows
// the item's caption, and the shortcuts are recomputed for the panel now on view.
void MainWindow::ChooseMenuItem(int bar, int item) {
  // (bar, item) -> panel, as the menu was filled.
  int panel = -1;
  if (bar == 1 && item == 1) panel = 0;
  if (bar == 1 && item == 2) panel = 1;
  if (bar == 2 && item == 1) panel = 2;
  if (bar == 2 && item == 2) panel = 3;
  if (bar == 3 && item == 1) panel = 4;
  if (panel < 0) {
    banner_label_->setText(QString::fromUtf8(strings::kTwoBlanks));
    return;
  }
  menu_->OpenBar(bar);
  tabs_->setCurrentIndex(panel);
  menu_->SetCurrentBar(bar);
  menu_->SetCurrentItem(item);
  banner_label_->setText(QString::fromUtf8(strings::kTwoBlanks) + menu_->ItemCaption());
  UpdatePanelShortcuts();
}

namespace {

/// The Alt+letter of a control with an underlined letter, or an empty key.
QKeySequence MnemonicOf(const QWidget* widget) {
  // Covers push buttons and check boxes alike; QKeySequence::mnemonic gives Alt plus the letter
  // after '&', or an empty key when there is none.
  if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
    return QKeySequence::mnemonic(button->text());
  }
  if (const auto* label = qobject_cast<const QLabel*>(widget)) {
    // A label without a buddy has nothing to hand the focus to, so it gets no shortcut.
    if (label->buddy() != nullptr) return QKeySequence::mnemonic(label->text());
  }
  return {};
}

/// What the control's own mnemonic does: a label hands the focus to its
/// buddy, a button is pressed. A letter that several controls share only
/// moves the focus, as Qt's own shared mnemonics do, so a guess never
/// turns an option over.
void ActOnMnemonic(QWidget* widget, bool press) {
  if (auto* label = qobject_cast<QLabel*>(widget)) {
    // The buddy is never null here, because MnemonicOf gave shortcuts only to labels with a buddy.
    label->buddy()->setFocus(Qt::ShortcutFocusReason);
    return;
  }
  widget->setFocus(Qt::ShortcutFocusReason);
  auto* button = qobject_cast<QAbstractButton*>(widget);
  if (press && button != nullptr) button->click();
}

// The menu's (bar, item) of each panel, in the order of the panels.
constexpr std::array<std::pair<int, int>, 5> kPanelItems = {
    {{1, 1}, {1, 2}, {2, 1}, {2, 2}, {3, 1}}};

}  // namespace

// Creates one window-level shortcut for each control on each panel that has a mnemonic, searching
// all descendants. Each shortcut first switches to its panel, then acts as the control's own
// mnemonic would. The panel index is recorded so UpdatePanelShortcuts can enable or disable it.
void MainWindow::BuildPanelShortcuts() {
  for (int panel = 0; panel < tabs_->count(); ++panel) {
    for (QWidget* control : tabs_->widget(panel)->findChildren<QWidget*>()) {
      const QKeySequence key = MnemonicOf(control);
      if (key.isEmpty()) continue;
      auto* shortcut = new QShortcut(key, this);
      // The panel index and the control are captured by value, since the loop variables change on
      // each pass.
      const auto act = [this, panel, control](bool press) {
        const auto [bar, item] = kPanelItems[static_cast<std::size_t>(panel)];
        ChooseMenuItem(bar, item);
        ActOnMnemonic(control, press);
      };
      connect(shortcut, &QShortcut::activated, this, [act] { act(true); });
      // Hidden panels that share the letter take turns at each press.
      connect(shortcut, &QShortcut::activatedAmbiguously, this, [act] { act(false); });
      panel_shortcuts_.push_back({shortcut, panel});
    }
  }
}

// Shortcuts of the shown panel are always disabled, because its controls answer to their own
// mnemonics. A hidden panel's shortcut is disabled when its key equals that of the About, Optimize
// or Close button, or of any control on the shown panel.
void MainWindow::UpdatePanelShortcuts() {
  // A hidden panel's mnemonic works when no control on view uses its letter;
  // the control on view answers to its own.
  const int shown = tabs_->currentIndex();
  QList<QKeySequence> on_view;
  for (const QWidget* control :
       {static_cast<QWidget*>(about_button_), static_cast<QWidget*>(optimize_button_),
        static_cast<QWidget*>(cancel_button_)}) {
    on_view << MnemonicOf(control);
  }
  for (const PanelShortcut& entry : panel_shortcuts_) {
    if (entry.panel == shown) on_view << entry.shortcut->key();
  }
  for (const PanelShortcut& entry : panel_shortcuts_) {
    entry.shortcut->setEnabled(entry.panel != shown && !on_view.contains(entry.shortcut->key()));
  }
}

// Enter clicks the focused push button. Anywhere else, including a check box, it runs Optimize, or
// does nothing when Optimize is disabled. Every other key goes to the base class.
void MainWindow::keyPressEvent(QKeyEvent* event) {
  if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
    QWidget::keyPressEvent(event);
    return;
  }
  if (auto* focused = qobject_cast<QPushButton*>(focusWidget())) {
    focused->click();
  } else if (optimize_button_->isEnabled()) {
    optimize_button_->click();
  }
}

// Once a page is set, the caption no longer equals the bare caption that main's second-start check
// looks for.
void MainWindow::SetPageCaption(const QString& page) {
  setWindowTitle(QString::fromUtf8(strings::kMainCaption) +
                 QString::fromUtf8(strings::kCaptionSeparator) + Q(FileTitle(S(page))));
}

void MainWindow::DeriveLogFile() { log_file_ = LogFileFor(S(log_folder_edit_->text()), web_log_); }

// The caption is set first; setting the text then enables Optimize through textChanged.
void MainWindow::TakeCommandLine(const QString& command_line) {
  SetPageCaption(command_line);
  page_edit_->setText(command_line);
}

// The folder where Browse starts, from the first choice that exists: the page box if it names a
// folder, then the folder holding the page, then the trimmed site root, and last the folder
// remembered from the previous browse.
std::string MainWindow::PagesFolder() const {
  const std::string page = S(page_edit_->text());
  if (!page.empty() && FolderExists(page)) return page;
  if (const std::string folder = FolderOf(page); !folder.empty() && FolderExists(folder)) {
    return folder;
  }
  const std::string root = TrimBlanks(S(site_root_edit_->text()));
  if (!root.empty() && FolderExists(root)) return root;
  return options_.page_folder;
}

void MainWindow::BrowsePage() {
  // An empty result means the dialog was cancelled, and nothing is changed.
  const std::string page = services_.desktop->OpenFileDialog(this, PageFilters(), PagesFolder());
  if (page.empty()) return;
  page_edit_->setText(Q(page));
  options_.page_folder = FolderOf(page);
  SetPageCaption(Q(page));
}

void MainWindow::BrowseLogFolder() {
  const std::string folder = services_.desktop->BrowseForFolder(strings::kMainSelectLogFolder, this,
                                                                S(log_folder_edit_->text()));
  if (folder.empty()) return;
  log_folder_edit_->setText(Q(folder));
}

void MainWindow::BrowseViewer() {
  const std::string viewer =
      services_.desktop->OpenFileDialog(this, ProgramFilters(), options_.viewer_folder);
  if (viewer.empty()) return;
  viewer_edit_->setText(Q(viewer));
  options_.viewer_folder = FolderOf(viewer);
}

void MainWindow::RecentClicked(int row) {
  const QTreeWidgetItem* item = recents_->topLevelItem(row);
  if (item == nullptr) return;
  // The page path is the folder column's text directly followed by the file column's text, with
  // nothing added between them.
  const QString page = item->text(1) + item->text(0);
  page_edit_->setText(page);
  recents_->setToolTip(page);
  setWindowTitle(QString::fromUtf8(strings::kMainCaption) +
                 QString::fromUtf8(strings::kCaptionSeparator) + item->text(0));
}

void MainWindow::RecordPage(const QString& page) {
  std::vector<std::string>& pages = options_.recent_pages;
  // An exact duplicate is ignored, so a page already in the list keeps its place.
  if (std::find(pages.begin(), pages.end(), S(page)) != pages.end()) return;
  // This session's pages go first, in the order they were added.
  const auto at = std::min(static_cast<std::size_t>(pages_added_), pages.size());
  pages.insert(pages.begin() + static_cast<std::ptrdiff_t>(at), S(page));
  ++pages_added_;
  ShowRecentPages();
}

void MainWindow::SizeRowChosen(const QTreeWidgetItem* item) {
  // Null when the current item is cleared, for instance when the list is refilled.
  if (item == nullptr) return;
  file_extension_edit_->setText(item->text(0));
  max_size_edit_->setText(item->text(1));
}

// A blank extension is ignored. Every row whose extension matches exactly gets the new size, and
// with no match a row is appended. The size text is taken as typed, and both boxes are cleared
// afterwards.
void MainWindow::SetLimit() {
  const std::string ext = S(file_extension_edit_->text());
  if (ext.empty()) return;
  const std::string max_size = S(max_size_edit_->text());
  bool matched = false;
  for (SizeLimit& limit : options_.run.ext_max_sizes) {
    if (limit.extension == ext) {
      limit.max_size = max_size;
      matched = true;
    }
  }
  if (!matched) options_.run.ext_max_sizes.push_back({ext, max_size});
  ShowSizeLimits();
  file_extension_edit_->clear();
  max_size_edit_->clear();
}

void MainWindow::RemoveLimit() {
  // The highlighted row goes, wherever a sort has moved it.
  const QTreeWidgetItem* item = size_limits_list_->currentItem();
  // The item's UserRole data in column 0 is taken as its index in ext_max_sizes, which stays right
  // whatever order a sort has shown the rows in.
  const std::size_t index = item != nullptr ? item->data(0, Qt::UserRole).toULongLong() : 0;
  // Nothing is removed unless the current row is also selected and its index lies within the list;
  // the boxes are cleared either way.
  if (item != nullptr && item->isSelected() && index < options_.run.ext_max_sizes.size()) {
    const std::string key = TrimBlanks(options_.run.ext_max_sizes[index].extension);
    const SettingsStore::Pairs stored = services_.store->GetAllSettings(settings::kObjectsSizes);
    for (const auto& pair : stored) {
      // Stored keys are matched ignoring ASCII case against the trimmed extension.
      if (EqualsIgnoreCaseAscii(pair.first, key)) {
        // The row goes from the list either way; a key left stored comes
        // back on the next start, as it always has.
        static_cast<void>(services_.store->DeleteSetting(settings::kObjectsSizes, key));
        break;
      }
    }
    options_.run.ext_max_sizes.erase(options_.run.ext_max_sizes.begin() +
                                     static_cast<std::ptrdiff_t>(index));
    ShowSizeLimits();
  }
  file_extension_edit_->clear();
  max_size_edit_->clear();
}

void MainWindow::Optimize() {
  const QString page = page_edit_->text();
  // A missing page gets an OK-only notice, silenceable under its own key, and nothing runs.
  if (!FileExists(S(page))) {
    ShowInfoBox(*services_.store, *services_.prompts,
                "\"" + S(page) + "\"" + strings::kMainPageNotFound, resources::Picture::kOpenPanel,
                settings::kInfoNoPage, InfoBoxButtons::kOkOnly);
    return;
  }
  const std::string viewer = S(viewer_edit_->text());
  // The desktop's opener shows either log in the program chosen for it.
  const bool opener = FileTitle(viewer) == kDesktopOpener;
  const std::string browser = opener ? std::string() : services_.desktop->DefaultBrowser();
  if (!browser.empty()) {
    // A web log viewed outside the browser leads to an offer of the browser. A plain log whose
    // viewer path contains the browser's, ignoring case, leads to an offer of Notepad. A silenced
    // notice returns true, so the switch then happens without asking.
    if (web_log_box_->isChecked()) {
      if (viewer != browser &&
          ShowInfoBox(*services_.store, *services_.prompts, strings::kMainAskBrowserViewer,
                      resources::Picture::kBrowserViewer, settings::kInfoOnBrowser,
                      InfoBoxButtons::kOkCancel)) {
        viewer_edit_->setText(Q(browser));
      }
    } else if (ToLowerAscii(viewer).find(ToLowerAscii(browser)) != std::string::npos &&
               ShowInfoBox(*services_.store, *services_.prompts, strings::kMainAskNotepadViewer,
                           resources::Picture::kTextViewer, settings::kInfoOnTxtViewer,
                           InfoBoxButtons::kOkCancel)) {
      viewer_edit_->setText(QString::fromUtf8(strings::kMainNotepad));
    }
  }
  // Told now, not after a run whose log would go nowhere.
  if (Status ready = MakeLogFolder(S(log_folder_edit_->text())); !ready) {
    ShowError(*services_.prompts, ready.error());
    return;
  }
  // Reached only after every check has passed, so a refused run leaves the window on view and the
  // recent list as it was.
  hide();
  OpenProgressWindow(page);
  RecordPage(page);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // ShutDown runs once, guarded by shut_down_; the close itself is always accepted.
  if (!shut_down_) ShutDown();
  event->accept();
}

}  // namespace quorvel
