#include "gui/main_window.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QToolTip>
#include <algorithm>
#include <array>
#include <map>
#include <utility>

#include "foundation/file_system.h"
#include "foundation/settings_store.h"
#include "foundation/text_utils.h"
#include "foundation/user_prompts.h"
#include "gui/desktop_services.h"
#include "gui/dialog_look.h"
#include "gui/info_box.h"
#include "gui/sorting_tree.h"
#include "gui/twips.h"
#include "gui/vertical_menu.h"
#include "resources/resources.h"
#include "resources/strings.h"
#include "settings/settings_catalogue.h"

namespace quorvel {

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }
std::string S(const QString& text) { return text.toStdString(); }

QLabel* Picture(QWidget* parent, resources::Picture icon, int x, int y) {
  auto* picture = new QLabel(parent);
  picture->setPixmap(resources::Icon(icon).pixmap(32, 32));
  picture->setGeometry(Twips(x), Twips(y), Twips(480), Twips(480));
  return picture;
}

QLabel* Label(QWidget* parent, const char* text, int x, int y, QWidget* buddy = nullptr) {
  auto* label = new QLabel(QString::fromUtf8(text), parent);
  if (buddy != nullptr) label->setBuddy(buddy);
  PlaceTwips(label, x, y);
  return label;
}

QPushButton* Button(QWidget* parent, const char* text, int x, int y, int w, int h) {
  auto* button = new QPushButton(QString::fromUtf8(text), parent);
  PlaceTwips(button, x, y, w, h);
  return button;
}

QCheckBox* Check(QWidget* parent, const char* text, int x, int y, int w, int h) {
  auto* box = new QCheckBox(QString::fromUtf8(text), parent);
  PlaceTwips(box, x, y, w, h);
  return box;
}

QLineEdit* TextBox(QWidget* parent, int x, int y, int w, int h) {
  auto* box = new QLineEdit(parent);
  box->setGeometry(Twips(x), Twips(y), Twips(w), std::max(Twips(h), box->sizeHint().height()));
  return box;
}

/// An etched rule across the panel with a heading label (ending in two
/// blanks) whose own background hides the rule behind the text.
void Heading(QWidget* parent, const char* text, int label_y, int line_y) {
  EtchedRule(parent, 0, line_y, 5175);
  auto* label = new QLabel(QString::fromUtf8(text), parent);
  label->setAutoFillBackground(true);
  QFont font = label->font();
  font.setBold(true);
  label->setFont(font);
  PlaceTwips(label, 0, label_y);
  label->raise();
}

}  // namespace

MainWindow::MainWindow(MainWindowServices services, QWidget* parent)
    : QWidget(parent),
      services_(std::move(services)),
      run_dialog_([](QDialog& dialog) { dialog.exec(); }) {
  BuildWindow();
  ConfigureMenu();
  FitMenu();
  BuildPanelShortcuts();
  UpdatePanelShortcuts();
}

MainWindow::~MainWindow() = default;

void MainWindow::BuildWindow() {
  setWindowTitle(strings::kMainCaption);
  setWindowIcon(resources::AppIcon());
  setFixedSize(Twips(6735), Twips(4335));

  banner_label_ = new QLabel(this);
  banner_label_->setFrameShape(QFrame::Box);
  banner_label_->setAutoFillBackground(true);
  QPalette banner = banner_label_->palette();
  banner.setColor(QPalette::Window, banner.color(QPalette::Dark));
  banner.setColor(QPalette::WindowText, Qt::white);
  banner_label_->setPalette(banner);
  QFont banner_font = banner_label_->font();
  banner_font.setPointSizeF(9.75);
  banner_font.setBold(true);
  banner_label_->setFont(banner_font);
  banner_label_->setGeometry(Twips(120), Twips(80), Twips(6495),
                             std::max(Twips(330), banner_label_->sizeHint().height()));

  menu_ = new VerticalMenu(3, this);
  menu_->setGeometry(Twips(120), Twips(480), Twips(1095), Twips(3255));
  menu_->setToolTip(QString::fromUtf8(strings::kMainMenuToolTip));
  connect(menu_, &VerticalMenu::itemChosen, this, &MainWindow::ChooseMenuItem);

  tabs_ = new QStackedWidget(this);
  tabs_->setGeometry(Twips(1440), Twips(480), Twips(5175), Twips(3135));
  tabs_->addWidget(BuildOpenPanel());
  tabs_->addWidget(BuildRecentPanel());
  tabs_->addWidget(BuildLayoutPanel());
  tabs_->addWidget(BuildObjectsPanel());
  tabs_->addWidget(BuildLogPanel());

  QFrame* rule = EtchedRule(this, 1425, 3705, 5175);

  about_button_ = Button(this, strings::kMainAbout, 120, 3840, 1095, 340);
  optimize_button_ = Button(this, strings::kMainOptimize, 4320, 3840, 1095, 340);
  cancel_button_ = Button(this, strings::kMainClose, 5520, 3840, 1095, 340);
  // Optimize keeps its drawn gap to Close however wide the font makes it.
  optimize_button_->move(cancel_button_->x() - Twips(105) - optimize_button_->width(),
                         optimize_button_->y());
  FitWidth(rule);
  optimize_button_->setDefault(true);
  connect(about_button_, &QPushButton::clicked, this, &MainWindow::ShowAbout);
  connect(optimize_button_, &QPushButton::clicked, this, &MainWindow::Optimize);
  connect(cancel_button_, &QPushButton::clicked, this, &QWidget::close);
  CentreOnScreen(this);
}

