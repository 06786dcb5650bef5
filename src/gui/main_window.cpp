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

QLabel* Picture(QWidget* parent, int icon, int x, int y) {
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

  lblBanner_ = new QLabel(this);
  lblBanner_->setFrameShape(QFrame::Box);
  lblBanner_->setAutoFillBackground(true);
  QPalette banner = lblBanner_->palette();
  banner.setColor(QPalette::Window, banner.color(QPalette::Dark));
  banner.setColor(QPalette::WindowText, Qt::white);
  lblBanner_->setPalette(banner);
  QFont banner_font = lblBanner_->font();
  banner_font.setPointSizeF(9.75);
  banner_font.setBold(true);
  lblBanner_->setFont(banner_font);
  lblBanner_->setGeometry(Twips(120), Twips(80), Twips(6495),
                          std::max(Twips(330), lblBanner_->sizeHint().height()));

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

  cmdAbout_ = Button(this, strings::kMainAbout, 120, 3840, 1095, 340);
  cmdOptimize_ = Button(this, strings::kMainOptimize, 4320, 3840, 1095, 340);
  cmdCancel_ = Button(this, strings::kMainClose, 5520, 3840, 1095, 340);
  // Optimize keeps its drawn gap to Close however wide the font makes it.
  cmdOptimize_->move(cmdCancel_->x() - Twips(105) - cmdOptimize_->width(), cmdOptimize_->y());
  FitWidth(rule);
  cmdOptimize_->setDefault(true);
  connect(cmdAbout_, &QPushButton::clicked, this, &MainWindow::ShowAbout);
  connect(cmdOptimize_, &QPushButton::clicked, this, &MainWindow::Optimize);
  connect(cmdCancel_, &QPushButton::clicked, this, &QWidget::close);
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
  lblBanner_->resize(lblBanner_->width() + grow, lblBanner_->height());
  rule->resize(rule->width() + grow, rule->height());
  cmdOptimize_->move(cmdOptimize_->x() + grow, cmdOptimize_->y());
  cmdCancel_->move(cmdCancel_->x() + grow, cmdCancel_->y());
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
  for (QWidget* below : {rule, static_cast<QWidget*>(cmdAbout_),
                         static_cast<QWidget*>(cmdOptimize_), static_cast<QWidget*>(cmdCancel_)}) {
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
  lblBanner_->resize(lblBanner_->width() + grow, lblBanner_->height());
  for (QWidget* right : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (right != menu_ && right != lblBanner_ && right != cmdAbout_ && right->x() > menu_->x()) {
      right->move(right->x() + grow, right->y());
    }
  }
  CentreOnScreen(this);
}

QWidget* MainWindow::BuildOpenPanel() {
  auto* panel = new QWidget;
  Picture(panel, 7, 0, 240);
  txtPage_ = TextBox(panel, 600, 360, 4455, 340);
  Label(panel, strings::kMainFromFile, 600, 120, txtPage_);
  cmdBrowse_ = Button(panel, strings::kMainBrowse, 3960, 765, 1095, 340);
  cmdBrowse_->move(Twips(600 + 4455) - cmdBrowse_->width(), cmdBrowse_->y());
  connect(txtPage_, &QLineEdit::textChanged, this,
          [this](const QString& text) { cmdOptimize_->setEnabled(!text.isEmpty()); });
  connect(cmdBrowse_, &QPushButton::clicked, this, &MainWindow::BrowsePage);
  return panel;
}

QWidget* MainWindow::BuildRecentPanel() {
  auto* panel = new QWidget;
  Picture(panel, 18, 0, 0);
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
  Picture(panel, 16, 0, 240);
  cmbActionBL_ = new QComboBox(panel);
  cmbActionBL_->addItems({QString::fromUtf8(strings::kMainActionIgnore),
                          QString::fromUtf8(strings::kMainActionAutoRepair)});
  PlaceTwips(cmbActionBL_, 720, 600, 2055, 315);
  Label(panel, strings::kMainOnBrokenLinks, 720, 360, cmbActionBL_);
  // Configure stands beside the list, so every page option fits below.
  cmdCfgBL_ = Button(panel, strings::kMainConfigure, 3000, 588, 1095, 340);
  cmdCfgBL_->move(std::max(cmdCfgBL_->x(), cmbActionBL_->geometry().right() + 1 + 8),
                  cmdCfgBL_->y());
  chkLayout_ = Check(panel, strings::kMainPerformLayout, 720, 1020, 2775, 255);
  chkEveryLink_ = Check(panel, strings::kMainEveryLink, 720, 1270, 2895, 255);
  chkCheckAnchors_ = Check(panel, strings::kMainCheckAnchors, 720, 1520, 2895, 255);
  chkStrictCase_ = Check(panel, strings::kMainStrictCase, 720, 1770, 3495, 255);
  chkCheckWeb_ = Check(panel, strings::kMainCheckWeb, 720, 2020, 2895, 255);
  chkOptForLocal_ = Check(panel, strings::kMainOptForLocal, 720, 2270, 2895, 255);
  chkEraseEL_ = Check(panel, strings::kMainEraseEmptyLines, 720, 2520, 2895, 255);
  txtSiteRoot_ = TextBox(panel, 2160, 2800, 2895, 285);
  const QLabel* site_root = Label(panel, strings::kMainSiteRoot, 720, 2850, txtSiteRoot_);
  // A wider font pushes the box right; it keeps its right edge.
  const int box_left =
      std::max(txtSiteRoot_->x(), site_root->x() + site_root->sizeHint().width() + 8);
  txtSiteRoot_->setGeometry(box_left, txtSiteRoot_->y(),
                            txtSiteRoot_->geometry().right() + 1 - box_left,
                            txtSiteRoot_->height());
  txtSiteRoot_->setPlaceholderText(QStringLiteral("(the page's folder)"));
  connect(cmbActionBL_, &QComboBox::currentIndexChanged, this,
          [this](int index) { cmdCfgBL_->setEnabled(index != 0); });
  connect(cmdCfgBL_, &QPushButton::clicked, this, [this] {
    if (cmbActionBL_->currentIndex() == 1) ShowAutoRepairConfiguration();
  });
  cmdCfgBL_->setEnabled(false);
  return panel;
}

QWidget* MainWindow::BuildObjectsPanel() {
  auto* panel = new QWidget;
  Heading(panel, strings::kObjectsHeading, 0, 90);
  Picture(panel, 11, 0, 210);
  auto* intro = new QLabel(QString::fromUtf8(strings::kObjectsHint), panel);
  intro->setObjectName(QStringLiteral("lblObjectsHint"));
  intro->setWordWrap(true);
  intro->setGeometry(Twips(600), Twips(240), Twips(4605) - Twips(30),
                     intro->heightForWidth(Twips(4605) - Twips(30)));
  // The controls under the hint move down as far as a wider font made the
  // hint outgrow its room; the window then grows to fit (FitToContents).
  const QList<QWidget*> above = panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  txtFileExt_ = TextBox(panel, 120, 1080, 1215, 340);
  Label(panel, strings::kObjectsExtension, 120, 840, txtFileExt_);
  txtMaxSize_ = TextBox(panel, 120, 1680, 1215, 340);
  Label(panel, strings::kObjectsMaxSize, 120, 1440, txtMaxSize_);
  EtchedRule(panel, 120, 2160, 1200);
  cmdSet_ = Button(panel, strings::kObjectsSet, 120, 2280, 1215, 340);
  cmdRemove_ = Button(panel, strings::kObjectsRemove, 120, 2760, 1215, 340);
  lvwExtMaxSizes_ = new SortingTree(panel);
  lvwExtMaxSizes_->setGeometry(Twips(1560), Twips(840), Twips(3615), Twips(2295));
  const int shift = std::max(0, intro->geometry().bottom() + 1 + 6 - Twips(840));
  for (QWidget* child : panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (!above.contains(child)) child->move(child->x(), child->y() + shift);
  }
  lvwExtMaxSizes_->setHeaderLabels({QString::fromUtf8(strings::kObjectsColumnExtension),
                                    QString::fromUtf8(strings::kObjectsColumnMaxSize)});
  lvwExtMaxSizes_->setColumnWidth(0, Twips(3615) / 2);
  connect(lvwExtMaxSizes_, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem* item) { SizeRowChosen(item); });
  connect(lvwExtMaxSizes_, &QTreeWidget::itemClicked, this,
          [this](QTreeWidgetItem* item) { SizeRowChosen(item); });
  connect(cmdSet_, &QPushButton::clicked, this, &MainWindow::SetLimit);
  connect(cmdRemove_, &QPushButton::clicked, this, &MainWindow::RemoveLimit);
  return panel;
}