void MainWindow::FitWidth(QWidget* rule) {
  // The desktop's font may be wider than the one the layout was drawn for:
  // the window grows to the right until every panel's captions fit.
  int needed = tabs_->width();
  for (int i = 0; i < tabs_->count(); ++i) {
    for (const QWidget* child : tabs_->widget(i)->findChildren<QWidget*>()) {
      if (qobject_cast<const QFrame*>(child) != nullptr && child->height() <= 2) continue;
      needed = std::max(needed, child->geometry().right() + 1 + Twips(60));
    }
  }
  const int grow = needed - tabs_->width();
  if (grow <= 0) return FitHeight(rule);
  setFixedSize(width() + grow, height());
  tabs_->resize(needed, tabs_->height());
  banner_label_->resize(banner_label_->width() + grow, banner_label_->height());
  rule->resize(rule->width() + grow, rule->height());
  optimize_button_->move(optimize_button_->x() + grow, optimize_button_->y());
  cancel_button_->move(cancel_button_->x() + grow, cancel_button_->y());
  for (int i = 0; i < tabs_->count(); ++i) {
    for (QFrame* line : tabs_->widget(i)->findChildren<QFrame*>()) {
      if (line->frameShape() == QFrame::HLine && line->x() == 0)
        line->resize(needed, line->height());
    }
  }
  FitHeight(rule);
}

void MainWindow::FitHeight(QWidget* rule) {
  int needed = tabs_->height();
  for (int i = 0; i < tabs_->count(); ++i) {
    needed = std::max(needed, tabs_->widget(i)->childrenRect().bottom() + 1);
  }
  const int grow = needed - tabs_->height();
  if (grow <= 0) return;
  setFixedSize(width(), height() + grow);
  tabs_->resize(tabs_->width(), needed);
  menu_->resize(menu_->width(), menu_->height() + grow);
  for (QWidget* below :
       {rule, static_cast<QWidget*>(about_button_), static_cast<QWidget*>(optimize_button_),
        static_cast<QWidget*>(cancel_button_)}) {
    below->move(below->x(), below->y() + grow);
  }
}

void MainWindow::FitMenu() {
  // The bars' captions and the items' captions set the menu's width; the
  // panels and everything right of the menu move over by as much.
  int needed = menu_->width();
  for (QWidget* control : menu_->findChildren<QAbstractButton*>()) {
    needed = std::max(needed, control->sizeHint().width() + 4);
  }
  const int grow = needed - menu_->width();
  if (grow <= 0) return;
  setFixedSize(width() + grow, height());
  menu_->resize(needed, menu_->height());
  banner_label_->resize(banner_label_->width() + grow, banner_label_->height());
  for (QWidget* right : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (right != menu_ && right != banner_label_ && right != about_button_ &&
        right->x() > menu_->x()) {
      right->move(right->x() + grow, right->y());
    }
  }
  CentreOnScreen(this);
}

QWidget* MainWindow::BuildOpenPanel() {
  auto* panel = new QWidget;
  Picture(panel, resources::Picture::kOpenPanel, 0, 240);
  page_edit_ = TextBox(panel, 600, 360, 4455, 340);
  Label(panel, strings::kMainFromFile, 600, 120, page_edit_);
  browse_button_ = Button(panel, strings::kMainBrowse, 3960, 765, 1095, 340);
  browse_button_->move(Twips(600 + 4455) - browse_button_->width(), browse_button_->y());
  connect(page_edit_, &QLineEdit::textChanged, this,
          [this](const QString& text) { optimize_button_->setEnabled(!text.isEmpty()); });
  connect(browse_button_, &QPushButton::clicked, this, &MainWindow::BrowsePage);
  return panel;
}