QWidget* MainWindow::BuildLogPanel() {
  auto* panel = new QWidget;
  Heading(panel, strings::kMainLogHeading, 0, 120);
  Picture(panel, 14, 0, 360);
  txtLogFolder_ = TextBox(panel, 600, 480, 3255, 340);
  Label(panel, strings::kMainSaveToFolder, 600, 240, txtLogFolder_);
  cmdBrowseLFF_ = Button(panel, strings::kMainBrowse, 3960, 480, 1095, 340);
  txtDefaultViewer_ = TextBox(panel, 600, 1200, 3255, 340);
  Label(panel, strings::kMainDefaultViewer, 600, 960, txtDefaultViewer_);
  cmdBrowseDV_ = Button(panel, strings::kMainBrowse, 3960, 1200, 1095, 340);
  chkShowLog_ = Check(panel, strings::kMainShowLog, 600, 1800, 2535, 195);
  chkRemoveLog_ = Check(panel, strings::kMainRemoveLog, 600, 2160, 2295, 195);
  chkSentRecycleBin_ = Check(panel, strings::kMainSentRecycleBin, 600, 2520, 3975, 195);
  chkWebLog_ = Check(panel, strings::kMainWebLog, 600, 2880, 2175, 255);
  connect(cmdBrowseLFF_, &QPushButton::clicked, this, &MainWindow::BrowseLogFolder);
  connect(cmdBrowseDV_, &QPushButton::clicked, this, &MainWindow::BrowseViewer);
  connect(chkWebLog_, &QCheckBox::clicked, this, [this] {
    web_log_ = chkWebLog_->isChecked();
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
    int icon;
  };
  const Item items[] = {
      {1, strings::kMainBarDocuments, 1, strings::kMainItemOpen, 8},
      {1, nullptr, 2, strings::kMainItemRecent, 9},
      {2, strings::kMainBarPage, 1, strings::kMainItemLayout, 16},
      {2, nullptr, 2, strings::kMainItemObjects, 11},
      {3, strings::kMainBarOptions, 1, strings::kMainItemLog, 13},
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
  lblBanner_->setText(QString::fromUtf8(strings::kTwoBlanks) + menu_->ItemCaption());
  tabs_->setCurrentIndex(0);
  cmdOptimize_->setEnabled(!txtPage_->text().isEmpty());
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
    lblBanner_->setText(QString::fromUtf8(strings::kTwoBlanks));
    return;
  }
  menu_->OpenBar(bar);
  tabs_->setCurrentIndex(panel);
  menu_->SetCurrentBar(bar);
  menu_->SetCurrentItem(item);
  lblBanner_->setText(QString::fromUtf8(strings::kTwoBlanks) + menu_->ItemCaption());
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
       {static_cast<QWidget*>(cmdAbout_), static_cast<QWidget*>(cmdOptimize_),
        static_cast<QWidget*>(cmdCancel_)}) {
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
  } else if (cmdOptimize_->isEnabled()) {
    cmdOptimize_->click();
  }
}