QWidget* MainWindow::BuildRecentPanel() {
  auto* panel = new QWidget;
  Picture(panel, resources::Picture::kRecentPanel, 0, 0);
  recents_ = new SortingTree(panel);
  recents_->setGeometry(Twips(480), 0, Twips(4695), Twips(3135));
  recents_->setHeaderLabels({QString::fromUtf8(strings::kRecentColumnFile),
                             QString::fromUtf8(strings::kRecentColumnFolder)});
  recents_->setColumnWidth(0, Twips(4695) / 3);
  recents_->header()->setStretchLastSection(true);
  recents_->setIconSize(QSize(16, 16));
  connect(recents_, &QTreeWidget::itemClicked, this,
          [this](QTreeWidgetItem* item) { RecentClicked(recents_->indexOfTopLevelItem(item)); });
  connect(recents_, &QTreeWidget::itemDoubleClicked, this, [this] { Optimize(); });
  return panel;
}

QWidget* MainWindow::BuildLayoutPanel() {
  auto* panel = new QWidget;
  Heading(panel, strings::kMainLayoutHeading, 30, 120);
  Picture(panel, resources::Picture::kLayout, 0, 240);
  broken_link_action_combo_ = new QComboBox(panel);
  broken_link_action_combo_->addItems({QString::fromUtf8(strings::kMainActionIgnore),
                                       QString::fromUtf8(strings::kMainActionAutoRepair)});
  PlaceTwips(broken_link_action_combo_, 720, 600, 2055, 315);
  Label(panel, strings::kMainOnBrokenLinks, 720, 360, broken_link_action_combo_);
  // Configure stands beside the list, so every page option fits below.
  broken_link_settings_button_ = Button(panel, strings::kMainConfigure, 3000, 588, 1095, 340);
  broken_link_settings_button_->move(
      std::max(broken_link_settings_button_->x(),
               broken_link_action_combo_->geometry().right() + 1 + 8),
      broken_link_settings_button_->y());
  layout_box_ = Check(panel, strings::kMainPerformLayout, 720, 1020, 2775, 255);
  every_link_box_ = Check(panel, strings::kMainEveryLink, 720, 1270, 2895, 255);
  check_anchors_box_ = Check(panel, strings::kMainCheckAnchors, 720, 1520, 2895, 255);
  strict_case_box_ = Check(panel, strings::kMainStrictCase, 720, 1770, 3495, 255);
  check_web_box_ = Check(panel, strings::kMainCheckWeb, 720, 2020, 2895, 255);
  local_use_box_ = Check(panel, strings::kMainOptForLocal, 720, 2270, 2895, 255);
  erase_empty_lines_box_ = Check(panel, strings::kMainEraseEmptyLines, 720, 2520, 2895, 255);
  site_root_edit_ = TextBox(panel, 2160, 2800, 2895, 285);
  const QLabel* site_root = Label(panel, strings::kMainSiteRoot, 720, 2850, site_root_edit_);
  // A wider font pushes the box right; it keeps its right edge.
  const int box_left =
      std::max(site_root_edit_->x(), site_root->x() + site_root->sizeHint().width() + 8);
  site_root_edit_->setGeometry(box_left, site_root_edit_->y(),
                               site_root_edit_->geometry().right() + 1 - box_left,
                               site_root_edit_->height());
  site_root_edit_->setPlaceholderText(QStringLiteral("(the page's folder)"));
  connect(broken_link_action_combo_, &QComboBox::currentIndexChanged, this,
          [this](int index) { broken_link_settings_button_->setEnabled(index != 0); });
  connect(broken_link_settings_button_, &QPushButton::clicked, this, [this] {
    if (broken_link_action_combo_->currentIndex() == 1) ShowAutoRepairConfiguration();
  });
  broken_link_settings_button_->setEnabled(false);
  return panel;
}