void MainWindow::SetPageCaption(const QString& page) {
  setWindowTitle(QString::fromUtf8(strings::kMainCaption) +
                 QString::fromUtf8(strings::kCaptionSeparator) + Q(FileTitle(S(page))));
}

void MainWindow::DeriveLogFile() { log_file_ = LogFileFor(S(txtLogFolder_->text()), web_log_); }

void MainWindow::TakeCommandLine(const QString& command_line) {
  SetPageCaption(command_line);
  txtPage_->setText(command_line);
}

void MainWindow::BrowsePage() {
  const std::string page =
      services_.desktop->OpenFileDialog(this, PageFilters(), options_.page_folder);
  if (page.empty()) return;
  txtPage_->setText(Q(page));
  options_.page_folder = FolderOf(page);
  SetPageCaption(Q(page));
}

void MainWindow::BrowseLogFolder() {
  const std::string folder =
      services_.desktop->BrowseForFolder(strings::kMainSelectLogFolder, this);
  if (folder.empty()) return;
  txtLogFolder_->setText(Q(folder));
  DeriveLogFile();
}

void MainWindow::BrowseViewer() {
  const std::string viewer =
      services_.desktop->OpenFileDialog(this, ProgramFilters(), options_.viewer_folder);
  if (viewer.empty()) return;
  txtDefaultViewer_->setText(Q(viewer));
  options_.viewer_folder = FolderOf(viewer);
}