QWidget* MainWindow::BuildObjectsPanel() {
  auto* panel = new QWidget;
  Heading(panel, strings::kObjectsHeading, 0, 90);
  Picture(panel, resources::Picture::kObjects, 0, 210);
  auto* intro = new QLabel(QString::fromUtf8(strings::kObjectsHint), panel);
  intro->setObjectName(QStringLiteral("objectsHintLabel"));
  intro->setWordWrap(true);
  intro->setGeometry(Twips(600), Twips(240), Twips(4605) - Twips(30),
                     intro->heightForWidth(Twips(4605) - Twips(30)));
  // The controls under the hint move down as far as a wider font made the
  // hint outgrow its room; the window then grows to fit (FitToContents).
  const QList<QWidget*> above = panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  file_extension_edit_ = TextBox(panel, 120, 1080, 1215, 340);
  Label(panel, strings::kObjectsExtension, 120, 840, file_extension_edit_);
  max_size_edit_ = TextBox(panel, 120, 1680, 1215, 340);
  Label(panel, strings::kObjectsMaxSize, 120, 1440, max_size_edit_);
  EtchedRule(panel, 120, 2160, 1200);
  set_button_ = Button(panel, strings::kObjectsSet, 120, 2280, 1215, 340);
  remove_button_ = Button(panel, strings::kObjectsRemove, 120, 2760, 1215, 340);
  size_limits_list_ = new SortingTree(panel);
  size_limits_list_->setGeometry(Twips(1560), Twips(840), Twips(3615), Twips(2295));
  const int shift = std::max(0, intro->geometry().bottom() + 1 + 6 - Twips(840));
  for (QWidget* child : panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (!above.contains(child)) child->move(child->x(), child->y() + shift);
  }
  size_limits_list_->setHeaderLabels({QString::fromUtf8(strings::kObjectsColumnExtension),
                                      QString::fromUtf8(strings::kObjectsColumnMaxSize)});
  size_limits_list_->setColumnWidth(0, Twips(3615) / 2);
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
  Heading(panel, strings::kMainLogHeading, 0, 120);
  Picture(panel, resources::Picture::kLogPanel, 0, 360);
  log_folder_edit_ = TextBox(panel, 600, 480, 3255, 340);
  Label(panel, strings::kMainSaveToFolder, 600, 240, log_folder_edit_);
  browse_log_folder_button_ = Button(panel, strings::kMainBrowse, 3960, 480, 1095, 340);
  viewer_edit_ = TextBox(panel, 600, 1200, 3255, 340);
  Label(panel, strings::kMainDefaultViewer, 600, 960, viewer_edit_);
  browse_viewer_button_ = Button(panel, strings::kMainBrowse, 3960, 1200, 1095, 340);
  show_log_box_ = Check(panel, strings::kMainShowLog, 600, 1800, 2535, 195);
  remove_log_box_ = Check(panel, strings::kMainRemoveLog, 600, 2160, 2295, 195);
  trash_box_ = Check(panel, strings::kMainSentRecycleBin, 600, 2520, 3975, 195);
  web_log_box_ = Check(panel, strings::kMainWebLog, 600, 2880, 2175, 255);
  connect(browse_log_folder_button_, &QPushButton::clicked, this, &MainWindow::BrowseLogFolder);
  connect(browse_viewer_button_, &QPushButton::clicked, this, &MainWindow::BrowseViewer);
  connect(web_log_box_, &QCheckBox::clicked, this, [this] {
    web_log_ = web_log_box_->isChecked();
    DeriveLogFile();
  });
  return panel;
}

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
  if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
    return QKeySequence::mnemonic(button->text());
  }
  if (const auto* label = qobject_cast<const QLabel*>(widget)) {
    if (label->buddy() != nullptr) return QKeySequence::mnemonic(label->text());
  }
  return {};
}

/// What the control's own mnemonic does: a label hands the focus to its
/// buddy, a button is pressed.
void ActOnMnemonic(QWidget* widget) {
  if (auto* label = qobject_cast<QLabel*>(widget)) {
    label->buddy()->setFocus(Qt::ShortcutFocusReason);
    return;
  }
  widget->setFocus(Qt::ShortcutFocusReason);
  if (auto* button = qobject_cast<QAbstractButton*>(widget)) button->click();
}

// The menu's (bar, item) of each panel, in the order of the panels.
constexpr std::array<std::pair<int, int>, 5> kPanelItems = {
    {{1, 1}, {1, 2}, {2, 1}, {2, 2}, {3, 1}}};

}  // namespace

void MainWindow::BuildPanelShortcuts() {
  for (int panel = 0; panel < tabs_->count(); ++panel) {
    for (QWidget* control : tabs_->widget(panel)->findChildren<QWidget*>()) {
      const QKeySequence key = MnemonicOf(control);
      if (key.isEmpty()) continue;
      auto* shortcut = new QShortcut(key, this);
      connect(shortcut, &QShortcut::activated, this, [this, panel, control] {
        const auto [bar, item] = kPanelItems[static_cast<std::size_t>(panel)];
        ChooseMenuItem(bar, item);
        ActOnMnemonic(control);
      });
      panel_shortcuts_.push_back({shortcut, panel});
    }
  }
}