void MainWindow::RecentClicked(int row) {
  const QTreeWidgetItem* item = recents_->topLevelItem(row);
  if (item == nullptr) return;
  const QString page = item->text(1) + item->text(0);
  txtPage_->setText(page);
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
  txtFileExt_->setText(item->text(0));
  txtMaxSize_->setText(item->text(1));
}

void MainWindow::SetLimit() {
  const std::string ext = S(txtFileExt_->text());
  if (ext.empty()) return;
  const std::string max_size = S(txtMaxSize_->text());
  bool matched = false;
  for (SizeLimit& limit : options_.run.ext_max_sizes) {
    if (limit.extension == ext) {
      limit.max_size = max_size;
      matched = true;
    }
  }
  if (!matched) options_.run.ext_max_sizes.push_back({ext, max_size});
  ShowSizeLimits();
  txtFileExt_->clear();
  txtMaxSize_->clear();
}

void MainWindow::RemoveLimit() {
  // The highlighted row goes, wherever a sort has moved it.
  const QTreeWidgetItem* item = lvwExtMaxSizes_->currentItem();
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
  txtFileExt_->clear();
  txtMaxSize_->clear();
}

void MainWindow::Optimize() {
  const QString page = txtPage_->text();
  if (!FileExists(S(page))) {
    ShowInfoBox(*services_.store, *services_.prompts,
                "\"" + S(page) + "\"" + strings::kMainPageNotFound, 7, settings::kInfoNoPage,
                InfoBoxButtons::kOkOnly);
    return;
  }
  const std::string browser = services_.desktop->DefaultBrowser();
  if (!browser.empty()) {
    const std::string viewer = S(txtDefaultViewer_->text());
    if (chkWebLog_->isChecked()) {
      if (viewer != browser &&
          ShowInfoBox(*services_.store, *services_.prompts, strings::kMainAskBrowserViewer, 12,
                      settings::kInfoOnBrowser, InfoBoxButtons::kOkCancel)) {
        txtDefaultViewer_->setText(Q(browser));
      }
    } else if (ToLowerAscii(viewer).find(ToLowerAscii(browser)) != std::string::npos &&
               ShowInfoBox(*services_.store, *services_.prompts, strings::kMainAskNotepadViewer,
                           253, settings::kInfoOnTxtViewer, InfoBoxButtons::kOkCancel)) {
      txtDefaultViewer_->setText(QString::fromUtf8(strings::kMainNotepad));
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