void MainWindow::UpdatePanelShortcuts() {
  // A hidden panel's mnemonic works when no control on view uses its letter
  // and no other hidden panel does either.
  const int shown = tabs_->currentIndex();
  QList<QKeySequence> on_view;
  for (const QWidget* control :
       {static_cast<QWidget*>(about_button_), static_cast<QWidget*>(optimize_button_),
        static_cast<QWidget*>(cancel_button_)}) {
    on_view << MnemonicOf(control);
  }
  // Letters by how many controls of hidden panels use them.
  std::map<QString, int> hidden_uses;
  for (const PanelShortcut& entry : panel_shortcuts_) {
    if (entry.panel == shown) {
      on_view << entry.shortcut->key();
    } else {
      ++hidden_uses[entry.shortcut->key().toString()];
    }
  }
  for (const PanelShortcut& entry : panel_shortcuts_) {
    const QKeySequence key = entry.shortcut->key();
    entry.shortcut->setEnabled(entry.panel != shown && !on_view.contains(key) &&
                               hidden_uses[key.toString()] == 1);
  }
}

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

void MainWindow::SetPageCaption(const QString& page) {
  setWindowTitle(QString::fromUtf8(strings::kMainCaption) +
                 QString::fromUtf8(strings::kCaptionSeparator) + Q(FileTitle(S(page))));
}

void MainWindow::DeriveLogFile() { log_file_ = LogFileFor(S(log_folder_edit_->text()), web_log_); }

void MainWindow::TakeCommandLine(const QString& command_line) {
  SetPageCaption(command_line);
  page_edit_->setText(command_line);
}

void MainWindow::BrowsePage() {
  const std::string page =
      services_.desktop->OpenFileDialog(this, PageFilters(), options_.page_folder);
  if (page.empty()) return;
  page_edit_->setText(Q(page));
  options_.page_folder = FolderOf(page);
  SetPageCaption(Q(page));
}

void MainWindow::BrowseLogFolder() {
  const std::string folder =
      services_.desktop->BrowseForFolder(strings::kMainSelectLogFolder, this);
  if (folder.empty()) return;
  log_folder_edit_->setText(Q(folder));
  DeriveLogFile();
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
  const QString page = item->text(1) + item->text(0);
  page_edit_->setText(page);
  recents_->setToolTip(page);
  setWindowTitle(QString::fromUtf8(strings::kMainCaption) +
                 QString::fromUtf8(strings::kCaptionSeparator) + item->text(0));
}

void MainWindow::RecordPage(const QString& page) {
  std::vector<std::string>& pages = options_.recent_pages;
  if (std::find(pages.begin(), pages.end(), S(page)) != pages.end()) return;
  // This session's pages go first, in the order they were added.
  const auto at = std::min(static_cast<std::size_t>(pages_added_), pages.size());
  pages.insert(pages.begin() + static_cast<std::ptrdiff_t>(at), S(page));
  ++pages_added_;
  ShowRecentPages();
}

void MainWindow::SizeRowChosen(const QTreeWidgetItem* item) {
  if (item == nullptr) return;
  file_extension_edit_->setText(item->text(0));
  max_size_edit_->setText(item->text(1));
}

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
  const std::size_t index = item != nullptr ? item->data(0, Qt::UserRole).toULongLong() : 0;
  if (item != nullptr && item->isSelected() && index < options_.run.ext_max_sizes.size()) {
    const std::string key = TrimBlanks(options_.run.ext_max_sizes[index].extension);
    const SettingsStore::Pairs stored = services_.store->GetAllSettings(settings::kObjectsSizes);
    for (const auto& pair : stored) {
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
  if (!FileExists(S(page))) {
    ShowInfoBox(*services_.store, *services_.prompts,
                "\"" + S(page) + "\"" + strings::kMainPageNotFound, resources::Picture::kOpenPanel,
                settings::kInfoNoPage, InfoBoxButtons::kOkOnly);
    return;
  }
  const std::string browser = services_.desktop->DefaultBrowser();
  if (!browser.empty()) {
    const std::string viewer = S(viewer_edit_->text());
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
  hide();
  OpenProgressWindow(page);
  RecordPage(page);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (!shut_down_) ShutDown();
  event->accept();
}

}  // namespace quorvel
